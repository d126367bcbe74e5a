// Bitmap resource 320: the program's picture on the splash and in the About
// window, drawn at start-up (600 x 354 pixels: the splash's 400 x 218 dialog units).

#include "Platform/Win32/Win32.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kWidth = 600;
constexpr int kHeight = 354;

const bool kRegistered = [] {
  // A dark slate field that lightens toward the bottom (BGRA, top-down).
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    const uint32_t shade = 40u + static_cast<uint32_t>(y) * 80u / kHeight;
    const uint32_t pixel = 0xFF000000u | (shade << 16) | ((shade + 10u) << 8) | (shade + 25u);
    for (int x = 0; x < kWidth; ++x) pixels[static_cast<size_t>(y) * kWidth + x] = pixel;
  }
  return Win32RegisterBitmap(MAKEINTRESOURCEA(320), kWidth, kHeight, pixels.data()) != FALSE;
}();

}  // namespace
