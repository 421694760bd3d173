// The native k318 program, started as its own process in a tool folder of
// input files: the exact bytes it leaves behind (the same cases that
// k318.exe runs under Wine).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>

#include "common/file_io.h"
#include "rowtool/tests/program_runs.h"
#include "tests/support/scratch_folder.h"

namespace fs = std::filesystem;

// POSIX leaves this declaration to the program; the child is started with this process's
// environment.
extern char** environ;

namespace {

// Waits for the child and returns its exit code, or -1 if it cannot be started or waited for, or
// was ended by a signal.
int RunProgram(const fs::path& program, const std::string& argument) {
  // argv takes pointers to writable chars, so both strings are copied.
  std::string path = program.string();
  std::string arg = argument;
  char* argv[] = {path.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(K318Program, RunModesWriteTheExpectedBytes) {
  const std::vector<ProgramCase> cases = ProgramCases(K318_SOURCE_DIR);
  // main_job is always added, so this needs at least three mode folders as well.
  ASSERT_GE(cases.size(), 4u);
  for (const ProgramCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ScratchFolder scratch("program_" + c.name);
    const fs::path& folder = scratch.path();
    fs::copy_file(K318_PROGRAM, folder / "k318");
    fs::permissions(folder / "k318", fs::perms::owner_all);
    // Steps share the folder: in main_job, mode 1 runs on what mode 3 left, with JWC_TEMP.TXT
    // overwritten by its own input.
    for (const ProgramStep& step : c.steps) {
      for (const fs::path& file : step.copies) {
        fs::copy_file(file, folder / file.filename(), fs::copy_options::overwrite_existing);
      }
      EXPECT_EQ(RunProgram(folder / "k318", step.mode), 0);
    }
    int compared = 0;
    // Only names in the expected folder are compared; extra files go unnoticed.
    for (const fs::directory_entry& entry : fs::directory_iterator(c.expected)) {
      std::string expected, actual;
      ASSERT_TRUE(ReadWholeFile(entry.path(), expected));
      const std::string name = entry.path().filename().string();
      EXPECT_TRUE(ReadWholeFile(folder / name, actual)) << name;
      EXPECT_EQ(actual, expected) << name;
      ++compared;
    }
    // An empty expected folder would otherwise pass.
    EXPECT_GT(compared, 0);
  }
}
