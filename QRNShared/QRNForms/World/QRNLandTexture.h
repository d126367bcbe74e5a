#pragma once
// QRNLandTexture: the land texture form (type 20) as far as the landscape and
// its tool windows use it: its texture set, the number of land quadrant slots
// that use it (raised and lowered by QRNObjectLAND's texture edits) and the
// number of grasses that grow on it. The record's own sub-records are still
// kept and written back by the placeholder it derives from. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class VLTTextureSet;

class QRNLandTexture : public QRNPlaceholderForm {
 public:
  QRNLandTexture() : QRNPlaceholderForm(kFormTypeLTEX) {}

  // The texture set (not owned), or null for none.
  VLTTextureSet* GetTextureSet() const { return m_textureSet; }
  void SetTextureSet(VLTTextureSet* textureSet) { m_textureSet = textureSet; }
  // The texture set's diffuse texture path, "" without a texture set.
  const char* GetDiffusePath() const;

  // The number of land quadrant slots (base or layer) using the texture.
  uint32_t GetUseCount() const { return m_useCount; }
  void AddUse() { ++m_useCount; }
  // Never goes below 0.
  void RemoveUse() {
    if (m_useCount > 0) --m_useCount;
  }

  // The number of grasses of the texture.
  uint32_t GetGrassCount() const { return m_grassCount; }
  void SetGrassCount(uint32_t count) { m_grassCount = count; }

  // The default land texture of the landscape, or null while there is none (not owned).
  static QRNLandTexture* GetDefault();
  static void SetDefault(QRNLandTexture* texture);

 private:
  VLTTextureSet* m_textureSet = nullptr;
  uint32_t m_useCount = 0;
  uint32_t m_grassCount = 0;
};
