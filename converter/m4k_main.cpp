// m4k: converts a JWS figure file or Jw_cad's clipboard figure into a figure
// list file, in one run of its window. The exit code is always 0: callers
// learn of success from the output file alone.
#include <new>

#include "converter/m4k_form.h"
#include "forms/forms_main.h"

int FormsMain() {
  try {
    Application->SetTitle("m4k");
    TForm1 form;
    Application->SetMainForm(&form);
    Application->Run();
  } catch (const std::bad_alloc&) {
    // Out of memory outside a conversion: the output was deleted at the
    // start and no partial one is ever written, so the caller sees no
    // figure, as for any failed conversion.
  }
  return 0;
}
