// The loading scene: starts the play scene in the background, fills its bar for about 2 s, starts the game's audio
// and the SDK when that has not happened yet, picks the logo and lets the play scene take over.
#pragma once

#include <optional>
#include <string_view>

#include "platform/resources/templates.hpp"
#include "platform/routine/routine.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"
#include "platform/ui/rect_layout.hpp"
#include "screens/Zintar_i18nMgr.hpp"

namespace zintar {

class Zintar_Loading : public platform::Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_Loading";
    static constexpr std::string_view kSceneName = "Zintar_Loading";
    static constexpr std::string_view kPlayScene = "Zintar_Game";
    static constexpr float kBarWidth = 498;
    static constexpr float kBarHeight = 46;
    static constexpr float kGoSceneDelay = 2.0f;
    static constexpr float kFillTime = 0.3f;

    platform::Ref<platform::RectLayout> bar;
    platform::Ref<Zintar_i18nSprite> logo;
    std::optional<platform::SceneLoadOperation> sceneMgr;
    // The bar has stopped creeping (full, or the switch has begun).
    bool entered = false;
    // goScene's fill has ended: the play scene takes over as soon as its pending load is known.
    bool filled = false;

    void settings(platform::SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;
    void onCreate() override;
    void onStart() override;
    void onFrame() override;
    void onDestroy() override;

    void goScene();

private:
    platform::Routine goSceneLater();
    void allowIfReady();
    void fail(std::string_view why);
    bool failed_ = false;
};

} // namespace zintar
