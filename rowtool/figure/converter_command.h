// How k318 starts the converter m4k on a JWS file.
//
// On Windows the converter gets one command line: the quoted converter path,
// "/1", the quoted output file, the quoted JWS file and "/q". Elsewhere it
// gets an argument vector, so that no character of a path can change which
// program runs or which arguments it sees.
//
// "/q" keeps m4k from showing why a conversion failed in a message box: k318
// waits for m4k (on a JWS file without a time-out), often minimised while
// Jw_cad waits for it, and a box nobody sees would hold both up. A missing
// output file is what k318 reads as failure (it deletes the output before
// it starts m4k, which never deletes one); on the clipboard m4k's exit
// status also tells an owner that did not answer (clipboard_figure.h).
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/converter_command_line.h"
#include "rowtool/tool_paths.h"

// `"<folder>m4k.exe" /1 "<folder><output>" "<jws file>" /q`; tool_folder is the
// Shift-JIS ToolFolder ending with a path separator, output the name of the
// figure list file in it.
std::string ConverterCommandLine(std::string_view tool_folder, std::string_view jws_file,
                                 std::string_view output_name = "jws.txt");

// Program path, "/1", output file (paths.jws_figure), JWS file, "/q": the
// argument vector, Shift-JIS.
std::vector<std::string> ConverterArguments(const ToolPaths& paths, std::string_view jws_file);

// The same with the converter, jws.txt and the JWS file as paths in the
// platform's own form: the tool folder's name may hold characters that
// Shift-JIS cannot.
std::vector<std::filesystem::path> ConverterArgumentPaths(const ToolPaths& paths,
                                                          std::string_view jws_file);

// The converter on the clipboard: program path, "/2", the output file, "/q".
std::vector<std::filesystem::path> ClipboardConverterArgumentPaths(
    const ToolPaths& paths, const std::filesystem::path& output);

// First steps of a converter run: deletes an old paths.jws_figure, then
// tells whether there is a JWS file to convert (jws_file names an existing
// file).
bool PrepareConverterRun(const ToolPaths& paths, std::string_view jws_file);

// True when jws_file names a file that is not there (moved, renamed, or on a
// drive that is gone since it was chosen); false for an empty name.
bool JwsFileMissing(std::string_view jws_file);

// OK in the settings dialog after a conversion: the pending figure becomes
// jws.txt, or, when the conversion gave none, jws.txt is deleted as a
// conversion into it would have done. False when jws.txt could not be
// replaced or deleted.
bool CommitPendingJwsFigure(const ToolPaths& paths);
// Cancel: the pending figure is deleted and jws.txt stays as it was.
void DiscardPendingJwsFigure(const ToolPaths& paths);

// ToolFolder as Shift-JIS text ending with a path separator.
std::string ToolFolderText(const ToolPaths& paths);
