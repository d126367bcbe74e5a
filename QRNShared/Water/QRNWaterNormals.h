#pragma once
// QRNWaterNormals: the wave normals of one water type in use, shared by its
// water objects: the three noise normal maps (requested from the texture
// database, the renderer's default normal map while one is missing) and the
// per-frame scroll of the three layers along their wind directions. The water
// system holds them counted; the water shader reads the maps through the
// shared WaterNormalsData. UI thread.

#include <cstdint>

#include "QXMain/QXEntryHandle.h"
#include "QXShader/Shaders/WaterNormalsData.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QRNWaterForm;

class QRNWaterNormals : public NiRefObject {
 public:
  static constexpr uint32_t kLayerCount = 3;

  // Makes the shared data and, with "bUsePerWorldSpaceWaterNoise:Water" on,
  // requests the water type's three noise textures.
  explicit QRNWaterNormals(QRNWaterForm* waterType);
  ~QRNWaterNormals() override;
  QRNWaterNormals(const QRNWaterNormals&) = delete;
  QRNWaterNormals& operator=(const QRNWaterNormals&) = delete;

  // Takes loaded noise textures in (requesting changed ones again), gives a
  // layer without any texture the default normal map, and scrolls the
  // layers by the frame time: u += t·s·sin(a), v += t·s·cos(a), each wrapped
  // into 0..1; the offsets go to the water type and its material data.
  void Update();
  // As Update with the frame time given (seconds).
  void Update(float seconds);

  QRNWaterForm* GetWaterType() const { return m_waterType; }
  WaterNormalsData* GetData() const { return m_data; }

 private:
  void Request(uint32_t layer);

  QRNWaterForm* m_waterType = nullptr;
  QXEntryHandle m_handles[kLayerCount];
  WaterNormalsDataPtr m_data;
};

using QRNWaterNormalsPtr = NiPointer<QRNWaterNormals>;
