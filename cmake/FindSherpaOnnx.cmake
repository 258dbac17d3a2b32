# sherpa-onnx's prebuilt C API and the ONNX Runtime it uses, as scripts/setup unpacks them from the npm
# package sherpa-onnx-linux-x64 into a cache outside the source tree. TAVRILO_SHERPA_DIR names another
# folder holding the two libraries. Defines the imported target SherpaOnnx::CApi and
# SherpaOnnx_FOUND; SherpaOnnx_DIR_USED is the folder the libraries came from. On Windows the DLLs of
# the npm package sherpa-onnx-win-x64 are in the sysroot's bin folder (scripts/windows-sysroot), and
# MinGW's linker takes the DLL itself in place of an import library.
set(SherpaOnnx_VERSION 1.13.8)
set(TAVRILO_SHERPA_DIR "" CACHE PATH "Folder holding libsherpa-onnx-c-api.so and libonnxruntime.so")

set(_sherpa_hints "")
if(TAVRILO_SHERPA_DIR)
    list(APPEND _sherpa_hints "${TAVRILO_SHERPA_DIR}" "${TAVRILO_SHERPA_DIR}/package")
endif()
if(DEFINED ENV{XDG_CACHE_HOME})
    list(APPEND _sherpa_hints "$ENV{XDG_CACHE_HOME}/tavrilo/sherpa-onnx-${SherpaOnnx_VERSION}/package")
endif()
if(DEFINED ENV{HOME})
    list(APPEND _sherpa_hints "$ENV{HOME}/.cache/tavrilo/sherpa-onnx-${SherpaOnnx_VERSION}/package")
endif()
list(APPEND _sherpa_hints "/var/cache/tavrilo/sherpa-onnx-${SherpaOnnx_VERSION}/package")

if(WIN32)
    find_file(SherpaOnnx_C_API_LIBRARY NAMES sherpa-onnx-c-api.dll PATH_SUFFIXES bin)
    find_file(SherpaOnnx_ONNXRUNTIME_LIBRARY NAMES onnxruntime.dll PATH_SUFFIXES bin)
else()
    find_library(SherpaOnnx_C_API_LIBRARY NAMES sherpa-onnx-c-api HINTS ${_sherpa_hints} NO_DEFAULT_PATH)
    find_library(SherpaOnnx_ONNXRUNTIME_LIBRARY NAMES onnxruntime HINTS ${_sherpa_hints} NO_DEFAULT_PATH)
endif()

include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(SherpaOnnx REQUIRED_VARS SherpaOnnx_C_API_LIBRARY SherpaOnnx_ONNXRUNTIME_LIBRARY)

if(SherpaOnnx_FOUND AND WIN32 AND NOT TARGET SherpaOnnx::CApi)
    get_filename_component(SherpaOnnx_DIR_USED "${SherpaOnnx_C_API_LIBRARY}" DIRECTORY)
    add_library(SherpaOnnx::CApi SHARED IMPORTED)
    set_target_properties(SherpaOnnx::CApi PROPERTIES IMPORTED_LOCATION "${SherpaOnnx_C_API_LIBRARY}"
                                                      IMPORTED_IMPLIB "${SherpaOnnx_C_API_LIBRARY}")
elseif(SherpaOnnx_FOUND AND NOT TARGET SherpaOnnx::CApi)
    get_filename_component(SherpaOnnx_DIR_USED "${SherpaOnnx_C_API_LIBRARY}" DIRECTORY)
    add_library(SherpaOnnx::OnnxRuntime SHARED IMPORTED)
    set_target_properties(SherpaOnnx::OnnxRuntime PROPERTIES IMPORTED_LOCATION "${SherpaOnnx_ONNXRUNTIME_LIBRARY}"
                                                             IMPORTED_SONAME "libonnxruntime.so")
    add_library(SherpaOnnx::CApi SHARED IMPORTED)
    set_target_properties(SherpaOnnx::CApi PROPERTIES IMPORTED_LOCATION "${SherpaOnnx_C_API_LIBRARY}"
                                                      IMPORTED_SONAME "libsherpa-onnx-c-api.so"
                                                      INTERFACE_LINK_LIBRARIES SherpaOnnx::OnnxRuntime)
endif()
