# Cross-building for 64-bit Windows with Debian's MinGW-w64 (posix threads) against the sysroot
# that scripts/windows-sysroot makes:
#   cmake -S . -B build/windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw-w64.cmake
# The sysroot is $TAVRILO_WINDOWS_SYSROOT, else the one in $TAVRILO_WINDOWS_CACHE, else in
# /var/cache/tavrilo-windows. Tests run under Wine through scripts/windows/wine-run.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The toolchain file is read again for every check CMake compiles: the sysroot comes from the
# environment or the default, never from the cache alone.
if(DEFINED ENV{TAVRILO_WINDOWS_SYSROOT})
    set(TAVRILO_WINDOWS_SYSROOT "$ENV{TAVRILO_WINDOWS_SYSROOT}")
elseif(DEFINED ENV{TAVRILO_WINDOWS_CACHE})
    set(TAVRILO_WINDOWS_SYSROOT "$ENV{TAVRILO_WINDOWS_CACHE}/sysroot")
else()
    set(TAVRILO_WINDOWS_SYSROOT /var/cache/tavrilo-windows/sysroot)
endif()

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${TAVRILO_WINDOWS_SYSROOT})
list(APPEND CMAKE_PREFIX_PATH ${TAVRILO_WINDOWS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Qt's tools (moc, rcc, uic) are the build machine's own Qt of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config sees only the sysroot, whose .pc files are moved to where it lies.
set(ENV{PKG_CONFIG_LIBDIR} ${TAVRILO_WINDOWS_SYSROOT}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
set(PKG_CONFIG_ARGN --define-prefix)

# Test programs run under Wine, finding the sysroot's DLLs.
get_filename_component(_tavrilo_source "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${_tavrilo_source}/scripts/windows/wine-run)
