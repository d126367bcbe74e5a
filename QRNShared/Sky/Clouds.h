#pragma once
// Clouds: the sky's cloud layers, the sky-shader geometries of
// "Meshes\Sky\Clouds.nif" (at most 32) under "Cloud Root". Every update colours them with
// the sky's layer colours, drifts their texture offsets by the weather's
// layer speeds, and gives them the weather's layer textures when the weather
// changes. A weather's dialog shows as many layers as the model has. UI thread.

#include <cstdint>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "QRNShared/Sky/SkyObject.h"

class QRNWeather;

class Clouds : public SkyObject {
 public:
  static constexpr uint32_t kMaxLayers = 32;

  Clouds() = default;
  // Clouds that report layerCount layers without geometry (they draw and move nothing).
  explicit Clouds(uint16_t layerCount) : m_layerCount(layerCount) {}

  void Init(NiNode* skyRoot) override;
  void Update(SkyFrame& frame) override;

  // The number of layers of the clouds model.
  uint16_t GetLayerCount() const { return m_layerCount; }
  NiGeometry* GetLayer(uint32_t layer) const { return layer < kMaxLayers ? m_layers[layer] : nullptr; }
  NiTexture* GetLoadedTexture(uint32_t layer) const { return layer < kMaxLayers ? m_loaded[layer] : nullptr; }
  // Asks for the weather's textures at the next update.
  void RequestTextureRefresh() { m_textureRefresh = true; }

  // Each layer takes the weather's texture at once (a disabled layer the
  // default effect texture), and shows or hides by the weather's mask.
  void SetLayerTextures(QRNWeather* weather);
  // Releases every layer property's second texture.
  void ReleaseGeometryTextures();
  // Releases the loaded textures that wait for their layers.
  void ReleaseLayerTextures();

  // The drift of one axis per second at most M: -M + 2M x byte / 127.
  static float LayerSpeed(uint8_t speedByte, float maxSpeed);
  // The layers' top speed: the registered "fWeatherCloudSpeedMax", or its
  // default while the collection lacks it.
  static float GetSpeedMax();

 private:
  NiPointer<NiGeometry> m_layers[kMaxLayers];
  NiTexturePtr m_loaded[kMaxLayers];
  NiColor m_colors[kMaxLayers];
  float m_alphas[kMaxLayers] = {};
  uint16_t m_layerCount = 0;
  bool m_textureRefresh = false;
};
