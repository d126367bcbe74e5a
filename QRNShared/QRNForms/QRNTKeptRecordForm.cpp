/*
 * Keeps a form's record as the run of sub-records it was read as, so that it can be searched,
 * copied, compared and written back without knowing its fields. Load measures the sub-records,
 * takes one block and fills it; a leading EDID that equals the editor ID is left out and just
 * flagged. KeptSubRecordAt reads that layout and supplies the left-out EDID, and searching, saving
 * and comparing go through it. ReplaceKeptBytes is where the block is freed and allocated, which
 * keeps pointer, length and origin in step.
 */
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"

#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNKeptRecordStore.h"
#include "QXCore/Memory/MemoryManager.h"

#include <cstring>

namespace {


// The classes that store their records compressed.
bool IsStoredCompressed(uint8_t formType) {
  // Asked just for records that were not read from a file; the others keep the compression they
  // were read with.
  return formType == kFormTypeCELL || formType == kFormTypeLAND || formType == kFormTypeNAVM ||
         formType == kFormTypeNPC_;
}

}  // namespace

template <class Base>
QRNTKeptRecordForm<Base>::~QRNTKeptRecordForm() {
  ReplaceKeptBytes(0);
}

template <class Base>
bool QRNTKeptRecordForm<Base>::ReplaceKeptBytes(uint32_t length) {
  // A block must go back to where it came from, which m_keptInStore remembers.
  if (m_keptInStore) {
    QRNKeptRecordStore::Free(m_keptBytes);
  } else {
    MemoryManager::GetSingleton().Deallocate(m_keptBytes, false);
  }
  m_keptBytes = nullptr;
  m_keptLength = 0;
  m_keptInStore = false;
  if (length == 0) return true;
  // The store gives null above 65536 bytes, so a record of 70000 bytes comes from the memory
  // manager. If that fails too, the form is left with an empty record.
  void* block = QRNKeptRecordStore::Allocate(length, 4);
  m_keptInStore = block != nullptr;
  if (block == nullptr) block = MemoryManager::GetSingleton().Allocate(length, 0, false);
  if (block == nullptr) return false;
  m_keptBytes = static_cast<uint8_t*>(block);
  m_keptLength = length;
  return true;
}

template <class Base>
void QRNTKeptRecordForm<Base>::FreeFormData() {
  ReplaceKeptBytes(0);
  m_subRecordCount = 0;
  m_editorIDLeads = false;
}

template <class Base>
bool QRNTKeptRecordForm<Base>::Load(QRNFile* file) {
  if (file == nullptr) {
    return false;
  }
  this->ReadRecordHeader(file);
  FreeFormData();
  m_formVersion = file->GetFormVersion();
  m_readCompressed = (file->GetCurrentHeader().m_flags & QRNFile::kRecordFlagCompressed) != 0;
  m_wasRead = true;
  // The kept bytes are sized once: a pass over the sub-records first.
  uint64_t keptSize = 0;
  // A leading EDID usually is the editor ID itself (checked below): its bytes are not kept twice.
  const uint64_t leadingEditorIDSize = file->GetChunkType() == kEDID ? 8 + uint64_t{file->GetChunkSize()} : 0;
  // Each sub-record takes 8 bytes for code and size plus its data. An EDID of 6 bytes and one
  // sub-record of 4 make 14 + 12 = 26; without the leading EDID 12 remain.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    keptSize += 8 + uint64_t{file->GetChunkSize()};
  }
  keptSize -= leadingEditorIDSize;
  // The measuring pass ended behind the last sub-record, so the filling pass needs a rewind.
  file->FirstChunk();
  // The length stays below UINT32_MAX because offsets run one higher than the stored position when
  // the EDID is left out.
  if (keptSize >= UINT32_MAX || !ReplaceKeptBytes(uint32_t(keptSize))) {
    return false;
  }
  uint32_t filled = 0;
  bool hasEditorID = false;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    const uint8_t* data = file->GetChunkPointer();
    if (code == kEDID && !hasEditorID) {
      // The text up to its terminator (or the whole sub-record when it has none).
      if (size > 0 && std::memchr(data, '\0', size) != nullptr) {
        this->SetEditorID(reinterpret_cast<const char*>(data));
      } else {
        // Without a terminator in the data the text is copied and given one, as SetEditorID gets
        // no length.
        QXTArray<char> text;
        if (!text.SetSize(size + 1)) return false;
        if (size > 0) std::memcpy(text.GetData(), data, size);
        text[size] = '\0';
        this->SetEditorID(text.GetData());
      }
      m_loadedEditorID = this->GetEditorID();
      hasEditorID = true;
      if (filled == 0 && leadingEditorIDSize != 0) {
        const char* loaded = m_loadedEditorID.c_str();
        // The EDID is left out just when the editor ID rebuilds it byte for byte. "Chair" with one
        // terminator has size 6 and matches; with two terminators it has size 7 and is kept.
        if (loaded != nullptr && loaded[0] != '\0' && std::strlen(loaded) + 1 == size &&
            std::memcmp(loaded, data, size) == 0) {
          m_editorIDLeads = true;
          continue;
        }
        // Kept as read after all: room for it too.
        keptSize += leadingEditorIDSize;
        // Nothing has been filled in yet, so replacing the block loses no data.
        if (keptSize >= UINT32_MAX || !ReplaceKeptBytes(uint32_t(keptSize))) {
          return false;
        }
      }
    } else {
      ++m_subRecordCount;
    }
    // Every sub-record, EDID too, is kept in its place.
    if (uint64_t{filled} + 8 + size > m_keptLength) {
      m_keptLength = filled;
      return false;
    }
    uint8_t* out = m_keptBytes + filled;
    filled += 8 + size;
    std::memcpy(out, &code, 4);
    std::memcpy(out + 4, &size, 4);
    if (size > 0) {
      std::memcpy(out + 8, data, size);
    }
  }
  m_keptLength = filled;
  // An empty loaded ID makes an editor ID given later count as a rename, and SaveData then writes
  // it.
  if (!hasEditorID) m_loadedEditorID = "";
  return true;
}

template <class Base>
bool QRNTKeptRecordForm<Base>::KeptSubRecordAt(uint32_t& offset, uint32_t* code, uint32_t* size,
                                               const uint8_t** data) const {
  // With the EDID left out, offset 0 stands for it and offset 1 for the first stored byte: a first
  // stored sub-record of 4 bytes moves offset from 1 to 13. Callers start at 0 and pass back what
  // they were given.
  const uint32_t shift = m_editorIDLeads ? 1 : 0;
  if (shift != 0 && offset == 0) {
    const char* loaded = m_loadedEditorID.c_str();
    *code = kEDID;
    *size = static_cast<uint32_t>(std::strlen(loaded)) + 1;
    *data = reinterpret_cast<const uint8_t*>(loaded);
    offset = shift;
    return true;
  }
  const uint32_t stored = offset - shift;
  if (uint64_t{stored} + 8 > m_keptLength) return false;
  const uint8_t* at = m_keptBytes + stored;
  std::memcpy(code, at, 4);
  std::memcpy(size, at + 4, 4);
  *data = at + 8;
  offset += 8 + *size;
  return true;
}

template <class Base>
const uint8_t* QRNTKeptRecordForm<Base>::FindKeptSubRecord(uint32_t code, uint32_t* size) const {
  uint32_t kept = 0;
  uint32_t length = 0;
  const uint8_t* data = nullptr;
  for (uint32_t offset = 0; KeptSubRecordAt(offset, &kept, &length, &data);) {
    if (kept == code) {
      if (size != nullptr) *size = length;
      return data;
    }
  }
  return nullptr;
}

template <class Base>
void QRNTKeptRecordForm<Base>::SaveData() {
  if (this->IsTemporary()) return;
  // The record header as BeginRecord makes it, with the record's own form
  // version; the sub-records (EDID in its place) follow as read.
  QRNRecordBuffer::Begin(MakeRecordHeader(this, m_formVersion));
  const char* editorID = this->GetEditorID().c_str();
  // After a rename the first EDID is replaced, or dropped when the new ID is empty; further EDIDs
  // are written as read.
  const bool renamed = !(this->GetEditorID() == m_loadedEditorID);
  // A changed editor ID replaces the kept EDID in its place, or goes first when there was none.
  const bool writeNew = renamed && editorID != nullptr && editorID[0] != '\0';
  const auto writeEditorID = [&] {
    this->AddChunk(kEDID, editorID, static_cast<uint32_t>(std::strlen(editorID)) + 1);
  };
  bool keptEditorIDPending = FindKeptSubRecord(kEDID, nullptr) != nullptr;
  if (!keptEditorIDPending && writeNew) writeEditorID();
  uint32_t code = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  for (uint32_t offset = 0; KeptSubRecordAt(offset, &code, &size, &data);) {
    if (code == kEDID && keptEditorIDPending) {
      keptEditorIDPending = false;
      if (!renamed) {
        this->AddChunk(code, data, size);
      } else if (writeNew) {
        writeEditorID();
      }
      continue;
    }
    this->AddChunk(code, data, size);
  }
  this->EndRecord();
  if (m_wasRead ? m_readCompressed : IsStoredCompressed(this->GetFormTypeByte())) {
    this->CompressRecord();
  }
}

template <class Base>
bool QRNTKeptRecordForm<Base>::IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool) const {
  return QRNGroupChain::FormIsInGroup(this, groupHeader, anywhere);
}

template <class Base>
void QRNTKeptRecordForm<Base>::FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const {
  QRNGroupChain::FillGroupAfter(this, header, parent);
}

template <class Base>
void QRNTKeptRecordForm<Base>::CopyKeptRecord(const QRNTKeptRecordForm& other) {
  if (&other == this) return;
  // The old record goes first, so when no block can be had the form ends up empty, not half
  // copied.
  FreeFormData();
  const uint32_t size = other.m_keptLength;
  if (!ReplaceKeptBytes(size)) return;
  if (size > 0) std::memcpy(m_keptBytes, other.m_keptBytes, size);
  m_subRecordCount = other.m_subRecordCount;
  m_formVersion = other.m_formVersion;
  m_readCompressed = other.m_readCompressed;
  m_wasRead = other.m_wasRead;
  // The flag needs the loaded ID beside it, since that supplies the missing EDID. The form's own
  // editor ID is not copied; if it differs, SaveData treats it as a rename and writes it.
  m_editorIDLeads = other.m_editorIDLeads;
  m_loadedEditorID = other.m_loadedEditorID;
}

template <class Base>
bool QRNTKeptRecordForm<Base>::HasSameKeptRecord(const QRNTKeptRecordForm& other) const {
  if (m_formVersion != other.m_formVersion) return false;
  // Sub-record by sub-record: a leading EDID not stored reads as the bytes it stands for.
  uint32_t offset = 0;
  uint32_t otherOffset = 0;
  for (;;) {
    uint32_t code = 0, size = 0, otherCode = 0, otherSize = 0;
    const uint8_t* data = nullptr;
    const uint8_t* otherData = nullptr;
    const bool more = KeptSubRecordAt(offset, &code, &size, &data);
    // One record ending before the other makes them different.
    if (more != other.KeptSubRecordAt(otherOffset, &otherCode, &otherSize, &otherData)) return false;
    if (!more) return true;
    if (code != otherCode || size != otherSize || (size > 0 && std::memcmp(data, otherData, size) != 0)) return false;
  }
}

// The member definitions are in this file, so a further base class needs its own line here.
template class QRNTKeptRecordForm<QRNForm>;
template class QRNTKeptRecordForm<QRNBoundObject>;
template class QRNTKeptRecordForm<QRNFormIDListView>;

void QRNListedKeptRecordForm::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNListedKeptRecordForm*>(source);
  if (other == nullptr || other == this) return;
  CopyKeptRecord(*other);
  CopyComponents(other);
}

bool QRNListedKeptRecordForm::IsDifferentForm(QRNForm* other) {
  auto* kept = dynamic_cast<QRNListedKeptRecordForm*>(other);
  // Null or a form of another class counts as different.
  if (kept == nullptr) return true;
  return !HasSameKeptRecord(*kept) || CompareComponents(kept);
}
