// Drawing a figure list file (sel.txt, jws.txt or m4k's output) into a
// preview scene, in the figure's own coordinates: its reference point is the
// origin.
#pragma once

#include <string>
#include <string_view>

#include "tools/preview/scene.h"

// True when bytes start like a figure list file: an extent line of four
// comma-separated fields, a scale line and a count line "N,n". An exchange
// file never does (its lines are separated by blanks).
bool LooksLikeFigureList(std::string_view bytes);

// Adds the top-level records (block references are counted, not drawn), the
// extent box as a guide and the reference point as mark 0. Records that are
// cut short end the reading, as they end k318's; false then, with a note of
// where in `problem`.
bool AddFigureList(Scene& scene, std::string_view bytes, std::string& problem);
