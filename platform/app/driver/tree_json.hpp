// The JSON view of a scene object and its children that the driver's `tree` prints.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.hpp"

namespace platform {

// {"name","path","active","visible","layer","tag","pos","scale","euler","components","children"}
// plus its components' settings in scene-file form (e.g. "text"; the first component to give a key keeps it)
// and the run-time state they describe (e.g. "velocity").
nlohmann::json describeTree(const SceneObject& object);

} // namespace platform
