// Registration (run mode 3): the entities the user selected in Jw_cad become
// the selected figure, the figure list file sel.txt, with every position
// relative to the centre of the selection's extent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "common/figure_record_layout.h"
#include "common/geometry.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "rowtool/tool_paths.h"

// Extent of the points taken so far; (0, 0, 0, 0) until the first point.
struct SelectionExtent {
  bool started = false;
  ExtentBox box;
};

// The first point sets the box; every further point widens it. No limit
// applies: the selection's coordinates are Jw_cad's own.
void GrowExtent(SelectionExtent& extent, double x, double y);

// How one reading of a selection went.
enum class SelectionReading {
  kWhole,    // read whole
  kNotRead,  // not read whole (no file, a read error)
  kChanged,  // read whole, but other bytes than an earlier reading
};

// The selection, handed to a consumer in parts in file order: each call sees
// the entity tables of one part, the last call the drawing values at the
// file's end. Every call of a replay hands over the same selection, or
// says that it could not (kNotRead, kChanged).
using SelectionReplay = std::function<SelectionReading(const ExchangeBatchConsumer&)>;

// Entities held at a time when a selection is read from its file.
inline constexpr std::size_t kSelectionBatchEntities = 4096;

// The selection held whole by data, in one part; data must outlive it.
SelectionReplay SelectionInMemory(const ExchangeData& data);
// The selection of an exchange file, read anew from its start on every
// replay, kSelectionBatchEntities at a time: a selection of any size takes
// no more memory than that. The file is opened at the first replay and
// kept open by the replay and its copies: every reading reads that one
// file, even when another is renamed over its name meanwhile, and a reading
// that takes in other bytes than the first (the file was written to in
// between) is kChanged.
SelectionReplay SelectionOfExchangeFile(const std::filesystem::path& path);

// The bytes of the figure list file of the selection held by data.
std::string SelectionFigureText(const ExchangeData& data);

// Writes the selection as a figure list file at path. On failure no file is
// left there and false is returned.
bool RegisterSelection(const ExchangeData& data, const std::filesystem::path& path);

// True when the selection holds nothing that a figure list file can keep
// (nothing at all, or only block references).
bool SelectionIsEmpty(const ExchangeData& data);

// The job of run mode 3: loads the settings, writes sel.txt, measures it,
// gives every pattern of the selected figure its size and saves the
// settings, then answers Jw_cad with a notice of the size in JWC_TEMP.TXT.
// An empty selection, settings that cannot be read, and a sel.txt or
// settings file that cannot be written keep the previous sel.txt and
// settings as they were and answer with an error; false is returned. The
// whole run holds the lock of the tool's files exclusive (LockToolFiles);
// when another run keeps it too long, or it cannot be taken at all, nothing
// is replaced either. The selection is read twice: once for its extent, once
// to write it; when the second reading differs from the first, nothing is
// replaced and the answer says so. The selection is let go of before the
// answer is written (an exchange file still open could not be replaced on
// Windows), so pass it as a temporary to close its file.
bool RegistrationRun(SelectionReplay selection, PatternSettings& settings, const ToolPaths& paths);
// The same for a selection held whole in memory.
bool RegistrationRun(const ExchangeData& data, PatternSettings& settings, const ToolPaths& paths);
