#include "converter/clipboard_take.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>

#include "common/file_io.h"

namespace {

// What the worker has done so far, shared with the waiting caller. Held by
// both: a worker left behind keeps it alive on its own.
struct TakeState {
  std::mutex mutex;
  std::condition_variable changed;
  bool answered = false;   // the owner has answered the figure's request
  bool saved = false;      // the answer is in the scratch file (or was none)
  bool finished = false;   // the worker is done (sizes measured, or an error)
  bool abandoned = false;  // the caller stopped waiting for the owner
  ClipboardTakeOutcome outcome = ClipboardTakeOutcome::kNoData;
  std::vector<ClipboardDataInfo> sizes;
};

// Closes the clipboard when the scope ends, whatever happens inside.
struct ClipboardHold {
  ClipboardHold() { Clipboard()->Open(); }
  ~ClipboardHold() { Clipboard()->Close(); }
  ClipboardHold(const ClipboardHold&) = delete;
  ClipboardHold& operator=(const ClipboardHold&) = delete;
};

void TakeOnWorker(const std::shared_ptr<TakeState>& state, unsigned figure_format,
                  const std::vector<unsigned>& report_formats,
                  const std::filesystem::path& scratch) {
  const auto finish = [&state](ClipboardTakeOutcome outcome) {
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->outcome = outcome;
    state->answered = true;
    state->saved = true;
    state->finished = true;
    state->changed.notify_all();
  };
  try {
    const ClipboardHold hold;
    // The request that may wait on the owner. Once it is answered the
    // block is on the clipboard, and the save below takes it at once.
    const TClipboardHandle handle = Clipboard()->GetAsHandle(figure_format);
    {
      const std::lock_guard<std::mutex> lock(state->mutex);
      // A caller that has moved on may have ended its run: no file now.
      if (state->abandoned) return;
      state->answered = true;
      state->changed.notify_all();
    }
    if (handle != 0) SaveClipboardData(figure_format, scratch);
    {
      const std::lock_guard<std::mutex> lock(state->mutex);
      state->outcome =
          FileExists(scratch) ? ClipboardTakeOutcome::kSaved : ClipboardTakeOutcome::kNoData;
      state->saved = true;
      state->changed.notify_all();
    }
    std::vector<ClipboardDataInfo> sizes;
    for (unsigned format : report_formats) sizes.push_back(ClipboardDataSize(format));
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->sizes = std::move(sizes);
    state->finished = true;
    state->changed.notify_all();
  } catch (const EClipboardError&) {
    finish(ClipboardTakeOutcome::kBusy);
  } catch (const std::exception&) {
    // No memory: as a clipboard without the figure.
    finish(ClipboardTakeOutcome::kNoData);
  }
}

}  // namespace

ClipboardTake TakeClipboardFigure(unsigned figure_format,
                                  const std::vector<unsigned>& report_formats,
                                  const std::filesystem::path& scratch,
                                  std::chrono::milliseconds owner_time,
                                  std::chrono::milliseconds sizes_time) {
  auto state = std::make_shared<TakeState>();
  std::thread worker(TakeOnWorker, state, figure_format, report_formats, scratch);
  ClipboardTake take;
  std::unique_lock<std::mutex> lock(state->mutex);
  if (!state->changed.wait_for(lock, owner_time, [&state] { return state->answered; })) {
    state->abandoned = true;
    lock.unlock();
    worker.detach();
    take.outcome = ClipboardTakeOutcome::kOwnerSilent;
    take.request_left_running = true;
    return take;
  }
  // Copying the block into the file waits on nobody but the disk: however
  // large the figure, it is waited for.
  state->changed.wait(lock, [&state] { return state->saved; });
  const bool finished =
      state->changed.wait_for(lock, sizes_time, [&state] { return state->finished; });
  take.outcome = state->outcome;
  if (finished) {
    take.sizes = state->sizes;
    lock.unlock();
    worker.join();
  } else {
    // The figure is saved; only a size is still awaited.
    state->abandoned = true;
    lock.unlock();
    worker.detach();
    take.request_left_running = true;
  }
  return take;
}

bool AskOwnerToRender(unsigned format, std::chrono::milliseconds time) {
  struct AskState {
    std::mutex mutex;
    std::condition_variable changed;
    bool done = false;
    bool answered = false;
  };
  auto state = std::make_shared<AskState>();
  const auto deadline = std::chrono::steady_clock::now() + time;
  std::thread worker([state, format, deadline] {
    // The conversion that started this request may still hold the
    // clipboard for a moment.
    bool opened = false;
    while (!opened) {
      try {
        Clipboard()->Open();
        opened = true;
      } catch (const EClipboardError&) {
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }
    if (opened) {
      Clipboard()->GetAsHandle(format);
      Clipboard()->Close();
    }
    const std::lock_guard<std::mutex> lock(state->mutex);
    state->answered = opened;
    state->done = true;
    state->changed.notify_all();
  });
  std::unique_lock<std::mutex> lock(state->mutex);
  const bool done = state->changed.wait_until(lock, deadline, [&state] { return state->done; });
  const bool answered = state->answered;
  lock.unlock();
  if (done) {
    worker.join();
  } else {
    worker.detach();
  }
  return answered;
}
