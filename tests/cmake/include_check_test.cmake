# The include check's rules on small fixture trees: cmake -DSCRIPT=<include_check.cmake> -DWORK_DIR=<dir> -P this.
cmake_minimum_required(VERSION 3.25)

set(failures 0)

# check_case(NAME name RESULT pass|fail [EXPECT text...] [ALLOW pair...] FOLDERS folder... FILES path content ...)
# A folder is given as "name|dir|engine|linked,modules[|linked,game,folders]".
function(check_case)
    cmake_parse_arguments(arg "" "NAME;RESULT" "EXPECT;ALLOW;FOLDERS;FILES" ${ARGN})
    set(root ${WORK_DIR}/${arg_NAME})
    file(REMOVE_RECURSE ${root})
    set(files ${arg_FILES})
    while(files)
        list(POP_FRONT files path content)
        file(WRITE ${root}/${path} "${content}\n")
    endwhile()
    set(manifest "set(_zic_root [==[${root}]==])\nset(_zic_allow [==[${arg_ALLOW}]==])\n")
    set(names "")
    set(game_dirs "")
    foreach(folder IN LISTS arg_FOLDERS)
        string(REPLACE "|" ";" parts "${folder}")
        list(GET parts 0 name)
        list(GET parts 1 dir)
        list(GET parts 2 engine)
        list(GET parts 3 links)
        string(REPLACE "," ";" links "${links}")
        set(games "")
        list(LENGTH parts count)
        if(count GREATER 4)
            list(GET parts 4 games)
            string(REPLACE "," ";" games "${games}")
        endif()
        if(NOT engine)
            list(APPEND game_dirs ${dir})
        endif()
        list(APPEND names ${name})
        string(APPEND manifest "set(_zic_dir_${name} ${dir})\nset(_zic_engine_${name} ${engine})\n"
                               "set(_zic_links_${name} [==[${links}]==])\nset(_zic_games_${name} [==[${games}]==])\n")
    endforeach()
    string(APPEND manifest "set(_zic_game_dirs [==[${game_dirs}]==])\n")
    string(APPEND manifest "set(_zic_folders [==[${names}]==])\n")
    file(WRITE ${root}/manifest.cmake "${manifest}")
    execute_process(COMMAND ${CMAKE_COMMAND} -DZINTAR_INCLUDE_CHECK_MANIFEST=${root}/manifest.cmake -P ${SCRIPT}
                    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    string(APPEND out "${err}")
    # Long messages wrap; compare with the line breaks and indents taken out.
    string(REGEX REPLACE "\n *" " " flat "${out}")
    set(problems "")
    if(arg_RESULT STREQUAL "pass" AND NOT rc EQUAL 0)
        list(APPEND problems "expected to pass")
    elseif(arg_RESULT STREQUAL "fail" AND rc EQUAL 0)
        list(APPEND problems "expected to fail")
    endif()
    foreach(text IN LISTS arg_EXPECT)
        string(FIND "${flat}" "${text}" at)
        if(at LESS 0)
            list(APPEND problems "expected the output to say: ${text}")
        endif()
    endforeach()
    if(problems)
        list(JOIN problems "; " problems)
        message(SEND_ERROR "${arg_NAME}: ${problems}\n--- output ---\n${out}")
    endif()
endfunction()

set(core "core|platform/core|TRUE|core")
set(scene "scene|platform/scene|TRUE|scene,core")

check_case(NAME direct_and_transitive RESULT pass
    FOLDERS ${core} ${scene} "physics|platform/physics|TRUE|physics,scene,core"
    FILES platform/core/a.hpp "#pragma once"
          platform/scene/s.hpp "#include \"platform/core/a.hpp\""
          platform/physics/internal/p.cpp "#include \"platform/scene/s.hpp\"\n#include \"platform/core/a.hpp\"")

check_case(NAME unlinked_folder RESULT fail
    EXPECT [[platform/physics/p.cpp includes "platform/render/r.hpp", but platform_physics does not link platform_render]]
    FOLDERS "physics|platform/physics|TRUE|physics,scene,core"
    FILES platform/physics/p.cpp "#include \"platform/scene/s.hpp\"\n#include \"platform/render/r.hpp\"")

# Spacing inside the directive and angle brackets do not hide an include; one in a header counts like a source's.
check_case(NAME spaced_angle_include_in_header RESULT fail
    EXPECT [[platform/scene/deep/s.hpp includes "platform/ui/u.hpp"]]
    FOLDERS ${scene}
    FILES platform/scene/deep/s.hpp "  #  include <platform/ui/u.hpp>")

check_case(NAME engine_folder_including_app RESULT fail
    EXPECT [[platform/ui/u.cpp includes "platform/app/engine_system.hpp", but app is the top of the engine layer]]
    FOLDERS "ui|platform/ui|TRUE|ui,app,scene,core"
    FILES platform/ui/u.cpp "#include \"platform/app/engine_system.hpp\"")

check_case(NAME allowed_pairs_pass_and_are_reported RESULT pass ALLOW "ui:app;physics:app;audio:app"
    EXPECT "temporarily allowed ui:app (ZINTAR_INCLUDE_CHECK_ALLOW): platform/ui/u.cpp, platform/ui/u.hpp"
           "temporarily allowed physics:app (ZINTAR_INCLUDE_CHECK_ALLOW): platform/physics/p.hpp"
           "allow-list entry audio:app is no longer needed"
    FOLDERS "ui|platform/ui|TRUE|ui,app,scene,core" "physics|platform/physics|TRUE|physics,scene,core"
            "audio|platform/audio|TRUE|audio,scene,core"
    FILES platform/ui/u.cpp "#include \"platform/app/application.hpp\""
          platform/ui/u.hpp "#include \"platform/app/engine_system.hpp\""
          platform/physics/p.hpp "#include \"platform/app/engine_system.hpp\""
          platform/audio/a.cpp "#include \"platform/scene/s.hpp\"")

# An allowed pair covers only its own folder and module.
check_case(NAME allow_list_is_per_pair RESULT fail ALLOW "ui:app"
    EXPECT [[platform/ui/u.cpp includes "platform/render/r.hpp"]]
    FOLDERS "ui|platform/ui|TRUE|ui,app,scene,core"
    FILES platform/ui/u.cpp "#include \"platform/app/application.hpp\"\n#include \"platform/render/r.hpp\"")

check_case(NAME game_folder_includes_what_it_links RESULT pass
    FOLDERS "board|board|FALSE|core,scene,app"
    FILES board/b.cpp "#include \"platform/app/application.hpp\"\n#include \"board/other.hpp\"")

check_case(NAME game_folder_unlinked RESULT fail
    EXPECT [[board/b.cpp includes "platform/render/r.hpp", but board does not link platform_render]]
    FOLDERS "board|board|FALSE|core,scene,app"
    FILES board/b.cpp "#include \"platform/render/r.hpp\"")

# Game and SDK folders include each other's headers only along the libraries they link; the engine includes neither.
set(sdk "sdk_framework|sdk/framework|FALSE|core,scene")
check_case(NAME game_folder_includes_the_sdk_it_links RESULT pass
    FOLDERS "board|board|FALSE|core,scene|sdk/framework" ${sdk}
    FILES board/b.cpp "#include \"sdk/framework/timer.hpp\""
          sdk/framework/timer.hpp "#include \"platform/scene/s.hpp\"")

check_case(NAME sdk_folder_including_the_game RESULT fail
    EXPECT [[sdk/framework/t.cpp includes "board/b.hpp", but sdk_framework does not link the library of board]]
    FOLDERS "board|board|FALSE|core,scene|sdk/framework" ${sdk}
    FILES sdk/framework/t.cpp "#include \"board/b.hpp\""
          board/b.hpp "#pragma once")

# The screens link the board and may include it; the board includes nothing of the screens.
set(board "board|board|FALSE|core,scene|sdk/framework")
check_case(NAME screens_include_the_board_they_link RESULT pass
    FOLDERS "screens|screens|FALSE|core,scene|board,sdk/framework" ${board} ${sdk}
    FILES screens/w.cpp "#include \"board/b.hpp\"\n#include \"sdk/framework/timer.hpp\""
          board/b.hpp "#pragma once")

check_case(NAME board_including_the_screens RESULT fail
    EXPECT [[board/b.cpp includes "screens/w.hpp", but board does not link the library of screens]]
    FOLDERS "screens|screens|FALSE|core,scene|board,sdk/framework" ${board} ${sdk}
    FILES board/b.cpp "#include \"screens/w.hpp\""
          screens/w.hpp "#pragma once")

# The SDK's demo links the SDK and may include it; a game header is refused even where the demo links the game.
set(services "sdk_services|sdk/services|FALSE|core,scene|sdk/framework")
check_case(NAME sdk_demo_includes_the_sdk RESULT pass
    FOLDERS "sdk_demo|sdk/demo|FALSE|core,scene|sdk/services,sdk/framework" ${services} ${sdk}
    FILES sdk/demo/d.cpp "#include \"sdk/services/m.hpp\"\n#include \"sdk/framework/timer.hpp\"\n#include \"platform/scene/s.hpp\""
          sdk/services/m.hpp "#pragma once")

check_case(NAME sdk_demo_including_the_game RESULT fail
    EXPECT [[sdk/demo/d.cpp includes "screens/w.hpp", but the SDK (its demo too) includes only SDK and engine headers, whatever it links]]
           [[sdk/demo/d.hpp includes "board/b.hpp", but the SDK (its demo too) includes only SDK and engine headers]]
    FOLDERS "sdk_demo|sdk/demo|FALSE|core,scene|screens,board,sdk/services,sdk/framework"
            "screens|screens|FALSE|core,scene|board,sdk/framework" ${board} ${services} ${sdk}
    FILES sdk/demo/d.cpp "#include \"screens/w.hpp\""
          sdk/demo/d.hpp "#include <board/b.hpp>"
          screens/w.hpp "#pragma once"
          board/b.hpp "#pragma once")

check_case(NAME engine_folder_including_the_sdk RESULT fail
    EXPECT [[platform/scene/s.cpp includes "sdk/framework/timer.hpp", but the engine layer includes nothing of the game or the SDK]]
    FOLDERS ${scene} ${sdk}
    FILES platform/scene/s.cpp "#include <sdk/framework/timer.hpp>"
          sdk/framework/timer.hpp "#pragma once")

check_case(NAME malformed_allow_entry RESULT fail ALLOW "ui-app"
    EXPECT "allow-list entry 'ui-app' is not of the form folder:module"
    FOLDERS ${core}
    FILES platform/core/a.hpp "#pragma once")
