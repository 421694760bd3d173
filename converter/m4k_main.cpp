// m4k: converts a JWS figure file or Jw_cad's clipboard figure into a figure
// list file, in one run of its window. Exit status 0 when the output file is
// written, 1 when not (and the reason was shown, or given on stderr where
// there is no message box to see).
#include <cstdio>
#include <new>

#include "common/sjis.h"
#include "converter/m4k_form.h"
#include "forms/forms_main.h"

int FormsMain() {
  try {
    Application->SetTitle("m4k");
    TForm1 form;
    Application->SetMainForm(&form);
    Application->Run();
#ifndef _WIN32
    // Natively the window is not seen: the reason goes to the terminal.
    if (!form.failure.empty()) std::fprintf(stderr, "m4k: %s\n", SjisToUtf8(form.failure).c_str());
#endif
    return form.ExitCode();
  } catch (const std::bad_alloc&) {
    // Out of memory outside a conversion: no partial output is ever
    // written, so the output is as it was and the exit status says no
    // figure was converted.
  }
  return 1;
}
