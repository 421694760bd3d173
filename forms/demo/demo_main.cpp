/*
 * Passes control to the demo and returns its exit code.
 */
#include "forms/demo/demo_form.h"
#include "forms/forms_main.h"

int FormsMain() {
  return RunDemoProgram();
}
