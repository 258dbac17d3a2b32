# The tests of the Windows build, run under Wine (CTest's cross-compiling emulator): the core's
# rules, the settings copy, speech recognition and the bad recordings over the real player. Left
# out: the rules' tests that make their failures with named pipes (FIFOs) or a file-size limit,
# which Windows has not, and the tests that drive Linux's own display, sound and processes (the
# Windows program itself is tried by scripts/test-windows). Qt's minimal platform stands in for the
# offscreen one, which Qt does not build for Windows; the window of the bad recordings is Qt's
# windows platform's, under Wine on an X server of its own (scripts/test-windows).
set(tavrilo_windows_unit_tests
    shell_rules_test playback_rules_test text_codec_test gb18030_codec_test editor_rules_test
    settings_file_test journal_rules_test pedal_rules_test subtitles_rules_test
    waveform_rules_test video_rules_test tools_rules_test delivery_rules_test keys_rules_test
    listening_rules_test journal_lock_windows_test replace_rules_test resume_rules_test check_rules_test
    timing_rules_test opening_rules_test recognition_words_test glossary_test models_rules_test)
# OpenCC's dictionaries beside the tests, where the program finds them beside itself.
file(COPY ${TAVRILO_WINDOWS_SYSROOT}/share/opencc DESTINATION ${CMAKE_CURRENT_BINARY_DIR})
foreach(test IN LISTS tavrilo_windows_unit_tests)
    add_tavrilo_test(NAME ${test} SOURCES ${test}.cpp LABELS unit ENVIRONMENT QT_QPA_PLATFORM=minimal)
endforeach()

# The hand-off to the copy running, over named pipes.
add_tavrilo_test(NAME hand_off_windows_test SOURCES hand_off_windows_test.cpp LABELS unit
    ENVIRONMENT QT_QPA_PLATFORM=minimal)
# Model archives unpacked by the Windows build's libarchive, where backslashes and drive letters
# would climb out.
add_tavrilo_test(NAME models_install_test SOURCES models_install_test.cpp LABELS unit
    ENVIRONMENT QT_QPA_PLATFORM=minimal TIMEOUT 300)
target_compile_definitions(models_install_test PRIVATE
    TAVRILO_RECOGNITION_MODEL_DIR="Z:${PROJECT_SOURCE_DIR}/tests/data/recognition-digits"
    TAVRILO_RECOGNITION_VAD_DIR="Z:${PROJECT_SOURCE_DIR}/tests/data/recognition-vad")

# The settings file of a program installed for every user: tried as an ordinary user.
add_tavrilo_test(NAME settings_copy_windows_test SOURCES settings_copy_windows_test.cpp LABELS unit
    ENVIRONMENT QT_QPA_PLATFORM=minimal TIMEOUT 300)
set_target_properties(settings_copy_windows_test PROPERTIES
    CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/scripts/windows/wine-run-as-user)

# Speech recognition through sherpa-onnx's Windows DLLs, on a recording of spoken digits that the
# build machine makes first.
if(TAVRILO_SHERPA_LIBRARY_DIR)
    set(recording ${CMAKE_CURRENT_BINARY_DIR}/spoken-digits.wav)
    add_test(NAME recognition_windows_recording
        COMMAND sh -c "espeak-ng -v cmn -w \"$1.a\" 三五七 && espeak-ng -v cmn+f2 -w \"$1.b\" 九零八四 && \
sox \"$1.a\" -c 1 -b 16 \"$1.a.wav\" pad 1 0 && sox \"$1.b\" -c 1 -b 16 \"$1.b.wav\" pad 1.2 1 && \
sox \"$1.a.wav\" \"$1.b.wav\" \"$1\" && rm \"$1.a\" \"$1.b\" \"$1.a.wav\" \"$1.b.wav\"" make "${recording}")
    set_tests_properties(recognition_windows_recording PROPERTIES FIXTURES_SETUP spoken_digits LABELS unit)
    add_tavrilo_test(NAME recognition_windows_test SOURCES recognition_windows_test.cpp LABELS unit
        ENVIRONMENT QT_QPA_PLATFORM=minimal TIMEOUT 300)
    set_tests_properties(recognition_windows_test PROPERTIES FIXTURES_REQUIRED spoken_digits)
    target_compile_definitions(recognition_windows_test PRIVATE
        TAVRILO_RECOGNITION_MODEL_DIR="Z:${PROJECT_SOURCE_DIR}/tests/data/recognition-digits"
        TAVRILO_RECOGNITION_RECORDING="Z:${recording}")
endif()

# Recordings from anywhere, over the real player of the Windows build: the encoded ones made by the
# build machine's ffmpeg first, the rest by the test itself.
set(encoded ${CMAKE_CURRENT_BINARY_DIR}/encoded-media)
add_test(NAME bad_recordings_media
    COMMAND sh -c "mkdir -p \"$1\" && for e in mp3 m4a; do ffmpeg -v error -y -f lavfi \
-i sine=frequency=440:duration=3 \"$1/encoded.$e\" || exit 1; done && ffmpeg -v error -y -f lavfi \
-i sine=frequency=440:duration=3 -f lavfi -i testsrc=duration=3:size=64x48:rate=5 -pix_fmt yuv420p \
\"$1/encoded.mp4\"" make "${encoded}")
set_tests_properties(bad_recordings_media PROPERTIES FIXTURES_SETUP encoded_media LABELS player)
add_tavrilo_test(NAME bad_recordings_test SOURCES bad_recordings_test.cpp LABELS player
    ENVIRONMENT QT_QPA_PLATFORM=windows TIMEOUT 600)
set_tests_properties(bad_recordings_test PROPERTIES FIXTURES_REQUIRED encoded_media)
target_compile_definitions(bad_recordings_test PRIVATE TAVRILO_ENCODED_MEDIA="Z:${encoded}")
