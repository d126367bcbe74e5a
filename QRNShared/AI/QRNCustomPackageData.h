#pragma once
// QRNCustomPackageData: the data of template packages (type 19) and of
// packages built from one (type 18): named data values, the procedure tree,
// the values' names and public flags, and the template parent with a
// version number. Saved as PKCU {value count, template ID, version}, the
// values, and without a template the tree and the names (UNAM/BNAM/PNAM).
// UI thread.

#include "QRNShared/AI/QRNPackageData.h"
#include "QRNShared/AI/VLTPackageDataList.h"

#include <cstdint>
#include <memory>

class IProcedureTreeItem;
class PackageDataInfoList;
class QRNFile;
class QRNPackage;

class QRNCustomPackageData : public QRNPackageData {
 public:
  static constexpr uint32_t kRecordSize = 12;

  QRNCustomPackageData();
  // The loader's constructor: PKCU (already read into count, templateID and
  // version) is current. Reads the values and, without a template, the tree
  // and names; leaves the file on the first sub-record that is not its own.
  QRNCustomPackageData(QRNFile* file, uint32_t count, uint32_t templateID, uint32_t version);
  ~QRNCustomPackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  void InitItem(QRNForm* owner) override;
  void Save() const override;
  void AddFormUsers(QRNForm* owner) override;
  void RemoveFormUsers(QRNForm* owner) override;
  void RemoveFormReferences(QRNForm* form) override;
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

  VLTPackageDataList& GetDataList() { return m_dataList; }
  const VLTPackageDataList& GetDataList() const { return m_dataList; }
  // The own tree (for a built package the duplicate of its template's).
  IProcedureTreeItem* GetOwnTree() const { return m_procedureTree.get(); }
  void SetOwnTree(IProcedureTreeItem* tree);
  // The tree that governs the package: the topmost template's, else the own.
  IProcedureTreeItem* GetProcedureTree() const;
  PackageDataInfoList* GetDescriptions() const { return m_descriptions.get(); }
  QRNPackage* GetTemplateParent() const { return m_templateParent; }
  uint32_t GetTemplateID() const { return m_templateID; }
  // A template with custom data becomes the parent (its values, a duplicate
  // of its tree, its version, its shared names); null or any other package
  // keeps the values and tree and gives the names a record of their own.
  void SetTemplateParent(QRNPackage* parent);
  uint16_t GetVersion() const { return m_version; }
  void SetVersion(uint16_t version) { m_version = version; }
  bool HasForceGreet() const { return m_hasForceGreet; }
  QRNPackage* GetOwnerPackage() const { return m_ownerPackage; }
  void SetOwnerPackage(QRNPackage* owner) { m_ownerPackage = owner; }

  // Older than other, or the value IDs, types or names differ.
  bool DiffersFrom(const QRNCustomPackageData& other) const;
  // Takes the template's values (keeping own values of unchanged type) and version.
  void MergeFromTemplate(const QRNCustomPackageData& templateData);

 private:
  VLTPackageDataList m_dataList;
  std::unique_ptr<IProcedureTreeItem> m_procedureTree;
  std::shared_ptr<PackageDataInfoList> m_descriptions;
  QRNPackage* m_templateParent = nullptr;
  uint32_t m_templateID = 0;  // the stored ID until InitItem
  uint16_t m_version = 0;
  bool m_hasForceGreet = false;
  bool m_initialising = false;  // on the chain of an InitItem now running (a loop guard)
  QRNPackage* m_ownerPackage = nullptr;
};
