#pragma once
// NiSourceCubeMap: an environment map made from one image file, used for
// all six faces: a cube map file gives each face its own face of the one
// image, any other image stands for every face. The image is read at
// creation (load now) or from the held stream on first use. Its static flag
// is bit 5 of its flags.

#include <cstdint>

#include "Platform/Gamebryo/NiSourceTexture.h"

class NiDX9Renderer;

class NiSourceCubeMap : public NiSourceTexture {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint8_t kCubeStaticFlag = 0x20;  // bit 5
  static constexpr uint32_t kFaceCount = 6;

  // A cube map named fileName over stream. Unless isStatic is set or
  // loadNow is clear, the image is read now (through a binary stream
  // without an own buffer); otherwise the stream is kept (counted). With a
  // renderer the renderer data is made at once (reading the image if needed).
  // Null for a null stream, an unreadable image when reading now, or a
  // renderer that refuses it. The new map carries no reference yet.
  static NiSourceCubeMap* CreateFromStream(const char* fileName, NiResourceStream* stream, NiDX9Renderer* renderer,
                                           const FormatPrefs& prefs, bool isStatic, bool loadNow);

  bool GetStatic() const { return (m_ucFlags & kCubeStaticFlag) != 0; }
  // The pixel data of a face (the same object for every face), or null
  // while the image is not read.
  NiPixelData* GetFace(uint32_t face) const { return face < kFaceCount ? m_spSrcPixelData : nullptr; }
  // Which face of that pixel data a face uses (0 when it has one face).
  uint32_t GetFaceIndex(uint32_t face) const;
  bool HasFaces() const { return m_spSrcPixelData != nullptr; }
  // Reads the image from the held stream (with an own buffer) when not yet.
  bool LoadFaces();
  bool CreateRendererData() override;

 protected:
  NiSourceCubeMap() = default;
};

using NiSourceCubeMapPtr = NiPointer<NiSourceCubeMap>;
