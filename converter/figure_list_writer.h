// Writes a figure read from a Jw_cad archive as a figure list file: extent
// (without block contents), scales, the top-level entities in archive order,
// then every block definition with its entities. Positions are relative to
// the figure's reference point.
#pragma once

#include <filesystem>
#include <string>

#include "converter/jw_records.h"

// The whole file as bytes. Computes and stores the figure's extent first.
std::string FigureListBytes(JwFigure& figure);

// Writes FigureListBytes to path. A write that fails leaves no file there;
// nothing is reported (the caller learns of success from the file alone).
void WriteFigureListFile(JwFigure& figure, const std::filesystem::path& path);

class TJwsData;
class TJcfData;

// The two variants the form calls, one per source class.
void WriteFigureList(TJwsData& source, const std::filesystem::path& path);
void WriteFigureList(TJcfData& source, const std::filesystem::path& path);
