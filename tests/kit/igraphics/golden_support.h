#pragma once

// Comparing drawn pictures with committed golden PNGs, and contact sheets.

#include <cstdint>
#include <string>
#include <vector>

#include "kit/igraphics/igraphics.h"

namespace kit_test {

// A pixel passes when no channel differs by more than this (rounding in a
// different cairo or FreeType build); an edge that moved by one pixel
// differs by far more.
inline constexpr int kGoldenTolerance = 16;

struct Image {
  int w = 0, h = 0;
  std::vector<std::uint32_t> px;  // premultiplied ARGB
};

// The graphics object's pixels.
Image Capture(const iplug::igraphics::IGraphics& g);
// An empty image when the file is missing or unreadable.
Image ReadPNG(const std::string& path);
// Pixels that differ by more than the tolerance in any channel; -1 when
// the sizes differ.
long CountBadPixels(const Image& a, const Image& b);

// One contact-sheet entry: a title and the 1x and 2x golden files.
struct SheetEntry {
  std::string title;
  std::string file1x;
  std::string file2x;
};
// Lays the entries out left to right on a grey page pageW points wide,
// starting a new row when one is full (each entry: its title above the 1x
// picture and the 2x one to its right), titles in `fontFile`; writes the
// page to out.
bool WriteContactSheet(const std::vector<SheetEntry>& entries, int pageW, const std::string& fontFile,
                       const std::string& out);

}  // namespace kit_test
