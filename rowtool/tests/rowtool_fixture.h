// A scratch tool folder for in-process runs of TForm1 on the headless
// backend: the executable's path lies in it, and so do all files of a run.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/file_io.h"
#include "common/sjis.h"
#include "forms/headless.h"
#include "rowtool/dialog/main_form.h"
#include "rowtool/patterns.h"
#include "tests/support/scratch_folder.h"

// The tests' view of TForm1 beyond its controls: what a run left in its
// private state, and the shared figure-kind handler called with a box of any
// name (a user can only reach it through the twelve real boxes).
struct TForm1TestSeam {
  static int RunMode(const TForm1& f) { return f.run_mode_; }
  static int ReleaseCount(const TForm1& f) { return f.release_count_; }
  static const PatternSettings& Settings(const TForm1& f) { return f.settings_; }
  static void ComboBoxZChange(TForm1& f, TComboBox& box) { f.ComboBoxZ1Change(box); }
};

class ToolFolderTest : public ::testing::Test {
 protected:
  void SetUp() override { NewFolder(); }
  void TearDown() override { RemoveFolder(); }

  // One case of a table of cases: it runs in a scratch folder of its own,
  // with a fresh headless world and no form, and its folder is removed when
  // the case ends, so that no case sees another's files and none stays in
  // the system's temporary folder.
  class ScratchCase {
   public:
    explicit ScratchCase(ToolFolderTest& test) : test_(test) {
      test_.RemoveFolder();
      test_.NewFolder();
    }
    ~ScratchCase() { test_.RemoveFolder(); }
    ScratchCase(const ScratchCase&) = delete;
    ScratchCase& operator=(const ScratchCase&) = delete;

   private:
    ToolFolderTest& test_;
  };

  void NewFolder() {
    folder_.emplace();
    dir_ = folder_->path();
  }

  void RemoveFolder() {
    form_.reset();
    forms_headless::Reset();
    folder_.reset();
    dir_.clear();
  }

  // Creates TForm1 for a program started with these arguments and shows it:
  // the run happens in the show event.
  TForm1& Start(const std::vector<std::string>& arguments = {}) {
    Application->Initialize(PathToSjis(dir_ / "k318"), arguments);
    form_ = std::make_unique<TForm1>();
    Application->SetMainForm(form_.get());
    form_->Show();
    return *form_;
  }

  // The whole program: Application->Run shows the form and returns once it
  // has closed (the headless loop closes a form that nothing can change any
  // more, as a user would by its system menu).
  TForm1& RunProgram(const std::vector<std::string>& arguments,
                     std::function<void(TForm1&)> user = {}) {
    Application->Initialize(PathToSjis(dir_ / "k318"), arguments);
    form_ = std::make_unique<TForm1>();
    Application->SetMainForm(form_.get());
    if (user) forms_headless::Post([this, user] { user(*form_); });
    Application->Run();
    return *form_;
  }

  // The whole program started from an executable's path as the system gives
  // it, which a Shift-JIS text may not be able to hold.
  TForm1& RunProgramAt(const std::filesystem::path& exe,
                       const std::vector<std::filesystem::path>& arguments) {
    Application->Initialize(exe, arguments);
    form_ = std::make_unique<TForm1>();
    Application->SetMainForm(form_.get());
    Application->Run();
    return *form_;
  }

  void Put(const std::string& name, const std::string& bytes) { WriteBytes(dir_ / name, bytes); }

  std::string Get(const std::string& name) { return ReadBytes(dir_ / name); }

  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }

  void PutSettings(const PatternSettings& settings) {
    ASSERT_TRUE(SaveSettings(dir_ / "k318.dat", settings));
  }

  PatternSettings SavedSettings() {
    PatternSettings settings;
    LoadSettings(dir_ / "k318.dat", settings);
    return settings;
  }

  std::optional<ScratchFolder> folder_;
  std::filesystem::path dir_;
  std::unique_ptr<TForm1> form_;
};

// Shift-JIS bytes of a UTF-8 text written in this source.
inline std::string Sjis(const char* utf8) {
  return Utf8ToSjis(utf8);
}
