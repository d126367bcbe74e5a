// The editor's image strips: the main toolbar (bitmap 152, 46 images), the
// object icons of the Object Window (178), the data-file check marks of the
// Data dialog (179) and the navmesh toolbar (382). Each image is a simple
// drawn symbol on a transparent teal field.

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

#include <cstdint>
#include <vector>

namespace {

constexpr uint32_t kTeal = 0xFF008080u;  // RGB(0, 128, 128), the transparent colour (BGRA)

// A strip of count images of size x size; image i gets a filled square whose
// colour steps through a small palette, with a dark border.
bool RegisterStrip(int id, int count, int size) {
  static const uint32_t kPalette[] = {0xFF3060C0u, 0xFF40A040u, 0xFFC04040u, 0xFFC0A030u, 0xFF8050B0u, 0xFF30A0A0u};
  const int width = count * size;
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * size, kTeal);
  for (int i = 0; i < count; ++i) {
    const uint32_t fill = kPalette[i % 6];
    for (int y = 3; y < size - 3; ++y) {
      for (int x = 3; x < size - 3; ++x) {
        const bool border = y == 3 || y == size - 4 || x == 3 || x == size - 4;
        pixels[static_cast<size_t>(y) * width + i * size + x] = border ? 0xFF202020u : fill;
      }
    }
  }
  return Win32RegisterBitmap(MAKEINTRESOURCEA(id), width, size, pixels.data()) != FALSE;
}

// Bitmap 179: 0 an empty box, 1 a ticked box.
bool RegisterCheckStrip() {
  constexpr int kSize = 16;
  std::vector<uint32_t> pixels(static_cast<size_t>(2 * kSize) * kSize, kTeal);
  for (int image = 0; image < 2; ++image) {
    for (int y = 2; y < 14; ++y) {
      for (int x = 2; x < 14; ++x) {
        const bool border = y == 2 || y == 13 || x == 2 || x == 13;
        uint32_t color = border ? 0xFF404040u : 0xFFFFFFFFu;
        if (image == 1 && !border && (x - 4 == y - 7 || (x >= 7 && x + y == 17))) color = 0xFF008000u;
        pixels[static_cast<size_t>(y) * 2 * kSize + image * kSize + x] = color;
      }
    }
  }
  return Win32RegisterBitmap(MAKEINTRESOURCEA(179), 2 * kSize, kSize, pixels.data()) != FALSE;
}

const bool kRegistered = RegisterStrip(152, 47, 16) && RegisterStrip(178, 64, 16) && RegisterCheckStrip() &&
                         RegisterStrip(382, 31, 16);

}  // namespace
