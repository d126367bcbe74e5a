#pragma once
// QRNTKeptRecordForm: a form whose record is kept exactly as read: its
// sub-records in their order, with the record's form version and
// compression, written back unchanged, so that loading and saving a data file
// never drops or changes a record of a class that does not read its own
// sub-records yet. The editor ID is taken from EDID; the EDID bytes are
// written back as read unless the editor ID was changed.
//
// Base is QRNForm (the placeholder forms) or a class derived from it (the
// listed forms of the form-ID list windows); it is instantiated for those in
// QRNTKeptRecordForm.cpp. UI thread, and the loader's thread while loading.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNFormIDListView.h"
#include "QXCore/QXTArray.h"
#include "QXSystem/QXFixedString.h"

struct QRNRecordHeader;

template <class Base>
class QRNTKeptRecordForm : public Base {
 public:
  QRNTKeptRecordForm() = default;
  ~QRNTKeptRecordForm() override;
  QRNTKeptRecordForm(const QRNTKeptRecordForm&) = delete;
  QRNTKeptRecordForm& operator=(const QRNTKeptRecordForm&) = delete;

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

 protected:
  // The data of the first kept sub-record of that code and its size; null when there is none.
  const uint8_t* FindKeptSubRecord(uint32_t code, uint32_t* size) const;
  // The kept sub-record at offset (its code, size and data); offset moves
  // past it. False at the end.
  bool KeptSubRecordAt(uint32_t& offset, uint32_t* code, uint32_t* size, const uint8_t** data) const;
  // Takes the other form's kept record (sub-records, version, compression)
  // as its own; the editor ID is the form's, copied with the form.
  void CopyKeptRecord(const QRNTKeptRecordForm& other);
  // Whether the other form keeps the same sub-records.
  bool HasSameKeptRecord(const QRNTKeptRecordForm& other) const;

 private:
  // Each kept sub-record: u32 code, u32 size, then the data (as in the file).
  // A leading EDID whose bytes are exactly the loaded editor ID and its
  // terminator is not stored (m_editorIDLeads): KeptSubRecordAt answers it
  // from m_loadedEditorID first, and the offsets it hands out then stand one
  // past the stored ones.
  // The bytes are one block of m_keptLength bytes, packed in the kept record
  // store (m_keptInStore) or, when it has no room for them, a memory-manager
  // block; a change replaces the whole block. The length comes first: it
  // fills the tail of the form's own fields, which keeps the object 8 bytes
  // smaller (a million of them on a large load).
  uint32_t m_keptLength = 0;
  uint8_t* m_keptBytes = nullptr;
  uint32_t m_subRecordCount = 0;
  uint16_t m_formVersion = 40;
  bool m_readCompressed : 1 = false;
  bool m_wasRead : 1 = false;
  bool m_editorIDLeads : 1 = false;
  bool m_keptInStore : 1 = false;
  // The editor ID the kept EDID gave; the EDID bytes are written while it is unchanged.
  QXFixedString m_loadedEditorID;
  // Frees the kept bytes, then makes a block of length bytes for them (none
  // for 0); false when there is no memory (no bytes kept then).
  bool ReplaceKeptBytes(uint32_t length);

 public:
  // The kept record is built from the form's own bytes only.
  bool BuildsRecordOnAnyThread() const override { return true; }
};

extern template class QRNTKeptRecordForm<QRNForm>;
extern template class QRNTKeptRecordForm<QRNFormIDListView>;

// A form of a form-ID list window whose record is kept as read, for a
// listed type whose class does not read its own sub-records yet (every
// listed type reads its own now). The list window's working copy copies and
// compares the kept record with the form's components.
class QRNListedKeptRecordForm : public QRNTKeptRecordForm<QRNFormIDListView> {
 public:
  explicit QRNListedKeptRecordForm(uint8_t formType) { SetFormType(formType); }

  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
};
