# Cross builds for Windows x64 with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix: the
# posix-threads flavour, for std::thread and its friends), statically linked so the door
# needs no DLL beyond Windows' own:
#   tools/build-sodium-windows build/sodium-win64
#   cmake -S . -B build/win64 --toolchain cmake/toolchains/x86_64-w64-mingw32.cmake \
#         -DTARMACADE_SODIUM_PREFIX=$PWD/build/sodium-win64/prefix
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# Libraries and headers of the target only: mingw's own, and libsodium built for it.
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
if(TARMACADE_SODIUM_PREFIX)
  list(APPEND CMAKE_FIND_ROOT_PATH ${TARMACADE_SODIUM_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs under the 64-bit Wine, in a prefix of the build's own.
get_filename_component(tarmacade_wine_run ${CMAKE_CURRENT_LIST_DIR}/../../tools/wine-run ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${tarmacade_wine_run} --prefix ${CMAKE_BINARY_DIR}/wine)
