// Splitting a text file's bytes into lines the way a text-file reader does:
// a line ends at CR LF, LF or CR, and a last line without a line break
// counts too. The figure list reader and the settings file reader take their
// lines this way, so that both read a file edited on any system alike.
#pragma once

#include <string_view>

// Takes the next line off the front of `rest` (the unread part of a file)
// and drops its line break. False when nothing is left.
bool NextTextLine(std::string_view& rest, std::string_view& line);

// The lines of a text one after the other; past the last line every line
// reads as empty, as the missing lines of a short file do.
class TextLines {
 public:
  explicit TextLines(std::string_view bytes) : rest_(bytes) {}

  std::string_view Next() {
    std::string_view line;
    NextTextLine(rest_, line);
    return line;
  }

  // What is left after the lines taken so far.
  std::string_view Rest() const { return rest_; }

 private:
  std::string_view rest_;
};
