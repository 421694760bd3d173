// The run mode of k318, from its first command-line argument.
#pragma once

#include <string_view>

inline constexpr int kRunModeDialog = 0;     // settings dialog
inline constexpr int kRunModeTwoPoints = 1;  // row between picked points 1 and 2
inline constexpr int kRunModePolyline = 2;   // row along picked points 1, 2, 3, ...
inline constexpr int kRunModeRegister = 3;   // register the selection as sel.txt
inline constexpr int kRunModePath = 4;       // row along the selected lines and arcs
inline constexpr int kRunModeClipboard = 5;  // the copied figure becomes the JWS figure

// "1" to "5" exactly (case and blanks count); anything else, or no
// argument at all, opens the dialog.
int RunModeFromArgument(std::string_view first_argument);

// "repeat" exactly as the second argument: a drawing run ends its reply with
// "hr", so that Jw_cad asks for the next points at once and row after row is
// drawn without choosing the command again (K318_1R.BAT, K318_2R.BAT).
bool RepeatFromArgument(std::string_view second_argument);

// "preview" exactly as the second argument: the row of run mode 1, 2 or 4
// is shown in k318's window before it is drawn (K318_1P.BAT, K318_2P.BAT,
// K318_4P.BAT). Without a screen the run draws as without it.
bool PreviewFromArgument(std::string_view second_argument);

// The run modes whose row a preview shows: 1, 2 and 4.
bool IsPreviewableRunMode(int mode);
