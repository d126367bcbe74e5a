#pragma once
// VLTPackageDataList: the ordered package data values of one template package
// (or a package built from a template), each tagged with a one-byte unique ID
// 0-254 (255 means none) that parameters, locations and targets refer to.
// Owns its data. Saved inside the package record: each datum's ANAM and
// value, then one UNAM per datum (its ID), then XNAM (the next ID). UI thread.

#include "QRNShared/FormComponents/BaseFormComponent.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IPackageData;
class PackageDataInfoList;
class QRNFile;
class QRNForm;
class QXString;

class VLTPackageDataList {
 public:
  static constexpr uint8_t kNoUniqueID = 255;

  VLTPackageDataList() = default;
  ~VLTPackageDataList();
  VLTPackageDataList(const VLTPackageDataList&) = delete;
  VLTPackageDataList& operator=(const VLTPackageDataList&) = delete;

  void InitItem(QRNForm* owner);
  // Reads count data from the sub-record after the current one on (the
  // package's count sub-record is current); the file stays on the last
  // sub-record read. Unknown or untyped data are reported and skipped.
  void Load(QRNFile* file, uint32_t count);
  void Save() const;

  uint16_t GetCount() const { return uint16_t(m_data.size()); }
  IPackageData* GetAt(uint32_t index) const { return index < m_data.size() ? m_data[index].get() : nullptr; }
  uint8_t GetUniqueIDAt(uint32_t index) const { return index < m_ids.size() ? m_ids[index] : kNoUniqueID; }
  uint8_t GetNextUniqueID() const { return m_nextID; }
  IPackageData* GetByUniqueID(uint8_t id) const;
  uint8_t GetUniqueID(const IPackageData* data) const;
  // Takes data under id (a new ID when id is 255); 255 when no ID is free,
  // and the caller keeps data.
  uint8_t Add(std::unique_ptr<IPackageData>& data, uint8_t id = kNoUniqueID);
  // A free ID or 255 (with a MASTERFILE warning) when all 255 are taken.
  uint8_t IncrementNextUID();
  bool Remove(const IPackageData* data);
  bool RemoveByUniqueID(uint8_t id);
  bool MoveUp(const IPackageData* data);
  bool MoveDown(const IPackageData* data);
  // Appends every datum that test accepts.
  void CollectMatching(const std::function<bool(const IPackageData&)>& test, std::vector<IPackageData*>& out) const;
  bool IsDifferent(const VLTPackageDataList& other) const;
  // A deep copy: each datum made anew by type name and copied.
  void CopyFrom(const VLTPackageDataList& other);
  void Clear();

  // Whether a package following a template must take it up: an ID of the
  // template missing here or of another type, an ID here the template lacks,
  // a public flag that differs, or a datum that is not public and differs.
  bool NeedsTemplateUpdate(const PackageDataInfoList& ownInfo, const VLTPackageDataList& templateList,
                           const PackageDataInfoList& templateInfo) const;
  // Takes the template's IDs and types (copies made by type name), drops
  // the IDs the template lacks, and gives each datum the template's public
  // flag; a datum that is not public takes the template's value and name.
  void UpdateFromTemplate(PackageDataInfoList& ownInfo, const VLTPackageDataList& templateList,
                          const PackageDataInfoList& templateInfo);

  void AddFormUsers(QRNForm* package);
  void RemoveFormUsers(QRNForm* form);
  void RemoveFormReferences(QRNForm* form);
  bool CheckFormReferences(QRNForm* form, const QRNFormList* list);
  void ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text);

 private:
  int32_t IndexOf(const IPackageData* data) const;

  std::vector<std::unique_ptr<IPackageData>> m_data;  // a position may be null after a copy
  std::vector<uint8_t> m_ids;
  uint8_t m_nextID = 0;
};
