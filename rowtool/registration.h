// Registration (run mode 3): the entities the user selected in Jw_cad become
// the selected figure, the figure list file sel.txt, with every position
// relative to the centre of the selection's extent.
#pragma once

#include <cstdint>
#include <filesystem>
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
// when another run keeps it too long nothing is replaced either.
bool RegistrationRun(const ExchangeData& data, PatternSettings& settings, const ToolPaths& paths);
