#include <gtest/gtest.h>

#include <thread>

#include "host_test_world.hpp"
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
