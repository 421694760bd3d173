// jwpreview: draws Jw_cad exchange files (JWC_TEMP.TXT) and figure list files
// (sel.txt, jws.txt, m4k's output) as an SVG picture, or as a PNG through
// rsvg-convert, so that a run can be checked without Jw_cad.
//
//   jwpreview -o OUT.svg|OUT.png [--width PX] [--height PX] [--no-caption] FILE...
//
// Several files are drawn over each other in the order given, for example the
// JWC_TEMP.TXT that Jw_cad wrote (its picked points) and the one k318 wrote
// back (the drawn row).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_io.h"
#include "exchange/jww_gaibu.h"
#include "tools/preview/exchange_scene.h"
#include "tools/preview/figure_scene.h"
#include "tools/preview/svg_writer.h"

extern char** environ;

namespace {

constexpr int kUsageError = 2;

int Usage() {
  std::cerr << "usage: jwpreview -o OUT.svg|OUT.png [--width PX] [--height PX] [--no-caption] "
               "FILE...\n"
               "  FILE: a JWC_TEMP.TXT exchange file or a figure list file (sel.txt, jws.txt)\n";
  return kUsageError;
}

// Accepts one to five decimal digits with a value of at least 100; the length cap keeps value far
// below the limit of int. "0800" gives 800, while "99", "+500" and "12px" are refused. out is
// written on success only, so a refused text leaves the default in place.
bool ParsePixels(std::string_view text, int& out) {
  if (text.empty() || text.size() > 5) return false;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < 100) return false;
  out = value;
  return true;
}

// The scene only grows while files are added, so the differences in size are what one file
// contributed. For a figure list the extent box is among the lines/curves, and its reference point
// mark goes unmentioned because picks are reported for exchange files alone.
std::string Summary(const std::filesystem::path& path, std::string_view kind, const Scene& before,
                    const Scene& after) {
  // The folder too: the input and the result of a run are both JWC_TEMP.TXT.
  const std::filesystem::path folder = path.parent_path().filename();
  // "/tmp/run1/JWC_TEMP.TXT" is shown as "run1/JWC_TEMP.TXT"; a bare file name has no parent
  // folder and stands alone.
  std::string s = (folder.empty() ? path.filename() : folder / path.filename()).string() + ": " +
                  std::string(kind) + ", ";
  s += std::to_string(after.strokes.size() - before.strokes.size()) + " lines/curves, ";
  s += std::to_string(after.fills.size() - before.fills.size()) + " solids, ";
  s += std::to_string(after.labels.size() - before.labels.size()) + " texts, ";
  s += std::to_string(after.dots.size() - before.dots.size()) + " points";
  const std::size_t picks = after.picks.size() - before.picks.size();
  if (kind == "exchange file") s += ", " + std::to_string(picks) + " picked points";
  if (after.skipped_blocks > before.skipped_blocks) {
    s += ", " + std::to_string(after.skipped_blocks - before.skipped_blocks) +
         " block references not drawn";
  }
  return s;
}

// Runs rsvg-convert without a shell, so no path needs quoting.
bool ConvertToPng(const std::filesystem::path& svg, const std::filesystem::path& png) {
  // argv needs writable, null-terminated strings, so the arguments are copied into local strings
  // that outlive the spawn call.
  std::string program = "rsvg-convert", flag = "-o", pngText = png.string(), svgText = svg.string();
  char* argv[] = {program.data(), flag.data(), pngText.data(), svgText.data(), nullptr};
  pid_t pid = 0;
  // posix_spawnp searches PATH and returns an error number directly, so any nonzero result is a
  // failure.
  if (posix_spawnp(&pid, "rsvg-convert", nullptr, nullptr, argv, environ) != 0) {
    std::cerr << "jwpreview: cannot run rsvg-convert (Debian package librsvg2-bin)\n";
    return false;
  }
  int status = 0;
  // WEXITSTATUS means something only after WIFEXITED, hence the order; a converter ended by a
  // signal also counts as failed.
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::cerr << "jwpreview: rsvg-convert failed on " << svgText << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path output;
  SvgOptions options;
  bool caption = true;
  std::vector<std::filesystem::path> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    // An option that stands last without its value matches none of the value branches and falls
    // through to the "-" test below, which ends in the usage text.
    const bool hasValue = i + 1 < argc;
    if (arg == "-o" && hasValue) {
      output = argv[++i];
    } else if (arg == "--width" && hasValue) {
      if (!ParsePixels(argv[++i], options.max_width_px)) return Usage();
    } else if (arg == "--height" && hasValue) {
      if (!ParsePixels(argv[++i], options.max_height_px)) return Usage();
    } else if (arg == "--no-caption") {
      caption = false;
    } else if (arg.starts_with("-") && arg != "-") {
      return Usage();
    } else {
      inputs.emplace_back(arg);
    }
  }
  if (output.empty() || inputs.empty()) return Usage();

  Scene scene;
  for (const std::filesystem::path& input : inputs) {
    std::string bytes;
    // An unreadable input ends the run before any output is written, unlike a figure list that is
    // cut short, which is still drawn as far as it goes.
    if (!ReadWholeFile(input, bytes)) {
      std::cerr << "jwpreview: cannot read " << input.string() << "\n";
      return 1;
    }
    // A full copy of the scene, taken before this file's shapes are added, gives Summary its
    // starting counts.
    const Scene before = scene;
    // The content decides the format, not the file name; whatever does not start like a figure
    // list is read as an exchange file.
    if (LooksLikeFigureList(bytes)) {
      std::string problem;
      if (!AddFigureList(scene, bytes, problem)) {
        std::cerr << "jwpreview: " << input.string() << ": " << problem << " (drawn up to there)\n";
      }
      options.caption.push_back(Summary(input, "figure list", before, scene));
    } else {
      ExchangeData data;
      // This reader takes the path and not bytes, which served only to tell the formats apart.
      ReadExchangeFile(data, input);
      AddExchangeData(scene, data);
      options.caption.push_back(Summary(input, "exchange file", before, scene));
    }
  }
  // Clearing the list also frees the room RenderSvg would reserve above the drawing for caption
  // lines.
  if (!caption) options.caption.clear();

  std::string extension = output.extension().string();
  // Lower-casing lets "OUT.PNG" count as a PNG. The unsigned char parameter matters because
  // tolower is undefined for negative char values.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const bool png = extension == ".png";
  std::filesystem::path svgPath = output;
  // For out.png the SVG goes to out.svg beside it, replacing a file of that name, and stays there
  // after the conversion. Any other extension gets the SVG text under the name as given.
  if (png) svgPath.replace_extension(".svg");
  if (!WriteWholeFile(svgPath, RenderSvg(scene, options), OnWriteFailure::kDeleteTarget)) {
    std::cerr << "jwpreview: cannot write " << svgPath.string() << "\n";
    return 1;
  }
  if (png && !ConvertToPng(svgPath, output)) return 1;
  std::cout << output.string() << "\n";
  return 0;
}
