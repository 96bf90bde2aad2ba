# Cross builds with Debian's arm-linux-gnueabihf toolchain (g++-arm-linux-gnueabihf):
#   cmake -S . -B build/armhf --toolchain cmake/toolchains/arm-linux-gnueabihf.cmake
# The build gives this 32-bit machine 64-bit file offsets and times (CMakeLists.txt, for
# every 32-bit target): glibc's _TIME_BITS=64 needs _FILE_OFFSET_BITS=64 beside it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)
set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)

# Libraries and headers of the target only; programs (cmake, strip, dpkg tools) of the host.
# The target's libraries are Debian's cross packages (/usr/arm-linux-gnueabihf) and the -dev packages
# installed for that machine through dpkg (multiarch: /usr/lib/arm-linux-gnueabihf, found from "/" by
# the compiler's library architecture); the host's own libraries are never found.
set(CMAKE_FIND_ROOT_PATH /usr/arm-linux-gnueabihf /)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ctest runs the test programs under qemu-user (Debian's qemu-user), with the target's
# libraries as Debian's cross packages install them. Where the same machine's libraries
# are also installed for dpkg (multiarch), the loader's cache names those, newer than the
# cross loader: one C library alone, the cross one, must be loaded.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-arm -L /usr/arm-linux-gnueabihf -E LD_LIBRARY_PATH=/usr/arm-linux-gnueabihf/lib)
