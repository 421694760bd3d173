# Turns a batch file kept as UTF-8 text into what Jw_cad and cmd.exe read:
# Shift-JIS (code page 932) with CR LF line ends.
#   cmake -DICONV=... -DIN=K318_1.BAT.utf8 -DOUT=K318_1.BAT -P convert_batch.cmake
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUT}.crlf" "${text}")
execute_process(
  COMMAND "${ICONV}" -f UTF-8 -t CP932 "${OUT}.crlf"
  OUTPUT_FILE "${OUT}.tmp"
  RESULT_VARIABLE result)
file(REMOVE "${OUT}.crlf")
if(NOT result EQUAL 0)
  file(REMOVE "${OUT}.tmp")
  message(FATAL_ERROR "${IN}: not convertible to Shift-JIS (${result})")
endif()
file(RENAME "${OUT}.tmp" "${OUT}")
