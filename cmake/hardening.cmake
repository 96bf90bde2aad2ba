# The hardening Debian builds its own packages with (dpkg-buildflags): a stack guard,
# checked libc calls where the compiler optimises (they need it, and the sanitizers
# and libFuzzer bring their own checks), and a read-only table of library calls.
add_compile_options(-fstack-protector-strong)
if(NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT TARMACADE_SANITIZE AND NOT TARMACADE_FUZZ)
  add_compile_definitions(_FORTIFY_SOURCE=2)
endif()
# The loader's read-only tables are an ELF feature: Windows' linker has no such options.
# mingw keeps the stack guard's and the checked calls' code in libssp.
if(WIN32)
  link_libraries(ssp)
else()
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
