// The whole-program cases that the native k318 and k318.exe both run: each
// copies input files into a fresh tool folder, runs the program with run
// modes in turn, and compares every expected file byte for byte.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct ProgramStep {
  std::vector<std::filesystem::path> copies;  // files put into the folder first
  std::string mode;                           // the run-mode argument
};

struct ProgramCase {
  std::string name;
  std::vector<ProgramStep> steps;
  std::filesystem::path expected;  // folder of the files as they must end up
};

// The case folders of rowtool/tests/data/runs ("mode<N>_..."), and the main
// job on the bundled samples: register the selection, then draw a row.
inline std::vector<ProgramCase> ProgramCases(const std::filesystem::path& source_dir) {
  namespace fs = std::filesystem;
  std::vector<ProgramCase> cases;
  const fs::path runs = source_dir / "rowtool" / "tests" / "data" / "runs";
  for (const fs::directory_entry& folder : fs::directory_iterator(runs)) {
    const std::string name = folder.path().filename().string();
    if (!folder.is_directory() || name.rfind("mode", 0) != 0 || name.size() < 5) continue;
    ProgramStep step;
    step.mode = name.substr(4, 1);
    for (const fs::directory_entry& file : fs::directory_iterator(folder.path())) {
      if (file.is_regular_file() && file.path().filename() != ".gitattributes") {
        step.copies.push_back(file.path());
      }
    }
    cases.push_back({name, {step}, folder.path() / "expected"});
  }
  const fs::path samples = source_dir / "samples";
  cases.push_back({"main_job",
                   {{{samples / "k318.dat", samples / "selection" / "JWC_TEMP.TXT"}, "3"},
                    {{samples / "two-points" / "JWC_TEMP.TXT"}, "1"}},
                   source_dir / "rowtool" / "tests" / "data" / "main_job"});
  return cases;
}
