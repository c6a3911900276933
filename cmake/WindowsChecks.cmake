# Windows-only checks, added as tests once every directory has defined its
# targets (deferred to the end of the top-level directory).

if(NOT VELKOR_BUILD_TESTS)
  return()
endif()

if(TARGET velkor_vst3)
  add_test(NAME windows.module_exports_and_imports
           COMMAND ${CMAKE_COMMAND} -DOBJDUMP=${VELKOR_MINGW_OBJDUMP}
                   -DMODULE=$<TARGET_FILE:velkor_vst3>
                   -P ${CMAKE_CURRENT_LIST_DIR}/WindowsModuleCheck.cmake)
  set_tests_properties(windows.module_exports_and_imports PROPERTIES LABELS windows)
endif()
