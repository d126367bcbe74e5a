// QRNObjectLAND: the grass forms its painted textures grow at a vertex.

#include <algorithm>

#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// The nine vertices around v, rows of smaller Y first.
constexpr int kAround[9] = {-18, -17, -16, -1, 0, 1, 16, 17, 18};
// Layers are tested against this, the base is not: a layer with weights of 0.05 at all nine places
// is skipped.
constexpr float kPresentWeight = 0.1f;
// Caps the result whatever maximum the caller passes, so a call writes at most 16 entries.
constexpr uint32_t kMostEntries = 16;

float FloatSetting(const char* name, float fallback) {
  const Setting* setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetFloat() : fallback;
}

int32_t IntSetting(const char* name, int32_t fallback) {
  const Setting* setting = INISettingCollection::GetSingleton()->Find(name);
  return setting != nullptr ? setting->GetInt() : fallback;
}

}  // namespace

// Fills entries from the front and returns how many were written; the rest of the array is left
// untouched. The base texture goes first, so when the room runs out it is the later layers that
// lose their grasses.
uint32_t QRNObjectLAND::GetGrassAt(int quad, int vertex, GrassTypeEntry* entries, uint32_t maximum) const {
  if (entries == nullptr || !HasQuadrantData(quad) || !IsVertex(vertex)) return 0;
  maximum = std::min(maximum, kMostEntries);
  // Negative counts as 0; only a value above 1, which no weight could pass, becomes 0.9.
  float threshold = std::max(FloatSetting("fTexturePctThreshold:Grass", 0.0f), 0.0f);
  if (threshold > 1.0f) threshold = 0.9f;
  // The loop below stops once taken reaches this number, so the fallback of 2 admits three grasses
  // per texture, 0 admits one, and -1 or less admits none.
  const int32_t perTexture = std::max(IntSetting("iMaxGrassTypesPerTexure:Grass", 2), -1) + 1;
  const float waveOffset = FloatSetting("fWaveOffsetRange:Grass", 1.75f);
  uint32_t count = 0;
  // Slot -1 is the base texture, 0-5 the layers.
  for (int slot = -1; slot < kLayerCount && count < maximum; ++slot) {
    const QRNLandTexture* texture = slot < 0 ? GetBaseTexture(quad) : GetLayerTexture(quad, slot);
    if (texture == nullptr) continue;
    float weights[9];
    bool present = slot < 0;
    for (int index = 0; index < 9; ++index) {
      const int at = vertex + kAround[index];
      weights[index] = !IsVertex(at) ? 0.0f : slot < 0 ? GetBaseOpacity(quad, at) : GetLayerOpacity(quad, at, slot);
      present = present || weights[index] > kPresentWeight;
    }
    if (!present) continue;
    int32_t taken = 0;
    for (QRNForm* form : texture->GetGrasses()) {
      if (taken >= perTexture || count >= maximum) break;
      const auto* grass = dynamic_cast<const QRNGrass*>(form);
      if (grass == nullptr) continue;
      // Counted after the cast, so a form in the list that is not a grass uses up no share of the
      // limit.
      ++taken;
      GrassTypeEntry& entry = entries[count++];
      entry = GrassTypeEntry();
      entry.m_modelPath = grass->GetModelPathText();
      entry.m_formID = grass->GetFormID();
      entry.m_positionRange = grass->GetPositionRange();
      entry.m_heightRange = grass->GetHeightRange();
      entry.m_colourRange = grass->GetColorRange();
      entry.m_waveOffsetRange = waveOffset;
      entry.m_wavePeriod = grass->GetWavePeriod();
      entry.m_vertexLighting = grass->HasVertexLighting() ? 1 : 0;
      entry.m_uniformScaling = grass->HasUniformScaling() ? 1 : 0;
      entry.m_fitToSlope = grass->FitsToSlope() ? 1 : 0;
      float sum = 0.0f;
      for (int index = 0; index < 9; ++index) {
        entry.m_density[index] = weights[index] > threshold ? float(grass->GetDensity()) / 100.0f : 0.0f;
        sum += entry.m_density[index];
      }
      // The mean over all nine places must reach the threshold too. With a threshold of 0.5 and a
      // density of 60, nine passing weights give a mean of 0.6 and stay; five give 3.0 / 9 = 0.33
      // and every density is cleared. The entry still counts in the result.
      if (sum / 9.0f < threshold) std::fill(std::begin(entry.m_density), std::end(entry.m_density), 0.0f);
    }
  }
  return count;
}
