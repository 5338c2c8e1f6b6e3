#include "board/Zintar_MergeAndMagneticCtrl.hpp"

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_GameOverPanel.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

namespace {

// Another registered overlay screen is open (a screen under the pop-up it opened).
bool otherOverlayOpen(const Zintar_GameManager& manager, const SceneObject& self) {
    return std::any_of(manager.openPanelList.begin(), manager.openPanelList.end(), [&self](const Ref<SceneObject>& r) {
        return r && r.get() != &self && r->activeInHierarchy() && !r->isDestroying();
    });
}

} // namespace

void Zintar_MergeAndMagneticCtrl::onShow() {
    CanSet = true;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    const bool nested = otherOverlayOpen(*manager, object());
    manager->SetMagnetciAndMerge(false);
    // The countdown was paused by the first screen; pausing again would forget that it ran.
    if (!nested) {
        if (Zintar_GameOverPanel* panel = Zintar_GameOverPanel::Instance) panel->PauseCountTime();
    }
    manager->canGameOver = false;
    auto& open = manager->openPanelList;
    if (std::none_of(open.begin(), open.end(), [this](const Ref<SceneObject>& r) { return r.get() == &object(); }))
        open.emplace_back(&object());
}

void Zintar_MergeAndMagneticCtrl::onHide() {
    if (!CanSet) return;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    // The board stays frozen while a screen under this one is still open.
    if (otherOverlayOpen(*manager, object())) return;
    if (Zintar_GameOverPanel* panel = Zintar_GameOverPanel::Instance) panel->ResetCountTime();
    // A level clear keeps the board frozen and the danger zone off until the next level starts.
    if (manager->LevelClearRunning()) return;
    manager->SetMagnetciAndMerge(true);
    manager->canGameOver = true;
}

} // namespace zintar
