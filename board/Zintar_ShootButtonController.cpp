/*
 * Turns a press and a release into calls on the game manager, testing the horn first and the armed
 * prop second both times; the waiting block comes last, on release only. Stock is taken on the
 * press, while a prop flies only on the release.
 */
#include "board/Zintar_ShootButtonController.hpp"

#include "board/Zintar_GameManager.hpp"
#include "board/Zintar_ScreenLinks.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_ShootButtonController::onPointerDown(const PointerEvent&) {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    Zintar_PropBarLink* bar = manager->DaoJuPanel();
    if (manager->isLaba) {
        manager->LabaClickDown();
        if (bar) bar->SubDaoJuNum("LaBa", 1);
    } else if (SceneObject* prop = manager->CurrentDaoju()) {
        if (bar) {
            bar->HideCancelPanelAndButton();
            bar->SubDaoJuNum(prop->name(), 1);
        }
    }
}

void Zintar_ShootButtonController::onPointerUp(const PointerEvent&) {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    // Read afresh, so the horn branch runs only if isLaba is still set after the press.
    if (manager->isLaba) {
        manager->CancelLaba();
    } else if (manager->CurrentDaoju()) {
        manager->DaoJuClickUp();
    } else if (manager->canShoot && !manager->IsMerge()) {
        manager->ShootBlock();
    }
}

} // namespace zintar
