#pragma once
// QRNRegionDataLandscape: a region's landscape data (kind 5): the texture of
// the region's canopy shadows, saved as RDAT and ICON. UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/Regions/QRNRegionData.h"

class QRNFile;

class QRNRegionDataLandscape : public QRNRegionData {
 public:
  static constexpr const char* kDefaultTexture = "Trees\\CanopyShadow.dds";

  QRNRegionDataLandscape();

  uint32_t GetDataType() const override { return kLandscape; }
  void SaveData() const override;
  std::unique_ptr<QRNRegionData> Clone() const override;
  // The texture path is set.
  bool IsValid() const override { return m_texture.HasPath(); }

  // Reads ICON as the texture path; other sub-records are accepted and ignored.
  bool LoadData(QRNFile* file);
  void GetTexturePath(QXString& out) const;
  // False when the path equals text already (ignoring case); null sets the empty path.
  bool SetTexturePath(const char* text);
  const char* GetTexturePath() const { return m_texture.GetPath(); }
  // The texture component, for the editor's page.
  QRNTexture& GetTexture() { return m_texture; }

 protected:
  void TakeContent(const QRNRegionData& other) override;
  void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) override;

 private:
  QRNTexture m_texture;
};
