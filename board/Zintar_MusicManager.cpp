#include "board/Zintar_MusicManager.hpp"

#include "platform/app/application.hpp"

namespace zintar {

void Zintar_MusicManager::Shake() {
    if (!isShake) return;
    if (Application* app = Application::current()) app->device().hapticLight();
}

} // namespace zintar
