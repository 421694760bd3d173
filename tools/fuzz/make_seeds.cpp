// Writes the seed inputs of the fuzz targets, one folder per target, from
// the same fixtures the unit tests use: archives built with the tests'
// ArchiveBuilder, figure list files made from them by the converter and from
// exchange files by the registration, settings files made by the settings
// writer, and exchange files covering every command. When a folder of real
// Jw_cad files is given, its JWS and exchange files are added too.
//
// usage: make_seeds OUTPUT_FOLDER [REAL_DATA_FOLDER]
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "archive_builder.h"
#include "common/file_io.h"
#include "converter/figure_list_writer.h"
#include "converter/jclfunit.h"
#include "converter/jwsunit.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "rowtool/run/registration.h"

namespace fs = std::filesystem;

namespace {

fs::path g_out;
int g_written = 0;

void Seed(std::string_view target, const std::string& name, std::string_view bytes) {
  const fs::path folder = g_out / target;
  fs::create_directories(folder);
  std::ofstream f(folder / name, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) std::fprintf(stderr, "cannot write %s\n", (folder / name).string().c_str());
  ++g_written;
}

// The sel.txt a registration run makes of an exchange file's selection.
std::string SelectionText(std::string_view exchange_file) {
  ExchangeData x;
  for (std::string_view rest = exchange_file; !rest.empty();) {
    const std::size_t end = rest.find('\n');
    ParseExchangeLine(x, rest.substr(0, end));
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return SelectionFigureText(x);
}

// Every entity kind and optional part once at the top level, then three
// block definitions: one holding entities, one nesting a reference to the
// first, one that references itself.
void AddFigure(ArchiveBuilder& b, std::int32_t version) {
  const TEntJwwLine line{SampleHeader(1), 1.5, -2.25, 30.125, 4.0625};
  TEntJwwArc arc{SampleHeader(2), 10, 20, 5, 0.5, 1.25, 0.125, 0.75, 1};
  TEntJwwMoji2 text = SampleText(5, "\x95\x5C a\"b");  // 表 a"b
  TEntJwwSunpo2 dim;
  dim.header = SampleHeader(6);
  dim.line = {SampleHeader(7), 0, 0, 100, 0};
  dim.text = SampleText(8, "100");
  if (version >= 420) {
    dim.extended = 1;
    dim.aux_line1 = {SampleHeader(9), 0, -5, 0, 0};
    dim.aux_line2 = {SampleHeader(10), 100, -5, 100, 0};
    for (int i = 0; i < 4; ++i) dim.points[i] = SamplePoint(11 + i, i == 1, 0.0);
  }
  TEntJwwSolid solid;
  solid.header = SampleHeader(15);
  for (int i = 0; i < 8; ++i) solid.values[i] = i * 1.5 - 3;
  TEntJwwSolid colored = solid;
  colored.header.pen_color = 10;
  colored.color = 0x00ABCDEF;
  TEntJwwSolid arc_solid = solid;
  arc_solid.header.pen_style = 105;
  const TEntJwwBlockRef ref{SampleHeader(17), 100, 200, 2, 3, 0.5, 42};

  b.Count(12);
  b.Add(line)
      .Add(arc)
      .Add(SamplePoint(3, false, 0.0))
      .Add(SamplePoint(4, true, 0.0))
      .Add(text)
      .Add(dim);
  b.Add(solid).Add(colored).Add(arc_solid).Add(ref);
  b.Add(TEntJwwBlockRef{SampleHeader(18), -5, 5, 1, 1, 0, 44});
  b.Add(TEntJwwBlockRef{SampleHeader(19), 0, 0, 1, 1, 0, 99});  // no such definition
  b.Count(3);
  b.BlockDefinition(42, "first", 2, false, SampleHeader(20)).Add(line).Add(text);
  b.BlockDefinition(43, "\x8E\xA9\x93\xAE\x8E\xD4", 1, true)  // 自動車
      .Add(TEntJwwBlockRef{SampleHeader(21), 1, 1, 1, 1, 0, 42});
  b.BlockDefinition(44, "self", 2).Add(TEntJwwBlockRef{SampleHeader(22), 1, 1, 0.5, 0.5, 0, 44});
  b.Add(TEntJwwBlockRef{SampleHeader(23), 2, 2, 1, 1, 0, 43});
}

std::vector<std::string> MakeArchiveSeeds() {
  std::vector<std::string> lists;
  for (std::int32_t version : {350, 351, 419, 420, 600}) {
    ArchiveBuilder jws(version);
    jws.JwsHead(100, 200);
    AddFigure(jws, version);
    const std::string name = "built_v" + std::to_string(version);
    Seed("jws", name + ".jws", jws.bytes);
    // The same figure cut short: a reader must keep what was complete.
    Seed("jws", name + "_cut.jws", std::string_view(jws.bytes).substr(0, jws.bytes.size() * 2 / 3));
    TJwsData read;
    read.LoadFromBytes(jws.bytes);
    lists.push_back(FigureListBytes(read.figure));
    Seed("figure_list", name + "_jws.txt", lists.back());

    ArchiveBuilder clip(version, static_cast<std::uint16_t>(version < 220 ? 220 : version));
    clip.ClipboardHead(-10, 20, 0.5);
    AddFigure(clip, version);
    Seed("clipboard", name + ".1", clip.bytes);
    TJcfData jcf;
    jcf.LoadFromBytes(clip.bytes);
    Seed("figure_list", name + "_clip.txt", FigureListBytes(jcf.figure));
  }
  ArchiveBuilder empty(600);
  empty.JwsHead(0, 0).Count(0).Count(0);
  Seed("jws", "empty.jws", empty.bytes);
  return lists;
}

// Exchange files: the drawing values, picked points, attributes and one
// selected entity of every kind, in LF and CR LF forms.
const char* const kExchangeText[] = {
    "hq\nhk 0\nhs 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nhcw 2 2.5 3 4 5 6 7 8 9 6\n"
    "hch 2 2.5 3 4 5 6 7 8 9 3\nhcd 0 0 0.5 0.5 0.5 1 1 1 1 1\n"
    "hcc 1 1 2 2 3 3 4 4 5 2\nhn 0 0 0 0\nhp1- 10 20\nhp2 110 20\nhp3ln 110 120\n"
    "hp4ci 0 0\nhp5ch 1 2\nbz\nlg2\nly3\nlc10 255\nlt1\nlw3\ncn0 3 3 0.5 2\n"
    "cn\"$<\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e>/!\ncn3\n",
    "hq\nlgA 2\nlyB\nlgn1 \"name\nlyn2 \"layer\nhrgb 255 65280 16711680\n#\n"
    "0 0 100 0\npl\n0 0 10 0\n10 0 10 10\n#\nlc2\n5 5 6 6\nz1\nz3\nci 0 0 5\n"
    "ci 0 0 5 30 90 0.5 10\npt 1 2\npt 1 2 100 2 45\nch 0 0 1 0 \"a b \"c\"\n"
    "cv 1 1 0 1 \x95\x5C\x8E\xA6\ncs 5 5 1 1 text\nmsg\n0 0 100 0\ncs 50 0 1 0 \"100\n"
    "BL 10 20 \"blk\nsl 0 0 0 0 0 0 10 10\nsl 0 0 10 0 10 10\nsl 0 0 10 0 10 10 0 10\n"
    "sc 0 0 5 1 0 0 6.28 1\nse 0 0 5 0.5 0.1 0 3.14 5\nso 0 0 5 1 0 0 1 2\n"
    "sg 0 0 5 1 0 0 1 2\nhn 1 2 3\nhhp 1\nhcd\nlgZ\nlc\n",
    "hq\r\nhp1 0 0\r\nhp2 1000 0\r\nhp3 1000 1000\r\nlg0\r\nly0\r\nlc1\r\nlt1\r\n"
    "cn1\r\ncc5\r\nch 0 0 1 0 \"\x83\x65\x83\x4c\x83\x58\x83\x67\r\n"  // テキスト
    "pl\r\n0 0 1 1\r\n1 1 2 0\r\n#\r\nhp100 1 2\r\nhp0 1 2\r\n",
    "",
    "\n\n\n",
};

// Settings files: the defaults, every field away from its default, a file
// cut short, values outside their lists, and option lines, read and unread.
void MakeSettingsSeeds() {
  PatternSettings s;
  Seed("settings", "defaults.dat", SettingsFileText(s));
  s.window_left = -120;
  s.window_top = 4000;
  s.jws_file = "C:\\jww\\\x90\x7D\x8C\x60\\TEL.jws";  // 図形
  s.check_boxes = {false, true, true, true};
  s.current_pattern = 7;
  for (int i = 0; i < kPatternCount; ++i) {
    Pattern& p = s.patterns[static_cast<std::size_t>(i)];
    p = {i % 2, 10.5 + i, 0.125 * i, i % 2, 1e-3 * i, i % 3, i % 3, (i + 1) % 3, (i + 2) % 3};
  }
  const std::string full = SettingsFileText(s);
  Seed("settings", "varied.dat", full);
  Seed("settings", "short.dat", full.substr(0, 60));
  s.current_pattern = 13;
  s.patterns[0] = {5, -1, 1e300, 9, -4, -1, 7, 8, 9};
  Seed("settings", "out_of_range.dat", SettingsFileText(s));
  s.patterns[1].justify = kJustifyEnd;
  s.patterns[1].pitch = kPitchCentre;
  s.patterns[1].start_offset = 2.5;
  s.patterns[1].end_offset = 1e-3;
  s.patterns[1].side_offset = -1000;
  s.patterns[11].turn = 90;
  s.unread_option_lines = {"2.corners=through", "13.turn=5", "3.turn=x"};
  Seed("settings", "options.dat", SettingsFileText(s));
}

void CopyRealFiles(const fs::path& real) {
  std::error_code ec;
  int n = 0;
  for (const auto& [sub, target] : {std::pair{"jws", "jws"}, std::pair{"jwc_temp", "exchange"}}) {
    for (const fs::directory_entry& e : fs::directory_iterator(real / sub, ec)) {
      std::string bytes;
      if (!e.is_regular_file() || !ReadWholeFile(e.path(), bytes)) continue;
      const std::string name = "real" + std::to_string(++n);
      Seed(target, name, bytes);
      if (std::string_view(target) == "jws") {
        TJwsData read;
        read.LoadFromBytes(bytes);
        Seed("figure_list", name + "_jws.txt", FigureListBytes(read.figure));
      } else {
        Seed("figure_list", name + "_sel.txt", SelectionText(bytes));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [REAL_DATA_FOLDER]\n", argv[0]);
    return 2;
  }
  g_out = argv[1];
  // Seeds of an earlier run whose names changed must not linger.
  std::error_code ec;
  for (const char* target : {"exchange", "figure_list", "settings", "jws", "clipboard"}) {
    fs::remove_all(g_out / target, ec);
  }
  MakeArchiveSeeds();
  int n = 0;
  for (const char* text : kExchangeText) {
    const std::string name = "exchange" + std::to_string(++n);
    Seed("exchange", name + ".txt", text);
    Seed("figure_list", name + "_sel.txt", SelectionText(text));
  }
  MakeSettingsSeeds();
  if (argc > 2) CopyRealFiles(argv[2]);
  std::printf("%d seeds written to %s\n", g_written, g_out.string().c_str());
  return g_written > 0 ? 0 : 1;
}
