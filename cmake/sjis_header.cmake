# Turns a C++ header kept as UTF-8 text (NAME.h.utf8) into the header the
# compiler reads: every string literal in Shift-JIS (code page 932), written
# as \x escapes, so that no byte of a double-byte character (the second byte
# may be 0x5C, a backslash) is ever read as part of the C++ syntax.
#   cmake -DICONV=... -DIN=texts.h.utf8 -DOUT=texts.h -P sjis_header.cmake
# Outside string literals the text must be ASCII: comments of Shift-JIS bytes
# could end in a backslash and swallow the next line.
include(${CMAKE_CURRENT_LIST_DIR}/cp932.cmake)
file(READ "${IN}" utf8)
# Line ends as LF, one escape per character: the generated file is the same
# on every machine.
string(REPLACE "\r\n" "\n" utf8 "${utf8}")
k318_write_cp932("${utf8}" "${OUT}.sjis" "${IN}")
file(READ "${OUT}.sjis" hex HEX)
file(REMOVE "${OUT}.sjis")
string(REGEX MATCHALL ".." bytes "${hex}")

# A small C++ lexer: code, "string", 'character', // line and /* block */
# comments. Only string literals may hold bytes above 0x7F.
set(out "")
set(state code)
set(previous "")
set(trail FALSE)     # the next byte ends a double-byte character
set(escaped FALSE)   # the previous byte was a backslash inside a literal
set(after_hex FALSE) # the last thing written was a \x escape
set(line 1)
foreach(b IN LISTS bytes)
  string(TOLOWER "${b}" b)
  math(EXPR v "0x${b}" OUTPUT_FORMAT DECIMAL)
  string(ASCII ${v} ch)
  if(v EQUAL 10)
    math(EXPR line "${line} + 1")
  endif()
  if(state STREQUAL "string")
    if(trail OR v GREATER_EQUAL 128)
      # A lead byte (0x81-0x9F, 0xE0-0xFC) and its trail byte, or a one-byte
      # katakana (0xA1-0xDF): always escaped.
      if(NOT trail AND ((v GREATER_EQUAL 129 AND v LESS_EQUAL 159) OR
                        (v GREATER_EQUAL 224 AND v LESS_EQUAL 252)))
        set(trail TRUE)
      else()
        set(trail FALSE)
      endif()
      string(APPEND out "\\x${b}")
      set(after_hex TRUE)
      set(escaped FALSE)
      continue()
    endif()
    if(after_hex AND ch MATCHES "^[0-9A-Fa-f]$")
      # A hex digit right after \xHH would extend the escape: start a new
      # literal, which the compiler joins to the previous one.
      string(APPEND out "\" \"")
    endif()
    set(after_hex FALSE)
    if(escaped)
      set(escaped FALSE)
    elseif(ch STREQUAL "\\")
      set(escaped TRUE)
    elseif(ch STREQUAL "\"")
      set(state code)
    elseif(v EQUAL 10)
      message(FATAL_ERROR "${IN}:${line}: a string literal runs past the end of its line")
    endif()
    string(APPEND out "${ch}")
    continue()
  endif()
  if(v GREATER_EQUAL 128)
    message(FATAL_ERROR "${IN}:${line}: text other than ASCII outside a string literal")
  endif()
  if(state STREQUAL "code")
    if(ch STREQUAL "\"")
      set(state string)
    elseif(ch STREQUAL "'")
      set(state char)
    elseif(ch STREQUAL "/" AND previous STREQUAL "/")
      set(state line_comment)
    elseif(ch STREQUAL "*" AND previous STREQUAL "/")
      set(state block_comment)
      string(APPEND out "*")
      set(previous "")  # the * of /* does not also close the comment
      continue()
    endif()
  elseif(state STREQUAL "char")
    if(escaped)
      set(escaped FALSE)
    elseif(ch STREQUAL "\\")
      set(escaped TRUE)
    elseif(ch STREQUAL "'")
      set(state code)
    endif()
  elseif(state STREQUAL "line_comment")
    if(v EQUAL 10)
      set(state code)
    endif()
  elseif(state STREQUAL "block_comment")
    if(ch STREQUAL "/" AND previous STREQUAL "*")
      set(state code)
      string(APPEND out "/")
      set(previous "")  # the / of */ does not start a comment
      continue()
    endif()
  endif()
  string(APPEND out "${ch}")
  set(previous "${ch}")
endforeach()
if(NOT state STREQUAL "code" AND NOT state STREQUAL "line_comment")
  message(FATAL_ERROR "${IN}: ends inside a ${state}")
endif()

get_filename_component(source_name "${IN}" NAME)
set(header "// Generated from ${source_name} by sjis_header.cmake; edit that file.\n${out}")
# Rewrite only on change, so that a rerun does not rebuild the users.
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
  if(old STREQUAL header)
    return()
  endif()
endif()
file(WRITE "${OUT}" "${header}")
