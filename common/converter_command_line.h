// The command line of the converter m4k, declared once for both sides of it:
// k318, which starts m4k, and m4k, which reads what it was given.
//
//   m4k.exe /1 <output> <JWS file> [/q]   converts a JWS figure file
//   m4k.exe /2 <output> [/q]              converts Jw_cad's clipboard figure
//   m4k.exe /r                            the request that outlives a run
//                                         whose clipboard owner did not answer
//
// m4k's texts (its usage message and its refusals) name the same switches
// and extensions; a test holds them together.
#pragma once

#include <array>
#include <string_view>

namespace m4k_command {

inline constexpr std::string_view kProgramFile = "m4k.exe";

// The first argument: what to convert.
inline constexpr std::string_view kJwsFileMode = "/1";
inline constexpr std::string_view kClipboardMode = "/2";
// The last argument that keeps m4k's message box away: k318 passes it, as it
// reports a missing figure itself.
inline constexpr std::string_view kQuietSwitch = "/q";
// The only argument of the request that outlives a run whose clipboard
// owner did not give its data in time; m4k starts it itself.
inline constexpr std::string_view kRenderRequestSwitch = "/r";

// The extensions an output file may have (compared in lower case), so that a
// slip of the arguments cannot overwrite a figure or a program.
inline constexpr std::array<std::string_view, 4> kOutputExtensions = {".txt", ".dat", ".tmp",
                                                                      ".out"};

// Exit status of a run whose clipboard owner did not give the data in time;
// k318 answers it with its own advice.
inline constexpr int kExitOwnerSilent = 2;

}  // namespace m4k_command
