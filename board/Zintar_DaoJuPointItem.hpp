// A free-spot marker of the board: where coins drop and chests land.
#pragma once

#include <string_view>

#include "platform/scene/component.hpp"

namespace zintar {

// The game is written against the engine layer's vocabulary.
using namespace platform;

// On each child of "DaoJuPoint"; markers whose name contains "Reward" also take chests. A spot is free when no
// collider of layer "Min" (block, coin, chest) overlaps the sphere of `radius` around the marker at `height`.
// This is asked of the physics world each time instead of being kept as a flag from enter and leave reports: a
// piece destroyed on the spot reports no leave, and a flag would keep the spot taken for good.
class Zintar_DaoJuPointItem : public Component {
public:
    static constexpr std::string_view kTypeName = "Zintar_DaoJuPointItem";

    float radius = 1.0f;
    float height = 0.6f;

    void settings(SettingsVisitor& s) override;
    void describe(nlohmann::json& node) const override;

    // No body of layer "Min" is on the spot (destroyed pieces waiting for the end of the frame do not count).
    bool CanPut() const;
};

} // namespace zintar
