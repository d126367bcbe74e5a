#pragma once
// Reads the PNG images of BITMAP resources: 8 bits per sample, grey, grey
// with alpha, RGB, RGBA or palette (with its transparency), not interlaced.

#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // BGRA (alpha in the top byte), top-down rows
};

// Decodes a PNG file held in memory. False with the reason in 'error'.
[[nodiscard]] bool DecodePng(const std::vector<uint8_t>& file, PngImage* image, std::string* error);
