#include <gtest/gtest.h>

#include <thread>

#include "host_test_world.hpp"
#include "platform/host/host_message.hpp"
#include "platform/host/host_text.hpp"
#include "platform/host/scripted_host.hpp"

using namespace platform;
using host_test::HostWorld;
using host_test::Inbox;
using host_test::logged;

namespace {

struct HostBridgeTest : ::testing::Test {
    HostWorld h{std::make_unique<ScriptedHost>()};
};

TEST_F(HostBridgeTest, IsFoundFromItsWorldOnly) {
    EXPECT_EQ(HostBridge::of(h.world), &h.bridge);
    World other;
    EXPECT_EQ(HostBridge::of(other), nullptr);
}

TEST_F(HostBridgeTest, DeliversToTheNamedObjectOnTheFrameThreadInTheInputPhase) {
    Inbox& wanted = h.receiverObject("receiver");
    Inbox& other = h.receiverObject("other");
    std::thread hostThread([this] { h.bridge.post("receiver", "from the host thread"); });
    hostThread.join();
    EXPECT_TRUE(wanted.received.empty()) << "nothing is delivered where it is posted";
    EXPECT_EQ(h.bridge.pendingCount(), 1u);

    h.frame();
    ASSERT_EQ(wanted.received.size(), 1u);
    EXPECT_EQ(wanted.received[0].text, "from the host thread");
    EXPECT_EQ(wanted.received[0].frame, 1);
    EXPECT_EQ(wanted.received[0].thread, std::this_thread::get_id());
    EXPECT_TRUE(other.received.empty());
    EXPECT_EQ(h.bridge.pendingCount(), 0u);
}

TEST_F(HostBridgeTest, FindsTheFirstReceiverAmongTheObjectsComponents) {
    struct Plain : Component {};
    SceneObject& object = h.world.createObject("holder");
    SceneObject& parent = h.world.createObject("parent");
    h.world.createObject("deep", &parent).addComponent<Inbox>();
    object.addComponent<Plain>();
    Inbox& first = object.addComponent<Inbox>();
    Inbox& second = object.addComponent<Inbox>();
    h.bridge.post("holder", "a");
    h.bridge.post("deep", "b");
    h.frame();
    EXPECT_EQ(first.received.size(), 1u);
    EXPECT_TRUE(second.received.empty());
    EXPECT_EQ(h.world.findByName("deep")->getComponent<Inbox>()->received.size(), 1u) << "found below a root";
}

TEST_F(HostBridgeTest, UndeliverableTextsAreDroppedWithAWarning) {
    struct Plain : Component {};
    h.world.createObject("no receiver").addComponent<Plain>();
    SceneObject& leaving = h.world.createObject("leaving");
    leaving.addComponent<Inbox>();
    Inbox& fine = h.receiverObject("fine");
    h.bridge.post("missing", R"({"code":2200,"flag":1,"token":"secret"})");
    h.bridge.post("no receiver", "lost too");
    h.bridge.post("fine", "throw");
    h.bridge.post("fine", "after the failure");
    leaving.destroy();
    h.bridge.post("leaving", "to a destroyed object");
    h.bridge.deliverPending();

    EXPECT_TRUE(logged(log::Level::Warning, "'missing' dropped: no such object (code 2200, flag 1, action_id -)"));
    EXPECT_TRUE(
        logged(log::Level::Warning, "'no receiver' dropped: it has no host message receiver (unparsable, 8 bytes)"));
    EXPECT_FALSE(logged(log::Level::Warning, "secret")) << "host texts are never logged verbatim";
    EXPECT_TRUE(logged(log::Level::Warning, "'leaving' dropped"));
    EXPECT_TRUE(logged(log::Level::Error, "receiver broke"));
    ASSERT_EQ(fine.received.size(), 2u) << "a throwing receiver does not stop the others";
    EXPECT_EQ(fine.received[1].text, "after the failure");
}

// Host texts were logged whole: 200 texts of 5 MB took a gigabyte through the ring of recent lines, and a text
// may hold what a log must not.
TEST_F(HostBridgeTest, DroppedTextsAreLoggedAsTheirFieldsNeverWhole) {
    log::clearRecent();
    h.bridge.post("missing", R"({"code":2200,"flag":1,"action_id":-1,"token":"s3cret"})");
    h.bridge.post("missing", std::string(5'000'000, 'x'));
    h.bridge.deliverPending();
    EXPECT_TRUE(logged(log::Level::Warning, "'missing' dropped: no such object (code 2200, flag 1, action_id -1)"));
    EXPECT_TRUE(logged(log::Level::Warning, "'missing' dropped: no such object (unparsable, 5000000 bytes)"));
    for (const auto& line : log::recent(8)) {
        EXPECT_EQ(line.text.find("s3cret"), std::string::npos);
        EXPECT_LT(line.text.size(), 200u);
    }
}

TEST(HostAnswer, KnownFieldsAreReadWhereTheyAreIntegers) {
    struct Case {
        const char* text;
        const char* described;
    };
    const Case cases[] = {
        {R"({"code":2200,"flag":1,"action_id":-1})", "code 2200, flag 1, action_id -1"},
        {R"({"code":2200})", "code 2200, flag -, action_id -"},
        {R"({"code":"2200","flag":1.5,"action_id":4294967296})", "code -, flag -, action_id -"},
        {R"([2200, 1])", "unparsable, 9 bytes"},
        {R"({"code":)", "unparsable, 8 bytes"},
        {"", "unparsable, 0 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(describeHostText(c.text), c.described);
    }
    const std::string deep = R"({"code":1,"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
    EXPECT_FALSE(parseHostAnswer(deep));
    auto answer = parseHostAnswer(R"({"code":2200,"flag":0,"action_id":-1})");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->code, 2200);
    EXPECT_EQ(answer->flag, 0);
    EXPECT_EQ(answer->actionId, -1);
}

TEST_F(HostBridgeTest, TextsPostedWhileDeliveringWaitForTheNextFrame) {
    struct Echo : Component, HostMessageReceiver {
        std::vector<std::int64_t> frames;
        void ReceiverResult(const std::string&) override {
            frames.push_back(world().clock().frameCount());
            if (frames.size() < 3) HostBridge::of(world())->post(object().name(), "again");
        }
    };
    Echo& echo = h.world.createObject("echo").addComponent<Echo>();
    h.bridge.post("echo", "first");
    h.frames(4);
    EXPECT_EQ(echo.frames, (std::vector<std::int64_t>{1, 2, 3}));
}

TEST(HostBridgeWithoutHost, EveryCallFailsAndIsLogged) {
    HostWorld h{nullptr};
    auto result = h.bridge.host().callString("getStringValue", {std::string("channel")});
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.valueOr("fallback"), "fallback");
    EXPECT_TRUE(logged(log::Level::Warning, "getStringValue failed: no host application"));
}

} // namespace
