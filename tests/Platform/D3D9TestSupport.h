#pragma once
// Devices and texel patterns shared by the Direct3D 9 layer's tests.

#include "Platform/D3D9/D3D9.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Makes a device on a new entry object; the notice of a device without GL
// (expected for NULLREF devices) is kept out of the test output.
inline void D3D9IgnoreMessage(const char*) {}
inline void CreateTestDevice(D3DDEVTYPE type, IDirect3D9** direct3D, IDirect3DDevice9** device) {
  *direct3D = Direct3DCreate9(D3D_SDK_VERSION);
  ASSERT_NE(*direct3D, nullptr);
  D3DPRESENT_PARAMETERS parameters{};
  D3D9SetMessageCallback(D3D9IgnoreMessage);
  const HRESULT hr =
      (*direct3D)->CreateDevice(D3DADAPTER_DEFAULT, type, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, device);
  D3D9SetMessageCallback(nullptr);
  ASSERT_EQ(hr, D3D_OK);
}

// An entry object and a device of the given type, released afterwards.
class D3D9DeviceFixture : public ::testing::Test {
 protected:
  void CreateDevice(D3DDEVTYPE type) { CreateTestDevice(type, &m_direct3D, &m_device); }
  void TearDown() override {
    if (m_device != nullptr) {
      EXPECT_EQ(m_device->Release(), 0u);
    }
    if (m_direct3D != nullptr) {
      EXPECT_EQ(m_direct3D->Release(), 0u);
    }
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
};

// Tests that need the OpenGL context skip on a machine without an EGL display
// (or without OpenGL 3.3 core); with TARNWICK_REQUIRE_GL set, as scripts/test
// sets it, they fail instead, so that such a machine never passes them silently.
#define D3D9_SKIP_WITHOUT_GL(hasContext)                                                                   \
  do {                                                                                                     \
    if (!(hasContext)) {                                                                                   \
      if (std::getenv("TARNWICK_REQUIRE_GL") != nullptr)                                                   \
        GTEST_FAIL() << "no EGL display or OpenGL 3.3 core context, and TARNWICK_REQUIRE_GL asks for one";   \
      GTEST_SKIP() << "no EGL display or OpenGL 3.3 core context on this machine (Mesa's EGL and llvmpipe give one)"; \
    }                                                                                                      \
  } while (0)

// A byte pattern distinct for every face, level and offset.
inline uint8_t PatternByte(UINT face, UINT level, size_t offset) {
  return static_cast<uint8_t>(offset * 7 + level * 31 + face * 53 + 1);
}

// Fills a level through a whole-level lock of `bytes` bytes.
inline void FillLevel(uint8_t* bits, size_t bytes, UINT face, UINT level) {
  for (size_t i = 0; i < bytes; ++i) bits[i] = PatternByte(face, level, i);
}
