# Cross-compiles for Windows x86-64 with Debian's mingw-w64 (posix thread model).
# Usage: cmake -S . -B build-windows -G Ninja \
#          --toolchain cmake/toolchains/mingw-w64-x86_64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(VELKOR_MINGW_TRIPLE x86_64-w64-mingw32)
foreach(_velkor_tool gcc-posix g++-posix windres objdump)
  find_program(_velkor_found_${_velkor_tool} ${VELKOR_MINGW_TRIPLE}-${_velkor_tool})
  if(NOT _velkor_found_${_velkor_tool})
    message(FATAL_ERROR "${VELKOR_MINGW_TRIPLE}-${_velkor_tool} not found. It comes with the Debian packages "
                        "'g++-mingw-w64-x86-64-posix' and 'binutils-mingw-w64-x86-64': "
                        "run `bash scripts/setup.sh windows`.")
  endif()
endforeach()
# The win32 thread model lacks std::mutex and std::thread: use the posix one.
set(CMAKE_C_COMPILER ${VELKOR_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${VELKOR_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${VELKOR_MINGW_TRIPLE}-windres)
set(CMAKE_AR ${VELKOR_MINGW_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${VELKOR_MINGW_TRIPLE}-ranlib CACHE FILEPATH "")
set(VELKOR_MINGW_OBJDUMP ${VELKOR_MINGW_TRIPLE}-objdump CACHE FILEPATH "objdump for PE files")

# Link the C and C++ runtimes and winpthreads into every binary, so that the
# module and the test programs depend on Windows system DLLs only.
set(_velkor_static_link "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${_velkor_static_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_velkor_static_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_velkor_static_link}")
# Release modules ship without a symbol table (the export table stays).
set(CMAKE_MODULE_LINKER_FLAGS_RELEASE_INIT "-s")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE_INIT "-s")

# Libraries and headers come from the cross sysroot only...
set(CMAKE_FIND_ROOT_PATH /usr/${VELKOR_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# ...except the header-only dependencies shared with the Linux build, which the
# root would hide: point at them explicitly.
set(Eigen3_DIR /usr/share/eigen3/cmake CACHE PATH "Eigen's CMake package (header-only)")

# Test programs run under wine (see scripts/test-windows.sh for its set-up),
# with address-space randomisation off: wine 8 maps its shared user data at a
# fixed address, and about one start in two thousand found that address taken
# by a randomised mapping and exited at once with status 1 and no output.
set(CMAKE_CROSSCOMPILING_EMULATOR setarch x86_64 --addr-no-randomize /usr/bin/wine)
# List the tests when ctest runs, not at build time, so building needs no wine.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

# GoogleTest is not packaged for Windows: build it from Debian's sources.
get_filename_component(_velkor_cmake_dir ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
set(CMAKE_PROJECT_TOP_LEVEL_INCLUDES ${_velkor_cmake_dir}/WindowsDependencies.cmake)
