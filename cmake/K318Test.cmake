# k318_add_test(NAME name SOURCES a.cpp b.cpp LIBS lib...)
# One GoogleTest binary registered as one CTest test, with the tests' shared
# support (tests/support: scratch folders, CR LF texts). When cross-compiling,
# CTest runs it through CMAKE_CROSSCOMPILING_EMULATOR (Wine).
function(k318_add_test)
  if(NOT K318_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} k318_test_support gtest gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    K318_SHARED_DATA="${K318_SHARED_DATA}"
    K318_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT 600)
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
