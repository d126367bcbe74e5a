#pragma once
// Fixture of the effect read-back tests: the read-back fixture with
// "Effect.fx" in the game folder for compiles on demand, cameras looking
// along +x, and a pixel's colour channels.

#include "ReadBackTestSupport.h"

namespace ReadBackTest {

// A camera at position looking along +x (up +y, right +z): 90 degrees across,
// or orthographic 20 units across.
inline NiPointer<NiCamera> ForwardCamera(const NiPoint3& position = NiPoint3(0, 0, 0), bool ortho = false) {
  NiPointer<NiCamera> camera = new NiCamera;
  camera->SetViewFrustum(ortho ? NiFrustum(-10.0f, 10.0f, 10.0f, -10.0f, 1.0f, 100.0f, true)
                               : NiFrustum(-1.0f, 1.0f, 1.0f, -1.0f, 1.0f, 2000.0f, false));
  camera->SetTranslate(position);
  camera->Update(0.0f);
  return camera;
}

// A channel of a read-back pixel (0xAARRGGBB): shift 16 red, 8 green, 0 blue.
inline int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

class EffectReadBackFixture : public ReadBackFixture {
 protected:
  void SetUp() override {
    ReadBackFixture::SetUp();
    if (m_device == nullptr) return;
    std::ifstream source(TARNWICK_SOURCE_DIR "/QXShader/Shaders/Effect/Effect.fx", std::ios::binary);
    std::ofstream(m_folder.GetPath() / "data" / "shaders" / "Effect.fx", std::ios::binary) << source.rdbuf();
  }
};

}  // namespace ReadBackTest
