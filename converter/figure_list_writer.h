// Writes a figure read from a Jw_cad archive as a figure list file: extent
// (without block contents), scales, the top-level entities in archive order,
// then every block definition with its entities. Positions are relative to
// the figure's reference point.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "converter/jw_records.h"

// Takes the next piece of the file; false stops the writing.
using FigureListSink = std::function<bool(std::string_view)>;

// Hands the whole file to `sink`, in pieces in file order. Computes and
// stores the figure's extent first. False when the sink refused a piece.
bool EmitFigureList(JwFigure& figure, const FigureListSink& sink);

// The whole file as bytes.
std::string FigureListBytes(JwFigure& figure);

// Writes the file to path piece by piece through a temporary file beside it,
// renamed over path only when the whole file is written: a write that fails
// leaves what stood at path as it was (a figure the user registered is never
// lost to a failed conversion) and no temporary file. True when written.
bool WriteFigureListFile(JwFigure& figure, const std::filesystem::path& path);

class TJwsData;
class TJcfData;

// The two variants the form calls, one per source class.
bool WriteFigureList(TJwsData& source, const std::filesystem::path& path);
bool WriteFigureList(TJcfData& source, const std::filesystem::path& path);
