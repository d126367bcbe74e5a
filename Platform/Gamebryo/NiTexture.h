#pragma once
// NiTexture: the base of the kit's textures: format preferences, a size and
// the renderer's data for the texture (the device texture), which the
// texture owns once a renderer made it.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiObjectNET.h"

class NiTexture : public NiObjectNET {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // How the renderer should store the texture.
  struct FormatPrefs {
    enum PixelLayout { PALETTIZED_8, HIGH_COLOR_16, TRUE_COLOR_32, COMPRESSED, BUMPMAP, PALETTIZED_4, PIX_DEFAULT };
    enum AlphaFormat { NONE, BINARY, SMOOTH, ALPHA_DEFAULT };
    enum MipFlag { NO, YES, MIP_DEFAULT };
    PixelLayout m_ePixelLayout = PIX_DEFAULT;
    AlphaFormat m_eAlphaFmt = ALPHA_DEFAULT;
    MipFlag m_eMipMapped = MIP_DEFAULT;
  };

  // What a renderer keeps for a texture; owned by the texture.
  class RendererData {
   public:
    RendererData() = default;
    virtual ~RendererData() = default;
    RendererData(const RendererData&) = delete;
    RendererData& operator=(const RendererData&) = delete;
    virtual uint32_t GetWidth() const = 0;
    virtual uint32_t GetHeight() const = 0;
    virtual uint32_t GetMipmapLevels() const = 0;
    // The kit's pixel-format kind: 0 RGB, 1 RGBA, 2 palette, 3 palette with
    // alpha, 4 DXT1, 5 DXT3, 6 DXT5; 0 when the renderer cannot tell.
    virtual uint32_t GetFormatKind() const { return 0; }
  };

  // The kit's default preferences (every field at its default).
  static const FormatPrefs& GetDefaultFormatPrefs();

  const FormatPrefs& GetFormatPreferences() const { return m_kFormatPrefs; }
  void SetFormatPreferences(const FormatPrefs& prefs) { m_kFormatPrefs = prefs; }
  RendererData* GetRendererData() const { return m_pkRendererData.get(); }
  // Takes ownership (null drops the present data).
  void SetRendererData(RendererData* data) { m_pkRendererData.reset(data); }
  // Size of the top level as far as the texture knows it (0 when unknown).
  virtual uint32_t GetWidth() const;
  virtual uint32_t GetHeight() const;

 protected:
  NiTexture() = default;
  ~NiTexture() override = default;

  FormatPrefs m_kFormatPrefs;

 private:
  std::unique_ptr<RendererData> m_pkRendererData;
};

using NiTexturePtr = NiPointer<NiTexture>;
