# Checks a built Windows VST3 module with objdump -p:
#   - it sits at <name>.vst3/Contents/x86_64-win/<name>.vst3,
#   - it exports exactly InitDll, ExitDll and GetPluginFactory,
#   - it imports from Windows system DLLs only.
# Usage: cmake -DOBJDUMP=<objdump> -DMODULE=<file> -P WindowsModuleCheck.cmake
# For another DLL: -DEXPECTED_EXPORTS=<name;...> (the exact export list, in
# place of the module's three) and -DBUNDLE_LAYOUT=OFF (no bundle path check).

cmake_minimum_required(VERSION 3.25)

if(DEFINED EXPECTED_EXPORTS)
  set(expected_exports ${EXPECTED_EXPORTS})
else()
  set(expected_exports ExitDll GetPluginFactory InitDll)
endif()
list(SORT expected_exports)
if(NOT DEFINED BUNDLE_LAYOUT)
  set(BUNDLE_LAYOUT ON)
endif()
# DLLs that ship with every Windows x86-64 installation (lower case).
set(system_dlls
  kernel32.dll user32.dll gdi32.dll advapi32.dll shell32.dll shlwapi.dll
  ole32.dll oleaut32.dll comdlg32.dll comctl32.dll opengl32.dll winmm.dll
  imm32.dll version.dll ws2_32.dll msimg32.dll dwmapi.dll uxtheme.dll
  crypt32.dll bcrypt.dll rpcrt4.dll setupapi.dll shcore.dll ntdll.dll
  msvcrt.dll ucrtbase.dll)

if(NOT EXISTS "${MODULE}")
  message(FATAL_ERROR "module not found: ${MODULE}")
endif()

get_filename_component(file_name "${MODULE}" NAME)
get_filename_component(arch_dir "${MODULE}" DIRECTORY)
get_filename_component(contents_dir "${arch_dir}" DIRECTORY)
get_filename_component(bundle_dir "${contents_dir}" DIRECTORY)
get_filename_component(arch_name "${arch_dir}" NAME)
get_filename_component(contents_name "${contents_dir}" NAME)
get_filename_component(bundle_name "${bundle_dir}" NAME)
if(BUNDLE_LAYOUT AND (NOT file_name MATCHES "\\.vst3$" OR NOT arch_name STREQUAL "x86_64-win"
   OR NOT contents_name STREQUAL "Contents" OR NOT bundle_name STREQUAL file_name))
  message(FATAL_ERROR "module is not at <name>.vst3/Contents/x86_64-win/<name>.vst3: ${MODULE}")
endif()

execute_process(COMMAND "${OBJDUMP}" -p "${MODULE}"
                OUTPUT_VARIABLE dump RESULT_VARIABLE result ERROR_VARIABLE errors)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p failed: ${errors}")
endif()
# Only the headers and the import and export tables matter; the unwind
# tables after them are large.
string(FIND "${dump}" "The Function Table" tables_end)
if(tables_end GREATER 0)
  string(SUBSTRING "${dump}" 0 ${tables_end} dump)
endif()
if(NOT dump MATCHES "file format pei-x86-64")
  message(FATAL_ERROR "not a Windows x86-64 image: ${MODULE}")
endif()
string(FIND "${dump}" "\n\tDLL\n" dll_flag)
string(FIND "${dump}" "\nTime/Date" characteristics_end)
if(dll_flag LESS 0 OR dll_flag GREATER characteristics_end)
  message(FATAL_ERROR "not a DLL: ${MODULE}")
endif()

string(REPLACE ";" "," dump "${dump}")
string(REPLACE "\n" ";" lines "${dump}")

set(exports "")
set(imports "")
set(in_names FALSE)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^[\t ]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "DLL Name: (.+)$")
    string(STRIP "${CMAKE_MATCH_1}" dll)
    string(TOLOWER "${dll}" dll)
    list(APPEND imports "${dll}")
  endif()
endforeach()

list(SORT exports)
if(NOT exports STREQUAL expected_exports)
  message(FATAL_ERROR "exports are [${exports}], expected exactly [${expected_exports}]")
endif()

set(foreign "")
foreach(dll IN LISTS imports)
  if(NOT dll IN_LIST system_dlls AND NOT dll MATCHES "^api-ms-win-")
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  message(FATAL_ERROR "imports DLLs outside the Windows system set: [${foreign}] (all: [${imports}])")
endif()

message(STATUS "${file_name}: exports [${exports}], imports [${imports}]")
