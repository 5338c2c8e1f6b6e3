/*
 * Checks the screens the SDK shows for legal reasons: publication banner, age badge and notice,
 * privacy policy, user agreement and identity verification. The identity number and age rules are
 * tested as plain functions; the rest runs an assembled application against a loopback server. A
 * case sets its server replies, calls launch with the host's configuration, asks PomeruSDKManager
 * for a screen, then calls settle until the requests are answered and looks at scene, log, store
 * and received requests. The base addresses are global, so the fixture sets them on launch and
 * clears them at the end.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/app/engine_assembly.hpp"
#include "platform/core/log.hpp"
#include "platform/host/scripted_host.hpp"
#include "platform/net/http_client.hpp"
#include "platform/net/loopback_server.hpp"
#include "platform/storage/memory_store.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/image.hpp"
#include "platform/ui/input_field.hpp"
#include "platform/ui/rect_layout.hpp"
#include "platform/ui/text.hpp"
#include "sdk/framework/PomeruSDK_ConfigData.hpp"
#include "sdk/framework/sdk_framework_components.hpp"
#include "sdk/framework/sdk_startup.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "sdk/services/PomeruSDK_ComplianceNet.hpp"
#include "sdk/services/PomeruSDK_Yinsi.hpp"
#include "sdk/services/PomeruSDK_ageAppropriate.hpp"
#include "sdk/services/PomeruSDK_verified.hpp"
#include "sdk/services/sdk_services_startup.hpp"
#include "support/png_encode.hpp"
#include "support/temp_dir.hpp"
#include "tools/localservice/local_service.hpp"

using namespace pomeru;
using platform::HostValue;
using platform::SceneObject;

namespace {

// The last of 18 characters is a check character made from the first 17 digits. For the valid
// 2000-02-29 case the weighted sum is 130, 130 mod 11 is 9, and remainder 9 stands for 3, its last
// digit. A 15-digit number has no check character and a two-digit year that is read as 19xx, so
// 000229 means 29 February 1900, a day that did not exist.
TEST(IdentityNumberTest, ChecksFollowTheStandard) {
    struct Case {
        const char* id;
        bool valid;
    };
    const Case cases[] = {
        {"11010519491231002X", true},
        {"11010519491231002x", true},
        {"110105194912310021", false}, // wrong check character
        {"11010519491231002Y", false},
        {"1101051949123 002X", false},   // inner blank
        {"+1010519491231002X", false},   // sign
        {"１１010519491231002X", false}, // full-width digits
        {"X10105194912310021", false},   // x only as the 18th
        {"11010519000229001X", false},   // 29 February 1900: not a leap year
        {"110105200002290013", true},    // 29 February 2000: a leap year
        {"110105199902300015", false},   // 30 February
        {"110105199913010015", false},   // month 13
        {"100105194912310021", false},   // region 10
        {"990105194912310026", false},   // region 99
        {"010105194912310021", false},   // leading 0
        {"1101051949123100", false},     // 16 characters
        {"11010519491231002", false},    // 17 characters
        {"110105491231002", true},       // 15 digits: 1949-12-31
        {"110105000229002", false},      // 15 digits: 1900-02-29
        {"110105490230002", false},      // 15 digits: 30 February
        {"11010549123100X", false},      // 15 digits take no check character
        {"990105491231002", false},      // 15 digits, region 99
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PomeruSDK_verified::CheckIDCard(c.id), c.valid) << c.id;
}

TEST(IdentityNumberTest, CheckCharacterOfEveryRemainder) {
    // The same first 17 digits with each possible last character: exactly one passes.
    int passing = 0;
    // Remainders 0 to 10 map to ten digits and X, and X is tried in both cases, which makes twelve
    // candidates. For these 17 digits the weighted sum is 167, and 167 mod 11 is 2, which stands
    // for X. Both spellings pass and no digit does, hence 2.
    for (char last : std::string("0123456789xX")) {
        std::string id = "11010519491231002";
        id.push_back(last);
        if (PomeruSDK_verified::CheckIDCard18(id)) ++passing;
    }
    EXPECT_EQ(passing, 2) << "x and X";
    // Only the ends are trimmed. CheckIDCard does not forgive a blank inside the number, as the
    // table above shows.
    EXPECT_EQ(PomeruSDK_verified::trimmed("  11010519491231002X\t\n"), "11010519491231002X");
}

// Levels 0 and 3 mean 16 years and level 2 means 12; 1 and 8 both give 8, so 8 years is also the
// answer for a level without an entry of its own. Whether the badge is shown at all is a separate
// question: -1 and 100 switch it off.
TEST(AgeNoticeTest, LevelsGiveTheirAgesAndTheNoticeTheAgeTwice) {
    EXPECT_EQ(PomeruSDK_ageAppropriate::ageFor(0), 16);
    EXPECT_EQ(PomeruSDK_ageAppropriate::ageFor(3), 16);
    EXPECT_EQ(PomeruSDK_ageAppropriate::ageFor(2), 12);
    EXPECT_EQ(PomeruSDK_ageAppropriate::ageFor(1), 8);
    EXPECT_EQ(PomeruSDK_ageAppropriate::ageFor(8), 8);
    EXPECT_TRUE(PomeruSDK_ageAppropriate::switchedOff(-1));
    EXPECT_TRUE(PomeruSDK_ageAppropriate::switchedOff(100));
    const std::string en = PomeruSDK_ageAppropriate::englishNotice(12);
    // rfind with position 0 can match only at the very start, so this is a prefix test.
    EXPECT_EQ(en.rfind("1. The game is simple to play", 0), 0u);
    EXPECT_NE(en.find("over the age of 12 and above. For minor users from the age of 12,"), std::string::npos);
    const std::string zh = PomeruSDK_ageAppropriate::chineseNotice(16);
    EXPECT_NE(zh.find("适用于年满16周岁及以上的用户,对于16"), std::string::npos);
    for (const std::string* notice : {&en, &zh}) {
        EXPECT_NE(notice->find("\n4."), std::string::npos) << "four paragraphs";
    }
}

// The whole engine on the shipped assets and generated pictures, the SDK started against a scripted host whose
// configuration the test gives, and a loopback service.
class ComplianceTest : public ::testing::Test {
protected:
    // Clearing the recent log lines keeps those of an earlier test from satisfying logged(). The
    // routes are registered once here; what they answer can change later through answer().
    ComplianceTest() {
        platform::log::clearRecent();
        serveReplies();
    }
    ~ComplianceTest() override {
        // The application goes first, while the server and the addresses it uses still exist. The
        // addresses are global and would otherwise carry over into the next test.
        app_.reset();
        compliance_net::setBaseUrls("", "");
    }

    // Builds and starts a fresh application whose host answers configuration questions from the
    // given map. It may be called again within a test, and the callers then reset app_ first so
    // that two applications never exist side by side. The loopback server and its list of requests
    // carry over from one launch to the next.
    void launch(std::map<std::string, HostValue> config, const char* language = "English") {
        extra_.write("Scenes/Test.json", R"({"name": "Test", "children": [
            {"name": "Canvas", "components": [{"type": "Canvas", "scaleMode": "scaleWithScreenSize",
                                               "referenceResolution": [720, 1280]}],
             "children": [{"name": "BG", "components": [{"type": "RectLayout", "anchorMin": [0, 0],
                                                         "anchorMax": [1, 1], "sizeDelta": [0, 0]}],
                           "children": [{"name": "age", "components": [{"type": "RectLayout"}]}]}]}]})");
        platform::AppOptions options;
        options.headless = true;
        options.seed = 1;
        options.scene = "Test";
        // The temporary folder supplies the small scene written above; the other two roots supply
        // the shipped prefabs and the generated pictures.
        options.assetRoots = {extra_.path(), ZINTAR_ASSETS_DIR, ZINTAR_GENERATED_ASSETS_DIR};
        platform::EngineParts parts;
        parts.registerComponents = [](platform::ComponentRegistry& registry) {
            registerSdkFrameworkComponents(registry);
            registerSdkServicesComponents(registry);
        };
        parts.startupHooks.emplace_back(sdkStartupHook);
        parts.startupHooks.emplace_back(sdkServicesStartupHook());
        auto storeOwned = std::make_unique<platform::MemoryStore>();
        // The pointer is taken before ownership moves into the parts. Each launch makes a new,
        // empty store, so values a case wants in it must be set after launch.
        store_ = storeOwned.get();
        parts.store = std::move(storeOwned);
        auto host = std::make_unique<platform::ScriptedHost>();
        // Makes one answering function per kind of value. The key is the first argument; a key
        // missing from the map gives -1, false or an empty string according to the kind. For the
        // age and privacy switches that -1 counts as switched off.
        auto lookup = [config, language](platform::HostKind kind) {
            return [config, kind](const std::vector<HostValue>& args) -> HostValue {
                auto it = config.find(std::get<std::string>(args.at(0)));
                if (it != config.end()) return it->second;
                if (kind == platform::HostKind::Int) return -1;
                if (kind == platform::HostKind::Bool) return false;
                return std::string();
            };
        };
        host->computes("getValue2", lookup(platform::HostKind::Int));
        host->computes("getIngterValue", lookup(platform::HostKind::Int));
        host->computes("getBooleanValue", lookup(platform::HostKind::Bool));
        host->computes("getStringValue", lookup(platform::HostKind::String));
        parts.host = std::move(host);
        app_ = platform::assembleApplication(options, std::move(parts));
        // A failed assertion leaves only this function, not the test that called it.
        ASSERT_TRUE(app_->start());
        (void)language;
        // The first address is for the service calls and the second for the documents, which is
        // why document routes in the tests begin with /docs. Both are set before Init runs, so no
        // request can start with an old address.
        compliance_net::setBaseUrls(server_.url(""), server_.url("/docs"));
        PomeruSDK_CommonInit::Init("Zintar", {}, false);
        frames(1);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) app_->frame(app_->options().frameTime);
    }
    // Frames until no request is in flight (at most 10 s of wall time), then one more.
    void settle() {
        // The limit is in wall time because the server answers on threads of its own, whatever the
        // game clock says. The frames between the waits let finished requests reach their
        // callbacks. The frame after the loop may start a new request, so cases that load a chain
        // of pages call settle twice.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app_->http().pendingCount() > 0 && std::chrono::steady_clock::now() < until) {
            app_->http().waitForActivity(10);
            frames(1);
        }
        frames(1);
    }
    SceneObject* find(std::string_view path) const { return app_->world().find(path); }
    void click(std::string_view path) {
        SceneObject* o = find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* button = o->getComponent<platform::Button>();
        ASSERT_NE(button, nullptr) << path;
        // Fires the button's event directly, without pointer input, so a click does not depend on
        // layout or on what lies over the button. The frame afterwards lets destroyed objects
        // disappear before the caller looks for them.
        button->onClick.invoke();
        frames(1);
    }
    static bool logged(std::string_view part) {
        for (const auto& line : platform::log::recent(512))
            if (line.text.find(part) != std::string::npos) return true;
        return false;
    }
    bool toastShown(std::string_view text) const {
        SceneObject* canvas = find("PomeruSDK_CanvasDontDestory");
        if (!canvas) return false;
        std::vector<platform::Text*> texts;
        canvas->getComponentsInChildren(texts, false);
        // The text must match in full and sit directly under a node named toastNode. The
        // verification dialog hangs on the same canvas, and its own labels must not be taken for a
        // toast.
        for (auto* t : texts)
            if (t->text() == text && t->object().parent() && t->object().parent()->name() == "toastNode") return true;
        return false;
    }
    // The service answers `path` (query excluded) with `status` and `body` from now on.
    void answer(const std::string& path, int status, std::string body) {
        // The server's handlers read the map from their own threads, so writes take the same lock.
        // Setting a path again replaces its earlier answer.
        std::lock_guard lock(replies_->mutex);
        replies_->byPath[path] = {status, std::move(body)};
    }

    // Shared between the fixture and the route handlers. The handlers hold their own reference, so
    // the map lives as long as a route can still use it.
    struct Replies {
        std::mutex mutex;
        std::map<std::string, std::pair<int, std::string>> byPath;
    };
    std::shared_ptr<Replies> replies_ = std::make_shared<Replies>();

    void serveReplies() {
        auto replies = replies_;
        auto handler = [replies](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(replies->mutex);
            // q.path comes without the query string, so a request with ?uuid= still finds its
            // entry. A path that was never given an answer gets 404.
            auto it = replies->byPath.find(q.path);
            if (it == replies->byPath.end()) {
                r.status = 404;
                return;
            }
            r.status = it->second.first;
            r.set_content(it->second.second, "application/json");
        };
        server_.route("GET", "/app/.*", handler);
        server_.route("POST", "/app/.*", handler);
    }

    platform::test::LoopbackServer server_;
    testing_support::TempDir extra_;
    std::unique_ptr<platform::Application> app_;
    // Not owned: it points into the running application and is valid only from a launch until app_
    // is reset.
    platform::MemoryStore* store_ = nullptr;
};

// A configuration with each screen enabled; cases copy it and change one key. The tildes in the
// publication text separate the banner's lines, isProtocol 0 means the privacy dialog is on, and
// AgeAppropriate 2 selects the badge for 12 years.
const std::map<std::string, HostValue> kAllOn{
    {"channel", std::string("desktop")},
    {"isbn", std::string("新广出审[2026]1号~ISBN 978-7-0000-0000-0~著作权人 Zintar")},
    {"isProtocol", 0},
    {"AgeAppropriate", 2},
    {"isVerified", true}};

// The text has two tildes and so gives three lines. Asking again returns the existing banner and
// logs that it is there. That holds after HideIsbn too: the object is found but not switched on
// again, so hiding lasts.
TEST_F(ComplianceTest, TheBannerShowsOneLinePerPieceOnceAndHides) {
    launch(kAllOn);
    PomeruSDKManager* sdk = PomeruSDKManager::Instance();
    SceneObject* bg = find("Canvas/BG");
    SceneObject* banner = sdk->ShowIsbn(bg);
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->path(), "Canvas/BG/isbn");
    auto* text = find("Canvas/BG/isbn/mask/Text")->getComponent<platform::Text>();
    EXPECT_EQ(text->text(), "新广出审[2026]1号\nISBN 978-7-0000-0000-0\n著作权人 Zintar");
    EXPECT_EQ(sdk->ShowIsbn(bg), banner);
    EXPECT_TRUE(logged("isbn已存在"));
    sdk->HideIsbn();
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_EQ(sdk->ShowIsbn(bg), banner) << "a hidden banner stays hidden";
    EXPECT_FALSE(banner->activeSelf());
}

// An empty text must stop the call before anything is created, so neither a returned object nor a
// child named isbn may exist.
TEST_F(ComplianceTest, NoPublicationTextNoBanner) {
    auto config = kAllOn;
    config["isbn"] = std::string();
    launch(config);
    EXPECT_EQ(PomeruSDKManager::Instance()->ShowIsbn(find("Canvas/BG")), nullptr);
    EXPECT_TRUE(logged("isbn为空"));
    EXPECT_EQ(find("Canvas/BG/isbn"), nullptr);
}

TEST_F(ComplianceTest, AgeBadgeByLevelOpensTheNotice) {
    struct Case {
        int level;
        const char* picture;
    };
    // Level 7 has no age of its own and gets the picture for 8 years; 100 and -1 give no badge.
    // Each level needs a new launch because the host's answers are fixed when it is built.
    for (Case c : {Case{0, "PomeruSDK/image/ageAppropriate/age16"}, Case{2, "PomeruSDK/image/ageAppropriate/age12"},
                   Case{7, "PomeruSDK/image/ageAppropriate/age8"}, Case{100, nullptr}, Case{-1, nullptr}}) {
        auto config = kAllOn;
        config["AgeAppropriate"] = c.level;
        app_.reset();
        launch(config);
        PomeruSDKManager::Instance()->showAge(find("Canvas/BG/age"), find("Canvas/BG"));
        // The second call is deliberate: the child count further down must still be 1.
        PomeruSDKManager::Instance()->showAge(find("Canvas/BG/age"), find("Canvas/BG"));
        SceneObject* badge = find("Canvas/BG/age/pomeru_shiling");
        if (!c.picture) {
            EXPECT_EQ(badge, nullptr) << c.level;
            EXPECT_TRUE(logged("服务器关闭适龄显示"));
            continue;
        }
        ASSERT_NE(badge, nullptr) << c.level;
        EXPECT_EQ(find("Canvas/BG/age")->childCount(), 1u) << "one badge";
        EXPECT_EQ(badge->getComponent<platform::Image>()->sprite(), c.picture);
        EXPECT_FLOAT_EQ(badge->transform().localScale().x, 1.5f);
        click("Canvas/BG/age/pomeru_shiling");
        SceneObject* notice = find("Canvas/BG/ageAppropriate");
        ASSERT_NE(notice, nullptr);
        frames(40);
        auto* body = find("Canvas/BG/ageAppropriate/panel/Scroll/Content/Body")->getComponent<platform::Text>();
        EXPECT_EQ(body->text().rfind("1. The game", 0), 0u) << "English system";
        EXPECT_EQ(find("Canvas/BG/ageAppropriate/panel/Title")->getComponent<platform::Text>()->text(), "Age Reminder");
        click("Canvas/BG/ageAppropriate/panel/close");
        EXPECT_EQ(find("Canvas/BG/ageAppropriate"), nullptr);
    }
}

// Kind 1 asks for consent and kind 2 shows the policy for reading. Only the sure button writes the
// flag to the store, and that flag suppresses later requests of kind 1 while kind 2 still opens
// the dialog.
TEST_F(ComplianceTest, AcceptedPrivacyIsNotAskedAgain) {
    launch(kAllOn);
    PomeruSDKManager::Instance()->showYSConfirm(1, nullptr);
    frames(1);
    ASSERT_NE(find("Canvas/yinsiConfirm/confirm/sure"), nullptr);
    click("Canvas/yinsiConfirm/confirm/no");
    ASSERT_NE(find("Canvas/yinsiConfirm"), nullptr) << "declining does nothing";
    click("Canvas/yinsiConfirm/confirm/sure");
    EXPECT_EQ(find("Canvas/yinsiConfirm"), nullptr);
    EXPECT_EQ(store_->getInt("pomeru_huawei_needShowOk"), 1);
    PomeruSDKManager::Instance()->showYSConfirm(1, nullptr);
    frames(1);
    EXPECT_EQ(find("Canvas/yinsiConfirm"), nullptr) << "accepted: no confirmation";
    PomeruSDKManager::Instance()->showYSConfirm(2, nullptr);
    frames(1);
    EXPECT_NE(find("Canvas/yinsiConfirm"), nullptr) << "the policy itself can still be read";
}

TEST_F(ComplianceTest, PrivacySwitchedOffShowsNothing) {
    // Both values mean off. As -1 is also what the host gives for a missing key, an install
    // without this setting shows neither the dialog nor the icon.
    for (int off : {1, -1}) {
        auto config = kAllOn;
        config["isProtocol"] = off;
        app_.reset();
        launch(config);
        PomeruSDKManager::Instance()->showYSConfirm(1, nullptr);
        PomeruSDKManager::Instance()->showYinsiIcon(find("Canvas/BG"));
        frames(1);
        EXPECT_EQ(find("Canvas/yinsiConfirm"), nullptr);
        EXPECT_EQ(find("Canvas/BG/pomeru_yinsiIcon"), nullptr);
        EXPECT_TRUE(logged("服务器关闭隐私协议"));
    }
}

TEST_F(ComplianceTest, PolicyTextComesWithoutHeadersAndFailureShowsTheMessage) {
    server_.route("GET", "/docs/comm/company/pomeru/app/src/main/assets/privacypolicy.txt",
                  [](const httplib::Request&, httplib::Response& r) { r.set_content("第一条 隐私", "text/plain"); });
    launch(kAllOn);
    // The icon leads straight to the document, so the consent part stays hidden and closing the
    // document closes the whole dialog.
    PomeruSDKManager::Instance()->showYinsiIcon(find("Canvas/BG"));
    click("Canvas/BG/pomeru_yinsiIcon");
    settle();
    ASSERT_NE(find("Canvas/yinsiConfirm/ysNd"), nullptr);
    EXPECT_TRUE(find("Canvas/yinsiConfirm/ysNd")->activeSelf());
    EXPECT_FALSE(find("Canvas/yinsiConfirm/confirm")->activeSelf());
    EXPECT_EQ(find("Canvas/yinsiConfirm/ysNd/ysContent")->getComponent<platform::Text>()->text(), "第一条 隐私");
    // Exactly one request was made, and it lacks the uuid and umid headers: documents are fetched
    // without anything that identifies the install.
    const auto requests = server_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].has("uuid"));
    EXPECT_FALSE(requests[0].has("umid"));
    click("Canvas/yinsiConfirm/ysNd/closeYS");
    EXPECT_EQ(find("Canvas/yinsiConfirm"), nullptr) << "opened on the document: closing it closes the dialog";

    // No such document: the page says so, never the error text.
    compliance_net::setBaseUrls(server_.url(""), server_.url("/missing"));
    // No route covers the new address, so the download fails and the page must show the fixed
    // message instead.
    PomeruSDKManager::Instance()->showYSConfirm(2, nullptr);
    settle();
    EXPECT_EQ(find("Canvas/yinsiConfirm/ysNd/ysContent")->getComponent<platform::Text>()->text(),
              PomeruSDK_Yinsi::kLoadFailed);
}

TEST_F(ComplianceTest, AgreementStopsAtTheFirstMissingPageAndNeverPastTwelve) {
    // One picture, 4 pixels wide and 6 high with four bytes per pixel, is served for each page.
    // The proportions matter for the height check at the end of the case.
    const testing_support::Bytes bytes = testing_support::encodePng(4, 6, 4, testing_support::Bytes(4 * 6 * 4, 200));
    const std::string png(bytes.begin(), bytes.end());
    // Read by the handler on the server's thread and changed by the test between rounds, hence
    // atomic; shared ownership keeps it valid as long as the route exists.
    auto served = std::make_shared<std::atomic<int>>(0);
    server_.route("GET", "/docs/.*", [served, png](const httplib::Request& q, httplib::Response& r) {
        const auto at = q.path.find("agreement_");
        // The 10 is the length of "agreement_", so parsing starts at the page number and stops at
        // the first character that is no digit. A path without that word counts as page 0 and gets
        // 404.
        const int n = at == std::string::npos ? 0 : std::atoi(q.path.c_str() + at + 10);
        if (n >= 1 && n <= served->load()) {
            r.set_content(png, "image/png");
        } else {
            r.status = 404;
        }
    });
    for (int pages : {3, 20}) {
        app_.reset();
        served->store(pages);
        // The server's list keeps growing over both rounds, so only the difference belongs to this
        // launch.
        const std::size_t before = server_.requests().size();
        launch(kAllOn);
        PomeruSDKManager::Instance()->showYSConfirm(3, nullptr);
        settle();
        settle();
        auto* yinsi = find("Canvas/yinsiConfirm")->getComponent<PomeruSDK_Yinsi>();
        const int expected = std::min(pages, 12);
        EXPECT_EQ(yinsi->pagesLoaded(), expected) << pages;
        EXPECT_EQ(find("Canvas/yinsiConfirm/userDescNd/userContent")->childCount(), static_cast<std::size_t>(expected));
        // With 3 pages there are 4 requests, because only the 404 for the fourth reveals the end.
        // With 20 pages the limit stops the chain after 12 and a thirteenth is never asked for.
        EXPECT_EQ(server_.requests().size() - before, static_cast<std::size_t>(std::min(pages + 1, 12))) << pages;
        EXPECT_FALSE(find("Canvas/yinsiConfirm/userDescNd/message")->activeSelf());
        // The pages stand one under the other, each at the content's width.
        auto* content = find("Canvas/yinsiConfirm/userDescNd/userContent")->getComponent<platform::RectLayout>();
        const float width = content->rect().size().x;
        // A page as wide as the content is 6/4 of that width high. Three pages give 4.5 widths and
        // twelve give 18; a gap, an overlap or a distorted page would change the total.
        EXPECT_NEAR(content->rect().size().y, expected * width * 6 / 4, 0.01) << pages;
    }
}

// The reply has status 200 and a picture's content type, but its body cannot be decoded. That must
// count as a failed page: no request for page 2, and the message appears because no page was
// loaded at all.
TEST_F(ComplianceTest, AgreementThatDoesNotArriveSaysSo) {
    server_.route("GET", "/docs/.*",
                  [](const httplib::Request&, httplib::Response& r) { r.set_content("not a picture", "image/png"); });
    launch(kAllOn);
    PomeruSDKManager::Instance()->showYSConfirm(3, nullptr);
    settle();
    EXPECT_EQ(server_.requests().size(), 1u) << "the chain ends";
    SceneObject* message = find("Canvas/yinsiConfirm/userDescNd/message");
    EXPECT_TRUE(message->activeSelf());
    EXPECT_EQ(message->getComponent<platform::Text>()->text(), PomeruSDK_Yinsi::kLoadFailed);
}

// Adds the steps shared by the verification cases: opening the dialog, filling it, counting the
// checks sent, and making sure that the name and number typed in were not left behind.
class VerificationTest : public ComplianceTest {
protected:
    // The query answers `status`; opens the dialog when it asks for one.
    SceneObject* openDialog() {
        // Status 3 is what makes the dialog open. The result is null if it did not, so callers
        // assert on it before using fill, which does not check.
        answer("/app/antiAddiction/authenticationQuery", 200, R"({"code":200,"data":{"authenticationStatus":3}})");
        launch(kAllOn);
        PomeruSDKManager::Instance()->showVerified();
        settle();
        return find("PomeruSDK_CanvasDontDestory/verifiedDia");
    }
    void fill(std::string name, std::string id) {
        find("PomeruSDK_CanvasDontDestory/verifiedDia/NameInput")->getComponent<platform::InputField>()->setText(name);
        find("PomeruSDK_CanvasDontDestory/verifiedDia/IdInput")->getComponent<platform::InputField>()->setText(id);
    }
    std::size_t checks() const {
        std::size_t n = 0;
        // Compares the whole target, so the status queries, which use another path and carry a
        // query string, are not counted.
        for (const auto& r : server_.requests())
            if (r.target == "/app/antiAddiction/authenticationCheck") ++n;
        return n;
    }
    // Searches for the first 17 digits only, so that it finds the number with either form of X and
    // also the refused variant ending in 1. The store is checked by key, under several names such
    // a value might be saved with.
    void expectNothingPersonalKept() {
        for (const auto& line : platform::log::recent(1024)) {
            EXPECT_EQ(line.text.find("张三"), std::string::npos) << line.text;
            EXPECT_EQ(line.text.find("11010519491231002"), std::string::npos) << line.text;
        }
        for (const char* key : {"realName", "idNum", "pomeru_realName", "pomeru_idNum", "nickName", "verNumber"})
            EXPECT_FALSE(store_->hasKey(key)) << key;
    }
};

// Only a reply with status 200 and the integer 2 or 3 opens the dialog. The text "3", a null data
// field, a body that is not JSON and an error status with otherwise valid content all leave the
// player alone.
TEST_F(VerificationTest, QueryOpensTheDialogOnlyWhenAsked) {
    struct Case {
        int status;
        const char* body;
        bool dialog;
    };
    const Case cases[] = {
        {200, R"({"data":{"authenticationStatus":3}})", true},
        {200, R"({"data":{"authenticationStatus":2}})", true},
        {200, R"({"data":{"authenticationStatus":0}})", false},
        {200, R"({"data":{"authenticationStatus":1}})", false},
        {200, R"({"data":{"authenticationStatus":"3"}})", false},
        {200, R"({"data":null})", false},
        {200, "<html>", false},
        {500, R"({"data":{"authenticationStatus":3}})", false},
    };
    for (const Case& c : cases) {
        app_.reset();
        answer("/app/antiAddiction/authenticationQuery", c.status, c.body);
        launch(kAllOn);
        PomeruSDKManager::Instance()->showVerified();
        settle();
        EXPECT_EQ(find("PomeruSDK_CanvasDontDestory/verifiedDia") != nullptr, c.dialog) << c.body << " " << c.status;
    }
    // The query names the install by its uuid in the address, so the part after the first equals
    // sign must be exactly the current id.
    const auto last = server_.requests().back();
    EXPECT_EQ(last.target.rfind("/app/antiAddiction/authenticationQuery?uuid=", 0), 0u);
    EXPECT_EQ(last.target.substr(last.target.find('=') + 1), PomeruSDK_ConfigData::openid_uuid);
}

// Two independent reasons to send nothing: the setting is not a real true, or the stored flag says
// the notice was accepted. The empty request list shows that the decision is made before any
// network call.
TEST_F(VerificationTest, NotWantedOrNoticeAcceptedAsksNothing) {
    auto config = kAllOn;
    config["isVerified"] = std::string("yes"); // the wrong kind: the bridge's fallback, false
    launch(config);
    PomeruSDKManager::Instance()->showVerified();
    settle();
    EXPECT_TRUE(server_.requests().empty());
    app_.reset();
    launch(kAllOn);
    // Set after launch because that created the store, and before showVerified, which reads it.
    store_->setInt("pomeru_ageAppropriateOk", 1);
    PomeruSDKManager::Instance()->showVerified();
    settle();
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(VerificationTest, RefusalsAreToldAndSendNothing) {
    ASSERT_NE(openDialog(), nullptr);
    // The number here is valid, so only the blank name can cause the refusal. The next attempt
    // turns it round, with a good name and a wrong check character.
    fill("   ", "11010519491231002X");
    click("PomeruSDK_CanvasDontDestory/verifiedDia/ConfirmButton");
    EXPECT_TRUE(toastShown(PomeruSDK_verified::kBadName));
    fill("张三", "110105194912310021");
    click("PomeruSDK_CanvasDontDestory/verifiedDia/ConfirmButton");
    EXPECT_TRUE(toastShown(PomeruSDK_verified::kBadNumber));
    settle();
    // Only the check request is counted, since the query that opened the dialog is in the server's
    // list as well.
    EXPECT_EQ(checks(), 0u);
    EXPECT_NE(find("PomeruSDK_CanvasDontDestory/verifiedDia"), nullptr);
    expectNothingPersonalKept();
}

// Only the integer 0 accepts and closes the dialog; 2 is a clear refusal. Anything that cannot be
// understood, including 0.0, which is a number but not an integer, asks the player to try later
// and keeps the dialog open, so an odd reply never counts as verified.
TEST_F(VerificationTest, CheckAnswersDecideTheDialog) {
    struct Case {
        int status;
        const char* body;
        bool closes;
        std::string_view toast;
    };
    const Case cases[] = {
        {200, R"({"code":200,"data":{"authenticationStatus":0}})", true, PomeruSDK_verified::kAccepted},
        {200, R"({"code":200,"data":{"authenticationStatus":2}})", false, PomeruSDK_verified::kRefused},
        {200, R"({"code":200,"data":{"authenticationStatus":0.0}})", false, PomeruSDK_verified::kTryLater},
        {200, R"({"code":200,"data":"ok"})", false, PomeruSDK_verified::kTryLater},
        {200, "", false, PomeruSDK_verified::kTryLater},
        {500, R"({"data":{"authenticationStatus":0}})", false, PomeruSDK_verified::kTryLater},
    };
    for (const Case& c : cases) {
        app_.reset();
        answer("/app/antiAddiction/authenticationCheck", c.status, c.body);
        ASSERT_NE(openDialog(), nullptr) << c.body;
        // Blanks around both entries must not lead to a refusal, and the request examined after
        // the loop shows that they were removed before sending.
        fill(" 张三 ", " 11010519491231002X ");
        click("PomeruSDK_CanvasDontDestory/verifiedDia/ConfirmButton");
        settle();
        EXPECT_EQ(find("PomeruSDK_CanvasDontDestory/verifiedDia") == nullptr, c.closes) << c.body;
        EXPECT_TRUE(toastShown(c.toast)) << c.body;
        expectNothingPersonalKept();
    }
    const auto requests = server_.requests();
    const auto& sent = requests.back();
    EXPECT_EQ(sent.target, "/app/antiAddiction/authenticationCheck");
    const nlohmann::json body = nlohmann::json::parse(sent.body);
    EXPECT_EQ(body.at("idNum"), "11010519491231002X") << "trimmed";
    EXPECT_EQ(body.at("realName"), "张三");
    EXPECT_EQ(body.at("uuid"), PomeruSDK_ConfigData::openid_uuid);
    // Position 1 is directly after the opening brace, so idNum is the first field. This looks at
    // the raw text because the parsed object no longer tells the order.
    EXPECT_EQ(sent.body.find("\"idNum\""), 1u) << "the record in its order: idNum, realName, uuid";
    EXPECT_TRUE(sent.has("umid")) << "the service client's common headers";
}

// The whole flow against the local stand-in of the maker's service.
TEST_F(ComplianceTest, TheLocalServiceAsksForVerificationUntilACheckPasses) {
    localservice::LocalService service;
    // Port 0 lets the system choose a free port, and start returns the one in use; a result that
    // is not positive means the service did not start.
    ASSERT_GT(service.start(0), 0);
    launch(kAllOn);
    compliance_net::setBaseUrls(service.baseUrl(), service.baseUrl());
    PomeruSDKManager::Instance()->showVerified();
    settle();
    SceneObject* dialog = find("PomeruSDK_CanvasDontDestory/verifiedDia");
    ASSERT_NE(dialog, nullptr) << "status 3 until a check passes";
    find("PomeruSDK_CanvasDontDestory/verifiedDia/NameInput")->getComponent<platform::InputField>()->setText("张三");
    find("PomeruSDK_CanvasDontDestory/verifiedDia/IdInput")
        ->getComponent<platform::InputField>()
        ->setText("11010519491231002X");
    click("PomeruSDK_CanvasDontDestory/verifiedDia/ConfirmButton");
    settle();
    EXPECT_EQ(find("PomeruSDK_CanvasDontDestory/verifiedDia"), nullptr);
    EXPECT_TRUE(toastShown(PomeruSDK_verified::kAccepted));
    // The service remembers the passed check, so the same query now gives a status that does not
    // open the dialog.
    PomeruSDKManager::Instance()->showVerified();
    settle();
    EXPECT_EQ(find("PomeruSDK_CanvasDontDestory/verifiedDia"), nullptr) << "verified now";

    // Its agreement has three pages.
    PomeruSDKManager::Instance()->showYSConfirm(3, nullptr);
    settle();
    settle();
    EXPECT_EQ(find("Canvas/yinsiConfirm")->getComponent<PomeruSDK_Yinsi>()->pagesLoaded(), 3);
    for (const auto& entry : service.journal()) {
        // The journal also holds the query and check calls, which do carry the install's id; only
        // document requests are examined.
        if (entry.value("path", "").find("/comm/company/") == std::string::npos) continue;
        EXPECT_FALSE(entry.at("headers").contains("uuid")) << "documents go without the install's headers";
    }
    // The program's kept-alive connections close before the service stops.
    app_.reset();
}

TEST_F(VerificationTest, NoServerKeepsTheDialogWithAMessage) {
    ASSERT_NE(openDialog(), nullptr);
    // Changed only after the dialog is open, because opening it needs an answered query. The check
    // then goes to a port where nothing is expected to listen, and the failed connection has to
    // lead to the same message as an unusable reply.
    compliance_net::setBaseUrls("http://127.0.0.1:1", "");
    fill("张三", "11010519491231002X");
    click("PomeruSDK_CanvasDontDestory/verifiedDia/ConfirmButton");
    settle();
    EXPECT_NE(find("PomeruSDK_CanvasDontDestory/verifiedDia"), nullptr);
    EXPECT_TRUE(toastShown(PomeruSDK_verified::kTryLater));
    // Plain http to another machine is never used.
    compliance_net::setBaseUrls("http://example.com", "");
    // No settle is needed: the address is refused before a request starts, so the log line is
    // there straight after the click. The entries are still in place from the attempt before, as a
    // failure leaves the dialog open.
    click("PomeruSDK_CanvasDontDestory/verifiedDia/ConfirmButton");
    EXPECT_TRUE(logged("checkFun请求post失败"));
    expectNothingPersonalKept();
}

} // namespace
