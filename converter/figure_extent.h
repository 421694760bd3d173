// The extent box of a figure read from a Jw_cad archive: the reference point
// and characteristic points of every entity (curves by sample points).
#pragma once

#include "converter/jw_records.h"

// Computes the box and stores it in figure.extent. With block contents, the
// entities of every resolved block instance are added through the
// instance's transform.
void ComputeFigureExtent(JwFigure& figure, bool with_block_contents);
