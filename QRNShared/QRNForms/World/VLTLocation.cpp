/*
 * Loads, saves, copies and compares a location record and manages its links to other forms.
 * Linking takes two steps: Load keeps the raw form IDs of parent, music type, faction and markers
 * beside cleared pointers and handles, and InitItem later resolves each ID and zeroes it. SaveData
 * prefers the resolved form's ID and falls back on the raw one while a link is pending. The
 * setters move this location's registration as a user from the old form to the new one.
 * Worldspaces, unique actors and special reference types are the exception: Load looks them up at
 * once and drops entries it cannot match.
 */
#include "QRNShared/QRNForms/World/VLTLocation.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cstring>
#include <unordered_set>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"
#include "QRNShared/QRNForms/World/WorldFormReferences.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {


constexpr const char* kInvalidParentHierarchy = "INVALID PARENT HIERARCHY";

// The chunk's 32-bit words (as many whole words as it holds), in the file's byte order undone.
std::vector<uint32_t> ReadWords(QRNFile* file, uint32_t count) {
  std::vector<uint32_t> words;
  const uint8_t* data = file->GetChunkPointer();
  // All or nothing: a missing chunk, or one with fewer than count words, gives an empty vector, so
  // callers must test for that or bound their loops by words.size(). A 20-byte chunk holds 5
  // words; asking for 6 yields none. Dividing the size, rather than multiplying count by 4, keeps
  // the test free of overflow.
  if (data == nullptr || count > file->GetChunkSize() / 4) return words;
  words.resize(count);
  const bool swap = file->NeedsByteSwap();
  for (uint32_t i = 0; i < count; ++i) words[i] = QRNRecordBuffer::GetUInt32(data + i * 4, swap);
  return words;
}

uint32_t ReadWord(QRNFile* file) {
  uint32_t value = 0;
  // A chunk under 4 bytes reads as 0, which the link fields treat as no form.
  if (file->GetChunkSize() >= 4) file->GetChunkDataUInt32(&value);
  return value;
}

QRNObjectREFR* ResolveHandle(const QXPointerHandle<QRNObjectREFR>& handle) {
  // The result is a plain pointer that holds no count, so callers use it at once and store the
  // handle instead.
  return handle.IsNull() ? nullptr : MakeReferencePointerFromConstHandle(handle).Get();
}

}  // namespace

VLTLocation::VLTLocation() { SetFormType(kFormTypeLCTN); }

VLTLocation::~VLTLocation() { ClearReferenceData(); }

void VLTLocation::ClearReferenceData() {
  m_specialRefs.clear();
  m_uniqueNPCs.clear();
  m_addedPersistentRefs.clear();
  m_addedSpecialRefs.clear();
  m_addedUniqueNPCs.clear();
  m_exteriorCells.clear();
  m_addedExteriorCells.clear();
}

void VLTLocation::InitFormData() {
  // The members are assigned directly, not through the setters, so no RemoveFormUser call is made
  // for a form held before. The cell, actor and reference lists are not touched.
  m_parentLocation = nullptr;
  m_color = 0;
  m_unassignedCrimeFaction = nullptr;
  m_musicType = nullptr;
  m_worldLocationRadius = 0.0f;
  m_worldLocationMarker.SetValue(0);
  m_horseMarker.SetValue(0);
  m_parentLocationID = 0;
  m_crimeFactionID = 0;
  m_musicTypeID = 0;
  m_worldLocationMarkerID = 0;
  m_horseMarkerID = 0;
}

// ---- fields ------------------------------------------------------------------------------

void VLTLocation::SetParentLocation(VLTLocation* parent) {
  // Setting the present parent again returns before anything changes, including a pending
  // m_parentLocationID. The next two setters follow the same pattern.
  if (parent == m_parentLocation) return;
  if (m_parentLocation != nullptr) m_parentLocation->RemoveFormUser(this);
  m_parentLocation = parent;
  // Drops a pending raw ID. If it stayed, setting a parent and later null would leave the old ID
  // for SaveData to write and InitItem to resolve.
  m_parentLocationID = 0;
  if (parent != nullptr) parent->AddFormUser(this);
}

void VLTLocation::SetMusicType(QRNForm* musicType) {
  if (musicType == m_musicType) return;
  if (m_musicType != nullptr) m_musicType->RemoveFormUser(this);
  m_musicType = musicType;
  m_musicTypeID = 0;
  if (musicType != nullptr) musicType->AddFormUser(this);
}

void VLTLocation::SetUnassignedCrimeFaction(QRNForm* faction) {
  if (faction == m_unassignedCrimeFaction) return;
  if (m_unassignedCrimeFaction != nullptr) m_unassignedCrimeFaction->RemoveFormUser(this);
  m_unassignedCrimeFaction = faction;
  m_crimeFactionID = 0;
  if (faction != nullptr) faction->AddFormUser(this);
}

QRNObjectREFR* VLTLocation::GetWorldLocationMarkerRef() const { return ResolveHandle(m_worldLocationMarker); }
QRNObjectREFR* VLTLocation::GetHorseMarkerRef() const { return ResolveHandle(m_horseMarker); }

void VLTLocation::SetMarker(QXPointerHandle<QRNObjectREFR>& marker, QRNObjectREFR* reference) {
  // The old reference must be resolved before the handle is zeroed, or its use could no longer be
  // taken off. There is no test for the same reference: its use is removed and then added again.
  if (QRNObjectREFR* old = ResolveHandle(marker)) old->RemoveFormUser(this);
  marker.SetValue(0);
  if (reference == nullptr) return;
  reference->GetHandle(marker);
  reference->AddFormUser(this);
}

void VLTLocation::SetWorldLocationMarker(QRNObjectREFR* reference) {
  // SetMarker knows only the handle, so the raw ID is dropped here; SaveData would otherwise write
  // it after the marker was set to null.
  m_worldLocationMarkerID = 0;
  SetMarker(m_worldLocationMarker, reference);
}

void VLTLocation::SetHorseMarker(QRNObjectREFR* reference) {
  m_horseMarkerID = 0;
  SetMarker(m_horseMarker, reference);
}

QRNForm* VLTLocation::GetMusicType() const {
  std::unordered_set<const VLTLocation*> seen;
  // Walks up to the nearest location with a music type of its own, so the result may be inherited;
  // code that needs the own value reads m_musicType. The set ends a parent cycle: with A under B
  // and B under A, neither having music, the second visit to A stops the loop and null is
  // returned.
  for (const VLTLocation* location = this; location != nullptr && seen.insert(location).second;
       location = location->m_parentLocation) {
    if (location->m_musicType != nullptr) return location->m_musicType;
  }
  return nullptr;
}

bool VLTLocation::HasSpecialRefType(const VLTLocationRefType* type, uint32_t* count) const {
  // Set to zero first, so the caller gets a valid count even when nothing matches. Only
  // m_specialRefs is searched, not m_addedSpecialRefs.
  if (count != nullptr) *count = 0;
  bool found = false;
  for (const SpecialRefData& entry : m_specialRefs) {
    if (entry.m_type != type) continue;
    found = true;
    // Without a count one match settles the answer. With one, the loop runs on: for types X, Y, X
    // a query for X gives true and 2.
    if (count == nullptr) break;
    ++*count;
  }
  return found;
}

void VLTLocation::GetParentPath(QXString& path) const {
  path = "";
  // A cycle keeps adding ancestors, so it ends at the same limit.
  std::vector<const VLTLocation*> ancestors;
  for (const VLTLocation* parent = m_parentLocation; parent != nullptr; parent = parent->m_parentLocation) {
    ancestors.push_back(parent);
    // Tested after the push, so exactly kMaxAncestors ancestors still give a path and one more
    // gives the error text.
    if (ancestors.size() > kMaxAncestors) {
      path = kInvalidParentHierarchy;
      return;
    }
  }
  // The list was gathered from the nearest parent upwards, so it is read backwards to start at the
  // root. With parent City, whose own parent is Hold, the path is "Hold\City\", ending in a
  // separator and without this location's own ID. No parent gives an empty path.
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) {
    path.Append((*it)->GetFormEditorID());
    path.Append("\\");
  }
}

void VLTLocation::GetModelPath(QXString& path) const { GetParentPath(path); }

// ---- record ------------------------------------------------------------------------------

bool VLTLocation::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeLCTN) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialized form, so the flag must be cleared for the IDs read
  // below to be resolved.
  SetInitialized(false);
  const uint16_t formVersion = file->GetFormVersion();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint32_t size = file->GetChunkSize();
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kFULL: LoadFullName(file); break;
      case kKSIZ: {
        LoadKeywordsReportingWarnings(file);
        break;
      }
      // In this and the next four cases only the raw ID is kept. The old link is cleared because
      // InitItem resolves the parent, music and faction IDs only while their pointer is null, and
      // SaveData prefers a live link to the raw ID.
      case kPNAM: m_parentLocation = nullptr; m_parentLocationID = ReadWord(file); break;
      case kNAM1: m_musicType = nullptr; m_musicTypeID = ReadWord(file); break;
      case kFNAM: m_unassignedCrimeFaction = nullptr; m_crimeFactionID = ReadWord(file); break;
      case kMNAM: m_worldLocationMarker.SetValue(0); m_worldLocationMarkerID = ReadWord(file); break;
      case kNAM0: m_horseMarker.SetValue(0); m_horseMarkerID = ReadWord(file); break;
      // Read as an integer so that the byte order is undone first, then reinterpreted as a float;
      // SaveData does the reverse with FloatBits.
      case kRNAM: m_worldLocationRadius = QRNRecordBuffer::BitsFloat(ReadWord(file)); break;
      case kCNAM: m_color = ReadWord(file); break;
      case kLCEC:
      case kACEC: {
        // The smallest useful chunk is a worldspace ID and one cell key. A 16-byte chunk gives the
        // worldspace and three keys.
        if (size < 8) break;
        std::vector<uint32_t> words = ReadWords(file, size / 4);
        if (words.empty()) break;
        uint32_t worldID = words[0];
        // Rewrites the ID in place from the file's own load order, which must happen before the
        // lookup.
        ResolveFormIDLoadOrder(worldID, file);
        QRNForm* form = LookupByID(worldID);
        auto* world = form != nullptr && form->GetFormType() == kFormTypeWRLD ? dynamic_cast<QRNWorldSpace*>(form) : nullptr;
        // The map is keyed by the worldspace pointer, so without the form there is nowhere to put
        // the keys and the chunk is dropped with a warning.
        if (world == nullptr) {
          ReportWarning(WarningCategory::MasterFile,
                        "Could not find worldspace (%08X) in load for Location '%s' (%08X) in file %s.", worldID,
                        GetFormEditorID(), GetFormID(), file->GetFileName());
          break;
        }
        LocationCellKeys& map = code == kLCEC ? m_exteriorCells : m_addedExteriorCells;
        // Assignment replaces the keys already held for this worldspace, while chunks for other
        // worldspaces keep their own entries. The lists in the cases below are appended to
        // instead.
        map[world] = std::vector<uint32_t>(words.begin() + 1, words.end());
        break;
      }
      case kLCUN:
      case kACUN: {
        if (formVersion < kUniqueNPCFormVersion) QX_REPORT("File contains old location data.");
        if (size % 12 != 0) QX_REPORT("Data in file does not match UniqueNPCData size");
        // Only whole 12-byte entries count: 30 bytes give 2 entries, so six words are read and the
        // last 6 bytes ignored.
        const uint32_t count = size / 12;
        const std::vector<uint32_t> words = ReadWords(file, count * 3);
        std::vector<UniqueNPCData>& list = code == kLCUN ? m_uniqueNPCs : m_addedUniqueNPCs;
        list.reserve(list.size() + words.size() / 3);
        // Written as i + 2 < size because size - 2 would wrap round on the empty vector that
        // ReadWords returns on failure.
        for (size_t i = 0; i + 2 < words.size(); i += 3) {
          uint32_t actorID = words[i];
          ResolveFormIDLoadOrder(actorID, file);
          QRNForm* actor = LookupByID(actorID);
          // A missing actor, or a form of another type, costs only its own entry; the loop goes on
          // with the next.
          if (actor == nullptr || actor->GetFormType() != kFormTypeNPC_) {
            ReportWarning(WarningCategory::AI, "Unable to find unique NPC (%08X) for Location '%s' (%08X)", actorID,
                          GetFormEditorID(), GetFormID());
            continue;
          }
          actor->AddFormUser(this);
          UniqueNPCData entry;
          entry.m_actor = actor;
          entry.m_refID = words[i + 1];
          ResolveFormIDLoadOrder(entry.m_refID, file);
          // Kept as the file's raw ID, unlike the two before it. InitItem converts and resolves
          // it, so converting it here would apply the load order twice.
          entry.m_editorLocationID = words[i + 2];
          list.push_back(entry);
        }
        break;
      }
      case kACPR: {
        if (size % 12 != 0) QX_REPORT("Data in file does not match UnloadedRefData size");
        const std::vector<uint32_t> words = ReadWords(file, (size / 12) * 3);
        m_addedPersistentRefs.reserve(m_addedPersistentRefs.size() + words.size() / 3);
        for (size_t i = 0; i + 2 < words.size(); i += 3) {
          // The first two words are form IDs and are converted; the third is kept as stored.
          // Nothing is looked up, so the reference itself need not be loaded.
          UnloadedRefData entry{words[i], words[i + 1], words[i + 2]};
          ResolveFormIDLoadOrder(entry.m_refID, file);
          ResolveFormIDLoadOrder(entry.m_parentSpaceID, file);
          m_addedPersistentRefs.push_back(entry);
        }
        break;
      }
      case kLCSR:
      case kACSR: {
        // An entry is four words, the type ID and then the three of m_where. A chunk of 40 bytes
        // gives 2 entries, and the last 8 bytes are ignored.
        const std::vector<uint32_t> words = ReadWords(file, (size / 16) * 4);
        std::vector<SpecialRefData>& list = code == kLCSR ? m_specialRefs : m_addedSpecialRefs;
        list.reserve(list.size() + size / 16);
        for (size_t i = 0; i + 3 < words.size(); i += 4) {
          uint32_t typeID = words[i];
          ResolveFormIDLoadOrder(typeID, file);
          QRNForm* form = LookupByID(typeID);
          auto* type = form != nullptr && form->GetFormType() == kFormTypeLCRT ? dynamic_cast<VLTLocationRefType*>(form)
                                                                               : nullptr;
          if (type == nullptr) {
            ReportWarning(WarningCategory::MasterFile,
                          "Unable to find location ref type (%08X) for special ref in Location '%s' (%08X)", typeID,
                          GetFormEditorID(), GetFormID());
            continue;
          }
          // Registered only after the type check, so skipped entries leave no use behind.
          type->AddFormUser(this);
          SpecialRefData entry;
          entry.m_type = type;
          entry.m_where = {words[i + 1], words[i + 2], words[i + 3]};
          ResolveFormIDLoadOrder(entry.m_where.m_refID, file);
          ResolveFormIDLoadOrder(entry.m_where.m_parentSpaceID, file);
          list.push_back(entry);
        }
        break;
      }
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      default: break;
    }
  }
  return true;
}

void VLTLocation::SaveData() {
  BeginRecord();
  SaveReferenceData();
  SaveFullName();
  SaveKeywords();
  // The raw ID preserves a link when saving before InitItem has run. InitItem zeroes it even when
  // the lookup fails, so after that a link that was not found is no longer written.
  const uint32_t parent = m_parentLocation != nullptr ? m_parentLocation->GetFormID() : m_parentLocationID;
  const uint32_t music = m_musicType != nullptr ? m_musicType->GetFormID() : m_musicTypeID;
  const uint32_t faction = m_unassignedCrimeFaction != nullptr ? m_unassignedCrimeFaction->GetFormID() : m_crimeFactionID;
  // An ID of 0 writes no chunk at all.
  if (parent != 0) AddUInt32Chunk(kPNAM, parent, false);
  if (music != 0) AddUInt32Chunk(kNAM1, music, false);
  if (faction != 0) AddUInt32Chunk(kFNAM, faction, false);
  // The radius goes only with its marker; a handle that no longer resolves writes neither.
  const QRNObjectREFR* marker = GetWorldLocationMarkerRef();
  const uint32_t markerID = marker != nullptr ? marker->GetFormID() : m_worldLocationMarkerID;
  if (markerID != 0) {
    AddUInt32Chunk(kMNAM, markerID, false);
    AddUInt32Chunk(kRNAM, QRNRecordBuffer::FloatBits(m_worldLocationRadius), false);
  }
  const QRNObjectREFR* horse = GetHorseMarkerRef();
  const uint32_t horseID = horse != nullptr ? horse->GetFormID() : m_horseMarkerID;
  if (horseID != 0) AddUInt32Chunk(kNAM0, horseID, false);
  // The colour is left out of byte-swapped saves, and also when it is 0, the value InitFormData
  // gives.
  if (m_color != 0 && !IsByteSwappedSave()) AddUInt32Chunk(kCNAM, m_color, false);
  EndRecord();
}

void VLTLocation::ResolveMarker(QXPointerHandle<QRNObjectREFR>& marker, uint32_t& id, const char* format) {
  if (id == 0) return;
  uint32_t formID = id;
  // Cleared before the lookup, so success and failure both end the pending state and a missing
  // marker is reported once per load.
  id = 0;
  ResolveFormIDLoadOrder(formID, GetLastFile());
  QRNForm* form = LookupByID(formID);
  QRNObjectREFR* reference = form != nullptr ? form->AsReference() : nullptr;
  // Covers both an unknown ID and a form that is not a reference.
  if (reference == nullptr) {
    ReportWarning(WarningCategory::MasterFile, format, formID, GetFormEditorID(), GetFormID());
    marker.SetValue(0);
    return;
  }
  // SetMarker also registers this location as a user of the reference.
  SetMarker(marker, reference);
}

void VLTLocation::InitItem() {
  // Makes a second call harmless; Load clears the flag so that a reloaded record is resolved
  // again.
  if (IsInitialized()) return;
  // The three forms, each checked against its type.
  auto resolve = [this](uint32_t& id, uint8_t formType, const char* format) -> QRNForm* {
    // No ID means no link, which is not an error, so it returns without a warning.
    if (id == 0) return nullptr;
    uint32_t formID = 0;
    QRNForm* form = ResolveRawFormReference(this, id, formType, &formID);
    // Only after the call above, which takes the raw ID as input.
    id = 0;
    if (form == nullptr) ReportWarning(WarningCategory::MasterFile, format, formID, GetFormEditorID(), GetFormID());
    return form;
  };
  if (m_parentLocation == nullptr) {
    // The cast accepts the null of an unresolved ID and passes it on, so the parent simply stays
    // null.
    m_parentLocation = dynamic_cast<VLTLocation*>(
        resolve(m_parentLocationID, kFormTypeLCTN, "Failed to find parent Location (%08X) for Location '%s' (%08X)."));
  }
  if (m_musicType == nullptr) {
    m_musicType = resolve(m_musicTypeID, kFormTypeMUSC, "Failed to find Music Type (%08X) for Location '%s' (%08X).");
  }
  if (m_unassignedCrimeFaction == nullptr) {
    m_unassignedCrimeFaction =
        resolve(m_crimeFactionID, kFormTypeFACT, "Failed to find Faction (%08X) for Location '%s' (%08X).");
  }
  // The markers, each on its own.
  ResolveMarker(m_worldLocationMarker, m_worldLocationMarkerID,
                "Unable to find world marker ref (%08X) on location '%s' (%08X).");
  ResolveMarker(m_horseMarker, m_horseMarkerID, "Unable to find horse marker ref (%08X) on location '%s' (%08X).");
  // The master list of unique actors: entries whose actor is gone leave, the others keep their order.
  for (size_t i = 0; i < m_uniqueNPCs.size();) {
    UniqueNPCData& entry = m_uniqueNPCs[i];
    if (entry.m_actor == nullptr || entry.m_actor->IsDeleted()) {
      // Erasing moves the next entry into slot i, so i is not advanced: for A, B, C with B
      // deleted, C is tested next at index 1. The continue matters too, because entry no longer
      // refers to the erased actor.
      m_uniqueNPCs.erase(m_uniqueNPCs.begin() + std::ptrdiff_t(i));
      continue;
    }
    // Needs a pending ID, so entries resolved by an earlier run are not registered a second time.
    if (entry.m_editorLocation == nullptr && entry.m_editorLocationID != 0) {
      uint32_t formID = entry.m_editorLocationID;
      ResolveFormIDLoadOrder(formID, GetLastFile());
      QRNForm* form = LookupByID(formID);
      entry.m_editorLocation = form != nullptr && form->GetFormType() == kFormTypeLCTN ? dynamic_cast<VLTLocation*>(form)
                                                                                       : nullptr;
      if (entry.m_editorLocation != nullptr) {
        entry.m_editorLocation->AddFormUser(this);
      } else {
        ReportWarning(WarningCategory::MasterFile,
                      "Unable to find editor location (%08X) for NPC '%s' (%08X) for Location '%s' (%08X)", formID,
                      entry.m_actor->GetFormEditorID(), entry.m_actor->GetFormID(), GetFormEditorID(), GetFormID());
      }
      // Cleared on failure as well, so the warning is not repeated on a later run.
      entry.m_editorLocationID = 0;
    }
    ++i;
  }
  // Keywords.
  AddFormUses(this);
  SetInitialized(true);
}

void VLTLocation::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTLocation*>(source);
  // Copies the links, components, markers, radius and colour; the cell, actor and reference lists
  // of this location stay as they are.
  if (other == nullptr || other == this) return;
  // The three forms, users moved along.
  SetParentLocation(other->m_parentLocation);
  SetMusicType(other->m_musicType);
  SetUnassignedCrimeFaction(other->m_unassignedCrimeFaction);
  // Must follow the setters, which zero these IDs when the form changes. Copying them lets the
  // copy of a location that is not yet initialized be resolved later.
  m_parentLocationID = other->m_parentLocationID;
  m_musicTypeID = other->m_musicTypeID;
  m_crimeFactionID = other->m_crimeFactionID;
  // And 3. Keywords and name (the keyword component moves the location's
  // use from the old keywords to the copied ones), then the markers.
  RemoveFormUses(this);
  CopyComponents(other);
  SetMarker(m_worldLocationMarker, other->GetWorldLocationMarkerRef());
  SetMarker(m_horseMarker, other->GetHorseMarkerRef());
  // SetMarker leaves the raw IDs alone, so pending markers are carried over separately.
  m_worldLocationMarkerID = other->m_worldLocationMarkerID;
  m_horseMarkerID = other->m_horseMarkerID;
  m_worldLocationRadius = other->m_worldLocationRadius;
  m_color = other->m_color;
  // The keywords' users again.
  AddFormUses(this);
}

bool VLTLocation::IsDifferentForm(QRNForm* other) {
  auto* location = dynamic_cast<VLTLocation*>(other);
  // The cast gives null for another form type, which counts as different.
  if (location == nullptr || CompareComponents(location)) return true;
  // Links are compared by pointer and markers by handle value, without resolving them. Raw IDs
  // still pending and the loaded lists take no part. The radius is compared by its bits, so 0.0
  // and -0.0 differ while a NaN equals an identical one.
  return m_parentLocation != location->m_parentLocation || m_musicType != location->m_musicType ||
         m_unassignedCrimeFaction != location->m_unassignedCrimeFaction ||
         m_worldLocationMarker.GetValue() != location->m_worldLocationMarker.GetValue() ||
         std::memcmp(&m_worldLocationRadius, &location->m_worldLocationRadius, sizeof(float)) != 0 ||
         m_horseMarker.GetValue() != location->m_horseMarker.GetValue() || m_color != location->m_color;
}

void VLTLocation::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  // Stored directly rather than through the setter, so no RemoveFormUser call goes to the form
  // being deleted.
  if (m_parentLocation == deletedForm) m_parentLocation = nullptr;
  // Only a reference can be a marker, so for other forms neither handle is resolved.
  if (QRNObjectREFR* reference = deletedForm->AsReference()) {
    if (GetWorldLocationMarkerRef() == reference) m_worldLocationMarker.SetValue(0);
    if (GetHorseMarkerRef() == reference) m_horseMarker.SetValue(0);
  }
  // Only the own music type: an inherited one belongs to the ancestor.
  if (m_musicType == deletedForm) m_musicType = nullptr;
  if (m_unassignedCrimeFaction == deletedForm) m_unassignedCrimeFaction = nullptr;
}

bool VLTLocation::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  // GetMusicType is used on purpose of the check's scope: an inherited music type is tested too,
  // not just the own one.
  QRNForm* forms[] = {m_parentLocation, GetMusicType(), m_unassignedCrimeFaction, GetWorldLocationMarkerRef(),
                      GetHorseMarkerRef()};
  for (QRNForm* form : forms) {
    // One form that cannot be checked in settles the answer, so the loop stops there; links that
    // are not set are skipped.
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void VLTLocation::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Names the same five forms as CheckFormReferences but goes through all of them instead of
  // stopping at the first. A link added to one method belongs in the other as well.
  ReportCheckInReference(m_parentLocation, this, list, "parent (%08X) '%s', ", message);
  ReportCheckInReference(GetMusicType(), this, list, "Music Type (%08X) '%s', ", message);
  ReportCheckInReference(m_unassignedCrimeFaction, this, list, "Crime Faction (%08X) '%s', ", message);
  ReportCheckInReference(GetWorldLocationMarkerRef(), this, list, "loc ref (%08X) '%s', ", message);
  ReportCheckInReference(GetHorseMarkerRef(), this, list, "horse ref (%08X) '%s', ", message);
}

// ---- The location dialog ----

namespace {
VLTLocation::DialogFunctions g_locationDialogFunctions;
}  // namespace

// Replaces the whole table at once; it serves every location.
void VLTLocation::SetDialogFunctions(const DialogFunctions& functions) { g_locationDialogFunctions = functions; }

bool VLTLocation::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  // This and the three slots below pass the location itself as first argument, since the table is
  // shared and holds no form. No pointer is tested here; the call goes straight to the table's own
  // method.
  return g_locationDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void VLTLocation::SetFormDialog(HWND window) { g_locationDialogFunctions.SetFormDialog(this, window); }

void VLTLocation::GetFormDialog(HWND window) { g_locationDialogFunctions.GetFormDialog(this, window); }

void VLTLocation::CloseFormDialog(HWND window) { g_locationDialogFunctions.CloseFormDialog(this, window); }
