#include "QRNShared/QRNForms/World/QRNObjectLAND.h"

bool QRNObjectLAND::LoadData(bool, bool) {
  // The land's own sub-records are not read yet: there is nothing to load.
  return m_dataLoaded;
}

void QRNObjectLAND::UpdateGeometry(bool, bool) { ++m_geometryUpdates; }

uint32_t QRNObjectLAND::Setup3D(uint8_t displayFlag) {
  m_displayFlag = displayFlag;
  return 0;
}

bool QRNObjectLAND::GetHeightAt(float, float, float& height) const {
  height = kDefaultHeight;
  return false;
}

QRNLandTexture* QRNObjectLAND::GetTextureAt(float, float) const { return nullptr; }
