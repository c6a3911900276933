# Every external dependency, found in one place. A missing one stops the
# configure with the Debian package that provides it and the setup command.

# Stops the configure: `what` is missing; `package` from `scripts/setup.sh group` provides it.
function(velkor_missing what package group)
  message(FATAL_ERROR "${what} not found. It comes with the Debian package '${package}': "
                      "run `bash scripts/setup.sh ${group}`.")
endfunction()

# The VST3 SDK sources (Debian's copy inside the JUCE modules). The kit's SDK
# library and the test host both build from this folder.
set(VST3_SDK_ROOT /usr/share/juce/modules/juce_audio_processors/format_types/VST3_SDK
    CACHE PATH "VST3 SDK folder (base/, pluginterfaces/, public.sdk/)")
if(NOT EXISTS "${VST3_SDK_ROOT}/pluginterfaces/base/funknown.h")
  velkor_missing("The VST3 SDK (${VST3_SDK_ROOT})" juce-modules-source-data core)
endif()

find_package(Eigen3 3.4 QUIET NO_MODULE)
if(NOT Eigen3_FOUND)
  velkor_missing("Eigen 3.4 (Eigen3Config.cmake)" libeigen3-dev core)
endif()

find_package(Threads REQUIRED)

if(VELKOR_BUILD_TESTS)
  find_package(GTest QUIET)
  if(NOT GTest_FOUND AND NOT GTEST_FOUND)
    velkor_missing("GoogleTest" libgtest-dev core)
  endif()
  include(GoogleTest)
endif()

if(VELKOR_BUILD_BENCH)
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    velkor_missing("Google Benchmark" libbenchmark-dev core)
  endif()
endif()
