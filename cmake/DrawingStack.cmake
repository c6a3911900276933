# The drawing stack under one set of target names on every platform:
#   deps::cairo     cairo (image surface, FreeType fonts, PNG)
#   deps::freetype  FreeType
#   deps::pixman, deps::png, deps::zlib  (what cairo builds on)
# Linux: Debian's packages through pkg-config (cairo, freetype2, pixman-1,
# libpng, zlib). Windows (mingw-w64): the static libraries that
# scripts/build-windows-graphics.sh builds, found through the one cache
# variable VELKOR_MINGW_GRAPHICS_PREFIX (the folder the script prints).
# DRAWING_STACK_FOUND tells whether the targets exist.

if(TARGET deps::cairo)
  return()
endif()

set(DRAWING_STACK_FOUND FALSE)

if(WIN32)
  set(VELKOR_MINGW_GRAPHICS_PREFIX "" CACHE PATH
      "The drawing stack built by scripts/build-windows-graphics.sh (the folder it prints)")
  set(_prefix "${VELKOR_MINGW_GRAPHICS_PREFIX}")
  if(NOT _prefix OR NOT EXISTS "${_prefix}/lib/libcairo.a")
    message(FATAL_ERROR
      "The Windows drawing stack is missing: run scripts/build-windows-graphics.sh "
      "(scripts/build-windows.sh does) and pass the folder it prints as "
      "-DVELKOR_MINGW_GRAPHICS_PREFIX=<folder> (now: '${_prefix}').")
  endif()

  # velkor_drawing_stack_import(<name> <archive> <include dir> [<dependency>...])
  function(velkor_drawing_stack_import name archive include_dir)
    set(file "${VELKOR_MINGW_GRAPHICS_PREFIX}/lib/${archive}")
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "${file} is missing: run scripts/build-windows-graphics.sh again")
    endif()
    add_library(deps::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(deps::${name} PROPERTIES
      IMPORTED_LOCATION "${file}"
      INTERFACE_INCLUDE_DIRECTORIES "${VELKOR_MINGW_GRAPHICS_PREFIX}/${include_dir}"
      INTERFACE_LINK_LIBRARIES "${ARGN}")
  endfunction()

  velkor_drawing_stack_import(zlib libz.a include)
  velkor_drawing_stack_import(png libpng16.a include/libpng16 deps::zlib)
  velkor_drawing_stack_import(freetype libfreetype.a include/freetype2 deps::zlib)
  velkor_drawing_stack_import(pixman libpixman-1.a include/pixman-1)
  # cairo.pc names no Windows system libraries; the image surface, FreeType
  # fonts and PNG need none beyond the C runtime and kernel32.
  velkor_drawing_stack_import(cairo libcairo.a include/cairo
                              deps::pixman deps::freetype deps::png deps::zlib)
  set_property(TARGET deps::cairo APPEND PROPERTY
               INTERFACE_COMPILE_DEFINITIONS CAIRO_WIN32_STATIC_BUILD=1)
  set(DRAWING_STACK_FOUND TRUE)
  message(STATUS "Drawing stack (Windows, static): ${VELKOR_MINGW_GRAPHICS_PREFIX}")
elseif(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(VELKOR_PC_CAIRO QUIET IMPORTED_TARGET GLOBAL cairo)
    pkg_check_modules(VELKOR_PC_FREETYPE QUIET IMPORTED_TARGET GLOBAL freetype2)
    pkg_check_modules(VELKOR_PC_PIXMAN QUIET IMPORTED_TARGET GLOBAL pixman-1)
    pkg_check_modules(VELKOR_PC_PNG QUIET IMPORTED_TARGET GLOBAL libpng)
    pkg_check_modules(VELKOR_PC_ZLIB QUIET IMPORTED_TARGET GLOBAL zlib)
  endif()
  foreach(_pair cairo:CAIRO freetype:FREETYPE pixman:PIXMAN png:PNG zlib:ZLIB)
    string(REPLACE ":" ";" _pair "${_pair}")
    list(GET _pair 0 _name)
    list(GET _pair 1 _var)
    if(TARGET PkgConfig::VELKOR_PC_${_var})
      add_library(deps::${_name} INTERFACE IMPORTED GLOBAL)
      set_property(TARGET deps::${_name} PROPERTY
                   INTERFACE_LINK_LIBRARIES PkgConfig::VELKOR_PC_${_var})
    endif()
  endforeach()
  if(TARGET deps::cairo AND TARGET deps::freetype)
    set(DRAWING_STACK_FOUND TRUE)
    message(STATUS "Drawing stack (system): cairo ${VELKOR_PC_CAIRO_VERSION}, "
                   "freetype2 ${VELKOR_PC_FREETYPE_VERSION}")
  else()
    message(STATUS "Drawing stack not found (Debian: libcairo2-dev libfreetype-dev)")
  endif()
endif()
