/*
 * Maps the first two command-line arguments to a run mode and two flags by comparing whole
 * strings, without parsing numbers or keeping state, so "01" or "3 " ends up at the dialog like an
 * empty argument.
 */
#include "rowtool/run/run_mode.h"

int RunModeFromArgument(std::string_view first_argument) {
  if (first_argument == "1") return kRunModeTwoPoints;
  if (first_argument == "2") return kRunModePolyline;
  if (first_argument == "3") return kRunModeRegister;
  if (first_argument == "4") return kRunModePath;
  if (first_argument == "5") return kRunModeClipboard;
  return kRunModeDialog;
}

bool RepeatFromArgument(std::string_view second_argument) {
  return second_argument == "repeat";
}

bool PreviewFromArgument(std::string_view second_argument) {
  return second_argument == "preview";
}

bool IsPreviewableRunMode(int mode) {
  return mode == kRunModeTwoPoints || mode == kRunModePolyline || mode == kRunModePath;
}
