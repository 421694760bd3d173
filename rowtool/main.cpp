// Program entry of k318: one window, TForm1, whose show event does the run.
#include <new>

#include "forms/forms.h"
#include "forms/forms_main.h"
#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/main_form.h"
#include "rowtool/dialog/preview_form.h"
#include "rowtool/run/run_mode.h"

int FormsMain() {
  try {
    Application->SetTitle(std::string(dialog_texts::kAppTitle));
    // A row to be seen before it is drawn opens the preview window where a
    // user can see it; without a screen the run draws as the plain one.
    const std::string mode = Application->ParamCount() >= 1 ? Application->ParamStr(1) : "";
    const std::string variant = Application->ParamCount() >= 2 ? Application->ParamStr(2) : "";
    if (WindowsReachAUser() && PreviewFromArgument(variant) &&
        IsPreviewableRunMode(RunModeFromArgument(mode))) {
      TPreviewForm form;
      Application->SetMainForm(&form);
      Application->Run();
    } else {
      TForm1 form;
      Application->SetMainForm(&form);
      Application->Run();
    }
  } catch (const std::bad_alloc&) {
    // The runs answer out of memory themselves (an "he" line); this is the
    // settings dialog or the window itself: end without a crash report.
  }
  // Failures are never reported through the exit code.
  return 0;
}
