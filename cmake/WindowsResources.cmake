# velkor_windows_resources(<target> <file>...)
# Compiles the files into <target>'s Windows resources, each as RCDATA named
# by its upper-cased file name ("Knob@2x.png" -> "KNOB@2X.PNG"), the names
# the kit's ModuleResourceLocator looks up. Generates <target>_resources.rc
# and compiles it with windres.
function(velkor_windows_resources target)
  if(NOT WIN32)
    return()
  endif()
  set(rc_text "// Generated for ${target}: one RCDATA resource per file.\n")
  set(names "")
  set(files "")
  foreach(file IN LISTS ARGN)
    get_filename_component(file "${file}" ABSOLUTE)
    get_filename_component(name "${file}" NAME)
    string(TOUPPER "${name}" name)
    if(name MATCHES "[\"\\\\]" OR name MATCHES "^#" OR NOT name MATCHES "^[ -~]+$")
      message(FATAL_ERROR "${file}: a resource name must be printable ASCII without quotes, backslashes or a leading #")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "${target}: two resources named ${name}")
    endif()
    list(APPEND names "${name}")
    list(APPEND files "${file}")
    string(REPLACE "\\" "\\\\" rc_file "${file}")
    string(REPLACE "\"" "\"\"" rc_file "${rc_file}")
    # The LANGUAGE line before each entry keeps windres from joining the
    # previous file name and the next quoted name into one string.
    string(APPEND rc_text "LANGUAGE 0, 0\n\"${name}\" RCDATA \"${rc_file}\"\n")
  endforeach()
  set(rc ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc)
  set(object ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources.rc.obj)
  file(GENERATE OUTPUT ${rc} CONTENT "${rc_text}")
  add_custom_command(OUTPUT ${object}
                     COMMAND ${CMAKE_RC_COMPILER} -O coff -i ${rc} -o ${object}
                     DEPENDS ${rc} ${files}
                     COMMENT "Compiling the resources of ${target}"
                     VERBATIM)
  target_sources(${target} PRIVATE ${object})
  set_source_files_properties(${object} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
endfunction()
