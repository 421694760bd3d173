# Turns a batch file kept as UTF-8 text into what Jw_cad and cmd.exe read:
# Shift-JIS (code page 932) with CR LF line ends.
#   cmake -DICONV=... -DIN=K318_1.BAT.utf8 -DOUT=K318_1.BAT -P convert_batch.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../cmake/cp932.cmake)
file(READ "${IN}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
k318_write_cp932("${text}" "${OUT}" "${IN}")
