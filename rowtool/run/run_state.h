// What one drawing run carries besides the settings: the attributes it
// writes with, read from JWC_TEMP.TXT, and what the command line asked for.
#pragma once

#include "rowtool/patterns.h"

// State of one drawing run besides the settings (held by TForm1).
struct RunState {
  DrawFlags draw_flags;
  WritingAttributes writing;
  int point_count = 0;
  bool repeat = false;  // end the reply with "hr" (RepeatFromArgument)
};
