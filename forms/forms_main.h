// Program entry through the form library (link k318_forms_main).
//
// The library's entry point (wmain on Windows, main on POSIX) fills
// Application with the executable's path and the arguments, converted to
// Shift-JIS, and then calls the program's FormsMain, whose result is the exit
// code. Windows programs are built for the GUI subsystem with -municode.
#pragma once

int FormsMain();
