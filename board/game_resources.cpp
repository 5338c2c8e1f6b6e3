/*
 * Resolves the asset loader at each call, trying the override pointer first, then the current
 * application. The override is a borrowed pointer, never deleted here.
 */
#include "board/game_resources.hpp"

#include "platform/app/application.hpp"

namespace zintar {
namespace {

Resources*& overrideResources() {
    static Resources* resources = nullptr;
    return resources;
}

} // namespace

Resources* gameResources() {
    if (Resources* r = overrideResources()) return r;
    if (Application* app = Application::current()) return &app->resources();
    return nullptr;
}

void setGameResources(Resources* resources) {
    overrideResources() = resources;
}

} // namespace zintar
