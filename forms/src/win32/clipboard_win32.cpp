// The system clipboard through the Win32 API. The hidden application window
// owns what this program puts there.
#include <windows.h>

#include <cstring>

#include "common/sjis.h"
#include "forms/src/backend.h"
#include "forms/src/win32/native_win32.h"

namespace forms_detail {

// Passes clipboard calls straight to Win32 and carries data in global memory blocks. Opening names
// the application window, so an emptying that follows makes that window the owner; emptying,
// reading and setting data all need the clipboard open. Opening, allocating, locking and setting
// raise EClipboardError on failure, while a failed read returns a zero handle, which the three
// block helpers at the end accept.
void Backend::OpenClipboard() {
  if (!::OpenClipboard(ApplicationWindow())) throw EClipboardError("Cannot open clipboard");
}

void Backend::CloseClipboard() {
  ::CloseClipboard();
}

void Backend::EmptyClipboard() {
  ::EmptyClipboard();
}

int Backend::CountClipboardFormats() {
  return ::CountClipboardFormats();
}

unsigned Backend::RegisterFormatName(const std::string& name) {
  if (name.empty()) return 0;
  return ::RegisterClipboardFormatW(SjisToWide(name).c_str());
}

bool Backend::IsClipboardFormatAvailable(unsigned format) {
  return ::IsClipboardFormatAvailable(format) != 0;
}

TClipboardHandle Backend::GetClipboardData(unsigned format) {
  return reinterpret_cast<TClipboardHandle>(::GetClipboardData(format));
}

void Backend::SetClipboardData(unsigned format, const std::string& bytes) {
  // SetClipboardData takes only movable blocks.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size());
  if (block == nullptr) throw EClipboardError("Out of memory for clipboard data");
  // A movable block of zero bytes has no memory to lock, so empty data skips the copy.
  if (!bytes.empty()) {
    void* target = GlobalLock(block);
    if (target == nullptr) {
      GlobalFree(block);
      throw EClipboardError("Cannot lock clipboard data");
    }
    std::memcpy(target, bytes.data(), bytes.size());
    GlobalUnlock(block);
  }
  // On success the system owns the block and it must not be freed here; on failure it is still
  // ours.
  if (::SetClipboardData(format, block) == nullptr) {
    GlobalFree(block);
    throw EClipboardError("Cannot set clipboard data");
  }
}

}  // namespace forms_detail

// The size can exceed the bytes requested, since the allocator may round up.
std::size_t ClipboardBlockSize(TClipboardHandle handle) {
  return handle == 0 ? 0 : GlobalSize(reinterpret_cast<HGLOBAL>(handle));
}

const unsigned char* LockClipboardBlock(TClipboardHandle handle) {
  if (handle == 0) return nullptr;
  return static_cast<const unsigned char*>(GlobalLock(reinterpret_cast<HGLOBAL>(handle)));
}

void UnlockClipboardBlock(TClipboardHandle handle) {
  if (handle != 0) GlobalUnlock(reinterpret_cast<HGLOBAL>(handle));
}
