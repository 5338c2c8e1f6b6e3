#include <gtest/gtest.h>

#include "host_test_world.hpp"
#include "platform/host/desktop_host.hpp"
#include "platform/host/scripted_host.hpp"

using namespace platform;
using host_test::HostWorld;
using host_test::Inbox;
using host_test::logged;

namespace {

struct ScriptedHostTest : ::testing::Test {
    HostWorld h{std::make_unique<ScriptedHost>()};
    ScriptedHost& host = static_cast<ScriptedHost&>(h.bridge.host());
    Inbox& inbox = h.receiverObject();
};

TEST_F(ScriptedHostTest, ComputedAnswersFollowTheArgumentsAndKeepTheKindCheck) {
    host.computes("getValue2", [](const std::vector<HostValue>& args) -> HostValue {
        if (std::get<std::string>(args.at(0)) == "isAudit") return 0;
        return std::string("not a number");
    });
    EXPECT_EQ(host.callInt("getValue2", {std::string("isAudit")}).value, 0);
    EXPECT_FALSE(host.callInt("getValue2", {std::string("channel")}).ok) << "a computed answer of the wrong kind fails";
}

TEST_F(ScriptedHostTest, ProgrammedValuesAndFailures) {
    const HostValue key = std::string("isAudit");
    host.returns("getStringValue", std::string("store")).returns("getValue2", 12).returns("getBooleanValue", true);
    host.returns("getVolume", 0.25f).fails("callAndroid", "no rating service");
    EXPECT_EQ(host.callString("getStringValue", {key}).value, "store");
    EXPECT_EQ(host.callInt("getValue2", {key}).value, 12);
    EXPECT_TRUE(host.callBool("getBooleanValue", {key}).value);
    EXPECT_FLOAT_EQ(host.callFloat("getVolume").value, 0.25f);

    auto failed = host.callVoid("callAndroid", {1201});
    EXPECT_FALSE(failed.ok);
    EXPECT_EQ(failed.error, "no rating service");
    EXPECT_TRUE(logged(log::Level::Warning, "callAndroid failed: no rating service"));

    auto wrongKind = host.callString("getValue2", {key});
    EXPECT_FALSE(wrongKind.ok) << "an int method asked for a string";
    EXPECT_TRUE(logged(log::Level::Warning, "getValue2 failed: getValue2 returns int, not string"));

    EXPECT_FALSE(host.callVoid("notProgrammed").ok);
    EXPECT_TRUE(logged(log::Level::Warning, "has no method 'notProgrammed'"));

    EXPECT_TRUE(host.callVoid("getValue2", {key}).ok) << "a void call ignores the value";
    EXPECT_EQ(host.calls().size(), 8u) << "failed calls are recorded too";
    EXPECT_EQ(host.callCount("getValue2"), 3u);
    EXPECT_EQ(host.calls()[4].args, std::vector<HostValue>{1201});
}

TEST_F(ScriptedHostTest, DelayedReplyArrivesAfterItsFrames) {
    host.replies(
        "callPay", [](const std::vector<HostValue>& args) { return videoAnswer(std::get<int>(args[0]), -1, true); }, 3);
    h.frames(2);
    ASSERT_TRUE(host.callVoid("callPay", {2200}).ok);
    EXPECT_EQ(host.calls().back().frame, 2);
    h.frames(2);
    EXPECT_TRUE(inbox.received.empty());
    h.frame();
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].text, R"({"code":2200,"flag":1,"action_id":-1})");
    EXPECT_EQ(inbox.received[0].frame, 5) << "three frames after the call's frame";
    EXPECT_EQ(host.pendingReplies(), 0u);
}

TEST_F(ScriptedHostTest, UndelayedRepliesStillWaitForTheNextFrame) {
    host.replies("callPay", [](const std::vector<HostValue>&) { return std::string("done"); });
    host.callVoid("callPay", {2200});
    EXPECT_TRUE(inbox.received.empty());
    h.frame();
    EXPECT_EQ(inbox.received.size(), 1u);
}

TEST_F(ScriptedHostTest, SendsMalformedAndUnsolicitedTextsOnDemand) {
    host.sendLater(kDefaultReceiverObjectName, "{not json", 2);
    host.sendLater(kDefaultReceiverObjectName, R"({"code":2200,"flag":1,"action_id":99})");
    host.sendLater("nobody", "lost");
    h.frame();
    ASSERT_EQ(inbox.received.size(), 1u);
    EXPECT_EQ(inbox.received[0].text, R"({"code":2200,"flag":1,"action_id":99})");
    EXPECT_TRUE(logged(log::Level::Warning, "'nobody' dropped"));
    h.frame();
    ASSERT_EQ(inbox.received.size(), 2u);
    EXPECT_EQ(inbox.received[1].text, "{not json");
}

} // namespace
