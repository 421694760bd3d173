// Jw_cad's pen colours as they show on a white sheet, for every picture the
// programs draw of a drawing (the settings window's row picture and the
// preview renderer), so that both show a pen in the same colour.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PenRgb {
  std::uint8_t r = 0, g = 0, b = 0;
};

// Pens 1 to 9 (9 is the auxiliary colour); entry 0 stands for every number
// that is no pen.
inline constexpr std::array<PenRgb, 10> kPenColours = {{
    {0, 0, 0},        // 0: not a pen colour
    {0, 160, 200},    // 1 light blue
    {0, 0, 0},        // 2 black
    {0, 150, 0},      // 3 green
    {200, 160, 0},    // 4 yellow
    {210, 0, 210},    // 5 magenta
    {0, 0, 230},      // 6 blue
    {0, 110, 110},    // 7 dark cyan
    {230, 0, 0},      // 8 red
    {150, 150, 150},  // 9 auxiliary
}};

constexpr PenRgb PenColourRgb(std::int64_t pen) {
  if (pen < 1 || pen > 9) return kPenColours[0];
  return kPenColours[static_cast<std::size_t>(pen)];
}

// The colour of an extended colour value (the number after "lc10", a solid's
// colour field): red + green * 256 + blue * 65536; black for a value outside
// 0 to 0xFFFFFF.
constexpr PenRgb ExtendedColourRgb(std::int64_t value) {
  if (value < 0 || value > 0xFFFFFF) return PenRgb{};
  return PenRgb{static_cast<std::uint8_t>(value & 0xFF),
                static_cast<std::uint8_t>((value >> 8) & 0xFF),
                static_cast<std::uint8_t>((value >> 16) & 0xFF)};
}
