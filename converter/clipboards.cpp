#include "converter/clipboards.h"

#include <fstream>

#include "common/file_io.h"
#include "converter/chunked_copy.h"

int ClipboardFormatCount() {
  return Clipboard()->FormatCount();
}

unsigned RegisterFormat(const std::string& name) {
  try {
    return Clipboard()->RegisterFormat(name);
  } catch (...) {
    return 0;
  }
}

ClipboardDataInfo ClipboardDataSize(unsigned format) {
  ClipboardDataInfo info;
  Clipboard()->Open();
  try {
    info.handle = Clipboard()->GetAsHandle(format);
    if (info.handle != 0) info.size = ClipboardBlockSize(info.handle);
  } catch (...) {
    // What was found so far stands.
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
  bool ok = false;
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file) {
      ok = CopyInChunks(block, size, [&](std::string_view chunk) {
        file.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        return static_cast<bool>(file);
      });
      file.close();
      ok = ok && !file.fail();
    }
  }
  if (!ok) DeleteFileAt(path);
  UnlockClipboardBlock(handle);
}
