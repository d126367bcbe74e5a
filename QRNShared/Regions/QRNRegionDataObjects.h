#pragma once
// QRNRegionDataObjects: a region's objects data (kind 2, editor only): the
// tree of region objects the region generator places. Saved as RDAT and one
// RDOT of 52-byte entries in pre-order, each naming its parent's entry
// index (-1 at the top). The generated and generation-skip flags are never saved. UI thread only.

#include <cstdint>
#include <memory>

#include "QRNShared/Regions/QRNRegionData.h"
#include "QRNShared/Regions/QRNRegionObjectBase.h"
#include "QRNShared/Regions/QRNRegionObjectList.h"

class QRNFile;

class QRNRegionDataObjects : public QRNRegionData {
 public:
  QRNRegionDataObjects();
  ~QRNRegionDataObjects() override;

  uint32_t GetDataType() const override { return kObjects; }
  void SaveData() const override;
  std::unique_ptr<QRNRegionData> Clone() const override;
  bool IsValid() const override { return true; }
  void RemoveForm(QRNForm* form) override;
  bool CheckReferences(const QRNFormList* list, QRNForm* user) override;
  void ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) override;

  // Reads RDOT (or the older RDOB, which loading does not route here) for
  // region (null: none; the warnings then name no region). False for a size
  // that is not a multiple of the entry size.
  bool LoadData(QRNFile* file, QRNRegion* region);

  QRNRegionObjectList& GetObjects() { return m_objects; }
  const QRNRegionObjectList& GetObjects() const { return m_objects; }
  // Whether the tree holds entry at any level.
  bool Contains(const QRNRegionObjectBase* entry) const;
  bool GetFlag() const { return m_generated; }
  void SetFlag(bool value) { m_generated = value; }
  // The generated flag as the region generation names it: a generation
  // pass met the region and placed its objects.
  bool HasGeneratedObjects() const { return m_generated; }
  void SetHasGeneratedObjects(bool value) { m_generated = value; }
  // While set, the region contributes nothing to a generation run (the
  // clear commands set it for their run). Never saved, not cloned.
  bool IsGenerationSkipped() const { return m_skipGeneration != 0; }
  void SetGenerationSkipped(bool value) { m_skipGeneration = value ? 1 : 0; }

 protected:
  void TakeContent(const QRNRegionData& other) override;
  void CombineContent(const QRNRegionData& other, uint8_t priorityBefore) override;

 private:
  QRNRegionObjectList m_objects;
  bool m_generated = false;
  uint8_t m_skipGeneration = 0;
};
