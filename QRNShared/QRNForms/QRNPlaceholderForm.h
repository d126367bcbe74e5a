#pragma once
// QRNPlaceholderForm: the form of every type whose own class is not built
// yet. It keeps the record's sub-records exactly as read, in their order,
// with the record's form version and compression, and writes them back
// unchanged, so that loading and saving a data file never drops or changes a
// record of such a type. The editor ID is taken from EDID; the EDID bytes are
// written back as read unless the editor ID was changed.
//
// A kept record may own child records that its file keeps in its children
// group (a topic's infos, a cell's navmeshes): the parent destroys them, the
// data handler's save writes them after it, and each child knows its parent
// (the group parent), which places it in the parent's children group.
//
// QRNPlaceholderFormFactory stands in for the type's own factory with the
// display name and Object Window numbers of the form-type table; when a form
// class is built, its factory replaces the placeholder's in
// QRNPlaceholderForm.cpp.

#include <cstdint>

#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXTArray.h"

class QRNPlaceholderForm : public QRNForm {
 public:
  explicit QRNPlaceholderForm(uint8_t formType);
  // Destroys the child records; a child leaves its parent's list.
  ~QRNPlaceholderForm() override;

  void FreeFormData() override;
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The groups of the data file layout the record stands in (QRNGroupChain).
  bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const override;
  void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const override;

  // The kept sub-records other than EDID.
  uint32_t GetSubRecordCount() const { return m_subRecordCount; }
  // The form version the record was read with (40 for a form not read).
  uint16_t GetRecordFormVersion() const { return m_formVersion; }

  // ---- Child records ----
  // Takes ownership of child and makes this form its group parent.
  void AddChildRecord(QRNPlaceholderForm* child);
  uint32_t GetChildRecordCount() const { return m_children.GetSize(); }
  QRNPlaceholderForm* GetChildRecordAt(uint32_t index) const {
    return index < m_children.GetSize() ? m_children[index] : nullptr;
  }
  // The form whose children group holds this record, or null. A parent that
  // is not a kept record itself (a cell) owns the record and sets itself here.
  QRNForm* GetGroupParent() const { return m_groupParent; }
  void SetGroupParent(QRNForm* parent) { m_groupParent = parent; }

 protected:
  // The data of the first kept sub-record of that code and its size; null when there is none.
  const uint8_t* FindKeptSubRecord(uint32_t code, uint32_t* size) const;
  // The kept sub-record at offset (its code, size and data); offset moves
  // past it. False at the end.
  bool KeptSubRecordAt(uint32_t& offset, uint32_t* code, uint32_t* size, const uint8_t** data) const;

 private:
  // Each kept sub-record: u32 code, u32 size, then the data (as in the file).
  QXTArray<uint8_t> m_subRecords;
  uint32_t m_subRecordCount = 0;
  uint16_t m_formVersion = 40;
  bool m_readCompressed = false;
  bool m_wasRead = false;
  // The editor ID the kept EDID gave; the EDID bytes are written while it is unchanged.
  QXFixedString m_loadedEditorID;
  QXTArray<QRNPlaceholderForm*> m_children;  // owned
  QRNForm* m_groupParent = nullptr;
};

class QRNPlaceholderFormFactory : public IFormFactory {
 public:
  // Registers the factory for formType, described by kFormFactoryDescriptions.
  explicit QRNPlaceholderFormFactory(uint8_t formType);
  ~QRNPlaceholderFormFactory() override;

  QRNForm* Create() override;
  const char* GetName() const override { return m_name; }
  uint8_t GetFormType() const override { return m_formType; }
  const char* GetObjectName() const override;
  uint32_t GetObjectCategory() const override;
  uint32_t GetObjectCategoryGroup() const override;

 private:
  bool IsListed() const;

  uint8_t m_formType;
};
