/*
 * Cuts lines off as views into the caller's bytes, which must outlive them.
 */
#include "common/text_lines.h"

#include <cstddef>

bool NextTextLine(std::string_view& rest, std::string_view& line) {
  if (rest.empty()) return false;
  const std::size_t end = rest.find_first_of("\r\n");
  if (end == std::string_view::npos) {
    line = rest;
    rest = {};
    return true;
  }
  line = rest.substr(0, end);
  std::size_t next = end + 1;
  // CR LF is one break: in "a\r\nb", next moves from 2 to 3.
  if (rest[end] == '\r' && next < rest.size() && rest[next] == '\n') ++next;
  rest.remove_prefix(next);
  return true;
}
