#pragma once
// QRNRegionDataGrass: a region's grass data (kind 6): grass forms, each
// optionally tied to a land texture. Saved as RDAT and RDGS, 8 bytes per
// entry {grass form ID, land texture form ID or 0}. UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/Regions/QRNRegionData.h"
#include "QRNShared/Regions/QRNRegionGrassObjectList.h"

class QRNFile;

class QRNRegionDataGrass : public QRNRegionData {
 public:
  static constexpr uint32_t kEntrySize = 8;

  uint32_t GetDataType() const override { return kGrass; }
  void SaveData() const override;
  std::unique_ptr<QRNRegionData> Clone() const override;
  bool IsValid() const override { return true; }
  void RemoveForm(QRNForm* form) override { m_grass.RemoveForm(form); }
  bool CheckReferences(const QRNFormList* list, QRNForm* user) override;
  void ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) override;

  // Reads RDGS for region (may be null). A size that is not a multiple of 8
  // is reported, marks the region altered and loads nothing (false);
  // entries without a grass form are dropped.
  bool LoadData(QRNFile* file, QRNRegion* region);

  QRNRegionGrassObjectList& GetGrassList() { return m_grass; }
  const QRNRegionGrassObjectList& GetGrassList() const { return m_grass; }
  // Appends an entry (owned); returns it.
  QRNRegionGrassObject* AddGrass(std::unique_ptr<QRNRegionGrassObject> grass) { return m_grass.Add(std::move(grass)); }
  uint32_t GetGrassCount() const { return m_grass.GetCount(); }
  bool Contains(const QRNRegionObjectBase* entry) const { return entry != nullptr && m_grass.Contains(entry); }

 protected:
  void TakeContent(const QRNRegionData& other) override;
  void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) override;

 private:
  QRNRegionGrassObjectList m_grass;
};
