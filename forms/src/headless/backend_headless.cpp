// Headless backend: every control keeps its state in the shared objects; the
// message loop is a queue of events and timers run on a virtual clock.
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "forms/headless.h"
#include "forms/src/backend.h"

namespace forms_detail {

// Per-object backend data. In this backend only UpdateTimer makes one, on a timer's first update,
// and the timer owns it through a pointer that frees it with NativeDeleter.
struct NativeState {
  std::uint64_t due = 0;  // timers: when they fire next
};

// Defined after NativeState is complete, because delete needs the full type.
void NativeDeleter::operator()(NativeState* state) const {
  delete state;
}

namespace {

struct HeadlessWorld {
  std::deque<std::function<void()>> queue;
  // Virtual milliseconds. No real clock is read: time moves only in RunLoop, AdvanceTime and
  // Reset.
  std::uint64_t now = 0;
  // Not owned. UpdateTimer adds a timer once and DetachTimer must take it out before the object
  // dies, or NextDueTimer would follow a dangling pointer.
  std::vector<TTimer*> timers;
  // One entry per coming open dialog, oldest first; an entry without a value means the user
  // cancels.
  std::deque<std::optional<std::string>> dialog_answers;
  std::vector<forms_headless::OpenDialogRequest> dialog_requests;
  std::vector<std::string> messages;
  std::vector<std::size_t> warnings;  // the indexes in messages shown as warnings
  std::deque<bool> yes_no_answers;
  int screen_width = 1024;
  int screen_height = 768;
  // Work areas of the monitors; none set means one monitor, the whole screen.
  std::vector<TRect> work_areas;
  bool clipboard_busy = false;
  bool clipboard_open = false;
  // The strings are held by pointer so that a handle, which is the string's address, does not
  // depend on where the map keeps its entry.
  std::map<unsigned, std::unique_ptr<std::string>> clipboard;
  std::map<std::string, unsigned> formats;
  // Compared by address only. Detach clears it, so it does not outlive the control.
  const TControl* focused = nullptr;
};

// The clipboard's owner that does not answer (SetClipboardOwnerSilent): a
// request for data waits on another thread's word, so it lives apart from
// the world of the UI thread. Never destroyed: a request may still wait on
// it when the program ends.
struct SilentOwner {
  std::mutex mutex;
  std::condition_variable changed;
  bool silent = false;
};

SilentOwner& Owner() {
  static SilentOwner* owner = new SilentOwner;
  return *owner;
}

HeadlessWorld& World() {
  static HeadlessWorld world;
  return world;
}

// Disabled timers and those with interval 0 are passed over; an interval of 0 would be due again
// at once and AdvanceTime would never get past it. The strict comparison lets the timer registered
// first win a tie.
TTimer* NextDueTimer() {
  TTimer* next = nullptr;
  for (TTimer* t : World().timers) {
    if (!t->Enabled() || t->Interval() == 0) continue;
    if (next == nullptr || t->Native()->due < next->Native()->due) next = t;
  }
  return next;
}

// The next due time is set before the handler runs, so a handler that calls UpdateTimer has the
// last word, and the timer is not touched after its handler. At time 250 with interval 100 it is
// next due at 350.
void Fire(TTimer& timer) {
  timer.Native()->due = World().now + timer.Interval();
  Backend::FireTimer(timer);
}

}  // namespace

void Backend::Attach(TControl&) {}
void Backend::Detach(TControl& control) {
  if (World().focused == &control) World().focused = nullptr;
}
void Backend::Update(TControl& control, Aspect aspect) {
  if (aspect == Aspect::kFocus) World().focused = &control;
}
void Backend::Refresh(TControl&) {}

void Backend::FrameExtent(const TForm&, int& dx, int& dy) {
  dx = forms_headless::kFrameWidth;
  dy = forms_headless::kFrameHeight;
}

void Backend::ShowForm(TForm&) {}
void Backend::RevealForm(TForm&) {}
void Backend::HideForm(TForm&) {}
void Backend::SetFormOwner(TForm&, TForm*) {}
bool Backend::FormMinimized(const TForm& form) {
  return MinimizedField(const_cast<TForm&>(form));
}
bool Backend::HasFocus(const TControl& control) {
  return World().focused == &control;
}

void Backend::SetTitle(const std::string&) {}

// Queued events go first; only when none ran does the clock jump to the next timer. The form and
// the terminated flag are checked again on each turn, since any event or handler may change them.
void Backend::RunLoop() {
  while (!Application->Terminated()) {
    TForm* main = Application->MainForm();
    if (main == nullptr || !main->Showing()) return;
    if (forms_headless::RunPending() > 0) continue;
    if (TTimer* timer = NextDueTimer()) {
      // The clock must not run backwards: with now at 500 and a timer due at 450, it stays at 500.
      World().now = std::max(World().now, timer->Native()->due);
      Fire(*timer);
      continue;
    }
    // Nothing can happen any more: the user closes the window.
    main->Close();
  }
}

void Backend::ProcessMessages() {
  forms_headless::RunPending();
}
void Backend::Quit() {}
void Backend::MinimizeApplication() {}

// The first call creates the state and registers the timer; each later call only restarts the
// period, so at time 300 with interval 50 it is due at 350.
void Backend::UpdateTimer(TTimer& timer) {
  auto& timers = World().timers;
  if (!NativeOf(timer)) {
    NativeOf(timer).reset(new NativeState);
    timers.push_back(&timer);
  }
  timer.Native()->due = World().now + timer.Interval();
}

void Backend::DetachTimer(TTimer& timer) {
  auto& timers = World().timers;
  timers.erase(std::remove(timers.begin(), timers.end(), &timer), timers.end());
}

void Backend::ShowWarning(const std::string& text) {
  World().messages.push_back(text);
  // The message was pushed just above, so its index is size minus one: 2 for the third message.
  World().warnings.push_back(World().messages.size() - 1);
}

bool Backend::ClaimSingleWindow(TForm&, const std::string&) {
  return true;  // one program at a time
}

void Backend::ShowMessage(const std::string& text) {
  World().messages.push_back(text);
}

// The question is recorded even when no answer is queued.
bool Backend::AskYesNo(const std::string& text) {
  World().messages.push_back(text);
  auto& answers = World().yes_no_answers;
  if (answers.empty()) return false;  // the default button
  const bool yes = answers.front();
  answers.pop_front();
  return yes;
}

bool Backend::ExecuteOpenDialog(TOpenDialog& dialog) {
  // Recorded before FileName is overwritten below, so the request shows what the program asked
  // for, not the answer.
  World().dialog_requests.push_back(
      {dialog.Filter, dialog.DefaultExt, dialog.InitialDir, dialog.FileName, dialog.Options});
  auto& answers = World().dialog_answers;
  if (answers.empty()) return false;
  std::optional<std::string> answer = answers.front();
  answers.pop_front();
  // A cancelled dialog uses up its answer and leaves FileName as it was.
  if (!answer) return false;
  dialog.FileName = *answer;
  return true;
}

int Backend::ScreenWidth() {
  return World().screen_width;
}
int Backend::ScreenHeight() {
  return World().screen_height;
}

namespace {

long long Overlap(const TRect& a, const TRect& b) {
  const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
  const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

// Squared gap between two rectangles that do not overlap.
long long GapSquared(const TRect& a, const TRect& b) {
  // At most one of the two differences is positive, depending on which side b lies; the 0 covers
  // ranges that meet. With a.right 100 and b.left 130, dx is 30.
  const long long dx = std::max({0, b.left - a.right, a.left - b.right});
  const long long dy = std::max({0, b.top - a.bottom, a.top - b.bottom});
  return dx * dx + dy * dy;
}

}  // namespace

// As MonitorFromRect with MONITOR_DEFAULTTONEAREST: most overlap, else the
// smallest gap; the first monitor wins a tie.
TRect Backend::WorkAreaNear(const TRect& rect) {
  const HeadlessWorld& w = World();
  if (w.work_areas.empty()) return {0, 0, w.screen_width, w.screen_height};
  const TRect* best = &w.work_areas.front();
  long long best_overlap = Overlap(rect, *best);
  long long best_gap = GapSquared(rect, *best);
  for (const TRect& area : w.work_areas) {
    const long long overlap = Overlap(rect, area);
    const long long gap = GapSquared(rect, area);
    // The gap decides only while neither area overlaps the rectangle; after the first overlap,
    // only a larger one wins. A rectangle 900..1100 wide and 100 high across areas 0..1024 and
    // 1024..2048 overlaps them by 12400 and 7600, so the first is kept.
    if (overlap > best_overlap || (best_overlap == 0 && overlap == 0 && gap < best_gap)) {
      best = &area;
      best_overlap = overlap;
      best_gap = gap;
    }
  }
  return *best;
}

void Backend::OpenClipboard() {
  // Throws before the flag is set, so a failed open leaves the clipboard state unchanged.
  if (World().clipboard_busy) throw EClipboardError("Cannot open clipboard");
  World().clipboard_open = true;
}
void Backend::CloseClipboard() {
  World().clipboard_open = false;
}
// Frees the stored strings, so handles from GetClipboardData are invalid afterwards.
void Backend::EmptyClipboard() {
  World().clipboard.clear();
}
int Backend::CountClipboardFormats() {
  return static_cast<int>(World().clipboard.size());
}

// The same name gets the same number until Reset; an empty name gives 0. Numbers follow the count
// of names, so the third distinct one is 0xC002. This stays unique only because names are never
// removed singly.
unsigned Backend::RegisterFormatName(const std::string& name) {
  if (name.empty()) return 0;
  auto& formats = World().formats;
  auto found = formats.find(name);
  if (found != formats.end()) return found->second;
  const unsigned number = 0xC000u + static_cast<unsigned>(formats.size());
  formats.emplace(name, number);
  return number;
}

bool Backend::IsClipboardFormatAvailable(unsigned format) {
  return World().clipboard.count(format) != 0;
}

// A closed clipboard gives 0 at once. Otherwise the call blocks, without a time limit, while the
// owner is silent, and another thread must end that through SetClipboardOwnerSilent.
TClipboardHandle Backend::GetClipboardData(unsigned format) {
  if (!World().clipboard_open) return 0;
  {
    SilentOwner& owner = Owner();
    std::unique_lock<std::mutex> lock(owner.mutex);
    owner.changed.wait(lock, [&owner] { return !owner.silent; });
  }
  auto found = World().clipboard.find(format);
  if (found == World().clipboard.end()) return 0;
  // The handle is the address of the stored string, still owned by the map. It holds until the
  // format is set again or the clipboard is emptied or reset.
  return reinterpret_cast<TClipboardHandle>(found->second.get());
}

void Backend::SetClipboardData(unsigned format, const std::string& bytes) {
  // Stores a copy and frees any earlier string of this format, which ends the handles to it.
  World().clipboard[format] = std::make_unique<std::string>(bytes);
}

}  // namespace forms_detail

std::size_t ClipboardBlockSize(TClipboardHandle handle) {
  return handle == 0 ? 0 : reinterpret_cast<const std::string*>(handle)->size();
}

// Points straight into the stored string and takes no lock, which is why UnlockClipboardBlock has
// nothing to do.
const unsigned char* LockClipboardBlock(TClipboardHandle handle) {
  if (handle == 0) return nullptr;
  return reinterpret_cast<const unsigned char*>(
      reinterpret_cast<const std::string*>(handle)->data());
}

void UnlockClipboardBlock(TClipboardHandle) {}

namespace forms_headless {

using forms_detail::Backend;
using forms_detail::World;

namespace {

// A user reaches no control of a disabled form (one that a modal form is
// shown over), as on Windows, where a disabled window takes no input.
bool FormTakesInput(const TControl& control) {
  // A form answers for itself, any other control for its owner form; a control without one counts
  // as reachable.
  const TForm* form = control.Kind() == TControlKind::kForm ? static_cast<const TForm*>(&control)
                                                            : control.OwnerForm();
  return form == nullptr || form->Enabled();
}

}  // namespace

void Reset() {
  auto& w = World();
  w.queue.clear();
  w.now = 0;
  w.dialog_answers.clear();
  w.yes_no_answers.clear();
  w.dialog_requests.clear();
  w.messages.clear();
  w.warnings.clear();
  w.screen_width = 1024;
  w.screen_height = 768;
  w.work_areas.clear();
  w.clipboard_busy = false;
  w.clipboard_open = false;
  w.clipboard.clear();
  w.formats.clear();
  w.focused = nullptr;
  while (Clipboard()->OpenCount() > 0) Clipboard()->Close();
  Application->SetMainForm(nullptr);
  // The program name is handed back in so that it survives the reset, with an empty argument list.
  Application->Initialize(Application->ExeName(), {});
}

// The queue has no lock, so post from the thread that runs it.
void Post(std::function<void()> event) {
  World().queue.push_back(std::move(event));
}

// Also runs events that are posted while it works, and counts them. It returns only once the queue
// is empty, so an event that always posts itself again would keep it here.
int RunPending() {
  int ran = 0;
  while (!World().queue.empty()) {
    // Taken off the queue before it runs, so an event that calls ProcessMessages does not run
    // itself a second time.
    auto event = std::move(World().queue.front());
    World().queue.pop_front();
    event();
    ++ran;
  }
  return ran;
}

// Fires what falls due up to and including the target, in order of time, with the clock set to
// each due time. From 0 with interval 100, advancing by 250 fires at 100 and 200 and ends at 250.
void AdvanceTime(std::uint64_t milliseconds) {
  const std::uint64_t target = World().now + milliseconds;
  RunPending();
  // Looked up afresh on each turn, because a handler or event may add, stop or detach timers.
  while (TTimer* timer = forms_detail::NextDueTimer()) {
    if (timer->Native()->due > target) break;
    World().now = timer->Native()->due;
    forms_detail::Fire(*timer);
    RunPending();
  }
  World().now = target;
}

std::uint64_t Now() {
  return World().now;
}

void UserClick(TControl& control) {
  if (!FormTakesInput(control)) return;
  Backend::UserClicked(control);
}

void UserSelect(TComboBox& box, int index) {
  if (!box.Enabled() || !FormTakesInput(box)) return;
  Backend::UserSelected(box, index);
}

void UserType(TEdit& edit, const std::string& text) {
  if (!edit.Enabled() || edit.ReadOnly() || !FormTakesInput(edit)) return;
  std::string typed = text;
  if (edit.MaxLength() > 0) {
    // Count characters, a Shift-JIS lead byte and its trail byte as one.
    std::size_t i = 0;
    int characters = 0;
    while (i < typed.size() && characters < edit.MaxLength()) {
      // Unsigned, because a plain char may be negative and would then miss the lead byte ranges.
      const auto b = static_cast<unsigned char>(typed[i]);
      const bool lead = (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
      // A lead byte at the very end counts as one byte, so i never passes the size. With MaxLength
      // 2, the bytes 82 A0 41 42 are cut after 41: three bytes, two characters.
      i += lead && i + 1 < typed.size() ? 2u : 1u;
      ++characters;
    }
    typed.resize(i);
  }
  Backend::UserChangedText(edit, typed);
}

void UserClose(TForm& form) {
  if (!FormTakesInput(form)) return;
  Backend::UserClosed(form);
}

void UserPressEnter(TForm& form) {
  if (!FormTakesInput(form)) return;
  // True asks for the Enter button, false below for the Escape one; without such a button the key
  // does nothing.
  if (TButton* b = forms_detail::ButtonForKey(form, true)) b->Click();
}

void UserPressEscape(TForm& form) {
  if (!FormTakesInput(form)) return;
  if (TButton* b = forms_detail::ButtonForKey(form, false)) b->Click();
}

void QueueOpenDialogAnswer(std::optional<std::string> path) {
  World().dialog_answers.push_back(std::move(path));
}

std::vector<OpenDialogRequest> OpenDialogRequests() {
  return World().dialog_requests;
}

void QueueYesNoAnswer(bool yes) {
  World().yes_no_answers.push_back(yes);
}

std::vector<std::string> ShownMessages() {
  return World().messages;
}

std::vector<std::size_t> ShownWarnings() {
  return World().warnings;
}

void SetScreenSize(int width, int height) {
  World().screen_width = width;
  World().screen_height = height;
}

// An empty list goes back to one monitor the size of the screen.
void SetWorkAreas(std::vector<TRect> areas) {
  World().work_areas = std::move(areas);
}

void SetClipboardBusy(bool busy) {
  World().clipboard_busy = busy;
}

void UserWheel(TPaintBox& box, int notches, TPoint at) {
  if (!box.Enabled() || !box.Visible() || !box.OnMouseWheel) return;
  box.OnMouseWheel(box, notches, at);
}

void UserDrag(TPaintBox& box, TPoint from, TPoint to) {
  if (!box.Enabled() || !box.Visible() || !box.OnMouseDrag) return;
  // The handler gets only the distance moved: from (10, 20) to (15, 18) is {5, -2}.
  box.OnMouseDrag(box, {to.x - from.x, to.y - from.y});
}

// May be called from another thread than the one waiting in GetClipboardData. The flag changes
// under the mutex, so a waiter cannot miss it, and each woken waiter checks it again.
void SetClipboardOwnerSilent(bool silent) {
  forms_detail::SilentOwner& owner = forms_detail::Owner();
  const std::lock_guard<std::mutex> lock(owner.mutex);
  owner.silent = silent;
  owner.changed.notify_all();
}

}  // namespace forms_headless

// Constant here, since messages are only recorded and dialogs take their answers from queues.
bool WindowsReachAUser() {
  return false;
}
