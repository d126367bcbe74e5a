#include "QRNShared/QRNForms/World/QRNLandTexture.h"

#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

namespace {
QRNLandTexture* g_defaultLandTexture = nullptr;
}  // namespace

const char* QRNLandTexture::GetDiffusePath() const {
  return m_textureSet != nullptr ? m_textureSet->GetTexturePath(0) : "";
}

QRNLandTexture* QRNLandTexture::GetDefault() { return g_defaultLandTexture; }
void QRNLandTexture::SetDefault(QRNLandTexture* texture) { g_defaultLandTexture = texture; }
