// What tests can drive in the headless backend (k318_forms_headless).
//
// The headless backend keeps every control's state in memory. Events that a
// user would cause go through one queue that the message loop runs; timers
// run on a virtual clock that advances only when the queue is empty.
//
// Application->Run() shows the main form and then repeats: run the queued
// events; when none is left, advance the virtual clock to the next enabled
// timer and fire it; when there is no timer either, nothing can happen any
// more, so the main form is closed as if the user closed it by its system
// menu (OnClose runs) and Run returns. A headless program therefore never
// waits forever.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "forms/forms.h"

namespace forms_headless {

// Forgets queued events, dialog answers, shown messages, the clipboard, registered formats,
// the virtual clock and the screen size, and clears Application's main form
// and terminated state: a fresh start for the next test.
void Reset();

// Queues an event; the message loop (Run, ProcessMessages, RunPending) runs it.
void Post(std::function<void()> event);
// Runs queued events (also those they queue) until none is left. Returns how
// many ran.
int RunPending();
// Advances the virtual clock, firing every enabled timer that comes due on
// the way (and running the events queued meanwhile).
void AdvanceTime(std::uint64_t milliseconds);
std::uint64_t Now();

// What a user does; each runs its handlers at once, like the real control.
void UserClick(TControl& control);                    // button: OnClick; check box: toggles;
                                                      // radio button: checks. Disabled: nothing.
void UserSelect(TComboBox& box, int index);           // selects, then OnChange
void UserType(TEdit& edit, const std::string& text);  // unless read-only
void UserClose(TForm& form);                          // the system menu's close
void UserPressEnter(TForm& form);                     // the default button's click
void UserPressEscape(TForm& form);                    // the cancel button's click
// The mouse over a paint box: the wheel turned by notches at a point, and a
// drag with the left button from one point to another.
void UserWheel(TPaintBox& box, int notches, TPoint at);
void UserDrag(TPaintBox& box, TPoint from, TPoint to);

// File-open dialog: each Execute takes the next answer; a path chooses it,
// nullopt cancels. With no answer left, Execute cancels.
void QueueOpenDialogAnswer(std::optional<std::string> path);
struct OpenDialogRequest {
  std::string filter;
  std::string default_ext;
  std::filesystem::path initial_dir;
  std::string file_name;
  unsigned options = 0;
};
// Every Execute so far, oldest first, as the program set the dialog up.
std::vector<OpenDialogRequest> OpenDialogRequests();

// Every ShowMessage and AskYesNo so far, oldest first; each returns at once
// as if the user pressed OK, or gave the next queued answer to AskYesNo (No,
// the default button, when none is queued).
std::vector<std::string> ShownMessages();
void QueueYesNoAnswer(bool yes);
// The indexes into ShownMessages of those shown by ShowWarning.
std::vector<std::size_t> ShownWarnings();

void SetScreenSize(int width, int height);
// The monitors' work areas, for Screen->WorkAreaNear; with none set (after
// Reset) there is one monitor whose work area is the whole screen.
void SetWorkAreas(std::vector<TRect> areas);

// While busy, opening the clipboard fails as when another program holds it.
void SetClipboardBusy(bool busy);
// While silent, a request for clipboard data waits, as for an owner that
// renders its data only when it handles messages and handles none; made
// silent again (false), the requests go on. Reset leaves it as it is: a
// request still waiting must be let go by the test that made it.
void SetClipboardOwnerSilent(bool silent);

// Frame of a headless form: the outer size is the client size plus this.
inline constexpr int kFrameWidth = 6;    // 3 pixels left and right
inline constexpr int kFrameHeight = 28;  // 22 caption + 3 top + 3 bottom

}  // namespace forms_headless
