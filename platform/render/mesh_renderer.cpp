/*
 * Ties a renderer's shape and material to the shared mesh library and to named settings. The
 * geometry is looked up from the current shape on each request and not stored in the component, so
 * a shape changed through settings() or setMesh() takes effect at the next meshData() call.
 */
#include "platform/render/mesh_renderer.hpp"

#include "platform/scene/enum_setting.hpp"

namespace platform {

const MeshData& MeshRenderer::meshData() const {
    return MeshLibrary::shared().get(mesh_);
}

void MeshRenderer::settings(SettingsVisitor& s) {
    // A new MeshKind needs a pair here before this setting can name it.
    enumSetting(s, "mesh", mesh_.kind,
                {{MeshKind::Box, "box"},
                 {MeshKind::RoundedBox, "roundedBox"},
                 {MeshKind::Cylinder, "cylinder"},
                 {MeshKind::Sphere, "sphere"},
                 {MeshKind::Plane, "plane"},
                 {MeshKind::Disc, "disc"},
                 {MeshKind::Ring, "ring"},
                 {MeshKind::Quad, "quad"},
                 {MeshKind::Bottle, "bottle"},
                 {MeshKind::BottleLiquid, "bottleLiquid"}});
    s("size", mesh_.size);
    s("bevel", mesh_.bevel);
    s("segments", mesh_.segments);
    s("subdivisions", mesh_.subdivisions);
    s("innerRatio", mesh_.innerRatio);
    s("neckWidth", mesh_.neckWidth);
    s("neckLength", mesh_.neckLength);
    s("fill", mesh_.fill);
    s("color", material_.color);
    s("texture", material_.texture);
    s("textureOffset", material_.textureOffset);
    s("textureTiling", material_.textureTiling);
    s("transparent", material_.transparent);
    s("lit", material_.lit);
    s("doubleSided", material_.doubleSided);
    s("sortingOrder", material_.sortingOrder);
    s("waveAmplitude", material_.wave.amplitude);
    s("waveLength", material_.wave.length);
    s("waveSpeed", material_.wave.speed);
    s("waveAnchor", material_.wave.anchor);
    // These two are stored as given; shadowCaster() and shadowReceiver() combine them with the
    // transparent and lit flags when asked.
    s("castShadows", castShadows_);
    s("receiveShadows", receiveShadows_);
}

} // namespace platform
