# Included by the mingw-w64 toolchain at the first project() call.
# Supplies what Debian does not package for Windows: GoogleTest is built from
# its sources (/usr/src/googletest) inside the cross build whenever a
# directory asks for find_package(GTest).

set(VELKOR_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")

macro(velkor_windows_provide_dependency method package)
  if("${package}" STREQUAL "GTest" AND NOT TARGET gtest)
    if(NOT EXISTS ${VELKOR_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
      message(FATAL_ERROR "GoogleTest sources (${VELKOR_GOOGLETEST_SOURCE_DIR}) not found. They come with the "
                          "Debian package 'libgtest-dev': run `bash scripts/setup.sh core`.")
    endif()
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
    add_subdirectory(${VELKOR_GOOGLETEST_SOURCE_DIR}
                     ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
    # The names FindGTest gives, beside the GTest::gtest ones GoogleTest makes.
    add_library(GTest::GTest ALIAS gtest)
    add_library(GTest::Main ALIAS gtest_main)
  endif()
  if("${package}" STREQUAL "GTest" AND TARGET gtest)
    set(GTest_FOUND TRUE)
    set(GTEST_FOUND TRUE)
    set(GTEST_INCLUDE_DIRS ${VELKOR_GOOGLETEST_SOURCE_DIR}/googletest/include)
    set(GTEST_LIBRARIES GTest::gtest)
    set(GTEST_MAIN_LIBRARIES GTest::gtest_main)
    set(GTEST_BOTH_LIBRARIES GTest::gtest GTest::gtest_main)
  endif()
endmacro()

cmake_language(SET_DEPENDENCY_PROVIDER velkor_windows_provide_dependency
               SUPPORTED_METHODS FIND_PACKAGE)

# The Windows module's own checks need every target defined: run them last.
set(VELKOR_WINDOWS_CHECKS ${CMAKE_CURRENT_LIST_DIR}/WindowsChecks.cmake)
cmake_language(DEFER CALL include ${VELKOR_WINDOWS_CHECKS})
