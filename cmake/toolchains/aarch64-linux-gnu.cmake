# Cross builds with Debian's aarch64-linux-gnu toolchain (g++-aarch64-linux-gnu):
#   cmake -S . -B build/arm64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)

# Libraries and headers of the target only; programs (cmake, strip, dpkg tools) of the host.
# The target's libraries are Debian's cross packages (/usr/aarch64-linux-gnu) and the -dev packages
# installed for that machine through dpkg (multiarch: /usr/lib/aarch64-linux-gnu, found from "/" by
# the compiler's library architecture); the host's own libraries are never found.
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs under qemu-user (Debian's qemu-user), with the target's
# libraries as Debian's cross packages install them. Where the same machine's libraries
# are also installed for dpkg (multiarch), the loader's cache names those, newer than the
# cross loader: one C library alone, the cross one, must be loaded.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib)
