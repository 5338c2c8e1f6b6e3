#include "board/Zintar_MergeAndMagneticCtrl.hpp"

#include <algorithm>

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ScreenLinks.hpp"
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
    manager->SetMagnetciAndMerge(false);
    // One pause per open overlay, taken back by this overlay's own hide.
    if (Zintar_CountdownLink* countdown = Zintar_CountdownLink::Current; countdown && !holdsPause_) {
        countdown->PauseCountTime();
        holdsPause_ = true;
        pauseRound_ = countdown->PauseRound();
    }
    manager->canGameOver = false;
    auto& open = manager->openPanelList;
    if (std::none_of(open.begin(), open.end(), [this](const Ref<SceneObject>& r) { return r.get() == &object(); }))
        open.emplace_back(&object());
}

void Zintar_MergeAndMagneticCtrl::onHide() {
    // The pause is given back whatever CanSet says: a screen hidden with its switch off must not keep the
    // countdown paused. A pause of an earlier round (a board started since) was forgotten already.
    if (holdsPause_) {
        holdsPause_ = false;
        Zintar_CountdownLink* countdown = Zintar_CountdownLink::Current;
        if (countdown && countdown->PauseRound() == pauseRound_) countdown->ResetCountTime();
    }
    if (!CanSet) return;
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    // A level clear keeps the board frozen and the danger zone off until the next level starts.
    if (manager->LevelClearRunning()) return;
    // So does a screen under this one that is still open.
    if (otherOverlayOpen(*manager, object())) return;
    manager->SetMagnetciAndMerge(true);
    manager->canGameOver = true;
}

} // namespace zintar
