// Small helpers shared by the registration, placement and stamping tests.
#pragma once

#include <atomic>
#include <filesystem>
#include <initializer_list>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

#include "common/file_io.h"
#include "exchange/jww_gaibu.h"
#include "rowtool/patterns.h"

// Lines joined with CR LF, each line ended by it, as every file of the tools.
inline std::string CrLf(std::initializer_list<std::string_view> lines) {
  std::string out;
  for (std::string_view line : lines) {
    out.append(line);
    out.append("\r\n");
  }
  return out;
}

// A pattern of the selected figure: width, height, layout, spacing and
// reference point.
inline Pattern MakePattern(double w, double h, int layout, double d, int reference) {
  Pattern p;
  p.figure_kind = kFigureSelected;
  p.width = w;
  p.height = h;
  p.layout = layout;
  p.spacing = d;
  p.reference = reference;
  return p;
}

// Exchange data as the reader leaves it after reading these lines.
inline ExchangeData ExchangeFrom(std::initializer_list<std::string_view> lines) {
  ExchangeData data;
  ResetExchange(data);
  for (std::string_view line : lines) ParseExchangeLine(data, line);
  return data;
}

// A fresh folder under the system's temporary folder, removed at the end.
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string_view name) {
    static std::atomic<int> counter{0};
    // The same test binary may run in several build folders at once.
    static const unsigned run = std::random_device{}();
    path_ = std::filesystem::temp_directory_path() /
            ("k318_draw_" + std::string(name) + "_" + std::to_string(run) + "_" +
             std::to_string(counter++));
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  void Write(std::string_view name, std::string_view bytes) const {
    WriteWholeFile(path_ / name, bytes, OnWriteFailure::kDeleteTarget);
  }
  std::string Read(std::string_view name) const {
    std::string bytes;
    ReadWholeFile(path_ / name, bytes);
    return bytes;
  }

 private:
  std::filesystem::path path_;
};
