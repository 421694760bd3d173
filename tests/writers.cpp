/*
 * Pairs five output files of the programs with a call that writes each one and the bytes a good
 * write leaves. The builders take no input and draw no random values, so the contents a call
 * builds anew match the expected bytes Writers computes beforehand. Three calls pass on the result
 * of the function they exercise. The figure list and clipboard calls also read the file back
 * through Written, so their success depends on what is on disk.
 */
#include "writers.h"

#include "common/file_io.h"
#include "converter/clipboards.h"
#include "converter/figure_list_writer.h"
#include "exchange/exchange_writer.h"
#include "exchange/jww_gaibu.h"
#include "forms/headless.h"
#include "rowtool/patterns.h"
#include "rowtool/run/registration.h"

namespace fs = std::filesystem;

namespace {

// Contents of some kilobytes, more than any tiny limit lets through.
ExchangeWriter DrawingOfLines() {
  ExchangeWriter d;
  for (int i = 0; i < 300; ++i) EmitLine(d, i, 0, i + 0.5, 100);
  return d;
}

ExchangeData SelectionOfLines() {
  ExchangeData d;
  for (int i = 0; i < 300; ++i) ParseExchangeLine(d, std::to_string(i) + " 0 100 100");
  return d;
}

PatternSettings SomeSettings() {
  PatternSettings s;
  s.jws_file = "C:\\jww\\\x90\x7D\x8C\x60\\TEL.jws";  // 図形
  s.current_pattern = 3;
  s.patterns[2].width = 123.5;
  return s;
}

JwFigure FigureOfLines() {
  JwFigure f;
  f.layer_groups.resize(16);
  for (int i = 0; i < 300; ++i) {
    f.entities.lines.push_back(TEntJwwLine{{}, 1.0 * i, 0, 2.0 * i, 50});
    // The entry names a kind and an index into that kind's list, so i has to be the position the
    // line has just taken in lines.
    f.entities.order.push_back(JwOrderEntry{kJwLine, i});
  }
  return f;
}

// A writer that reports nothing succeeded when the file holds its bytes.
bool Written(const fs::path& p, const std::string& expected) {
  std::string bytes;
  return ReadWholeFile(p, bytes) && bytes == expected;
}

const std::string kJwWinData(5000, 'j');

}  // namespace

std::vector<Writer> Writers() {
  std::vector<Writer> w;
  w.push_back({"JWC_TEMP.TXT",
               [](const fs::path& p) { return WriteExchangeFile(DrawingOfLines(), p); },
               ExchangeFileBytes(DrawingOfLines())});
  w.push_back({"sel.txt",
               [](const fs::path& p) { return RegisterSelection(SelectionOfLines(), p); },
               SelectionFigureText(SelectionOfLines())});
  w.push_back({"k318.dat", [](const fs::path& p) { return SaveSettings(p, SomeSettings()); },
               SettingsFileText(SomeSettings()), /*keeps_old_on_failure=*/true});
  JwFigure figure = FigureOfLines();
  const std::string list = FigureListBytes(figure);
  w.push_back({"jws.txt",
               [](const fs::path& p) {
                 JwFigure f = FigureOfLines();
                 return WriteFigureListFile(f, p) && Written(p, FigureListBytes(f));
               },
               list, /*keeps_old_on_failure=*/true});
  w.push_back({"prev.1",
               [](const fs::path& p) {
                 forms_headless::Reset();
                 // The number returned here is the key for both storing and saving, so
                 // registration comes first, and SetAsBytes and SaveClipboardData both run between
                 // Open and Close.
                 const unsigned jw_win = RegisterFormat("Jw_win");
                 Clipboard()->Open();
                 Clipboard()->SetAsBytes(jw_win, kJwWinData);
                 SaveClipboardData(jw_win, p);
                 Clipboard()->Close();
                 return Written(p, kJwWinData);
               },
               kJwWinData});
  return w;
}

std::string Contents(const std::filesystem::path& path) {
  std::string bytes;
  return ReadWholeFile(path, bytes) ? bytes : "<unreadable>";
}
