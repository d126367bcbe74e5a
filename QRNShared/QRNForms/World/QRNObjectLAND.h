#pragma once
// QRNObjectLAND: the landscape of one exterior cell, as far as the world
// manager needs it: loading its data, its geometry and 3D set-up, and the
// queries at a world point. Height, normal, colour and texture data are not
// read from the record yet, so LoadData answers false and the queries give
// the defaults (height -2048, no texture). Owned by its cell. UI thread only.

#include <cstdint>

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNLandTexture;
class QRNObjectCELL;

class QRNObjectLAND : public QRNPlaceholderForm {
 public:
  static constexpr float kDefaultHeight = -2048.0f;

  explicit QRNObjectLAND(QRNObjectCELL* cell = nullptr) : QRNPlaceholderForm(kFormTypeLAND), m_cell(cell) {}

  QRNObjectCELL* GetCell() const { return m_cell; }
  // Loads the height, normal, colour and texture data once; false when there are none.
  bool LoadData(bool flag, bool secondFlag);
  bool IsDataLoaded() const { return m_dataLoaded; }
  // Refreshes the geometry (from defaults without data).
  void UpdateGeometry(bool flag, bool secondFlag);
  // Sets up the land's 3D for the world's land display flag; 0 when nothing was built.
  uint32_t Setup3D(uint8_t displayFlag);
  uint8_t GetDisplayFlag() const { return m_displayFlag; }
  // The height under the point; without data -2048 and false.
  bool GetHeightAt(float x, float y, float& height) const;
  // The base texture of the quad under the point, or null.
  QRNLandTexture* GetTextureAt(float x, float y) const;
  uint32_t GetGeometryUpdateCount() const { return m_geometryUpdates; }

 private:
  QRNObjectCELL* m_cell;
  bool m_dataLoaded = false;
  uint8_t m_displayFlag = 0;
  uint32_t m_geometryUpdates = 0;
};
