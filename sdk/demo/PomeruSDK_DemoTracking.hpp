// Demo section: tracking records through the adapter's HTTP operations (setLevelTrack, setGameEventTrack,
// adTrackPust), each request's result shown as the service client reports it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/demo/PomeruSDK_DemoSection.hpp"

namespace pomeru {

class PomeruSDK_DemoTracking final : public PomeruSDK_DemoSection {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_DemoTracking";
    // Result lines kept on screen, newest last.
    static constexpr std::size_t kLines = 6;

    // The level and mode of the level records, and the custom event's name.
    int level = 3;
    std::string mode = "demo";
    std::string eventName = "demo_button";

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& out) const override;
    void onCreate() override;
    void onDestroy() override;

private:
    // action: 0 start, 1 finish, 2 fail.
    void Level(std::int32_t action);
    void CustomEvent();
    void AdRecord();
    // Runs one adapter operation and tells whether it sent a request; `off` says why a record may stay unsent.
    template <typename Send>
    void Track(std::string_view what, Send send, std::string_view offZh, std::string_view offEn);
    void Answered(const std::string& url, bool isErr, const std::string& text);
    void AddLine(std::string line);

    int sent_ = 0;
    int answered_ = 0;
    int failed_ = 0;
    // What each request in flight was, oldest first (the client answers in order of arrival; for the demo's one
    // request at a time that is the order sent).
    std::vector<std::string> waiting_;
    std::vector<std::string> lines_;
    bool observing_ = false;
};

} // namespace pomeru
