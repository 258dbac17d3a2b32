# The tests of the Windows build, run under Wine (CTest's cross-compiling emulator): the core's
# rules. Left out: those that make their failures with named pipes (FIFOs) or a file-size limit,
# which Windows has not; the window, player and end-to-end tests belong to Linux's own display,
# sound and processes (the Windows program itself is tried by scripts/test-windows). Qt's minimal
# platform stands in for the offscreen one, which Qt does not build for Windows.
set(tavrilo_windows_unit_tests
    shell_rules_test playback_rules_test text_codec_test gb18030_codec_test editor_rules_test
    settings_file_test journal_rules_test pedal_rules_test subtitles_rules_test
    waveform_rules_test video_rules_test tools_rules_test delivery_rules_test keys_rules_test
    listening_rules_test replace_rules_test resume_rules_test)
foreach(test IN LISTS tavrilo_windows_unit_tests)
    add_tavrilo_test(NAME ${test} SOURCES ${test}.cpp LABELS unit ENVIRONMENT QT_QPA_PLATFORM=minimal)
endforeach()
