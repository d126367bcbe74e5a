#pragma once
// NiSourceTexture: a texture made from an image: an engine resource stream
// (read when the image is first needed) or pixel data. Its flag byte marks
// static textures (bit 3) and ".ddx" files (bit 5). With the kit's preload
// switch on (the default) the renderer data is made at creation, and a
// texture whose image cannot be read is not made at all.

#include <cstdint>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiResourceStream.h"
#include "Platform/Gamebryo/NiTexture.h"

class NiSourceTexture : public NiTexture {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  static constexpr uint8_t kStaticFlag = 0x08;  // bit 3
  static constexpr uint8_t kDDXFlag = 0x20;     // bit 5

  // A texture over a resource stream (counted reference kept). With a file
  // name the name is fileName and the ddx flag follows its extension ("ddx"
  // in any case); without one the ddx argument sets the flag and the name is
  // the stream's own. Null when the stream is null or, while preloading,
  // when the image cannot be read or the renderer refuses it. The new
  // texture carries no reference yet.
  static NiSourceTexture* CreateFromStream(NiResourceStream* stream, const char* fileName, const FormatPrefs& prefs,
                                           bool isStatic, bool ddx);
  // A texture over pixel data (counted reference kept); names and
  // preloading as above. Null for null pixel data.
  static NiSourceTexture* CreateFromPixelData(NiPixelData* pixels, const char* fileName, const FormatPrefs& prefs);
  // The texture of a file by name, through the installed texture handler
  // (reported when none is installed); the caller gets a counted pointer.
  static NiPointer<NiTexture> Create(const char* fileName);

  // The kit's preload switch (process-wide, on by default).
  static void SetUsePreloading(bool preload);
  static bool GetUsePreloading();
  // Source textures alive in the process.
  static uint32_t GetSourceTextureCount();
  // Whether a name's extension (after the last '.') is "ddx" in any case.
  static bool HasDDXExtension(const char* fileName);

  ~NiSourceTexture() override;

  const NiFixedString& GetFilename() const { return m_kFilename; }
  uint8_t GetFlags() const { return m_ucFlags; }
  bool GetStatic() const { return (m_ucFlags & kStaticFlag) != 0; }
  bool IsDDX() const { return (m_ucFlags & kDDXFlag) != 0; }
  NiPixelData* GetSourcePixelData() const { return m_spSrcPixelData; }
  NiPixelData* GetPersistentSourcePixelData() const { return m_spPersistentSrcPixelData; }
  NiResourceStream* GetResourceStream() const { return m_spResourceStream; }

  // Reads the image from the held stream when there is no pixel data yet;
  // false (reason in NiImageConverter::GetLastError) when it cannot be read.
  bool LoadPixelDataFromStream();
  // Makes the renderer data through the kit's renderer when there is one
  // (true when the texture has it already); without a renderer only the
  // image is read.
  virtual bool CreateRendererData();

  uint32_t GetWidth() const override;
  uint32_t GetHeight() const override;

 protected:
  NiSourceTexture();
  // The name and ddx rules shared by both creations; false when the texture
  // ends without a name.
  bool SetNameAndFlags(const char* fileName, bool ddx);

  NiFixedString m_kFilename;
  uint8_t m_ucFlags = 0;
  NiPixelDataPtr m_spSrcPixelData;
  NiPixelDataPtr m_spPersistentSrcPixelData;
  NiPointer<NiResourceStream> m_spResourceStream;
};

using NiSourceTexturePtr = NiPointer<NiSourceTexture>;
