#pragma once
// QRNRegionGrassObject: a grass form of a region's grass data, optionally
// tied to the land texture it may grow on. UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/Regions/QRNRegionObjectBase.h"

class QRNGrass;
class QRNLandTexture;
class QRNWorldSpace;

class QRNRegionGrassObject : public QRNRegionObjectBase {
 public:
  QRNRegionGrassObject(QRNGrass* grass, QRNLandTexture* landTexture) : m_grass(grass), m_landTexture(landTexture) {}

  uint32_t GetKind() const override { return kGrassKind; }
  QRNForm* GetObject() const override;
  bool CheckReferences(const QRNFormList* list, QRNForm* user) const override;
  void ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) const override;

  QRNGrass* GetGrass() const { return m_grass; }
  QRNLandTexture* GetLandTexture() const { return m_landTexture; }
  void SetData(QRNLandTexture* landTexture) { m_landTexture = landTexture; }
  std::unique_ptr<QRNRegionGrassObject> Clone() const {
    return std::make_unique<QRNRegionGrassObject>(m_grass, m_landTexture);
  }
  // Where grass may grow, and whether the region's weight there counts.
  struct DensityQuery {
    float x = 0.0f;
    float y = 0.0f;
    QRNWorldSpace* worldSpace = nullptr;
    bool applyWeight = false;
  };
  // The grass form's density (0 to 1) at the point, or 0: outside an
  // exterior cell, on another land texture than the entry's, against the
  // water placement rule or outside the slope limits; with applyWeight the
  // cell's region weight for this entry scales it.
  float GetDensityAt(const DensityQuery& query) const;
  // 1 without a form, 2 for a deleted form, 4 for an empty model path, else 0.
  static uint32_t CheckGrassForm(const QRNForm* form);
  // Whether the water placement mode lets grass grow at land height h by
  // water height w with the grass form's water distance r.
  static bool WaterAllows(uint32_t mode, float h, float w, float r);

 private:
  QRNGrass* m_grass;
  QRNLandTexture* m_landTexture;
};
