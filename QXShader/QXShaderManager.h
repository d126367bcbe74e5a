#pragma once
// QXShaderManager: the shader manager's process-wide state that the rest of
// the program sets: which lighting passes are drawn and the shadow filter.
// Set at start-up, read by the renderer. UI thread.

#include <cstdint>

class QXShaderManager {
 public:
  // Bits of the render-pass mask: the lighting passes drawn.
  static constexpr uint32_t kPassAmbient = 0x1;
  static constexpr uint32_t kPassDiffuse = 0x2;
  static constexpr uint32_t kPassTexture = 0x4;
  static constexpr uint32_t kPassSpecular = 0x8;
  static constexpr uint32_t kPassShadows = 0x10;

  static uint32_t GetRenderPassMask();
  static void SetRenderPassMask(uint32_t mask);

  // The shadow filter ("iShadowFilter:Display").
  static int32_t GetShadowFilter();
  static void SetShadowFilter(int32_t filter);
};
