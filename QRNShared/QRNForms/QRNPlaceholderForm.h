#pragma once
// QRNPlaceholderForm: the form of every type whose own class is not built
// yet. It keeps its record exactly as read (QRNTKeptRecordForm), so that
// loading and saving a data file never drops or changes a record of such a
// type.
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

#include <cstddef>
#include <cstdint>

#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"
#include "QXCore/QXTArray.h"

class QRNPlaceholderForm : public QRNTKeptRecordForm<QRNForm> {
 public:
  explicit QRNPlaceholderForm(uint8_t formType);
  // Destroys the child records; a child leaves its parent's list.
  ~QRNPlaceholderForm() override;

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

 private:
  QXTArray<QRNPlaceholderForm*> m_children;  // owned
  QRNForm* m_groupParent = nullptr;

 public:
  // The data of the first kept sub-record of that code and its size, for the
  // services that read one field of a type still kept as read; null without one.
  const uint8_t* GetKeptSubRecord(uint32_t code, uint32_t* size) const { return FindKeptSubRecord(code, size); }
  // Walks the kept sub-records in their order: the one at offset (its code,
  // size and data), moving offset past it (0 starts); false at the end.
  bool GetKeptSubRecordAt(uint32_t& offset, uint32_t* code, uint32_t* size, const uint8_t** data) const {
    return KeptSubRecordAt(offset, code, size, data);
  }

  // The objects of these forms are packed in the kept record store beside
  // their record bytes (aligned as their class needs); one the store cannot
  // hold comes from the memory manager.
  static void* operator new(size_t size);
  static void operator delete(void* block);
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
