// Registers the screens' components under the type names that scene files use.
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace zintar {

void registerScreensComponents(platform::ComponentRegistry& registry);

} // namespace zintar
