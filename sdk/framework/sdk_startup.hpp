// The SDK's start-up hook for an application: binds the SDK's statics to its world and makes the framework's
// persistent parts.
#pragma once

namespace platform {
class Application;
}

namespace pomeru {

// For EngineParts::startupHooks (before the first scene): binds the SDK's statics to the application's world for as
// long as the application lives (they are reset when it goes), and puts the timer scheduler on the persistent SDK
// canvas object; adds the SDK's driver commands.
void sdkStartupHook(platform::Application& app);

} // namespace pomeru
