// The wave normals of a water type (see QRNWaterNormals.h).

#include "QRNShared/Water/QRNWaterNormals.h"

#include <cmath>

#include "QXCore/QXMathConstants.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXTextureDB.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderManager.h"
#include "QRNShared/QRNForms/World/QRNWaterForm.h"

namespace {

// Read once, when a QRNWaterNormals is built. With it off the constructor requests nothing, and
// the layers show the default normal map unless Update later finds the water type's changed flag
// set.
SettingT<INISettingCollection> bUsePerWorldSpaceWaterNoise(true, "bUsePerWorldSpaceWaterNoise:Water");


// std::fmod keeps the sign of its input, so a negative remainder is moved up by one: 1.25 gives
// 0.25, and -0.25 gives 0.75.
float Wrap(float value) {
  const float wrapped = std::fmod(value, 1.0f);
  return wrapped < 0.0f ? wrapped + 1.0f : wrapped;
}

}  // namespace

QRNWaterNormals::QRNWaterNormals(QRNWaterForm* waterType) : m_waterType(waterType) {
  m_data = new WaterNormalsData();
  if (m_waterType == nullptr || !bUsePerWorldSpaceWaterNoise.GetBool()) return;
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) Request(layer);
}

QRNWaterNormals::~QRNWaterNormals() {
  for (QXEntryHandle& handle : m_handles) handle.Release();
  m_data = nullptr;
}

void QRNWaterNormals::Request(uint32_t layer) {
  // The old handle goes first, even when the path turns out null or empty. The map already held in
  // m_data is not touched.
  m_handles[layer].Release();
  const char* path = m_waterType->GetNoiseTexturePath(layer);
  if (path == nullptr || path[0] == '\0') return;
  QXTextureDB::RequestTexture(path, m_handles[layer], false, false, 0, 0, false);
}

void QRNWaterNormals::Update() { Update(QXShaderManager::GetFrameTime()); }

void QRNWaterNormals::Update(float seconds) {
  if (m_waterType == nullptr) return;
  QRNWaterForm* type = m_waterType;
  // The flag is cleared after the requests, so one change causes one round of them.
  if (type->GetNoiseTexturesChanged() != 0) {
    for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
      if (type->HasNoiseTexture(layer)) Request(layer);
    }
    type->SetNoiseTexturesChanged(0);
  }
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
    // Nothing waits for loading: until the handle is available the layer keeps its present map,
    // and the next Update asks again.
    if (!m_handles[layer].IsEmpty() && m_handles[layer].IsAvailable()) {
      NiPointer<NiTexture> texture;
      QXTextureDB::GetTexture(texture, m_handles[layer], false);
      if (texture != nullptr) m_data->m_aspNormalMaps[layer] = texture;
    }
    if (m_data->m_aspNormalMaps[layer] == nullptr)
      m_data->m_aspNormalMaps[layer] = QXShaderManager::GetDefaultTexture("QXShader_DefNormalMap");
  }
  const WaterVisualData& visual = type->GetVisualData();
  float scroll[kLayerCount][2];
  for (uint32_t layer = 0; layer < kLayerCount; ++layer) {
    const float angle = visual.GetFloat(WaterVisualData::kWindDirection + 4 * layer) * QXMath::kDegreesToRadians;
    const float speed = visual.GetFloat(WaterVisualData::kWindSpeed + 4 * layer);
    // The offset builds on the one stored in the water type. With u at 0.9, 0.5 s, speed 0.4 and
    // 90 degrees, 0.9 + 0.2 = 1.1 wraps to 0.1, while v stays put.
    scroll[layer][0] = Wrap(type->GetNoiseScrollU(layer) + seconds * speed * std::sin(angle));
    scroll[layer][1] = Wrap(type->GetNoiseScrollV(layer) + seconds * speed * std::cos(angle));
    type->SetNoiseScroll(layer, scroll[layer][0], scroll[layer][1]);
  }
  if (WaterMaterialData* material = type->GetMaterialData()) {
    const float first[4] = {scroll[0][0], scroll[0][1], scroll[1][0], scroll[1][1]};
    for (int i = 0; i < 4; ++i) material->m_normalsScroll0[i] = first[i];
    material->m_normalsScroll1[0] = scroll[2][0];
    material->m_normalsScroll1[1] = scroll[2][1];
  }
}
