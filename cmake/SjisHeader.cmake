# k318_sjis_header(NAME name SOURCE dir/file.h.utf8)
# An interface library `name` whose users include "dir/file.h": the header
# generated at build time from the UTF-8 source, its string literals in
# Shift-JIS (see sjis_header.cmake). Texts stay readable in the repository
# and the programs hold them as the windows show them.
find_program(K318_ICONV iconv REQUIRED)

function(k318_sjis_header)
  cmake_parse_arguments(H "" "NAME;SOURCE" "" ${ARGN})
  file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/${H_SOURCE})
  string(REGEX REPLACE "\\.utf8$" "" _rel "${_rel}")
  set(_out ${CMAKE_BINARY_DIR}/generated/${_rel})
  get_filename_component(_out_dir ${_out} DIRECTORY)
  add_custom_command(OUTPUT ${_out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${_out_dir}
    COMMAND ${CMAKE_COMMAND} -DICONV=${K318_ICONV} -DIN=${CMAKE_CURRENT_SOURCE_DIR}/${H_SOURCE}
            -DOUT=${_out} -P ${CMAKE_SOURCE_DIR}/cmake/sjis_header.cmake
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${H_SOURCE} ${CMAKE_SOURCE_DIR}/cmake/sjis_header.cmake
            ${CMAKE_SOURCE_DIR}/cmake/cp932.cmake
    COMMENT "Shift-JIS header ${_rel}"
    VERBATIM)
  add_custom_target(${H_NAME}_generate DEPENDS ${_out})
  add_library(${H_NAME} INTERFACE)
  target_include_directories(${H_NAME} INTERFACE ${CMAKE_BINARY_DIR}/generated)
  # Followed by every target that links the library: the header exists
  # before any of them compiles.
  add_dependencies(${H_NAME} ${H_NAME}_generate)
endfunction()
