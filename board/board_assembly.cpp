#include "board/board_assembly.hpp"

#include "board/board_components.hpp"

namespace zintar {

platform::EngineParts gameParts() {
    platform::EngineParts parts;
    parts.registerComponents = registerBoardComponents;
    return parts;
}

} // namespace zintar
