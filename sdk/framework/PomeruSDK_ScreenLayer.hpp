// Small components of the SDK's screen layer: a click passed on to the widgets beneath, and a canvas and a background
// fitted to tall screens.
#pragma once

#include <optional>
#include <string_view>

#include "platform/scene/component.hpp"
#include "platform/ui/pointer_events.hpp"

namespace pomeru {

// When pressed, sends a click to the widgets under the pointer (front to back), all of them, or the first
// `permeateNum` when `isPermeateAll` is cleared (0 or less: all).
class PomeruSDK_UIClickPermeate : public platform::Component, public platform::PointerDownHandler {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_UIClickPermeate";

    bool isPermeateAll = true;
    int permeateNum = 1;

    void onPointerDown(const platform::PointerEvent& event) override;
    void settings(platform::SettingsVisitor& s) override;
};

// On a canvas: matches the width on screens taller than wide (height / width in whole numbers above 1), else the
// height.
class PomeruSDK_ScalerInit : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_ScalerInit";
    static float MatchFor(int screenWidth, int screenHeight);
    void onStart() override;
};

// On a background: on screens at least twice as tall as wide (whole numbers), scaled by
// (height / 1280) / (width / 720); otherwise left alone.
class PomeruSDK_BgFitScale : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "PomeruSDK_BgFitScale";
    // None when the background is left alone.
    static std::optional<float> ScaleFor(int screenWidth, int screenHeight);
    void onCreate() override;
};

} // namespace pomeru
