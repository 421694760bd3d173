# The release package: tools/release zips k318.exe, m4k.exe, the batch files
# and the user's guides into k318-<version>-win64.zip. In the Windows build,
# "cmake --build --target release_zip" makes it in <build>/release/, and
# CTest unpacks it into a fresh Wine prefix and runs k318 from there.
if(WIN32 AND TARGET k318 AND TARGET m4k AND TARGET jwcad_batches)
  add_custom_target(release_zip
    COMMAND ${CMAKE_SOURCE_DIR}/tools/release --no-build ${CMAKE_BINARY_DIR}
            ${CMAKE_BINARY_DIR}/release
    DEPENDS k318 m4k jwcad_batches
    USES_TERMINAL)
  if(K318_TESTS)
    add_test(NAME release_zip_test
      COMMAND ${CMAKE_SOURCE_DIR}/tools/release-test ${CMAKE_BINARY_DIR})
    set_tests_properties(release_zip_test PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
  endif()
elseif(WIN32)
  message(STATUS "release_zip: k318, m4k or the batch files are not built yet; no release test")
endif()
