/*
 * Saves, loads, copies and blends a region's tree of objects. The block holds only the top-level
 * list; each object holds its own children, so the walks here cover the top level and leave the
 * lower levels to the objects. In the file the tree is flat, and LoadData rebuilds it in one pass,
 * which works because a parent's entry comes before those of its children. Entries that cannot be
 * placed are reported and skipped, and the rest still load.
 */
#include "QRNShared/Regions/QRNRegionDataObjects.h"

#include <vector>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QXMain/MessageHandler.h"

QRNRegionDataObjects::QRNRegionDataObjects() = default;
QRNRegionDataObjects::~QRNRegionDataObjects() = default;

void QRNRegionDataObjects::SaveData() const {
  SaveHeader();
  std::vector<uint8_t> entries;
  // Room for 256 entries, 13312 bytes at 52 each; a larger tree simply makes the vector grow.
  entries.reserve(256 * QRNRegionObject::kEntrySize);
  // The -1 is the parent index of a top-level entry, the same value LoadData tests for.
  for (uint32_t i = 0; i < m_objects.GetCount(); ++i) m_objects.GetAt(i)->WriteEntries(entries, -1, IsByteSwappedSave());
  QRNForm::AddChunk(kRDOT, entries.data(), uint32_t(entries.size()));
}

std::unique_ptr<QRNRegionData> QRNRegionDataObjects::Clone() const {
  auto copy = std::make_unique<QRNRegionDataObjects>();
  copy->CopyHeaderFrom(*this);
  copy->m_generated = m_generated;
  m_objects.CopyInto(copy->m_objects, nullptr);
  return copy;
}

void QRNRegionDataObjects::TakeContent(const QRNRegionData& other) {
  const auto& source = static_cast<const QRNRegionDataObjects&>(other);
  // The list is emptied before the copy, so other must be a different block. The generated flag is
  // not touched.
  m_objects.RemoveAll();
  source.m_objects.CopyInto(m_objects, nullptr);
}

void QRNRegionDataObjects::CombineContent(const QRNRegionData& other, uint8_t) {
  const auto& source = static_cast<const QRNRegionDataObjects&>(other);
  // The objects of the higher priority first: the other's when its priority is above the blend.
  QRNRegionObjectList merged;
  // On equal priorities the present objects stay in front: 40 against 40 keeps them first, 60 for
  // the other puts its objects first.
  const bool otherFirst = source.GetPriority() > GetPriority();
  (otherFirst ? source.m_objects : m_objects).CopyInto(merged, nullptr);
  (otherFirst ? m_objects : source.m_objects).CopyInto(merged, nullptr);
  // Both lists have been copied into merged by now; clearing any earlier would lose this block's
  // own objects.
  m_objects.RemoveAll();
  merged.CopyInto(m_objects, nullptr);
}

void QRNRegionDataObjects::RemoveForm(QRNForm* form) {
  for (uint32_t i = 0; i < m_objects.GetCount();) {
    QRNRegionObject* object = m_objects.GetAt(i);
    if (object->GetObject() == form) {
      // The index stays put after a removal, because the next object has moved into this position.
      m_objects.Remove(object);
      continue;
    }
    object->RemoveForm(form);
    ++i;
  }
}

bool QRNRegionDataObjects::CheckReferences(const QRNFormList* list, QRNForm* user) {
  for (uint32_t i = 0; i < m_objects.GetCount(); ++i) {
    // The first refusal ends the check, while ReportReferences visits every top-level object to
    // collect the full text.
    if (!m_objects.GetAt(i)->CheckReferences(list, user)) return false;
  }
  return true;
}

void QRNRegionDataObjects::ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) {
  for (uint32_t i = 0; i < m_objects.GetCount(); ++i) m_objects.GetAt(i)->ReportReferences(list, text, user);
}

bool QRNRegionDataObjects::Contains(const QRNRegionObjectBase* entry) const {
  // An entry that is not a QRNRegionObject, or is null, fails the cast and counts as not
  // contained.
  const auto* object = dynamic_cast<const QRNRegionObject*>(entry);
  return object != nullptr && m_objects.Contains(object, true, false);
}

bool QRNRegionDataObjects::LoadData(QRNFile* file, QRNRegion* region) {
  if (file == nullptr) return false;
  const bool old = file->GetCurrentChunkType() == kRDOB;
  const uint32_t entrySize = old ? QRNRegionObject::kOldEntrySize : QRNRegionObject::kEntrySize;
  const uint32_t size = file->GetChunkSize();
  const uint32_t count = size / entrySize;
  if (count == 0) return true;
  // A remainder rejects the whole sub-record before any object is made: at 52 bytes an entry, 156
  // bytes give three entries, 160 give none.
  if (size % entrySize != 0) {
    if (region != nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Invalid Region Object Data in file \"%s\" for Region \"%s\".",
                    file->GetFileName(), region->GetFormEditorID());
    } else {
      ReportWarning(WarningCategory::MasterFile, "Invalid Region Object Data in file \"%s\".", file->GetFileName());
    }
    return false;
  }
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr) return false;
  const bool swapped = file->NeedsByteSwap();
  // The object each entry became (null when it was skipped), for the children's parent index.
  std::vector<QRNRegionObject*> made(count, nullptr);
  for (uint32_t index = 0; index < count; ++index) {
    const uint8_t* entry = data + index * entrySize;
    uint32_t formID = QRNRecordBuffer::GetUInt32(entry, swapped);
    // The index is signed 16-bit, so stored 0xFFFF reads as -1, a top-level entry.
    const auto parentIndex = int16_t(QRNRecordBuffer::GetUInt16(entry + 4, swapped));
    QRNRegionObject* parent = nullptr;
    if (parentIndex != -1) {
      // A parent must be an earlier entry that was made: entry 3 may name 1, but entry 1 may not
      // name 1 or 4. A skipped entry left null in made, so its children are skipped too, each with
      // its own warning.
      parent = parentIndex >= 0 && uint32_t(parentIndex) < index ? made[size_t(parentIndex)] : nullptr;
      if (parent == nullptr) {
        if (region != nullptr) {
          ReportWarning(WarningCategory::MasterFile,
                        "Could not locate parent Region Object for form (%08X) in Region Object Data Load for Region "
                        "\"%s\".",
                        formID, region->GetFormEditorID());
        } else {
          ReportWarning(WarningCategory::MasterFile,
                        "Could not locate parent Region Object for form (%08X) in Region Object Data Load.", formID);
        }
        continue;
      }
    }
    // Needs the region's file, so without a region the ID is looked up just as stored.
    if (region != nullptr) ResolveFormIDLoadOrder(formID, region->GetLastFile());
    QRNForm* form = QRNForm::LookupByID(formID);
    if (form == nullptr) {
      if (region != nullptr) {
        ReportWarning(WarningCategory::MasterFile,
                      "Could not locate form (%08X) in Region Object Data Load for Region \"%s\".", formID,
                      region->GetFormEditorID());
      } else {
        ReportWarning(WarningCategory::MasterFile, "Could not locate form (%08X) in Region Object Data Load.", formID);
      }
      continue;
    }
    auto object = std::make_unique<QRNRegionObject>(parent, form, uint16_t(0));
    if (old) {
      object->ReadOldEntry(entry, swapped);
    } else {
      object->ReadEntry(entry, swapped);
    }
    // The raw pointer has to be noted before the move on the next line empties the unique_ptr.
    made[index] = object.get();
    (parent != nullptr ? parent->GetChildren() : m_objects).Add(std::move(object));
  }
  return true;
}
