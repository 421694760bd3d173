# Script-mode helper of the build's text conversions (batch files, text
# headers): writes UTF-8 text in code page 932 through iconv.
#   k318_write_cp932(TEXT OUT SOURCE): stops with a message naming SOURCE when
#   a character has no Shift-JIS form; OUT is replaced only on success.
# ICONV names the iconv program.
function(k318_write_cp932 text out source)
  file(WRITE "${out}.utf8.tmp" "${text}")
  execute_process(
    COMMAND "${ICONV}" -f UTF-8 -t CP932 "${out}.utf8.tmp"
    OUTPUT_FILE "${out}.tmp"
    RESULT_VARIABLE result)
  file(REMOVE "${out}.utf8.tmp")
  if(NOT result EQUAL 0)
    file(REMOVE "${out}.tmp")
    message(FATAL_ERROR "${source}: not convertible to Shift-JIS (${result})")
  endif()
  file(RENAME "${out}.tmp" "${out}")
endfunction()
