# add_tavrilo_test(NAME name SOURCES files... LABELS labels... [ENVIRONMENT vars...])
# One QtTest executable, registered once with ctest, headless by default on a 1920 x 1080 screen
# (the offscreen platform's own is 800 x 800, smaller than the window); a later entry of
# ENVIRONMENT overrides an earlier one.
function(add_tavrilo_test)
    cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LABELS;ENVIRONMENT" ${ARGN})
    add_executable(${T_NAME} ${T_SOURCES})
    target_link_libraries(${T_NAME} PRIVATE tavrilo_ui tavrilo_test_support Qt6::Test)
    tavrilo_warnings(${T_NAME})
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 120)
    endif()
    set_tests_properties(${T_NAME} PROPERTIES
        LABELS "${T_LABELS}"
        TIMEOUT ${T_TIMEOUT}
        ENVIRONMENT
        "QT_QPA_PLATFORM=offscreen:configfile=${PROJECT_SOURCE_DIR}/tests/screens/desktop.json;${TAVRILO_SANITIZER_ENVIRONMENT};${T_ENVIRONMENT}")
endfunction()
