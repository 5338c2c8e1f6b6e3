#include "board/Zintar_LineEffect.hpp"

#include <cmath>

#include "platform/scene/scene_object.hpp"
#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_LineEffect::onCreate() {
    mLineRenderer = object().getComponent<LineRenderer>();
    mMaterial = mLineRenderer;
}

void Zintar_LineEffect::onFrame() {
    LineRenderer* material = mMaterial.get();
    if (!material) return;
    // The offset repeats every whole texture width; wrapped here, so that long runs keep their precision.
    const double offset = std::fmod(world().clock().time() * static_cast<double>(speed), 1.0);
    material->setTextureOffset({static_cast<float>(offset), 0.0f});
}

} // namespace zintar
