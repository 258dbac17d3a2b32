# The screens that the offscreen platform pretends (tests/screens), copied into the build folder.
foreach(screen desktop small laptop)
    configure_file(${PROJECT_SOURCE_DIR}/tests/screens/${screen}.json ${CMAKE_BINARY_DIR}/screens/${screen}.json
                   COPYONLY)
endforeach()

# tavrilo_offscreen_platform(variable screen): the QT_QPA_PLATFORM entry for the offscreen platform
# on that screen, for tests run in the current binary folder. The screen's file is named by a
# path from there: Qt reads the platform's arguments as Latin-1, so a path through folders named
# in Chinese would not be found.
function(tavrilo_offscreen_platform variable screen)
    file(RELATIVE_PATH folder "${CMAKE_CURRENT_BINARY_DIR}" "${CMAKE_BINARY_DIR}/screens")
    set(${variable} "QT_QPA_PLATFORM=offscreen:configfile=${folder}/${screen}.json" PARENT_SCOPE)
endfunction()

# add_tavrilo_test(NAME name SOURCES files... LABELS labels... [SCREEN screen] [ENVIRONMENT vars...] [X11])
# One QtTest executable, registered once with ctest, headless by default on a 1920 x 1080 screen
# (the offscreen platform's own is 800 x 800, smaller than the window), or on another screen of
# tests/screens; a later entry of ENVIRONMENT overrides an earlier one. X11: on a real X server of
# its own (Xvfb) instead.
function(add_tavrilo_test)
    cmake_parse_arguments(T "X11" "NAME;TIMEOUT;SCREEN" "SOURCES;LABELS;ENVIRONMENT" ${ARGN})
    if(NOT T_SCREEN)
        set(T_SCREEN desktop)
    endif()
    tavrilo_offscreen_platform(platform ${T_SCREEN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE tavrilo_ui tavrilo_test_support Qt6::Test)
    tavrilo_warnings(${T_NAME})
    if(T_X11)
        add_test(NAME ${T_NAME}
            COMMAND xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" $<TARGET_FILE:${T_NAME}>)
        list(PREPEND T_ENVIRONMENT "QT_QPA_PLATFORM=xcb")
    else()
        add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    endif()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT
        "${platform};${TAVRILO_SANITIZER_ENVIRONMENT};${T_ENVIRONMENT}")
endfunction()
