#include "board/Zintar_ShootButtonController.hpp"

#include "board/Zintar_DaoJuPanel.hpp"
#include "board/Zintar_GameManager.hpp"
#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_ShootButtonController::onCreate() {
    SceneObject* parent = object().parent();
    SceneObject* bar = parent ? parent->find("DaoJu") : nullptr;
    if (bar) daoJuPanel = bar->getComponent<Zintar_DaoJuPanel>();
    if (!daoJuPanel) log::warn("Zintar_ShootButtonController: no prop bar 'DaoJu' beside '{}'", object().path());
}

void Zintar_ShootButtonController::onPointerDown(const PointerEvent&) {
    Zintar_GameManager* manager = Zintar_GameManager::Instance;
    if (!manager) return;
    Zintar_DaoJuPanel* bar = daoJuPanel.get();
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
    if (manager->isLaba) {
        manager->CancelLaba();
    } else if (manager->CurrentDaoju()) {
        manager->DaoJuClickUp();
    } else if (manager->canShoot && !manager->IsMerge()) {
        manager->ShootBlock();
    }
}

} // namespace zintar
