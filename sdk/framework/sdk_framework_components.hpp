// Registers the SDK framework's components under the type names that scene files use.
#pragma once

namespace platform {
class ComponentRegistry;
}

namespace pomeru {

void registerSdkFrameworkComponents(platform::ComponentRegistry& registry);

} // namespace pomeru
