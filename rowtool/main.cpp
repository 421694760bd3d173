// Program entry of k318: one window, TForm1, whose show event does the run.
#include <new>

#include "forms/forms.h"
#include "forms/forms_main.h"
#include "rowtool/dialog/dialog_texts.h"
#include "rowtool/dialog/main_form.h"

int FormsMain() {
  try {
    Application->SetTitle(std::string(dialog_texts::kAppTitle));
    TForm1 form;
    Application->SetMainForm(&form);
    Application->Run();
  } catch (const std::bad_alloc&) {
    // The runs answer out of memory themselves (an "he" line); this is the
    // settings dialog or the window itself: end without a crash report.
  }
  // Failures are never reported through the exit code.
  return 0;
}
