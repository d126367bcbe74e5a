#pragma once
// Helpers of the heightmap editor's tests: a colour scheme whose height lock
// is changed for a scope, a pixel of the editor's colour picture, and a
// blank editor of one height.

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Mondrel/HeightMapEditor/HeightColorScheme.h"
#include "Mondrel/HeightMapEditor/HeightmapEditor.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Window.h"
#include "QXSystem/TemporaryWorkingFolder.h"

// The editor's colour scheme with the lowest threshold changed for the
// scope (0 = every height editable); the scheme is put back afterwards.
struct LockThreshold {
  explicit LockThreshold(int32_t lowest) {
    HeightColorScheme& scheme = HeightColorScheme::Get();
    for (int i = 0; i < HeightColorScheme::kStopCount; ++i) saved[i] = {scheme.GetThreshold(i), scheme.GetColour(i)};
    auto stops = saved;
    stops[0].threshold = lowest;
    stops[HeightColorScheme::kStopCount - 1].threshold = 65535;
    scheme.SetStops(stops);
  }
  ~LockThreshold() { HeightColorScheme::Get().SetStops(saved); }
  LockThreshold(const LockThreshold&) = delete;
  LockThreshold& operator=(const LockThreshold&) = delete;
  std::array<HeightColorScheme::Stop, HeightColorScheme::kStopCount> saved{};
};

// The editor picture's pixel of a sample as bytes B, G, R, A (zeros when it cannot be locked).
inline std::array<uint8_t, 4> ReadPicturePixel(HeightmapEditor& editor, int32_t column, int32_t row) {
  std::array<uint8_t, 4> bytes{};
  D3DLOCKED_RECT locked{};
  if (FAILED(editor.GetPicture()->LockRect(0, &locked, nullptr, 0))) return bytes;
  std::memcpy(bytes.data(), static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch + size_t(column) * 4, 4);
  editor.GetPicture()->UnlockRect(0);
  return bytes;
}

// A blank editor window at tile (1, 1) (no worldspace) on a view window of
// its own, every sample at one height, with the lowest lock threshold for the scope.
struct FlatHeightField {
  explicit FlatHeightField(uint16_t height, int32_t lowest = 0) : lock(lowest) {
    view = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 256, 256, nullptr, nullptr, nullptr, nullptr);
    editor = std::make_unique<HeightmapEditor>(nullptr, view, 1, 1, "NoSuchWorld");
    Fill(height);
  }
  ~FlatHeightField() {
    editor.reset();
    if (IsWindow(view)) DestroyWindow(view);
  }
  FlatHeightField(const FlatHeightField&) = delete;
  FlatHeightField& operator=(const FlatHeightField&) = delete;
  void Fill(uint16_t height) {
    for (size_t i = 0; i < size_t(HeightmapEditor::kSize) * HeightmapEditor::kSize; ++i) editor->GetHeights()[i] = height;
  }
  uint16_t& At(int32_t column, int32_t row) {
    return editor->GetHeights()[size_t(row) * HeightmapEditor::kSize + size_t(column)];
  }
  // The picture's pixel as bytes B, G, R, A.
  std::array<uint8_t, 4> Pixel(int32_t column, int32_t row) { return ReadPicturePixel(*editor, column, row); }

  TemporaryWorkingFolder folder;
  LockThreshold lock;
  HWND view = nullptr;
  std::unique_ptr<HeightmapEditor> editor;
};
