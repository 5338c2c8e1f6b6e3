#include "board/Zintar_DaoJuPanel.hpp"

#include "platform/core/log.hpp"
#include "platform/scene/scene_object.hpp"

namespace zintar {

void Zintar_DaoJuPanel::onCreate() {
    Instance = this;
    cancelPanel = object().find("CancelPanel");
}

void Zintar_DaoJuPanel::onDestroy() {
    if (Instance == this) Instance = nullptr;
}

void Zintar_DaoJuPanel::SubDaoJuNum(const std::string& daoJuName, int num) {
    // Stand-in for the prop stock: the counts are not kept yet.
    log::info("SubDaoJuNum: {} x {}", daoJuName, num);
}

void Zintar_DaoJuPanel::HideCancelPanelAndButton() {
    if (SceneObject* panel = cancelPanel.get()) panel->setActive(false);
}

} // namespace zintar
