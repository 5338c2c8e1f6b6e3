// The chest delivery: a crow carries a chest in from a start point, drops it on a free spot and flies off.
#pragma once

#include <string_view>

#include "board/Zintar_GameManager.hpp"
#include "platform/scene/component.hpp"
#include "platform/scene/ref.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

class Zintar_BaoXiangController;

// On "Env/ChangeLayer/Reward" with the crow as its child "crow" (hidden between deliveries).
class Zintar_RewardController : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_RewardController";
    // The chest hangs below the controller, the crow above it.
    static constexpr Vec3 kChestOffset{0.0f, -0.7f, 0.0f};
    static constexpr Vec3 kCrowOffset{0.0f, 0.5f, 0.0f};
    static constexpr float kFlyInDuration = 1.0f;
    static constexpr float kDropDuration = 0.5f;
    static constexpr float kLeaveDelay = 0.1f;
    static constexpr float kFlyOffDistance = 70.0f;
    static constexpr float kFlyOffDuration = 2.0f;

    Zintar_Template baoXiangPre = "Zintar/DaoJu/BaoXiang";
    Ref<Zintar_BaoXiangController> baoXiangController;
    Ref<SceneObject> crow, baoXiang;

    void settings(SettingsVisitor& s) override;
    void onCreate() override;

    // The crow flies from `startPos` to above `targetPos`, lets the chest fall onto it and flies on.
    void CreateBaoXiang(Vec3 startPos, Vec3 targetPos);
};

} // namespace zintar
