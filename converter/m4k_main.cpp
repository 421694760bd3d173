// m4k: converts a JWS figure file or Jw_cad's clipboard figure into a figure
// list file, in one run of its window. Exit status 0 when the output file is
// written, 1 when not (and the reason was shown, or given on stderr where
// there is no message box to see), 2 when the clipboard's owner did not give
// its data in time.
#include <cstdio>
#include <cstdlib>
#include <new>

#include "common/sjis.h"
#include "converter/clipboard_take.h"
#include "converter/clipboards.h"
#include "converter/m4k_form.h"
#include "forms/forms_main.h"

int FormsMain() {
  try {
    if (Application->ParamCount() == 1 &&
        Application->ParamStr(1) == m4k_command::kRenderRequestSwitch) {
      // Started by a run whose clipboard owner did not answer: wait for the
      // owner here, after that run (and the batch around it) has ended.
      if (AskOwnerToRender(RegisterFormat("Jw_win"), kLateRenderingTime)) return 0;
      std::_Exit(1);  // the request still waits on a thread; end without teardown
    }
    Application->SetTitle("m4k");
    TForm1 form;
    Application->SetMainForm(&form);
    RunConverter(form);
#ifndef _WIN32
    // Natively the window is not seen: the reason goes to the terminal.
    if (!form.failure.empty()) std::fprintf(stderr, "m4k: %s\n", SjisToUtf8(form.failure).c_str());
#endif
    if (form.request_left_running) {
      // A worker thread still waits on the clipboard's owner: end at once,
      // before the form and the clipboard object it uses are torn down.
      std::fflush(nullptr);
      std::_Exit(form.ExitCode());
    }
    return form.ExitCode();
  } catch (const std::bad_alloc&) {
    // Out of memory outside a conversion: no partial output is ever
    // written, so the output is as it was and the exit status says no
    // figure was converted.
  }
  return 1;
}
