// Run mode 5 (K318_CB.BAT): the figure the user copied in Jw_cad becomes
// the JWS figure in one step, from any drawing, without a file.
//
// The converter writes the clipboard's figure beside jws.txt; only a figure
// with a size replaces jws.txt, and every pattern of the JWS figure takes
// that size. The settings then name the clipboard as the JWS figure's
// source (kClipboardSource in place of a path), and Jw_cad shows a notice
// with the size. Nothing is drawn. Every failure keeps jws.txt and the
// settings as they were and answers with the reason.
#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "exchange/jww_gaibu.h"
#include "rowtool/figure/source_texts.h"
#include "rowtool/patterns.h"
#include "rowtool/tool_paths.h"

// What the settings file and the dialog's path box hold for a JWS figure
// taken from the clipboard (source_texts.h).
using source_texts::kClipboardSource;

// How long k318 waits for m4k on the clipboard. m4k itself gives up on a
// clipboard owner that does not answer within seconds (Jw_cad cannot answer
// while it waits for the batch); this bounds the rest, so that Jw_cad is
// never held up for ever. A conversion still running then is ended.
inline constexpr unsigned kClipboardConverterTimeLimitMs = 30000;

struct ClipboardConverterRun {
  bool started = false;
  bool timed_out = false;  // ended after kClipboardConverterTimeLimitMs
  int exit_code = 0;
};

// Runs the converter on the clipboard into `output` and waits for it.
using ClipboardConverterRunner =
    std::function<ClipboardConverterRun(const std::filesystem::path& output)>;

// The run; true when the figure was taken.
bool ClipboardFigureRun(const ExchangeData& data, PatternSettings& settings, const ToolPaths& paths,
                        const ClipboardConverterRunner& run_converter);

// In the settings dialog, for a JWS figure whose source is the clipboard:
// there is no file to convert again, so the pending figure is a copy of
// jws.txt as it is (none when there is no jws.txt).
void CopyJwsFigureToPending(const ToolPaths& paths);
