/*
 * Checks that a reward video request ends in the right callback, whatever the host answers. The
 * facade calls the host's "callPay" and keeps one pending request; a JSON text sent to the
 * receiver object in a later frame settles it through its code and flag. Without a host, or in
 * test mode, success is reported inside the call itself. Each test needs
 * PomeruSDK_CommonInit::Init before it can use the facade.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/framework/PomeruSDK_GlobalValue.hpp"
#include "sdk/services/PomeruSDKManager.hpp"
#include "sdk/services/PomeruSDK_AndroidUtil.hpp"
#include "sdk/services/PomeruSDK_CommonInit.hpp"
#include "services_fixture.hpp"

using namespace pomeru;
using services_test::kReceiver;

namespace {

// Counts rather than flags, so a callback that runs twice shows up as 2.
struct Outcome {
    int successes = 0;
    int failures = 0;
    bool operator==(const Outcome&) const = default;
};

// One row of the table. The defaults describe the usual case, a working host, one request and no
// callback run, so a row names just what differs. Designated initializers must follow the order of
// these members.
struct VideoCase {
    const char* name;
    bool host = true;
    bool callPayFails = false;
    int requests = 1;
    std::vector<std::string> answers{};
    Outcome first{};
    Outcome second{};
    bool pendingAfter = false;
    bool videosOn = true;
};

class VideoTest : public services_test::ServicesTest {};

// An answer with another code, or one that can't be read, leaves the request pending and runs no
// callback. A readable answer with code 2200, or without a code, ends it: flag 1 is success, while
// 0, 2 or no flag is failure. The flag 99999999999 does not fit 32 bits and counts as unreadable.
// With two requests the second takes the place of the first, whose callbacks then don't run.
TEST_F(VideoTest, AnswersReachOnlyThePendingRequestsCallbacks) {
    const VideoCase cases[] = {
        {.name = "flag 1 succeeds", .answers = {R"({"code":2200,"flag":1,"action_id":-1})"}, .first = {1, 0}},
        {.name = "flag 0 fails", .answers = {R"({"code":2200,"flag":0,"action_id":-1})"}, .first = {0, 1}},
        {.name = "flag 2 fails", .answers = {R"({"code":2200,"flag":2})"}, .first = {0, 1}},
        {.name = "no flag fails", .answers = {R"({"code":2200})"}, .first = {0, 1}},
        {.name = "no code counts as 2200", .answers = {R"({"flag":1})"}, .first = {1, 0}},
        {.name = "none pending", .requests = 0, .answers = {R"({"code":2200,"flag":1})"}},
        {.name = "another code", .answers = {R"({"code":1201,"flag":1})"}, .pendingAfter = true},
        {.name = "not JSON", .answers = {"flag=1"}, .pendingAfter = true},
        {.name = "no object", .answers = {"[2200,1]"}, .pendingAfter = true},
        {.name = "code as text", .answers = {R"({"code":"2200","flag":1})"}, .pendingAfter = true},
        {.name = "flag too large", .answers = {R"({"flag":99999999999})"}, .pendingAfter = true},
        {.name = "two requests: the second's", .requests = 2, .answers = {R"({"flag":1})"}, .second = {1, 0}},
        {.name = "two answers: the first ends it", .answers = {R"({"flag":0})", R"({"flag":1})"}, .first = {0, 1}},
        {.name = "failed start", .callPayFails = true, .pendingAfter = true, .videosOn = false},
        {.name = "no host: success inside the call", .host = false, .first = {1, 0}},
    };
    for (const VideoCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::log::clearRecent();
        platform::ScriptedHost* host = nullptr;
        if (c.host) {
            host = &withHost();
            if (c.callPayFails) {
                host->fails("callPay", "no such method");
            } else {
                host->returns("callPay", std::string());
            }
        }
        PomeruSDK_CommonInit::Init("Zintar", {}, true);
        PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
        ASSERT_NE(sdk, nullptr);

        // One slot per request. The lambdas take r by value, because the loop variable has changed
        // by the time an answer arrives.
        Outcome got[2];
        for (int r = 0; r < c.requests; ++r) {
            sdk->showRewardVideo([&got, r] { ++got[r].successes; }, [&got, r] { ++got[r].failures; });
        }
        if (!c.host) {
            // Checked before a frame has run, which proves that the callback came from within
            // showRewardVideo.
            EXPECT_EQ(got[0], c.first) << "answered inside the call";
        }
        for (const auto& text : c.answers) {
            if (host) host->sendLater(kReceiver, text);
        }
        // Answers queued by sendLater reach the receiver when the bridge runs in a frame.
        frames(3);

        EXPECT_EQ(got[0], c.first);
        EXPECT_EQ(got[1], c.second);
        EXPECT_EQ(PomeruSDK_AndroidUtil::pendingVideo() != nullptr, c.pendingAfter);
        // A callPay that fails also turns the videos off, though the request stays pending.
        EXPECT_EQ(PomeruSDK_GlobalValue::isOpenVedio, c.videosOn);
        if (host) {
            EXPECT_EQ(host->callCount("callPay"), static_cast<std::size_t>(c.requests));
            for (const auto& call : host->calls())
                if (call.method == "callPay") {
                    EXPECT_EQ(call.args, std::vector<platform::HostValue>{2200});
                }
        }
        // The raw texts hold this piece of JSON, quote and colon included, so finding it in the
        // log would mean a text was copied there whole.
        EXPECT_FALSE(logged("action_id\":")) << "host texts are logged by their fields, never verbatim";

        // The restart builds a new world and binding, and the emptied store keeps saved values of
        // this case from reaching the next.
        store_.deleteAll();
        restart();
    }
}

TEST_F(VideoTest, TestVideoModeSucceedsInsideTheCallWithoutTheHost) {
    // The host is there and would accept callPay, so the count of 0 below shows that test mode
    // passes it by and not that no host was found.
    platform::ScriptedHost& host = withHost();
    host.returns("callPay", std::string());
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDK_GlobalValue::isTestVideo = true;
    int successes = 0;
    int failures = 0;
    PomeruSDKManager::GetInstance()->showRewardVideo([&] { ++successes; }, [&] { ++failures; });
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(host.callCount("callPay"), 0u);
    EXPECT_EQ(PomeruSDK_AndroidUtil::pendingVideo(), nullptr);
}

TEST_F(VideoTest, ReceiverCountsWhatRanAndDescribesIt) {
    withHost().returns("callPay", std::string());
    PomeruSDK_CommonInit::Init("Zintar", {}, true);
    PomeruSDKManager* sdk = PomeruSDKManager::GetInstance();
    sdk->showRewardVideo(nullptr, nullptr);
    host_->sendLater(kReceiver, R"({"flag":1})");
    frames(2);
    sdk->showRewardVideo(nullptr, nullptr);
    host_->sendLater(kReceiver, R"({"flag":0})");
    frames(2);
    // Left unanswered on purpose: the counts come from the first two requests, and this third one
    // makes videoPending true.
    sdk->showRewardVideo(nullptr, nullptr);

    nlohmann::json node;
    PomeruSDK_AndroidUtil::GetInstance()->describe(node);
    EXPECT_EQ(node["videoPending"], true);
    EXPECT_EQ(node["videoSuccesses"], 1) << "an absent callback is skipped but the answer counts";
    EXPECT_EQ(node["videoFailures"], 1);
}

} // namespace
