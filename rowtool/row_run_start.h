// The start that the drawing runs share (run modes 1 and 2, DrawRun; run
// mode 4, PathRun): read the settings, reset the writer, check the run's own
// input (picked points, a selected path), take the current pattern and load
// its figure, once, before anything is laid out. Every reason not to draw is
// answered here, in this order, through the reply lines of run_reply.h.
#pragma once

#include <functional>
#include <optional>
#include <string_view>

#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"
#include "rowtool/stamping.h"
#include "rowtool/tool_paths.h"

// What a drawing run draws with: the pattern, and the stamping of its figure
// (the figure loaded, the attribute rule set by BeginRowDrawing).
struct RowRun {
  Pattern pattern;
  StampRun stamp;
};

// Writes the error reply of a run that draws nothing; false, for the run's
// result.
bool RefuseRun(const ToolPaths& paths, std::string_view reason);

// Holds the lock of the tool's files shared (LockToolFiles) while it reads
// them, and refuses the run when a registration keeps it too long. Loads
// the settings (the settings file missing or unreadable is an error:
// the default pattern's 10 x 10 is no figure's size), resets the writer with
// the drawing's current attributes as the writing attributes, then runs
// check_input, which gives the error text when the run's own input holds
// nothing to draw along (empty when it does), then takes the current pattern
// (NothingToDrawReason: no figure file, no width) and loads its figure (a
// figure file that is there but cannot be read is refused as well). On
// any of these errors the reply is written and nothing is returned.
std::optional<RowRun> StartRowRun(ExchangeData& data, PatternSettings& settings, RunState& run,
                                  const ToolPaths& paths,
                                  const std::function<std::string_view()>& check_input);

// The first lines of the drawing: "bz" when Jw_cad gave it, then the writing
// attributes; the check boxes become the run's rule for the attributes of
// the stamped entities.
void BeginRowDrawing(ExchangeData& data, const PatternSettings& settings, RunState& run,
                     RowRun& row);
