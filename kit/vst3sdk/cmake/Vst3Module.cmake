# vst3sdk_configure_module(<target> [BUNDLE_NAME <name>] [OUTPUT_DIRECTORY <dir>])
#
# Makes a MODULE library a VST3 module: hidden visibility, the platform's
# entry points linked in, only the VST3 entry symbols exported, and the
# platform's layout:
#   Linux:   <dir>/<name>.vst3/Contents/<arch>-linux/<name>.so (+ Contents/Resources)
#   Windows: <dir>/<name>.vst3/Contents/<arch>-win/<name>.vst3 (+ Contents/Resources)
#   macOS:   <dir>/<name>.vst3 bundle
# Sets <target>'s property VST3_BUNDLE_DIR to the bundle's path.
function(vst3sdk_configure_module target)
  cmake_parse_arguments(arg "" "BUNDLE_NAME;OUTPUT_DIRECTORY" "" ${ARGN})
  if(NOT arg_BUNDLE_NAME)
    set(arg_BUNDLE_NAME ${target})
  endif()
  if(NOT arg_OUTPUT_DIRECTORY)
    set(arg_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  endif()
  set(bundle "${arg_OUTPUT_DIRECTORY}/${arg_BUNDLE_NAME}.vst3")

  target_link_libraries(${target} PRIVATE vst3sdk_module_entry vst3sdk)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    PREFIX ""
    OUTPUT_NAME "${arg_BUNDLE_NAME}"
    VST3_BUNDLE_DIR "${bundle}")

  set(arch "${CMAKE_SYSTEM_PROCESSOR}")
  if(arch STREQUAL "amd64" OR arch STREQUAL "AMD64")
    set(arch x86_64)
  endif()
  set(contents "${bundle}/Contents")
  if(WIN32)
    set_target_properties(${target} PROPERTIES
      SUFFIX ".vst3"
      LIBRARY_OUTPUT_DIRECTORY "${contents}/${arch}-win"
      RUNTIME_OUTPUT_DIRECTORY "${contents}/${arch}-win")
    # mingw's ld exports every global symbol unless told otherwise.
    target_sources(${target} PRIVATE "${VST3SDK_WINDOWS_EXPORT_DEF}")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory "${contents}/Resources"
      VERBATIM)
  elseif(APPLE)
    set_target_properties(${target} PROPERTIES
      BUNDLE TRUE
      BUNDLE_EXTENSION vst3
      LIBRARY_OUTPUT_DIRECTORY "${arg_OUTPUT_DIRECTORY}")
  else()
    set_target_properties(${target} PROPERTIES
      SUFFIX ".so"
      LIBRARY_OUTPUT_DIRECTORY "${contents}/${arch}-linux")
    target_link_options(${target} PRIVATE
      "-Wl,--version-script=${VST3SDK_LINUX_EXPORT_MAP}"
      "-Wl,--no-undefined")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${VST3SDK_LINUX_EXPORT_MAP}")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory "${contents}/Resources"
      VERBATIM)
  endif()
endfunction()
