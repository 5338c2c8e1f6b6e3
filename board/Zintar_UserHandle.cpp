#include "board/Zintar_UserHandle.hpp"

#include "platform/scene/world.hpp"

namespace zintar {

void Zintar_UserHandle::SetIsOpenCheck(bool open) {
    isOpenCheck = open;
    if (open) lasterTime = world().clock().time();
}

} // namespace zintar
