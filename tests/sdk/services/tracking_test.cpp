#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

#include "http_fixture.hpp"
#include "sdk/services/PomeruSDKBase.hpp"
#include "sdk/services/PomeruSDKManager.hpp"

using namespace pomeru;

namespace {

// Milliseconds since the epoch; records carry seconds, so this instant appears as "1700000000" in
// a custom event.
constexpr std::int64_t kStart = 1'700'000'000'000;

class TrackingTest : public services_test::HttpServicesTest {
protected:
    TrackingTest() {
        adapter_.haveTrack = true;
        pinClock(kStart);
    }

    // The journal keeps a body as text, so it is parsed here. An index past the end throws and
    // fails the test instead of reading out of range.
    nlohmann::json body(std::size_t index) {
        const auto requests = journal();
        return nlohmann::json::parse(requests.at(index)["body"].get<std::string>());
    }

    PomeruSDKBase adapter_;
};

TEST_F(TrackingTest, AFinishSendsTheWholeSecondsSinceTheStart) {
    adapter_.DotGameStart("normal", 3);
    // Settling before the clock moves also fixes the journal's order: the start is entry 0 and the
    // finish entry 1.
    ASSERT_TRUE(settle());
    // 65,400 ms are 65.4 s, sent as "65": the fraction is dropped. Bodies are compared as text, so
    // the order of their fields counts too.
    pinClock(kStart + 65'400);
    adapter_.DotGameFinish("normal", 3);
    ASSERT_TRUE(settle());
    const auto requests = journal();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0]["path"], "/mini/events/levelRecord");
    EXPECT_EQ(requests[0]["body"], R"({"gameVersion":"1","level":"3","model":"normal","time":"0","type":"0"})");
    EXPECT_EQ(requests[1]["body"], R"({"gameVersion":"1","level":"3","model":"normal","time":"65","type":"1"})");
    EXPECT_TRUE(logged("-=======打点上报back：{\"code\":200}"));

    adapter_.DotGameFinish("normal", 3);
    ASSERT_TRUE(settle());
    EXPECT_EQ(journal().size(), 2u) << "the start was consumed";
    EXPECT_TRUE(logged("游戏时长异常"));
}

// 400 ms give "0" but the record still goes out: a zero duration is not mistaken for a missing
// start, which would send nothing.
TEST_F(TrackingTest, UnderASecondIsSentAsZero) {
    adapter_.DotGameStart("normal", 1);
    ASSERT_TRUE(settle());
    pinClock(kStart + 400);
    adapter_.DotGameFail("normal", 1);
    ASSERT_TRUE(settle());
    ASSERT_EQ(journal().size(), 2u);
    EXPECT_EQ(body(1)["time"], "0");
    EXPECT_EQ(body(1)["type"], "2");
    EXPECT_EQ(adapter_.gameStartTime, 0);
}

TEST_F(TrackingTest, SwitchesOffSendNothing) {
    adapter_.DotGameFinish("normal", 1);
    adapter_.haveTrack = false;
    // With haveTrack off a start stores no time either, so turning tracking on later cannot
    // produce a duration from it.
    adapter_.DotGameStart("normal", 1);
    EXPECT_EQ(adapter_.gameStartTime, 0) << "no start recorded";
    adapter_.CustomEventDot("open_shop");
    adapter_.haveTrack = true;
    // Leveltrack holds back level records by itself, even while haveTrack is on.
    adapter_.Leveltrack = false;
    adapter_.DotGameStart("normal", 1);
    adapter_.adTrackPust("show", "video", "ad-1");
    ASSERT_TRUE(settle());
    EXPECT_TRUE(journal().empty());
    EXPECT_TRUE(logged("游戏时长异常")) << "a finish without a start";
}

TEST_F(TrackingTest, CustomEventsAndAdvertisingRecords) {
    adapter_.CustomEventDot("open_shop");
    // The record is expected with this flag false, so false does not hold advertising records
    // back.
    adapter_.ad_track_log = false;
    adapter_.adTrackPust("show", "video", "ad-1");
    ASSERT_TRUE(settle());
    const auto requests = journal();
    ASSERT_EQ(requests.size(), 2u);
    // Both requests were in flight together, so each is recognised by its path and not by its
    // place in the journal.
    for (const auto& r : requests) {
        if (r["path"] == "/mini/events/customCheckpointRecord") {
            EXPECT_EQ(r["body"], R"({"event":"open_shop","gameVersion":"-1","time":"1700000000","type":"-1"})");
        } else {
            EXPECT_EQ(r["path"], "/mini/events/adRecord");
            EXPECT_EQ(r["body"],
                      R"({"action":"show","clickLocation":"","location":"","advertId":"ad-1","type":"video"})");
        }
    }
    EXPECT_TRUE(logged("{\"code\":200}-----adTrackPust"));
}

} // namespace
