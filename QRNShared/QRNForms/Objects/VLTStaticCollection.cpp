/*
 * Holds, for each static in a collection, the list of its placements, and moves these lists
 * between the record and memory. Load pairs each ONAM with the DATA after it and keeps the static
 * as a raw ID; InitItem replaces the ID with a pointer or drops the entry. Until then m_static is
 * null, so searches by pointer must never match null. Saving and comparing share one seven-word
 * form of a placement.
 */
#include "QRNShared/QRNForms/Objects/VLTStaticCollection.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/ObjectRecordWords.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kCollectionONAM = MakeChunkID("ONAM");

// Word order is position 0-2, rotation 3-5, scale 6. Load unpacks the same order by hand, so a
// change here must be made there too.
void CollectionPlacementWords(const VLTStaticCollection::REF_COL_DATA& placement, uint32_t (&words)[7]) {
  for (uint32_t i = 0; i < 3; ++i) {
    words[i] = QRNRecordBuffer::FloatBits(placement.m_position[i]);
    words[3 + i] = QRNRecordBuffer::FloatBits(placement.m_rotation[i]);
  }
  words[6] = QRNRecordBuffer::FloatBits(placement.m_scale);
}

}  // namespace

bool VLTStaticCollection::REF_COL_DATA::IsSameAs(const REF_COL_DATA& other) const {
  uint32_t mine[7];
  uint32_t theirs[7];
  CollectionPlacementWords(*this, mine);
  CollectionPlacementWords(other, theirs);
  return std::equal(std::begin(mine), std::end(mine), std::begin(theirs));
}

// Empty means equal to the default in every bit, scale -1 included; a static placed at the origin
// with scale 1 is not empty.
bool VLTStaticCollection::REF_COL_DATA::IsEmpty() const { return IsSameAs(REF_COL_DATA()); }

VLTStaticCollection::VLTStaticCollection() : QRNBoundObject(kFormTypeSCOL) { QRNModelTextureSwap::InitComponent(); }

// The statics named may be gone already when the data is freed: no user records are touched.
VLTStaticCollection::~VLTStaticCollection() = default;

void VLTStaticCollection::FreeFormData() {
  m_statics.clear();
  QRNBoundObject::FreeFormData();
}

const std::vector<VLTStaticCollection::REF_COL_DATA>* VLTStaticCollection::FindPlacements(const QRNForm* staticForm) const {
  for (const StaticPlacements& entry : m_statics) {
    // Entries still waiting for InitItem have a null m_static, so without the second test a null
    // argument would find the first of them. The result points into m_statics and is valid only
    // until that list changes.
    if (entry.m_static == staticForm && staticForm != nullptr) return &entry.m_placements;
  }
  return nullptr;
}

void VLTStaticCollection::RemoveStatic(QRNForm* staticForm) {
  m_statics.erase(std::remove_if(m_statics.begin(), m_statics.end(),
                                 [staticForm](const StaticPlacements& entry) {
                                   // The null test keeps a null argument from erasing every entry
                                   // not resolved yet.
                                   return staticForm != nullptr && entry.m_static == staticForm;
                                 }),
                  m_statics.end());
}

bool VLTStaticCollection::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // The ID from the last ONAM, waiting for its DATA; 0 means none. A DATA without a preceding ONAM
  // is skipped, and an ONAM followed by another ONAM is forgotten.
  uint32_t currentStatic = 0;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (QRNModel::IsModelChunk(code) || code == MakeChunkID("MODS")) {
      QRNModelTextureSwap::LoadChunk(file);
    } else if (code == kCollectionONAM) {
      uint32_t id = 0;
      if (file->GetChunkDataUInt32(&id)) currentStatic = id;
    } else if (code == kDATA && currentStatic != 0) {
      // Whole placements only; a remainder is ignored. They keep their file order.
      const uint8_t* data = file->GetChunkPointer();
      // Integer division drops the tail: 60 bytes give two placements and leave 4 bytes unread.
      const uint32_t count = data != nullptr ? file->GetChunkSize() / kPlacementSize : 0;
      if (count > 0) {
        StaticPlacements entry;
        entry.m_staticID = currentStatic;
        for (uint32_t i = 0; i < count; ++i) {
          uint32_t words[7] = {};
          ObjectRecordWords::Overlay(words, 7, data + i * kPlacementSize, kPlacementSize, swapped);
          REF_COL_DATA placement;
          for (uint32_t axis = 0; axis < 3; ++axis) {
            placement.m_position[axis] = QRNRecordBuffer::BitsFloat(words[axis]);
            placement.m_rotation[axis] = QRNRecordBuffer::BitsFloat(words[3 + axis]);
          }
          placement.m_scale = QRNRecordBuffer::BitsFloat(words[6]);
          // Empty placements are left out. If none remain the entry is still kept, with an empty
          // list, and SaveData passes over it.
          if (!placement.IsEmpty()) entry.m_placements.push_back(placement);
        }
        // When a static occurs twice in the record, the later list replaces the earlier one in its
        // old position; the two are not merged. Only unresolved entries are candidates.
        const auto same = std::find_if(m_statics.begin(), m_statics.end(), [currentStatic](const StaticPlacements& e) {
          return e.m_static == nullptr && e.m_staticID == currentStatic;
        });
        if (same != m_statics.end()) {
          *same = std::move(entry);
        } else {
          m_statics.push_back(std::move(entry));
        }
      }
      // Each DATA uses up its ONAM, even if it held no whole placement, so a second DATA cannot
      // attach to the same static.
      currentStatic = 0;
    }
  }
  return true;
}

void VLTStaticCollection::SaveData() {
  BeginRecord();
  SaveModelChunks(kMODL, kMODT, MakeChunkID("MODS"));
  const bool swapped = IsByteSwappedSave();
  for (const StaticPlacements& entry : m_statics) {
    // Skipped before ONAM is written, so no ONAM goes out without its DATA.
    if (entry.m_placements.empty()) continue;
    AddUInt32Chunk(kCollectionONAM, ObjectFormLinks::IDOf(entry.m_static, entry.m_staticID), false);
    // One block for all placements of the static; three of them take 84 bytes.
    std::vector<uint8_t> block(entry.m_placements.size() * kPlacementSize);
    for (size_t i = 0; i < entry.m_placements.size(); ++i) {
      uint32_t words[7];
      CollectionPlacementWords(entry.m_placements[i], words);
      ObjectRecordWords::Write(words, 7, block.data() + i * kPlacementSize, swapped);
    }
    AddChunk(kDATA, block.data(), uint32_t(block.size()));
  }
  EndRecord();
}

void VLTStaticCollection::InitItem() {
  if (IsInitialized()) return;
  InitSwaps(this);
  // Entries that survive are moved here in order, which drops the others without erasing from the
  // list being walked.
  std::vector<StaticPlacements> resolved;
  for (StaticPlacements& entry : m_statics) {
    if (entry.m_static == nullptr) {
      uint32_t id = 0;
      QRNForm* form = ObjectFormLinks::Resolve(this, entry.m_staticID, 0, id);
      // The lookup is given type 0, so this cast is what decides whether the form is a static. It
      // also turns down null.
      if (dynamic_cast<QRNObjectSTAT*>(form) == nullptr) {
        // Resolve has made this collection a user of the form it found, which must be undone when
        // the form is of the wrong class.
        if (form != nullptr) form->RemoveFormUser(this);
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to find static (%08X) in collection '%s' (%08X). Recreate and Fragment functionality "
                      "for this collection will no longer function properly.",
                      id, GetFormEditorID(), GetFormID());
        continue;
      }
      entry.m_static = form;
      entry.m_staticID = 0;
    }
    resolved.push_back(std::move(entry));
  }
  m_statics = std::move(resolved);
  SetInitialized(true);
}

void VLTStaticCollection::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTStaticCollection*>(source);
  if (other == nullptr || other == this) return;
  // A form that is not temporary keeps its own placements and takes only the components.
  if (IsTemporary()) m_statics = other->m_statics;
  CopyComponents(other);
}

bool VLTStaticCollection::IsDifferentForm(QRNForm* other) {
  auto* collection = dynamic_cast<VLTStaticCollection*>(other);
  return collection == nullptr || CompareComponents(collection);
}

void VLTStaticCollection::RemoveFormReferences(QRNForm* deletedForm) {
  // Matches by pointer, so entries still held as raw IDs stay.
  RemoveStatic(deletedForm);
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

// Ends at the first static that fails. Unresolved entries are passed over, as there is no form to
// test yet.
bool VLTStaticCollection::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (const StaticPlacements& entry : m_statics) {
    if (entry.m_static != nullptr && !CanCheckInReference(entry.m_static, this, list)) return false;
  }
  return true;
}

void VLTStaticCollection::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  for (const StaticPlacements& entry : m_statics) {
    // Goes through all entries, so the message can list several failing statics.
    ObjectFormLinks::AppendFailing(entry.m_static, this, list, "CollectionObject (%08X) '%s', ", message);
  }
}
