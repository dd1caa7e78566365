# Cross-builds for 64-bit Windows with Debian's mingw-w64, in its posix-threads flavour (the one
# the Qt kit was built with: both must share one C++ runtime). Use it with the kit as the prefix:
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=/path/to/qt5-mingw64
# scripts/build-windows.sh does that, and lays out the folder that runs on Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(LUMBO_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER /usr/bin/${LUMBO_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER /usr/bin/${LUMBO_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER /usr/bin/${LUMBO_MINGW_TRIPLET}-windres)

# Headers, libraries and CMake packages come from the mingw sysroot and the Qt kit only, never
# from this Linux machine; programs (moc, rcc, uic in the kit) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /usr/${LUMBO_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
