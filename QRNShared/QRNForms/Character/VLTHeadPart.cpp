/*
 * Loads, saves, links and filters a head part: its type and flags, extra parts, three kinds of
 * referenced form and a fixed set of morph models. Load stores bare IDs with null pointers, and
 * InitItem resolves them, dropping extra parts that are missing or do not suit this part. The
 * extra parts sit in two parallel vectors, pointers and IDs, which must change together. Whatever
 * replaces a reference must also move the user record, which is why copying releases all the old
 * uses before it takes over the new pointers. The race list and the sex flags then decide whether
 * a part passes a filter.
 */
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/CharacterRecordChunks.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXMain/MessageHandler.h"

namespace {

// Shared by Load and SaveData, so the texture swap chunk is read and written under one tag.
constexpr uint32_t kHeadPartSwapChunk = MakeChunkID("MODS");

// Indexed directly by the type number in GetTypeName, so the order must follow the type values.
constexpr const char* kHeadPartTypeNames[VLTHeadPart::kTypeCount] = {"杂项",  "Face", "Eyes",    "Hair",
                                                                      "Facial Hair", "Scar", "Eyebrows"};
// IsSingleInstanceType searches this table and GetSingleInstanceType hands it out by position, so
// a change of order changes what callers get for a given index.
constexpr uint32_t kSingleInstanceTypes[] = {VLTHeadPart::kFace, VLTHeadPart::kEyes, VLTHeadPart::kHair,
                                             VLTHeadPart::kFacialHair, VLTHeadPart::kEyebrows};

}  // namespace

// A null list, or a form that is not a form list, fails the cast and gives false. IsValidRace
// therefore has to deal with "no list" before it asks here.
bool VLTHeadPart::ListFormContains(const QRNForm* list, const QRNForm* form) {
  const auto* members = dynamic_cast<const VLTListForm*>(list);
  return members != nullptr && form != nullptr && members->IndexOf(form) >= 0;
}

namespace {

// Resolves one stored reference of a head part (MASTERFILE warning when nothing fits).
QRNForm* ResolveHeadPartSlot(VLTHeadPart* part, uint32_t& storedID, uint8_t formType, const char* format) {
  // The stored ID goes in by reference, so the resolver can update the member itself, while the
  // form comes back through a local for the caller to assign.
  QRNForm* slot = nullptr;
  ObjectFormLinks::ResolveSlot(part, slot, storedID, formType, format);
  return slot;
}

}  // namespace

VLTHeadPart::VLTHeadPart() {
  SetFormType(kFormTypeHDPT);
  QRNFullName::InitComponent();
  for (QRNModelTri& morph : m_morphs) morph.InitComponent();
}

// The forms named may be gone already: no user records are touched.
VLTHeadPart::~VLTHeadPart() = default;

// Resets the plain values and references without giving back any user records, and leaves the
// extra part lists alone. FreeFormData empties those.
void VLTHeadPart::InitFormData() {
  m_partFlags = 0;
  m_type = 0;
  m_textureSet = m_color = m_validRaces = nullptr;
  m_textureSetID = m_colorID = m_validRacesID = 0;
  for (QRNModelTri& morph : m_morphs) morph.InitComponent();
}

void VLTHeadPart::FreeFormData() {
  m_extraParts.clear();
  m_extraParts.shrink_to_fit();
  m_extraPartIDs.clear();
  m_extraPartIDs.shrink_to_fit();
  for (QRNModelTri& morph : m_morphs) morph.ResetComponent();
  m_textureSet = nullptr;
  m_textureSetID = 0;
}

bool VLTHeadPart::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeHDPT) return false;
  ReadRecordHeader(file);
  // Clears all the morph slots first, since the record names just the slots it fills and a path
  // from before would otherwise stay in the others.
  for (QRNModelTri& morph : m_morphs) morph.ResetComponent();
  // Carries the slot number from a NAM0 to the NAM1 after it: NAM0 with 2, then NAM1, fills slot
  // 2. A NAM1 with no NAM0 before it goes to slot 0, and two in a row write the same slot.
  uint32_t morphIndex = 0;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    uint32_t word = 0;
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); break;
      case kVMAD: LoadScriptData(file); break;
      case kOBND: LoadObjectBounds(file); break;
      case kFULL: LoadFullName(file); break;
      case kDATA: {
        const uint8_t* data = file->GetChunkPointer();
        // The flags are a single byte, as SaveData writes them. A longer chunk is accepted and the
        // rest of it ignored.
        if (data != nullptr && file->GetChunkSize() >= 1) m_partFlags = data[0];
        break;
      }
      case kPNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) m_type = word;
        break;
      case kHNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          // Each HNAM adds one entry to both vectors. The null pointer tells InitItem that this ID
          // still has to be looked up.
          m_extraParts.push_back(nullptr);
          m_extraPartIDs.push_back(word);
        }
        break;
      case kTNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          // The pointer is cleared with the new ID because InitItem resolves a reference only
          // while its pointer is null. An old pointer left here would keep the loaded ID from
          // being used. The colour and race list below work the same way.
          m_textureSet = nullptr;
          m_textureSetID = word;
        }
        break;
      case kCNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          m_color = nullptr;
          m_colorID = word;
        }
        break;
      case kRNAM:
        if (CharacterRecordChunks::ReadUInt32(file, word)) {
          m_validRaces = nullptr;
          m_validRacesID = word;
        }
        break;
      case kNAM0:
        if (CharacterRecordChunks::ReadUInt32(file, word)) morphIndex = word;
        break;
      case kNAM1:
        // An index outside the three slots has nowhere to put its path.
        if (morphIndex < kMorphCount) {
          m_morphs[morphIndex].SetModelPath(CharacterRecordChunks::ReadText(file, file->GetChunkSize() + 1).c_str());
        }
        break;
      default:
        // The part's own model chunks and the swap chunk go to the model component. Any other
        // unknown chunk is skipped.
        if (QRNModel::IsModelChunk(code) || code == kHeadPartSwapChunk) QRNModelTextureSwap::LoadChunk(file);
        break;
    }
  }
  return true;
}

void VLTHeadPart::SaveData() {
  BeginRecord();
  SaveFullName();
  SaveModelChunks(kMODL, kMODT, kHeadPartSwapChunk);
  AddChunk(kDATA, &m_partFlags, 1);
  AddUInt32Chunk(kPNAM, m_type, false);
  for (uint32_t i = 0; i < GetExtraPartCount(); ++i) AddUInt32Chunk(kHNAM, GetExtraPartID(i), false);
  // The slot number must come before its path, as Load depends on that order. Empty slots are left
  // out, so a part with only slot 2 filled writes one pair, NAM0 with 2 and then the path, and
  // still loads into slot 2.
  for (uint32_t i = 0; i < kMorphCount; ++i) {
    const char* path = m_morphs[i].GetModelPath();
    if (path == nullptr || path[0] == '\0') continue;
    AddUInt32Chunk(kNAM0, i, false);
    AddStringChunk(kNAM1, path, false, false);
  }
  const uint32_t textureSet = ObjectFormLinks::IDOf(m_textureSet, m_textureSetID);
  const uint32_t color = ObjectFormLinks::IDOf(m_color, m_colorID);
  const uint32_t races = ObjectFormLinks::IDOf(m_validRaces, m_validRacesID);
  // An ID of 0 means there is no such reference, and its chunk is left out.
  if (textureSet != 0) AddUInt32Chunk(kTNAM, textureSet, false);
  if (color != 0) AddUInt32Chunk(kCNAM, color, false);
  if (races != 0) AddUInt32Chunk(kRNAM, races, false);
  EndRecord();
}

// Rejects a clash of sexes and does not ask for a match: a female part takes extra parts marked
// female or not marked at all, but none marked male. A part with neither flag takes any. The
// female flag is tested first, so it decides when both are set.
bool VLTHeadPart::AcceptsExtraPartSex(const VLTHeadPart* part) const {
  if (part == nullptr) return false;
  if ((m_partFlags & kFlagFemale) != 0) return (part->m_partFlags & kFlagMale) == 0;
  if ((m_partFlags & kFlagMale) != 0) return (part->m_partFlags & kFlagFemale) == 0;
  return true;
}

void VLTHeadPart::InitItem() {
  if (IsInitialized()) return;
  InitSwaps(this);
  // Runs over the IDs and steps forward only past entries that stay. After a drop the next entry
  // has moved into the same index. Entries that already have a pointer are not checked again.
  for (uint32_t i = 0; i < m_extraPartIDs.size();) {
    if (m_extraParts[i] != nullptr) {
      ++i;
      continue;
    }
    uint32_t id = m_extraPartIDs[i];
    // The stored ID must be mapped to the current load order before the lookup, since its file
    // prefix is relative to the file it came from. An ID of 0 is not looked up and ends as a
    // missing part.
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* found = id != 0 ? QRNForm::LookupByID(id) : nullptr;
    auto* part = found != nullptr && found->GetFormType() == kFormTypeHDPT ? dynamic_cast<VLTHeadPart*>(found)
                                                                            : nullptr;
    // Stays null for an acceptable part. Otherwise it holds the warning's format, and both formats
    // take the same four arguments in the same order, so a new reason must keep to that order.
    const char* refusal = nullptr;
    if (part == nullptr) {
      ReportWarning(WarningCategory::Forms, "Unable to find extra part (%08X) for head part '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    } else if (!part->IsExtraPart()) {
      refusal = "Extra part %s (%08X) for head part '%s' (%08X) is a base head part and cannot be added.";
    } else if (!AcceptsExtraPartSex(part)) {
      refusal = "Extra part %s (%08X) for head part '%s' (%08X) has the wrong gender and cannot be added.";
    }
    if (refusal != nullptr) {
      ReportWarning(WarningCategory::Forms, refusal, part->GetFormEditorID(), part->GetFormID(), GetFormEditorID(),
                    GetFormID());
    }
    if (part == nullptr || refusal != nullptr) {
      m_extraParts.erase(m_extraParts.begin() + i);
      m_extraPartIDs.erase(m_extraPartIDs.begin() + i);
      continue;
    }
    // The user record is added only once the part has passed every check, so the branch that drops
    // an entry has none to give back. The ID is then refreshed from the form itself.
    part->AddFormUser(this);
    m_extraParts[i] = part;
    m_extraPartIDs[i] = part->GetFormID();
    ++i;
  }
  // A reference that already has its form is kept, so running this does not resolve it twice. The
  // same holds for the two below.
  if (m_textureSet == nullptr) {
    m_textureSet = ResolveHeadPartSlot(this, m_textureSetID, kFormTypeTXST,
                                       "Could not find texture set (%08X) for head part '%s' (%08X).");
  }
  if (m_color == nullptr) {
    m_color = ResolveHeadPartSlot(this, m_colorID, kFormTypeCLFM,
                                  "Could not find color form (%08X) for head part '%s' (%08X).");
  }
  if (m_validRaces == nullptr) {
    m_validRaces = ResolveHeadPartSlot(this, m_validRacesID, kFormTypeFLST,
                                       "Could not find valid race list form (%08X) for head part '%s' (%08X).");
  }
  // Set last. Together with the test at the top it makes a repeated call do nothing.
  SetInitialized(true);
}

// Gives the live part's ID when there is one, else the stored ID, so saving and comparing also
// work before InitItem has run. An index past the end gives 0.
uint32_t VLTHeadPart::GetExtraPartID(uint32_t index) const {
  if (index >= m_extraPartIDs.size()) return 0;
  return m_extraParts[index] != nullptr ? m_extraParts[index]->GetFormID() : m_extraPartIDs[index];
}

// A position past the end means append: 9 in a list of 2 becomes 2. Null and the part itself are
// refused, but the extra-part flag, the sex and duplicates are not tested here, so a caller that
// cares must ask first, for instance with AcceptsExtraPartSex.
bool VLTHeadPart::InsertExtraPart(VLTHeadPart* part, uint32_t position) {
  if (part == nullptr || part == this) return false;
  position = std::min<uint32_t>(position, GetExtraPartCount());
  m_extraParts.insert(m_extraParts.begin() + position, part);
  m_extraPartIDs.insert(m_extraPartIDs.begin() + position, part->GetFormID());
  part->AddFormUser(this);
  return true;
}

void VLTHeadPart::RemoveExtraPartAt(uint32_t index) {
  if (index >= m_extraParts.size()) return;
  // Must come before the erase, after which the pointer is gone. An unresolved entry has no user
  // record to release.
  if (m_extraParts[index] != nullptr) m_extraParts[index]->RemoveFormUser(this);
  m_extraParts.erase(m_extraParts.begin() + index);
  m_extraPartIDs.erase(m_extraPartIDs.begin() + index);
}

// The stored ID is zeroed along with the change. If null were set and the old ID stayed, InitItem
// could bring the former texture set back. SetColor and SetValidRaces follow the same rule.
void VLTHeadPart::SetTextureSet(QRNForm* form) {
  ObjectFormLinks::Replace(m_textureSet, form, this);
  m_textureSetID = 0;
}

void VLTHeadPart::SetColor(QRNForm* form) {
  ObjectFormLinks::Replace(m_color, form, this);
  m_colorID = 0;
}

void VLTHeadPart::SetValidRaces(QRNForm* form) {
  ObjectFormLinks::Replace(m_validRaces, form, this);
  m_validRacesID = 0;
}

// Must run while the members still hold the old pointers. It leaves the pointers in place, so the
// caller has to overwrite them before calling AddUses.
void VLTHeadPart::ReleaseUses() {
  for (VLTHeadPart* part : m_extraParts) {
    if (part != nullptr) part->RemoveFormUser(this);
  }
  for (QRNForm* form : {m_textureSet, m_color, m_validRaces}) {
    if (form != nullptr) form->RemoveFormUser(this);
  }
}

// The counterpart of ReleaseUses, covering the same references. A new kind of reference has to be
// added to both, or the user records drift apart.
void VLTHeadPart::AddUses() {
  for (VLTHeadPart* part : m_extraParts) {
    if (part != nullptr) part->AddFormUser(this);
  }
  for (QRNForm* form : {m_textureSet, m_color, m_validRaces}) {
    if (form != nullptr) form->AddFormUser(this);
  }
}

void VLTHeadPart::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<VLTHeadPart*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_partFlags = other->m_partFlags;
  m_type = other->m_type;
  // The order matters: release the old references, copy pointers and IDs, then register with the
  // new ones. Releasing after the copy would take records off the source's forms and leave this
  // part's on the old ones.
  ReleaseUses();
  m_extraParts = other->m_extraParts;
  m_extraPartIDs = other->m_extraPartIDs;
  for (uint32_t i = 0; i < kMorphCount; ++i) m_morphs[i].CopyComponent(&other->m_morphs[i]);
  m_textureSet = other->m_textureSet;
  m_color = other->m_color;
  m_validRaces = other->m_validRaces;
  m_textureSetID = other->m_textureSetID;
  m_colorID = other->m_colorID;
  m_validRacesID = other->m_validRacesID;
  AddUses();
}

bool VLTHeadPart::IsDifferentForm(QRNForm* other) {
  auto* part = dynamic_cast<VLTHeadPart*>(other);
  if (part == nullptr || CompareComponents(part) || m_partFlags != part->m_partFlags || m_type != part->m_type) {
    return true;
  }
  for (uint32_t i = 0; i < GetExtraPartCount(); ++i) {
    const uint32_t id = GetExtraPartID(i);
    bool found = false;
    for (uint32_t j = 0; j < part->GetExtraPartCount() && !found; ++j) found = part->GetExtraPartID(j) == id;
    if (!found) return true;
  }
  // Compares IDs and not pointers, so a resolved reference and one still held as an ID can count
  // as equal.
  if (ObjectFormLinks::IDOf(m_textureSet, m_textureSetID) !=
          ObjectFormLinks::IDOf(part->m_textureSet, part->m_textureSetID) ||
      ObjectFormLinks::IDOf(m_color, m_colorID) != ObjectFormLinks::IDOf(part->m_color, part->m_colorID)) {
    return true;
  }
  // The valid-races list counts too: a dialog that changed only it must keep the change.
  if (ObjectFormLinks::IDOf(m_validRaces, m_validRacesID) !=
      ObjectFormLinks::IDOf(part->m_validRaces, part->m_validRacesID)) {
    return true;
  }
  for (uint32_t i = 0; i < kMorphCount; ++i) {
    if (m_morphs[i].CompareComponent(&part->m_morphs[i])) return true;
  }
  return false;
}

// Builds a category path from the flags, not the name of a model file. A part flagged female and
// extra gives "Female\Extra Part\", and one with no flags gives "Unisex\Head Part\". Female wins
// when both sex flags are set.
void VLTHeadPart::GetModelPath(QXString& path) const {
  path = ((m_partFlags & kFlagFemale) != 0 ? "Female\\" : (m_partFlags & kFlagMale) != 0 ? "Male\\" : "Unisex\\");
  path.Append((m_partFlags & kFlagExtraPart) != 0 ? "Extra Part\\" : "Head Part\\");
}

void VLTHeadPart::RemoveFormReferences(QRNForm* deletedForm) {
  if (deletedForm != nullptr) {
    if (deletedForm->GetFormType() == kFormTypeHDPT) {
      // Goes backwards so that an erase does not move entries still to be looked at. The same part
      // may be listed more than once, so the loop does not stop at the first match.
      for (uint32_t i = uint32_t(m_extraParts.size()); i-- > 0;) {
        if (m_extraParts[i] == deletedForm) {
          m_extraParts.erase(m_extraParts.begin() + i);
          m_extraPartIDs.erase(m_extraPartIDs.begin() + i);
        }
      }
    } else if (m_color == deletedForm) {
      m_color = nullptr;
    } else if (m_validRaces == deletedForm) {
      m_validRaces = nullptr;
    } else if (m_textureSet == deletedForm) {
      m_textureSet = nullptr;
    }
  }
  QRNForm::RemoveFormReferences(deletedForm);
}

// Stops at the first reference that cannot be checked in. Null pointers, which include references
// not yet resolved, do not count against the part.
bool VLTHeadPart::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (VLTHeadPart* part : m_extraParts) {
    if (part != nullptr && !CanCheckInReference(part, this, list)) return false;
  }
  for (QRNForm* form : {m_textureSet, m_color, m_validRaces}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

// Covers the same references as CheckFormReferences but does not stop at a failure, so one message
// can list several.
void VLTHeadPart::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (VLTHeadPart* part : m_extraParts) {
    ObjectFormLinks::AppendFailing(part, this, list, "Extra Part (%08X) '%s', ", message);
  }
  ObjectFormLinks::AppendFailing(m_textureSet, this, list, "TextureSet (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_color, this, list, "ColorForm (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_validRaces, this, list, "Valid Races List Form (%08X) '%s', ", message);
}

void VLTHeadPart::CollectFormAssetPaths(QXTArray<QXFixedString>& paths) {
  for (QRNModelTri& morph : m_morphs) morph.CollectAssetPaths(paths);
}

// With no race list every race is valid, even null. With a list, a null race is not. The pointer
// alone is tested, so before InitItem a part whose list is still just an ID accepts every race.
bool VLTHeadPart::IsValidRace(const QRNForm* race) const {
  return m_validRaces == nullptr || ListFormContains(m_validRaces, race);
}

// The type must match exactly and the race must be valid. Sex 0 then rejects parts flagged female
// and sex 1 those flagged male, so a part with neither flag passes for both. Any other sex value
// skips that test.
bool VLTHeadPart::MatchesHeadPartFilter(const Filter& filter) const {
  if (m_type != filter.m_type || !IsValidRace(filter.m_race)) return false;
  if (filter.m_sex == 0) return (m_partFlags & kFlagFemale) == 0;
  if (filter.m_sex == 1) return (m_partFlags & kFlagMale) == 0;
  return true;
}

bool VLTHeadPart::IsSingleInstanceType(uint32_t type) {
  return std::find(std::begin(kSingleInstanceTypes), std::end(kSingleInstanceTypes), type) !=
         std::end(kSingleInstanceTypes);
}

// Past the end of the table it returns kTypeCount, which is no valid type, so a caller can count n
// up from 0 until that value comes back.
uint32_t VLTHeadPart::GetSingleInstanceType(uint32_t n) {
  return n < std::size(kSingleInstanceTypes) ? kSingleInstanceTypes[n] : uint32_t(kTypeCount);
}

// The bounds check matters because Load stores the type number from the file without checking it.
// An unknown type gives an empty name.
const char* VLTHeadPart::GetTypeName(uint32_t type) { return type < kTypeCount ? kHeadPartTypeNames[type] : ""; }
