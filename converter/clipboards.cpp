#include "converter/clipboards.h"

#include <exception>

#include "common/file_io.h"
#include "converter/chunked_copy.h"

int ClipboardFormatCount() {
  return Clipboard()->FormatCount();
}

unsigned RegisterFormat(const std::string& name) {
  try {
    return Clipboard()->RegisterFormat(name);
  } catch (const std::exception&) {
    // Only running out of memory can end up here. The caller takes 0 as a
    // format that is not there and converts nothing, which is the answer
    // it gives for any clipboard without Jw_cad's formats.
    return 0;
  }
}

ClipboardDataInfo ClipboardDataSize(unsigned format) {
  ClipboardDataInfo info;
  Clipboard()->Open();
  try {
    info.handle = Clipboard()->GetAsHandle(format);
    if (info.handle != 0) info.size = ClipboardBlockSize(info.handle);
  } catch (const std::exception&) {
    // The Close below must run whatever happens, or the clipboard would stay
    // open and held from every other program. The open above succeeded and
    // this request only nests in it, so nothing but a lack of memory lands
    // here; what was found so far stands (no block reads as none).
  }
  Clipboard()->Close();
  return info;
}

void SaveClipboardData(unsigned format, const std::filesystem::path& path) {
  const TClipboardHandle handle = Clipboard()->GetAsHandle(format);
  if (handle == 0) {
    DeleteFileAt(path);
    return;
  }
  const std::size_t size = ClipboardBlockSize(handle);
  const unsigned char* block = LockClipboardBlock(handle);
  if (block == nullptr) {
    DeleteFileAt(path);
    return;
  }
  // Written beside the path and renamed over it, like every other file the
  // programs write; a failed write leaves no file at the path (not even
  // the old one), so a stale scratch file is never read as this block.
  StreamedFile file;
  bool ok = file.Open(path);
  ok = ok &&
       CopyInChunks(block, size, [&file](std::string_view chunk) { return file.Append(chunk); });
  ok = ok && file.Commit();
  if (!ok) DeleteFileAt(path);
  UnlockClipboardBlock(handle);
}
