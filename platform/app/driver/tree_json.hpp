// The JSON view of a scene object and its children that the driver's `tree` prints.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/scene/scene_object.hpp"

namespace platform {

// {"name","path","active","visible","layer","tag","pos","scale","euler","components","children"}
// plus whatever its components add (e.g. "text").
nlohmann::json describeTree(const SceneObject& object);

} // namespace platform
