# add_tavrilo_test(NAME name SOURCES files... LABELS labels... [ENVIRONMENT vars...] [X11])
# One QtTest executable, registered once with ctest, headless by default on a 1920 x 1080 screen
# (the offscreen platform's own is 800 x 800, smaller than the window); a later entry of
# ENVIRONMENT overrides an earlier one. X11: on a real X server of its own (Xvfb) instead.
function(add_tavrilo_test)
    cmake_parse_arguments(T "X11" "NAME;TIMEOUT" "SOURCES;LABELS;ENVIRONMENT" ${ARGN})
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
        "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/screens/desktop.json;${TAVRILO_SANITIZER_ENVIRONMENT};${T_ENVIRONMENT}")
endfunction()
