// Program entry of k318: one window, TForm1, whose show event does the run.
#include "forms/forms.h"
#include "forms/forms_main.h"
#include "rowtool/dialog_texts.h"
#include "rowtool/main_form.h"

int FormsMain() {
  Application->SetTitle(std::string(dialog_texts::kAppTitle));
  TForm1 form;
  Application->SetMainForm(&form);
  Application->Run();
  // Failures are never reported through the exit code.
  return 0;
}
