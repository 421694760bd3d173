// Drawing the contents of a JWC_TEMP.TXT (as Jw_cad wrote it, or as k318
// wrote it back) into a preview scene.
#pragma once

#include "exchange/jww_gaibu.h"
#include "tools/preview/scene.h"

// Adds every stored entity of data in file order, and a numbered mark for
// every picked point ("hp" slots 1..99).
void AddExchangeData(Scene& scene, const ExchangeData& data);
