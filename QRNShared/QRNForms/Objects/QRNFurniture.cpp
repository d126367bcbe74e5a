/*
 * Keeps the furniture data on top of an activator and checks it against the markers in the form's
 * model. Load stores form IDs only, and InitItem later turns them into pointers, so code in
 * between has to work with either. Marker i is bit i of m_flags, entry i of m_markerProperties and
 * entry i of the model's marker list, while m_markerSettings is a sparse list searched by marker
 * index. The 3D half hangs a named display node under the furniture's root for each enabled marker
 * and caches the entry-point part by marker index.
 */
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/Actors/FurnitureEntryAnimations.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/SettingT.h"

namespace {

constexpr uint32_t kFurnitureMNAM = MakeChunkID("MNAM");
constexpr uint32_t kFurnitureWBDT = MakeChunkID("WBDT");
constexpr uint32_t kFurnitureNAM1 = MakeChunkID("NAM1");
constexpr uint32_t kFurnitureENAM = MakeChunkID("ENAM");
constexpr uint32_t kFurnitureNAM0 = MakeChunkID("NAM0");
constexpr uint32_t kFurnitureFNMK = MakeChunkID("FNMK");
constexpr uint32_t kFurnitureFNPR = MakeChunkID("FNPR");
constexpr uint32_t kFurnitureXMRK = MakeChunkID("XMRK");
constexpr uint32_t kFurnitureKNAM = MakeChunkID("KNAM");
// Stands for "no ENAM read yet" in Load. It lies far above the 25 usable indices, so settings
// stored under it never match an enabled marker.
constexpr uint32_t kFurnitureNoMarker = 0xFFFFFFFFu;
constexpr uint32_t kFurnitureMarkerModelBase = 100;  // form 100 + highest set bit: the marker model
constexpr const char* kFurnitureMarkerVisName = "FurnitureMarkerVis";
constexpr const char* kFurnitureEntryPointsName = "FurnitureMarkerEntryPoints";

constexpr const char* kFurnitureBenchTypeNames[QRNFurniture::kBenchTypeCount] = {
    " NONE", "Create Object", "Smithing Weapon", "Enchanting", "EnchantingExperiment", "Alchemy", "AlchemyExperiment",
    "Smithing Armor"};

// Whether InitItem, copies and the dialog check the markers against the model.
SettingT<INISettingCollection> bVerifyFurnitureMarkersOnLoad(true, "bVerifyFurnitureMarkersOnLoad:General");

const QXFurnitureMarkerNode* FurnitureMarkersOf(const NiAVObject* root) {
  return root != nullptr ? QXFurnitureMarkerNode::FindIn(root) : nullptr;
}

// The scan runs upward, so the last hit is the highest bit: 0x10001 gives 16. A zero word gives
// -1, which a caller must rule out before using the result as an offset.
int FurnitureHighestBit(uint32_t word) {
  int bit = -1;
  for (int i = 0; i < 32; ++i) {
    if ((word & (1u << i)) != 0) bit = i;
  }
  return bit;
}

}  // namespace

QRNFurniture::QRNFurniture() {
  SetFormType(kFormTypeFURN);
  m_markerModel.InitComponent();
  m_markerModel.SetControlIds(kMarkerModelControl, -1);
  // The bench data are set here because InitFormData leaves them alone.
  m_benchType = 0;
  m_benchSkill = -1;
  InitFormData();
  SetInitialized(true);
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNFurniture::~QRNFurniture() = default;

void QRNFurniture::InitFormData() {
  m_flags = 0;
  // Going through SetSpell also ends this form's user record on a spell held until now, which
  // plain nulling would leave behind.
  SetSpell(nullptr);
  QRNObjectACTI::InitFormData();
  m_markerModel.InitComponent();
}

void QRNFurniture::FreeFormData() {
  m_markerProperties.Clear(true);
  m_markerSettings.Clear(true);
  m_markerModel.ResetComponent();
  QRNObjectACTI::FreeFormData();
}

// ---- Load and save ----

bool QRNFurniture::Load(QRNFile* file) {
  if (file == nullptr) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  // Up to version 36 a KNAM is a marker's keyword. From 37 on it drops through to the activator,
  // which has a KNAM of its own.
  const bool oldKeywords = file->GetFormVersion() < kFirstInteractionKeywordVersion;
  uint32_t marker = kFurnitureNoMarker;
  bool seenMarker = false;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as empty, so the size tests below skip it and the member keeps
    // its value.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t word = 0;
    const bool hasWord = size >= 4;
    if (hasWord) word = QRNRecordBuffer::GetUInt32(data, swapped);
    if (code == kFurnitureNAM1) {
      if (hasWord) {
        // This must come before the ID is stored, because SetSpell zeroes m_spellID.
        SetSpell(nullptr);
        m_spellID = word;
      }
    } else if (code == kFurnitureXMRK) {
      // At most 260 bytes, up to the first zero.
      const std::string path(reinterpret_cast<const char*>(data), std::min(size, kMarkerModelPathLimit));
      m_markerModel.SetModelPath(path.c_str());
    } else if (code == kFurnitureMNAM) {
      if (hasWord) m_flags = word;
    } else if (code == kFurnitureWBDT) {
      // The two bytes are taken separately: a chunk of one byte sets the type and leaves the skill
      // as it was. Single bytes need no swapping.
      if (size >= 1) m_benchType = int8_t(data[0]);
      if (size >= 2) m_benchSkill = int8_t(data[1]);
    } else if (code == kFurnitureFNPR) {
      if (hasWord) m_markerProperties.Add(word);
    } else if (code == kFurnitureENAM) {
      if (hasWord) {
        // An ENAM applies to the masks and keywords after it, up to the next ENAM. ENAM 3, NAM0
        // 0x20000 and an FNMK thus fill one settings record, the one for marker 3.
        marker = word;
        seenMarker = true;
      }
    } else if (code == kFurnitureNAM0 || (code == kFNAM && seenMarker)) {
      if (hasWord) SetMarkerDisabledEntryPoints(marker, word);
    } else if (code == kFurnitureFNMK || (code == kFurnitureKNAM && oldKeywords)) {
      if (hasWord) {
        MarkerSettings* settings = FindSettings(marker);
        // The record is made by hand, since SetMarkerKeyword wants a form and only its ID is known
        // during loading.
        if (settings == nullptr) {
          MarkerSettings added;
          added.m_markerIndex = marker;
          settings = &m_markerSettings[m_markerSettings.Add(added)];
        }
        // A keyword pointer takes precedence over the ID in KeywordID(), so one left from earlier
        // has to go before the file's ID can count.
        ObjectFormLinks::Replace(settings->m_keyword, nullptr, this);
        settings->m_keywordID = word;
        // A zero ID may leave the record, perhaps one just added, with nothing in it. The settings
        // pointer must not be used after this call.
        if (word == 0) DropEmptySettings(marker);
      }
    } else {
      LoadActivatorChunk(file, code);
    }
  }
  return true;
}

void QRNFurniture::SaveData() {
  BeginRecord();
  SaveActivatorChunks();
  AddUInt32Chunk(kFurnitureMNAM, m_flags, false);
  const uint8_t bench[2] = {uint8_t(m_benchType), uint8_t(m_benchSkill)};
  AddChunk(kFurnitureWBDT, bench, 2);
  const uint32_t spell = ObjectFormLinks::IDOf(m_spell, m_spellID);
  if (spell != 0) AddUInt32Chunk(kFurnitureNAM1, spell, false);
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    const MarkerSettings& settings = m_markerSettings[i];
    // The index has to precede the mask and the keyword, because Load assigns both to the last
    // ENAM it read.
    AddUInt32Chunk(kFurnitureENAM, settings.m_markerIndex, false);
    if (settings.m_disabledEntryPoints != 0) AddUInt32Chunk(kFurnitureNAM0, settings.m_disabledEntryPoints, false);
    // KeywordID() falls back to the file's ID, so a form saved before InitItem keeps its marker
    // keywords.
    if (settings.KeywordID() != 0) AddUInt32Chunk(kFurnitureFNMK, settings.KeywordID(), false);
  }
  for (uint32_t i = 0; i < m_markerProperties.GetSize(); ++i) AddUInt32Chunk(kFurnitureFNPR, m_markerProperties[i], false);
  const char* markerModel = m_markerModel.GetModelPath();
  if (markerModel != nullptr && markerModel[0] != '\0') AddStringChunk(kFurnitureXMRK, markerModel, false, false);
  EndRecord();
}

// ---- After loading ----

void QRNFurniture::InitItem() {
  if (IsInitialized()) return;
  InitActivatorReferences();
  ValidateMarkers(false);
  ObjectFormLinks::ResolveSlot(this, m_spell, m_spellID, kFormTypeSPEL,
      "Could not find spell (%08X) in init for furniture '%s' (%08X).");
  // Walks backward because a record may be removed on the way, which shifts only those already
  // handled.
  for (uint32_t i = m_markerSettings.GetSize(); i-- > 0;) {
    MarkerSettings& settings = m_markerSettings[i];
    if (settings.m_keyword != nullptr || settings.m_keywordID == 0) continue;
    uint32_t id = 0;
    settings.m_keyword = ObjectFormLinks::Resolve(this, settings.m_keywordID, kFormTypeKYWD, id);
    // Cleared even if the lookup failed. An unknown keyword is therefore reported once, and the
    // next save leaves it out.
    settings.m_keywordID = 0;
    if (settings.m_keyword == nullptr) {
      ReportWarning(WarningCategory::MasterFile, "Could not find marker keyword (%08X) in init for furniture '%s' (%08X).",
                    id, GetFormEditorID(), GetFormID());
      // A record with a disabled mask stays without its keyword; one with neither breaks the rule
      // that settings exist only while they hold something.
      if (settings.m_disabledEntryPoints == 0) m_markerSettings.RemoveRange(i, 1);
    }
  }
  SetInitialized(true);
}

// Compares the enabled bits and stored property words with the model's markers. Only fix changes
// anything, and then only m_flags: with three markers in the model and flags 0x9, bit 3 is cleared
// and 0x1 remains. A model without marker data leaves the flags as they are, even with fix.
void QRNFurniture::ValidateMarkers(bool fix) {
  if (!bVerifyFurnitureMarkersOnLoad.GetBool()) return;
  // 1. The furniture's 3D without a reference.
  NiPointer<NiAVObject> root = QRNBoundObject::Create3D(nullptr);
  const QXFurnitureMarkerNode* markers = FurnitureMarkersOf(root);
  const uint32_t count = markers != nullptr ? markers->GetMarkers().GetSize() : 0;
  // 2. Nothing selected at all.
  if (m_flags == 0 && m_benchType == 0) {
    if (markers == nullptr) {
      ReportWarning(WarningCategory::Models, "No FurnitureMarkers found in '%s'.", GetModelPathText());
    } else {
      ReportWarning(WarningCategory::Models, "You have not selected any FurnitureMarkers for '%s'.", GetFormEditorID());
    }
  }
  // 3. Markers the model does not have.
  if (markers != nullptr) {
    // Starts at the first index the model lacks and stops at 25, since the bits from there up are
    // not markers.
    for (uint32_t i = count; i < kMaxMarkers; ++i) {
      if ((m_flags & (1u << i)) == 0) continue;
      if (fix) {
        m_flags &= ~(1u << i);
      } else {
        ReportWarning(WarningCategory::Models,
                      "Flags indicate non-existent marker %i is enabled on furniture '%s' (%08X). Open in dialog box "
                      "with latest art and hit OK to fix.",
                      int(i), GetFormEditorID(), GetFormID());
      }
    }
  }
  // 4. The stored property words against the model's.
  for (uint32_t i = 0; i < m_markerProperties.GetSize(); ++i) {
    // Without marker data count is 0, so the first test already succeeds and the null markers
    // pointer is not followed. One mismatch is enough for the warning.
    if (i >= count || markers->GetMarkers()[i].m_uiKind != m_markerProperties[i]) {
      ReportWarning(WarningCategory::Models, "Furniture marker properties mismatch in '%s' (%08X).", GetFormEditorID(),
                    GetFormID());
      break;
    }
  }
  // 5. The null reference entered by the build goes again.
  if (root != nullptr) QRNObject::RemoveReference(nullptr);
}

// Recomputes the three type flags from the enabled markers, so it has to run again after markers
// are switched or the model changes. Enabled markers of kinds 0x10001 and 0x10002 set both the sit
// and the sleep flag and cause the warning. Without marker data all three flags are cleared.
void QRNFurniture::UpdateMarkerTypeFlags(const NiAVObject* root) {
  const QXFurnitureMarkerNode* markers = FurnitureMarkersOf(root);
  bool sit = false;
  bool sleep = false;
  bool third = false;
  if (markers != nullptr) {
    const uint32_t count = std::min(markers->GetMarkers().GetSize(), kMaxMarkers);
    for (uint32_t i = 0; i < count; ++i) {
      if (!IsMarkerEnabled(i)) continue;
      const uint32_t type = markers->GetMarkers()[i].m_uiKind;
      // The chain gives each marker a single type, the lowest bit winning: a word ending in 0x3
      // counts as sitting only.
      if ((type & 0x1) != 0) {
        sit = true;
      } else if ((type & 0x2) != 0) {
        sleep = true;
      } else if ((type & 0x4) != 0) {
        third = true;
      }
    }
  }
  m_flags = sit ? m_flags | kFlagSitMarkers : m_flags & ~kFlagSitMarkers;
  m_flags = sleep ? m_flags | kFlagSleepMarkers : m_flags & ~kFlagSleepMarkers;
  m_flags = third ? m_flags | kFlagThirdTypeMarkers : m_flags & ~kFlagThirdTypeMarkers;
  if (int(sit) + int(sleep) + int(third) >= 2) {
    ReportWarning(WarningCategory::Models, "Furniture '%s' (%08X) is set for multiple types, which is not allowed.",
                  GetFormEditorID(), GetFormID());
  }
}

// Keeps the model's order, because ValidateMarkers compares word i with marker i. The old words go
// first, so a root without marker data leaves an empty list. Disabled markers are stored too.
void QRNFurniture::TakeMarkerProperties(const NiAVObject* root) {
  m_markerProperties.Clear(false);
  const QXFurnitureMarkerNode* markers = FurnitureMarkersOf(root);
  if (markers == nullptr) return;
  for (uint32_t i = 0; i < markers->GetMarkers().GetSize(); ++i) m_markerProperties.Add(markers->GetMarkers()[i].m_uiKind);
}

// ---- Marker settings ----

void QRNFurniture::SetMarkerEnabled(uint32_t index, bool on) {
  // Bits from 25 up carry other flags: index 25 would switch 0x2000000, the activation-disabled
  // flag.
  if (index >= kMaxMarkers) return;
  m_flags = on ? m_flags | (1u << index) : m_flags & ~(1u << index);
}

// Returns a pointer into the array, valid only until a record is added or removed. Null means that
// the marker has neither keyword nor mask.
QRNFurniture::MarkerSettings* QRNFurniture::FindSettings(uint32_t index) {
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    if (m_markerSettings[i].m_markerIndex == index) return &m_markerSettings[i];
  }
  return nullptr;
}

const QRNFurniture::MarkerSettings* QRNFurniture::FindSettings(uint32_t index) const {
  // The cast only shares the search; it changes nothing in the object.
  return const_cast<QRNFurniture*>(this)->FindSettings(index);
}

// Upholds the rule that no settings record is empty, and is called after every change that can
// clear a field. The pending ID is tested too, since before InitItem a keyword may exist as an ID
// alone. Pointers from FindSettings are stale after a removal.
void QRNFurniture::DropEmptySettings(uint32_t index) {
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    const MarkerSettings& settings = m_markerSettings[i];
    if (settings.m_markerIndex == index && settings.m_keyword == nullptr && settings.m_keywordID == 0 &&
        settings.m_disabledEntryPoints == 0) {
      m_markerSettings.RemoveRange(i, 1);
      return;
    }
  }
}

// Null between Load and InitItem even if the file names a keyword; GetMarkerKeywordID answers in
// that state too.
QRNForm* QRNFurniture::GetMarkerKeyword(uint32_t index) const {
  const MarkerSettings* settings = FindSettings(index);
  return settings != nullptr ? settings->m_keyword : nullptr;
}

uint32_t QRNFurniture::GetMarkerKeywordID(uint32_t index) const {
  const MarkerSettings* settings = FindSettings(index);
  return settings != nullptr ? settings->KeywordID() : 0;
}

uint32_t QRNFurniture::GetMarkerDisabledEntryPoints(uint32_t index) const {
  const MarkerSettings* settings = FindSettings(index);
  return settings != nullptr ? settings->m_disabledEntryPoints : 0;
}

void QRNFurniture::SetMarkerKeyword(uint32_t index, QRNForm* keyword) {
  MarkerSettings* settings = FindSettings(index);
  if (settings == nullptr) {
    // Clearing a keyword that was never set must not create an empty record.
    if (keyword == nullptr) return;
    MarkerSettings added;
    added.m_markerIndex = index;
    settings = &m_markerSettings[m_markerSettings.Add(added)];
  }
  ObjectFormLinks::Replace(settings->m_keyword, keyword, this);
  // A leftover file ID would make the record look occupied and keep DropEmptySettings from
  // removing it.
  settings->m_keywordID = 0;
  DropEmptySettings(index);
}

// The mask replaces the old one and is not merged with it. For marker 2, 0x20000 adds a record if
// there is none, and a later 0 removes it again unless it holds a keyword.
void QRNFurniture::SetMarkerDisabledEntryPoints(uint32_t index, uint32_t mask) {
  MarkerSettings* settings = FindSettings(index);
  if (settings == nullptr) {
    if (mask == 0) return;
    MarkerSettings added;
    added.m_markerIndex = index;
    settings = &m_markerSettings[m_markerSettings.Add(added)];
  }
  settings->m_disabledEntryPoints = mask;
  DropEmptySettings(index);
}

bool QRNFurniture::IsEntryPointEnabled(const QXFurnitureMarker& marker, uint32_t index, uint32_t bit) const {
  return (marker.m_uiKind & bit) != 0 && (GetMarkerDisabledEntryPoints(index) & bit) == 0;
}

// Combines what the marker offers with what the form disables: kind 0x30001 offers front and
// behind, and a disabled mask of 0x20000 leaves 0x10000, front only.
uint32_t QRNFurniture::GetEnabledEntryPoints(const QXFurnitureMarker& marker, uint32_t index) const {
  uint32_t mask = 0;
  for (uint32_t bit : {kEntryFront, kEntryBehind, kEntryRight, kEntryLeft, kEntryUp}) {
    if (IsEntryPointEnabled(marker, index, bit)) mask |= bit;
  }
  return mask;
}

const char* QRNFurniture::GetBenchTypeName(int8_t type) {
  // The type is signed and comes straight from the file, so both ends are tested before it indexes
  // the table.
  return type >= 0 && type < kBenchTypeCount ? kFurnitureBenchTypeNames[type] : nullptr;
}

const char* QRNFurniture::GetObjectTypeName() const {
  const char* name = GetBenchTypeName(m_benchType);
  return name != nullptr ? name : "";
}

void QRNFurniture::SetSpell(QRNForm* spell) {
  ObjectFormLinks::Replace(m_spell, spell, this);
  // Leaves no file ID pending beside the new pointer.
  m_spellID = 0;
}

// ---- Copy, compare, references ----

void QRNFurniture::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNFurniture*>(source);
  if (other == nullptr || other == this) return;
  CopyActivator(other);
  ObjectFormLinks::Replace(m_spell, other->m_spell, this);
  // The pending ID is copied as well, so a source that has not been through InitItem does not lose
  // its spell.
  m_spellID = other->m_spellID;
  m_flags = other->m_flags;
  m_benchType = other->m_benchType;
  m_benchSkill = other->m_benchSkill;
  // The assignment below overwrites the keyword pointers, so the old keywords must lose this form
  // as a user first. The new ones gain it afterwards, once per record, which keeps the counts even
  // when two markers share a keyword.
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    if (m_markerSettings[i].m_keyword != nullptr) m_markerSettings[i].m_keyword->RemoveFormUser(this);
  }
  m_markerSettings = other->m_markerSettings;
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    if (m_markerSettings[i].m_keyword != nullptr) m_markerSettings[i].m_keyword->AddFormUser(this);
  }
  m_markerProperties = other->m_markerProperties;
  m_markerModel.CopyComponent(&other->m_markerModel);
  // Runs last, when flags, property words and model are all those of the source. It only reports.
  ValidateMarkers(false);
}

bool QRNFurniture::IsDifferentForm(QRNForm* other) {
  auto* furniture = dynamic_cast<QRNFurniture*>(other);
  if (furniture == nullptr || IsDifferentActivator(furniture)) return true;
  // Comparing by ID lets a resolved reference equal one still pending. The list sizes are compared
  // here so that the loops below can index both sides.
  if (ObjectFormLinks::IDOf(m_spell, m_spellID) != ObjectFormLinks::IDOf(furniture->m_spell, furniture->m_spellID) ||
      m_flags != furniture->m_flags || m_benchType != furniture->m_benchType ||
      m_benchSkill != furniture->m_benchSkill || m_markerSettings.GetSize() != furniture->m_markerSettings.GetSize() ||
      m_markerProperties.GetSize() != furniture->m_markerProperties.GetSize() ||
      m_markerModel.CompareComponent(&furniture->m_markerModel)) {
    return true;
  }
  // Records are compared by position, so the same settings in another order count as a difference.
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    const MarkerSettings& mine = m_markerSettings[i];
    const MarkerSettings& theirs = furniture->m_markerSettings[i];
    if (mine.m_markerIndex != theirs.m_markerIndex || mine.m_disabledEntryPoints != theirs.m_disabledEntryPoints ||
        mine.KeywordID() != theirs.KeywordID()) {
      return true;
    }
  }
  for (uint32_t i = 0; i < m_markerProperties.GetSize(); ++i) {
    if (m_markerProperties[i] != furniture->m_markerProperties[i]) return true;
  }
  return false;
}

void QRNFurniture::RemoveFormReferences(QRNForm* deletedForm) {
  // What the activator clears, the spell and every marker keyword.
  QRNObjectACTI::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  if (m_spell == deletedForm) m_spell = nullptr;
  // Several markers may share the keyword, so the loop goes through all records, backward because
  // of the removals.
  for (uint32_t i = m_markerSettings.GetSize(); i-- > 0;) {
    MarkerSettings& settings = m_markerSettings[i];
    if (settings.m_keyword != deletedForm) continue;
    settings.m_keyword = nullptr;
    if (settings.m_disabledEntryPoints == 0) m_markerSettings.RemoveRange(i, 1);
  }
}

// Stops at the first reference that cannot be checked in. ReportFormReferences covers the same
// references without stopping, so a new reference member has to be added to both.
bool QRNFurniture::CheckFormReferences(const QRNFormList* list) {
  if (!QRNObjectACTI::CheckFormReferences(list)) return false;
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    QRNForm* keyword = m_markerSettings[i].m_keyword;
    if (keyword != nullptr && !CanCheckInReference(keyword, this, list)) return false;
  }
  return m_spell == nullptr || CanCheckInReference(m_spell, this, list);
}

void QRNFurniture::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNObjectACTI::ReportFormReferences(list, message);
  for (uint32_t i = 0; i < m_markerSettings.GetSize(); ++i) {
    ObjectFormLinks::AppendFailing(m_markerSettings[i].m_keyword, this, list, "Keyword (%08X) '%s', ", message);
  }
  ObjectFormLinks::AppendFailing(m_spell, this, list, "Spell (%08X) '%s', ", message);
}

void QRNFurniture::CollectAssetPaths(QXTArray<QXFixedString>& paths) {
  QRNForm::CollectAssetPaths(paths);
  m_markerModel.CollectAssetPaths(paths);
}

// ---- 3D and the marker display ----

void QRNFurniture::RemoveReference(QRNObjectREFR* reference) {
  QRNObjectACTI::RemoveReference(reference);
  // GetEntryPointDisplay looks at the marker index alone, so emptying the cache is what makes the
  // displays be built afresh.
  m_entryPointDisplays.clear();
}

NiPointer<NiAVObject> QRNFurniture::Create3D(QRNObjectREFR* reference) {
  NiPointer<NiAVObject> root = Clone3D(reference, false);
  // Only a node can take children; any other root is returned without markers.
  if (auto* node = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(root))) AddMarkerDisplay(node);
  return root;
}

// Hands out a clone each time, because a scene object has one parent and the cached display must
// stay free for the next request. Disabled entry points are left out when the display is built,
// not when it is fetched from the cache.
NiPointer<NiNode> QRNFurniture::GetEntryPointDisplay(uint32_t index, const QXFurnitureMarker& marker) {
  for (const auto& [cached, node] : m_entryPointDisplays) {
    if (cached == index) {
      NiPointer<NiObject> copy(node->CloneWithDefaultProcess());
      return NiPointer<NiNode>(NiDynamicCast<NiNode>(static_cast<NiObject*>(copy)));
    }
  }
  // The start positions of the marker's entry animations, from the animation side.
  std::vector<std::string> animations;
  std::vector<FurnitureSkeletonBehavior> pairs;
  std::vector<NiPoint3> positions;
  // The word is split for the animation lookup: the low 16 bits give the kind, and the entry bits
  // pass as a mask without the disabled ones. If nothing is found, positions stays empty and an
  // empty display is cached.
  if (GetFurnitureEntryAnimations(this, marker.m_uiKind & 0xFFFF, GetEnabledEntryPoints(marker, index), animations,
                                  pairs)) {
    GetAnimationEndPositions(pairs, animations, positions);
  }
  NiPointer<NiNode> display = BuildEntryPointDisplay(positions);
  m_entryPointDisplays.emplace_back(index, display);
  NiPointer<NiObject> copy(display->CloneWithDefaultProcess());
  return NiPointer<NiNode>(NiDynamicCast<NiNode>(static_cast<NiObject*>(copy)));
}

// Positions are relative to the marker, not to the furniture, because the result is attached below
// the marker's model and moves and turns with it.
NiPointer<NiNode> QRNFurniture::BuildEntryPointDisplay(const std::vector<NiPoint3>& positions) {
  NiPointer<NiNode> display = new NiNode();
  display->SetName(kFurnitureEntryPointsName);
  const NiColorA cyan(0.0f, 1.0f, 1.0f, 1.0f);
  for (const NiPoint3& position : positions) {
    NiTriShape* shape = CreateOctahedronGeometry(10.0f, cyan, true);
    if (shape != nullptr) {
      shape->SetTranslate(position);
      display->AttachChild(shape);
    }
    if (NiLines* line = CreateLineGeometry(NiPoint3(0.0f, 0.0f, 0.0f), cyan, position, cyan, true)) {
      display->AttachChild(line);
    }
  }
  return display;
}

void QRNFurniture::AddMarkerDisplay(NiNode* root) {
  const QXFurnitureMarkerNode* markers = FurnitureMarkersOf(root);
  if (markers == nullptr) return;
  for (uint32_t i = 0; i < markers->GetMarkers().GetSize(); ++i) {
    const QXFurnitureMarker& marker = markers->GetMarkers()[i];
    // Indices from 25 up are never enabled. A zero word has no highest bit and would lead to form
    // 99 below.
    if (!IsMarkerEnabled(i) || marker.m_uiKind == 0) continue;
    // The marker model, else the model of form 100 + the highest set bit.
    std::string path = m_markerModel.GetModelPath();
    if (path.empty()) {
      // Kind 0x10001 has bit 16 as its highest, so form 116 supplies the model.
      QRNForm* form = QRNForm::LookupByID(kFurnitureMarkerModelBase + uint32_t(FurnitureHighestBit(marker.m_uiKind)));
      if (form == nullptr) continue;
      QXString formPath;
      form->GetModelPath(formPath);
      // A std::string must not be built from a null pointer.
      path = formPath.c_str() != nullptr ? formPath.c_str() : "";
      if (path.empty()) {
        ReportWarning(WarningCategory::Models, "Missing model filename on %s", form->GetFormEditorID());
        continue;
      }
    }
    char fullPath[600];
    std::snprintf(fullPath, sizeof fullPath, "Meshes\\%s", path.c_str());
    NiPointer<NiNode> model;
    if (QXModelDB::Demand(fullPath, model, QXModelDB::DemandArguments()) != QXResource::kResultSuccess ||
        model == nullptr) {
      continue;
    }
    // The name, child and transform set below go to a clone, so the demanded model itself stays
    // unchanged.
    NiPointer<NiObject> copy(model->CloneWithDefaultProcess());
    NiPointer<NiNode> shown(NiDynamicCast<NiNode>(static_cast<NiObject*>(copy)));
    if (shown == nullptr) continue;
    // RemoveMarkerDisplay recognizes the display by this name alone.
    shown->SetName(kFurnitureMarkerVisName);
    shown->AttachChild(GetEntryPointDisplay(i, marker));
    const float c = std::cos(marker.m_fHeading);
    const float s = std::sin(marker.m_fHeading);
    // A turn about the z axis only: heading 0 gives the identity, and a quarter turn gives (0, 1,
    // 0), (-1, 0, 0) and (0, 0, 1). It replaces the model's own rotation.
    shown->SetRotate(NiMatrix3(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f)));
    // Unlike the rotation, the model's own offset is kept and added to the marker's position.
    shown->SetTranslate(marker.m_kPosition + shown->GetTranslate());
    root->AttachChild(shown);
  }
}

// Looks at the direct children only, which is where AddMarkerDisplay attaches its nodes.
void QRNFurniture::RemoveMarkerDisplay(NiNode* root) {
  if (root == nullptr) return;
  // Every slot: a detached child leaves an empty one behind.
  for (uint32_t i = root->GetArrayCount(); i-- > 0;) {
    NiAVObject* child = root->GetAt(i);
    if (child != nullptr && child->GetName().c_str() != nullptr &&
        _stricmp(child->GetName().c_str(), kFurnitureMarkerVisName) == 0) root->DetachChildAt(i);
  }
}

void QRNFurniture::SetMarkersVisible(QRNObjectREFR* reference, bool hide) {
  if (reference == nullptr) return;
  auto* furniture = dynamic_cast<QRNFurniture*>(reference->GetBaseObject());
  auto* root = NiDynamicCast<NiNode>(reference->Get3D());
  if (furniture == nullptr || root == nullptr) return;
  // Removal comes first in both cases, so showing markers that are already shown replaces them and
  // does not add a second set.
  RemoveMarkerDisplay(root);
  if (!hide) furniture->AddMarkerDisplay(root);
}
