// m4k: converts a JWS figure file or Jw_cad's clipboard figure into a figure
// list file, in one run of its window. The exit code is always 0: callers
// learn of success from the output file alone.
#include "converter/m4k_form.h"
#include "forms/forms_main.h"

int FormsMain() {
  Application->SetTitle("m4k");
  TForm1 form;
  Application->SetMainForm(&form);
  Application->Run();
  return 0;
}
