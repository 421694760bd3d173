// Module clipboards: counts, registers, measures and saves clipboard formats
// through the form library's clipboard object (which counts nested opens).
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

#include "forms/forms.h"

int ClipboardFormatCount();

// The number of a named format, registered when new; 0 on any error.
unsigned RegisterFormat(const std::string& name);

struct ClipboardDataInfo {
  TClipboardHandle handle = 0;  // only whether there is one matters
  std::size_t size = 0;
};

// Opens the clipboard around the request; EClipboardError when it cannot be
// opened (another program holds it) goes to the caller.
ClipboardDataInfo ClipboardDataSize(unsigned format);

// Writes the format's whole block into the file at path, through a 2048-byte
// buffer, as a StreamedFile (a temporary beside path renamed over it, so a
// link at path is replaced, never followed). Without a block, or when the
// file cannot be written, no file is left at path. The caller holds the
// clipboard open around the call.
void SaveClipboardData(unsigned format, const std::filesystem::path& path);
