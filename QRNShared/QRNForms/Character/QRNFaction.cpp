/*
 * Implements the faction form: its record, its ranks, its crime and vendor data, and the questions
 * other code asks about factions. Load stores links to other forms as raw IDs, and InitItem later
 * turns them into pointers, so a slot holds one or the other and GetLinkID is given both. The link
 * slots are driven by parallel tables of sub-record code, form type and message, all indexed by
 * slot. The faction owns its ranks, vendor location and vendor conditions, and CopyForm makes its
 * own copies of them. A separate pass over all factions warns about friendships that are not
 * returned.
 */
#include "QRNShared/QRNForms/Character/QRNFaction.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <cstring>

#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXSystem/QXFixedString.h"

#include "Platform/Win32/Win32.h"

namespace {

constexpr uint32_t kJAIL = MakeChunkID("JAIL");
constexpr uint32_t kWAIT = MakeChunkID("WAIT");
constexpr uint32_t kSTOL = MakeChunkID("STOL");
constexpr uint32_t kPLCN = MakeChunkID("PLCN");
constexpr uint32_t kCRGR = MakeChunkID("CRGR");
constexpr uint32_t kJOUT = MakeChunkID("JOUT");
constexpr uint32_t kCRVA = MakeChunkID("CRVA");
constexpr uint32_t kMNAMRank = MakeChunkID("MNAM");
constexpr uint32_t kFNAMRank = MakeChunkID("FNAM");
constexpr uint32_t kINAMRank = MakeChunkID("INAM");
constexpr uint32_t kVEND = MakeChunkID("VEND");
constexpr uint32_t kVENC = MakeChunkID("VENC");
constexpr uint32_t kVENV = MakeChunkID("VENV");
constexpr uint32_t kPLVD = MakeChunkID("PLVD");
constexpr uint32_t kCITC = MakeChunkID("CITC");
constexpr uint32_t kFactionDATA = MakeChunkID("DATA");

// The sub-record of each slot, in the slots' order.
constexpr uint32_t kFactionLinkChunks[QRNFaction::kLinkCount] = {kJAIL, kWAIT, kSTOL, kPLCN, kCRGR, kJOUT, kVEND, kVENC};
// The form type each slot must hold; 0 for references (any reference form).
constexpr uint8_t kLinkFormTypes[QRNFaction::kLinkCount] = {0, 0, 0, 0, kFormTypeFLST, kFormTypeOTFT, kFormTypeFLST, 0};
constexpr uint32_t kPrisonMarkerFormID = 0x4;

// Stands in for a title that is missing, so the member GetRankTitle has text to return even for a
// rank that does not exist.
const char* const kRankDummyTitle = "DUMMY";

bool IsReferenceForm(const QRNForm* form) { return dynamic_cast<const QRNObjectREFR*>(form) != nullptr; }

// A reference that is neither deleted nor temporary.
const QRNObjectREFR* LiveReference(const QRNForm* form) {
  const auto* reference = dynamic_cast<const QRNObjectREFR*>(form);
  // Null and forms that are not references end here too, since the cast gives null for them.
  if (reference == nullptr || reference->IsDeleted() || reference->IsTemporary()) return nullptr;
  return reference;
}

// The fallback serves both when there is no settings collection and when the collection lacks the
// name.
int32_t IntSetting(const char* name, int32_t fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetInt() : fallback;
}

float FloatSetting(const char* name, float fallback) {
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  const Setting* setting = settings != nullptr ? settings->Find(name) : nullptr;
  return setting != nullptr ? setting->GetFloat() : fallback;
}

}  // namespace

// ---- record blocks ----

void FactionCrimeValues::Write(uint8_t (&bytes)[kSize], bool swapped) const {
  bytes[0] = m_arrest;
  bytes[1] = m_attackOnSight;
  QRNRecordBuffer::PutUInt16(bytes + 2, m_murder, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 4, m_assault, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 6, m_trespass, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 8, m_pickpocket, swapped);
  // The two reserved bytes put the multiplier's word at offset 12. They are carried through so
  // that loading and saving a record gives them back unchanged.
  bytes[10] = m_reserved[0];
  bytes[11] = m_reserved[1];
  QRNRecordBuffer::PutUInt32(bytes + 12, QRNRecordBuffer::FloatBits(m_stealMultiplier), swapped);
  QRNRecordBuffer::PutUInt16(bytes + 16, m_escape, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 18, m_werewolf, swapped);
}

// Mirrors Write offset by offset; a field moved in one has to move in the other, or Load and the
// equality test go wrong.
void FactionCrimeValues::Read(const uint8_t (&bytes)[kSize], bool swapped) {
  m_arrest = bytes[0];
  m_attackOnSight = bytes[1];
  m_murder = QRNRecordBuffer::GetUInt16(bytes + 2, swapped);
  m_assault = QRNRecordBuffer::GetUInt16(bytes + 4, swapped);
  m_trespass = QRNRecordBuffer::GetUInt16(bytes + 6, swapped);
  m_pickpocket = QRNRecordBuffer::GetUInt16(bytes + 8, swapped);
  m_reserved[0] = bytes[10];
  m_reserved[1] = bytes[11];
  m_stealMultiplier = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + 12, swapped));
  m_escape = QRNRecordBuffer::GetUInt16(bytes + 16, swapped);
  m_werewolf = QRNRecordBuffer::GetUInt16(bytes + 18, swapped);
}

// Compares the encoded bytes, so the reserved bytes count as a difference and the steal multiplier
// is compared by its bits, not as a number.
bool FactionCrimeValues::operator==(const FactionCrimeValues& other) const {
  uint8_t mine[kSize];
  uint8_t theirs[kSize];
  Write(mine, false);
  other.Write(theirs, false);
  return std::memcmp(mine, theirs, kSize) == 0;
}

void FactionVendorValues::Write(uint8_t (&bytes)[kSize], bool swapped) const {
  QRNRecordBuffer::PutUInt16(bytes, m_startHour, swapped);
  QRNRecordBuffer::PutUInt16(bytes + 2, m_endHour, swapped);
  QRNRecordBuffer::PutUInt32(bytes + 4, m_radius, swapped);
  // The two flags are single bytes and have no byte order; the hours and the radius before them
  // are swapped when asked.
  bytes[8] = m_buysStolen;
  bytes[9] = m_notSellBuy;
  bytes[10] = m_reserved[0];
  bytes[11] = m_reserved[1];
}

void FactionVendorValues::Read(const uint8_t (&bytes)[kSize], bool swapped) {
  m_startHour = QRNRecordBuffer::GetUInt16(bytes, swapped);
  m_endHour = QRNRecordBuffer::GetUInt16(bytes + 2, swapped);
  m_radius = QRNRecordBuffer::GetUInt32(bytes + 4, swapped);
  m_buysStolen = bytes[8];
  m_notSellBuy = bytes[9];
  m_reserved[0] = bytes[10];
  m_reserved[1] = bytes[11];
}

// As with the crime values, equality is that of the encoded bytes, reserved ones included.
bool FactionVendorValues::operator==(const FactionVendorValues& other) const {
  uint8_t mine[kSize];
  uint8_t theirs[kSize];
  Write(mine, false);
  other.Write(theirs, false);
  return std::memcmp(mine, theirs, kSize) == 0;
}

// ---- ranks ----

void QRNFaction::FactionRank::CopyFrom(const FactionRank& other) {
  m_maleTitle.Assign(other.m_maleTitle);
  m_femaleTitle.Assign(other.m_femaleTitle);
  // Of the insignia the path alone is handed over.
  m_insignia.SetPath(other.m_insignia.GetPath());
}

bool QRNFaction::FactionRank::IsDifferent(const FactionRank& other) const {
  auto titlesDiffer = [](const VLTLocalizedString& a, const VLTLocalizedString& b) {
    // The lengths are compared first, and two empty titles count as equal without their contents
    // being looked at.
    if (a.GetLength() != b.GetLength()) return true;
    return a.GetLength() != 0 && !a.IsEqual(b);
  };
  return titlesDiffer(m_maleTitle, other.m_maleTitle) || titlesDiffer(m_femaleTitle, other.m_femaleTitle) ||
         const_cast<QRNTexture&>(m_insignia).CompareComponent(const_cast<QRNTexture*>(&other.m_insignia));
}

// ---- the form ----

QRNFaction::QRNFaction() {
  SetFormType(kFormTypeFACT);
  QRNFullName::InitComponent();
  QRNReactionForm::InitComponent();
  InitFormData();
}

// The forms named may be gone already when the data is freed: no user records are touched.
QRNFaction::~QRNFaction() = default;

// Resets the flags, links, crime and vendor data. The ranks are not part of this; FreeFormData,
// CopyForm and ClearRanks empty them.
void QRNFaction::InitFormData() {
  m_flags = 0;
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    m_links[i] = nullptr;
    m_linkIDs[i] = 0;
  }
  m_crime = FactionCrimeValues();
  m_vendor = FactionVendorValues();
  m_vendorLocation.reset();
  m_vendorConditions.reset();
}

void QRNFaction::FreeFormData() {
  ClearRanks();
  m_vendorLocation.reset();
  m_vendorConditions.reset();
  QRNForm::FreeFormData();
}

// Says whether the sub-record holds any bytes. One that is too long gets a warning but still
// counts, while a missing or empty one gives false, so the caller's copy is skipped.
bool QRNFaction::CheckBlockSize(QRNFile* file, uint32_t size, const char* signature) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t chunkSize = data != nullptr ? file->GetChunkSize() : 0;
  if (chunkSize > size) {
    ReportWarning(WarningCategory::Forms, "%s of faction '%s' (%08X) is %u bytes long, %u expected; the rest is ignored.",
                  signature, GetFormEditorID(), GetFormID(), chunkSize, size);
  }
  return chunkSize != 0;
}

// The buffer must already hold the current values in the file's byte order, because a short
// sub-record overwrites just its beginning and the caller decodes the whole block afterwards.
void QRNFaction::LoadBlock(QRNFile* file, uint8_t* bytes, uint32_t size, const char* signature) {
  // A longer block keeps its first bytes intact (a text reader's rule would end it in a zero).
  if (!CheckBlockSize(file, size, signature)) return;
  const uint32_t chunkSize = file->GetChunkSize();
  std::memcpy(bytes, file->GetChunkPointer(), chunkSize < size ? chunkSize : size);
}

bool QRNFaction::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeFACT) return false;
  ReadRecordHeader(file);
  const bool swapped = file->NeedsByteSwap();
  // The rank that title and insignia sub-records belong to. RNAM opens a new one; such sub-records
  // before the first RNAM are ignored.
  FactionRank* current = nullptr;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    // In these cases continue moves on to the next sub-record, while break drops to the link slots
    // below, where a code that matches no slot has no effect.
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); continue;
      case kVMAD: LoadScriptData(file); continue;
      case kOBND: continue;
      case kFULL: LoadFullName(file); continue;
      case kXNAM: QRNReactionForm::LoadChunk(file); continue;
      case kFactionDATA: {
        const uint8_t* data = file->GetChunkPointer();
        const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
        // Before form version 9 the flags are one signed byte, which is sign-extended: 0x41 stays
        // 0x41, but 0x80 becomes 0xFFFFFF80. From version 9 on they are a full word, and a shorter
        // one leaves the flags alone.
        if (file->GetFormVersion() < 9) {
          if (size >= 1) m_flags = uint32_t(int32_t(int8_t(data[0])));
        } else if (size >= 4) {
          m_flags = QRNRecordBuffer::GetUInt32(data, swapped);
        }
        continue;
      }
      case kCRVA: {
        uint8_t bytes[FactionCrimeValues::kSize];
        // The current values go into the buffer first, so that fields a short sub-record does not
        // reach survive the Read below.
        m_crime.Write(bytes, swapped);
        LoadBlock(file, bytes, FactionCrimeValues::kSize, "CRVA");
        m_crime.Read(bytes, swapped);
        continue;
      }
      case kVENV: {
        uint8_t bytes[FactionVendorValues::kSize];
        m_vendor.Write(bytes, swapped);
        LoadBlock(file, bytes, FactionVendorValues::kSize, "VENV");
        m_vendor.Read(bytes, swapped);
        continue;
      }
      case kRNAM:
        // The number stored in RNAM is not read. A rank's index is its place in the record, so the
        // order of the sub-records decides it.
        m_ranks.push_back(std::make_unique<FactionRank>());
        current = m_ranks.back().get();
        continue;
      case kMNAMRank:
        if (current != nullptr) current->m_maleTitle.Load(file);
        continue;
      case kFNAMRank:
        if (current != nullptr) current->m_femaleTitle.Load(file);
        continue;
      case kINAMRank:
        if (current != nullptr) QRNTexture::LoadChunk(&current->m_insignia, file);
        continue;
      case kPLVD:
        // The location reads its 12 bytes itself (short data zero-filled, both byte orders).
        CheckBlockSize(file, PackageLocation::kRecordSize, "PLVD");
        m_vendorLocation = std::make_unique<PackageLocation>();
        m_vendorLocation->Load(file);
        continue;
      case kCITC:
        m_vendorConditions = std::make_unique<QRNCondition>();
        m_vendorConditions->SetOwner(this);
        m_vendorConditions->LoadCounted(file);
        continue;
      default: break;
    }
    for (uint32_t i = 0; i < kLinkCount; ++i) {
      uint32_t id = 0;
      if (code != kFactionLinkChunks[i] || !file->GetChunkDataUInt32(&id)) continue;
      // The pointer is emptied before the new ID is stored. InitItem passes over slots that
      // already hold a pointer, so an old one left here would keep the new ID from being resolved.
      ObjectFormLinks::Replace(m_links[i], nullptr, this);
      m_linkIDs[i] = id;
    }
  }
  // InitItem returns at once for an initialized form, so the flag has to be false for the IDs read
  // above to be resolved.
  SetInitialized(false);
  return true;
}

void QRNFaction::SaveData() {
  const bool swapped = IsByteSwappedSave();
  BeginRecord();
  SaveFullName();
  QRNReactionForm::SaveChunks();
  // The flags are written as a word, the form Load expects from version 9 on.
  AddUInt32Chunk(kFactionDATA, m_flags, false);
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    if (i == kVendorList) {
      // The crime block and the ranks stand between the crime and vendor slots.
      uint8_t crime[FactionCrimeValues::kSize];
      m_crime.Write(crime, swapped);
      AddChunk(kCRVA, crime, FactionCrimeValues::kSize);
      for (size_t position = 0; position < m_ranks.size(); ++position) {
        // The position serves as the rank number, so numbers stay consecutive: after the middle
        // one of three ranks is removed, the rest are saved as 0 and 1.
        AddUInt32Chunk(kRNAM, uint32_t(position), false);
        m_ranks[position]->m_maleTitle.Save(kMNAMRank, false, false);
        m_ranks[position]->m_femaleTitle.Save(kFNAMRank, false, false);
        // The insignia follows its titles; an empty path writes nothing.
        QRNTexture::SaveChunk(&m_ranks[position]->m_insignia, kINAMRank);
      }
    }
    // Taking the ID from the slot's pointer or its raw ID lets a faction whose links are not
    // resolved yet keep them when saved. An empty slot writes no sub-record.
    const uint32_t id = GetLinkID(Link(i));
    if (id != 0) AddUInt32Chunk(kFactionLinkChunks[i], id, false);
  }
  uint8_t vendor[FactionVendorValues::kSize];
  m_vendor.Write(vendor, swapped);
  AddChunk(kVENV, vendor, FactionVendorValues::kSize);
  if (m_vendorLocation != nullptr) m_vendorLocation->Save(kPLVD);
  if (m_vendorConditions != nullptr) m_vendorConditions->SaveCounted();
  EndRecord();
}

// Second stage of loading: turns the raw IDs into forms and applies the defaults that depend on
// game settings. The guard on the next line makes a repeated call do nothing.
void QRNFaction::InitItem() {
  if (IsInitialized()) return;
  // 1. The reactions.
  QRNReactionForm::InitItem(this);
  // 2-3. Markers, containers and the crime faction list.
  static const char* const kMissing[kLinkCount] = {
      "Could not find jail marker (%08X) for faction '%s'(%08X)",
      "Could not find wait marker (%08X) for faction '%s'(%08X)",
      "Could not find stolen container (%08X) for faction '%s'(%08X)",
      "Could not find jail player inventory container (%08X) for faction '%s'(%08X)",
      "Could not find crime group list (%08X) for faction '%s'(%08X)",
      "Could not find jail outfit (%08X) on faction \u2018%s\u2019 (%08X)",
      "Could not find buy/sell list (%08X) on faction \u2018%s\u2019 (%08X)",
      "Could not find merchant container ref (%08X) on faction \u2018%s\u2019 (%08X)",
  };
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    // A slot that already holds a form, or has no ID, needs no lookup and must not produce a
    // warning.
    if (m_links[i] != nullptr || m_linkIDs[i] == 0) continue;
    uint32_t id = 0;
    QRNForm* found = ObjectFormLinks::Resolve(this, m_linkIDs[i], kLinkFormTypes[i], id);
    // Type 0 in the table names no form type to look for, so for these slots the class is checked
    // here. A form that is no reference is given up again, and the faction is taken off its users.
    if (found != nullptr && kLinkFormTypes[i] == 0 && !IsReferenceForm(found)) {
      found->RemoveFormUser(this);
      found = nullptr;
    }
    m_links[i] = found;
    // The ID is dropped even when nothing was found. The link is then empty, and a later save
    // leaves its sub-record out.
    m_linkIDs[i] = 0;
    if (found == nullptr) {
      // The jail outfit, buy/sell list and merchant container report without a category.
      const bool categorised = i < kJailOutfit;
      ReportWarning(categorised ? WarningCategory::MasterFile : WarningCategory::Default, kMissing[i], id,
                    GetFormEditorID(), GetFormID());
    }
  }
  // 5. Default crime gold: six values from the game settings, not werewolf.
  if (HasFlag(kFlagDefaultCrimeGold)) {
    // GetDefaultCrimeGold overwrites the werewolf value as well, so it is kept across the call:
    // with 250 in the record and 100 in the settings, the faction keeps 250. The arrest and
    // attack-on-sight bytes are not touched by it.
    const uint16_t werewolf = m_crime.m_werewolf;
    GetDefaultCrimeGold(m_crime);
    m_crime.m_werewolf = werewolf;
  }
  // 6. The vendor location resolves its reference, cell or form for the faction; then the conditions.
  if (m_vendorLocation != nullptr) m_vendorLocation->InitItem(this);
  if (m_vendorConditions != nullptr) m_vendorConditions->InitItems(this);
  SetInitialized(true);
}

void QRNFaction::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNFaction*>(source);
  // Copying a form onto itself has to stop here, since ClearRanks below would destroy the ranks
  // before they were read.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_flags = other->m_flags;
  ClearRanks();
  for (const auto& rank : other->m_ranks) {
    // Each rank is copied into a new object, so later edits to one faction's ranks do not show in
    // the other.
    auto copy = std::make_unique<FactionRank>();
    copy->CopyFrom(*rank);
    m_ranks.push_back(std::move(copy));
  }
  ObjectFormLinks::CopySlots(m_links, m_linkIDs, other->m_links, other->m_linkIDs, this);
  m_crime = other->m_crime;
  // The faction stops using the forms of its old location and uses those of the copied one.
  if (m_vendorLocation != nullptr) m_vendorLocation->RemoveFormUses(this);
  SetVendorLocation(other->m_vendorLocation.get());
  if (m_vendorLocation != nullptr) m_vendorLocation->AddFormUses(this);
  // A source whose condition list is empty is treated like one without conditions: this faction
  // ends up with none.
  if (other->m_vendorConditions != nullptr && other->m_vendorConditions->GetCount() != 0) {
    if (m_vendorConditions == nullptr) {
      m_vendorConditions = std::make_unique<QRNCondition>();
      // A temporary faction is not made the owner of conditions created here.
      if (!IsTemporary()) m_vendorConditions->SetOwner(this);
    }
    m_vendorConditions->CopyFrom(*other->m_vendorConditions, this);
  } else {
    m_vendorConditions.reset();
  }
  m_vendor = other->m_vendor;
}

bool QRNFaction::IsDifferentForm(QRNForm* other) {
  auto* theirs = dynamic_cast<QRNFaction*>(other);
  if (theirs == nullptr || CompareComponents(theirs) || m_flags != theirs->m_flags) return true;
  // With the counts known to be equal, the loop below can use one index for both lists.
  if (m_ranks.size() != theirs->m_ranks.size()) return true;
  for (size_t i = 0; i < m_ranks.size(); ++i) {
    if (m_ranks[i]->IsDifferent(*theirs->m_ranks[i])) return true;
  }
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    // IDs are compared, not pointers, so a faction still holding raw IDs can equal one whose links
    // are resolved.
    if (GetLinkID(Link(i)) != theirs->GetLinkID(Link(i))) return true;
  }
  if (!(m_crime == theirs->m_crime) || !(m_vendor == theirs->m_vendor)) return true;
  // A location on one side alone is a difference; after this line both exist or neither does,
  // which makes the call below valid.
  if ((m_vendorLocation == nullptr) != (theirs->m_vendorLocation == nullptr)) return true;
  if (m_vendorLocation != nullptr && m_vendorLocation->IsDifferent(theirs->m_vendorLocation.get())) return true;
  if ((m_vendorConditions == nullptr) != (theirs->m_vendorConditions == nullptr)) return true;
  return m_vendorConditions != nullptr && m_vendorConditions->IsDifferent(*theirs->m_vendorConditions);
}

void QRNFaction::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (m_vendorLocation != nullptr) m_vendorLocation->ClearForm(deletedForm);
  // The raw IDs are not passed, so a slot still waiting for InitItem is left as it is.
  ObjectFormLinks::ClearSlotsNaming(m_links, deletedForm);
}

bool QRNFaction::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (m_vendorLocation != nullptr && !m_vendorLocation->CheckFormsValid(this, list)) return false;
  // Of the link slots, the buy/sell list and the merchant container are checked.
  // ReportFormReferences names the same two, and the pair should stay in step so that a refusal
  // can be explained.
  for (QRNForm* form : {m_links[kVendorList], m_links[kMerchantContainer]}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNFaction::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  // Unlike the check above, this does not stop at the first failure, so one message can list
  // several forms.
  if (m_vendorLocation != nullptr) m_vendorLocation->DescribeInvalidForms(this, list, message);
  ObjectFormLinks::AppendFailing(m_links[kVendorList], this, list, "vendor list (%08X) '%s', ", message);
  ObjectFormLinks::AppendFailing(m_links[kMerchantContainer], this, list, "vendor container (%08X) '%s', ", message);
}

void QRNFaction::SetLink(Link link, QRNForm* form) {
  if (link >= kLinkCount) return;
  ObjectFormLinks::Replace(m_links[link], form, this);
  // A raw ID left from loading would otherwise be resolved by InitItem into a slot that was
  // emptied on purpose.
  m_linkIDs[link] = 0;
}

uint32_t QRNFaction::GetLinkID(Link link) const {
  return link < kLinkCount ? ObjectFormLinks::IDOf(m_links[link], m_linkIDs[link]) : 0;
}

// Copies the location, so the caller keeps its own object; null deletes this faction's. CopyForm
// takes care of the form-use records around this call.
void QRNFaction::SetVendorLocation(const PackageLocation* location) {
  if (location == nullptr) {
    m_vendorLocation.reset();
    return;
  }
  // The faction's own location may be passed in and is left alone instead of being copied onto
  // itself.
  if (location == m_vendorLocation.get()) return;
  if (m_vendorLocation == nullptr) m_vendorLocation = std::make_unique<PackageLocation>();
  m_vendorLocation->CopyFrom(location, true);
}

// Creates the location on first use. The faction keeps ownership, and the pointer is good until
// the location is reset or loaded again.
PackageLocation* QRNFaction::CreateVendorLocation() {
  if (m_vendorLocation == nullptr) m_vendorLocation = std::make_unique<PackageLocation>();
  return m_vendorLocation.get();
}

QRNCondition* QRNFaction::CreateVendorConditions() {
  if (m_vendorConditions == nullptr) {
    m_vendorConditions = std::make_unique<QRNCondition>();
    // The owner is set when the conditions are created, so later calls simply return the same
    // object.
    m_vendorConditions->SetOwner(this);
  }
  return m_vendorConditions.get();
}

void QRNFaction::DeleteVendorConditions() { m_vendorConditions.reset(); }

QRNFaction::FactionRank* QRNFaction::GetRank(int32_t index) const {
  // The sign is tested before the conversion to size_t; an index outside the list gives null.
  return index >= 0 && size_t(index) < m_ranks.size() ? m_ranks[size_t(index)].get() : nullptr;
}

// A female title falls back to the male one, but not the other way round: a rank with a female
// title alone gives DUMMY for sex 0. Other values of sex give DUMMY as well.
const char* QRNFaction::GetRankTitle(int32_t index, uint32_t sex) const {
  const FactionRank* rank = GetRank(index);
  if (rank == nullptr) return kRankDummyTitle;
  if (sex == 0 && !rank->m_maleTitle.IsEmpty()) return rank->m_maleTitle.GetText();
  if (sex == 1) {
    if (!rank->m_femaleTitle.IsEmpty()) return rank->m_femaleTitle.GetText();
    if (!rank->m_maleTitle.IsEmpty()) return rank->m_maleTitle.GetText();
  }
  return kRankDummyTitle;
}

void QRNFaction::FillRankComboBox(HWND window, int control, bool withNone, uint32_t sex) const {
  HWND combo = GetDlgItem(window, control);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  if (withNone) {
    const LRESULT item = SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(" NONE "));
    // The item data carries the rank index, here -1 for no rank, because a sorted combo box may
    // place items in another order. Read the item data and not the position to learn the chosen
    // rank.
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(item), LPARAM(-1));
  }
  for (size_t i = 0; i < m_ranks.size(); ++i) {
    const LRESULT item =
        SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(GetRankTitle(int32_t(i), sex)));
    SendMessageA(combo, CB_SETITEMDATA, WPARAM(item), LPARAM(i));
  }
  // Selecting from code sends no CBN_SELCHANGE, so a dialog that depends on the selection has to
  // update itself.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void QRNFaction::ClearRanks() { m_ranks.clear(); }

void QRNFaction::InsertRank(int32_t position, FactionRank* rank) {
  if (rank == nullptr) return;
  // Ownership is taken at once, so the rank is freed even if growing the list throws. The caller
  // must not delete it.
  std::unique_ptr<FactionRank> owned(rank);
  // With three ranks, position 1 puts the new one before the second, while -1 or 3 appends it.
  if (position < 0 || size_t(position) >= m_ranks.size()) {
    m_ranks.push_back(std::move(owned));
  } else {
    m_ranks.insert(m_ranks.begin() + position, std::move(owned));
  }
}

// Erasing destroys the rank, so the caller's pointer is dead afterwards, and the ranks behind it
// move down by one. A pointer that is not in the list changes nothing.
void QRNFaction::RemoveRank(FactionRank* rank) {
  const int32_t index = GetRankIndex(rank);
  if (index >= 0) m_ranks.erase(m_ranks.begin() + index);
}

// Looks for the very object, not for equal titles; -1 means it is not one of this faction's ranks.
int32_t QRNFaction::GetRankIndex(const FactionRank* rank) const {
  for (size_t i = 0; i < m_ranks.size(); ++i) {
    if (m_ranks[i].get() == rank) return int32_t(i);
  }
  return -1;
}

// Sets seven values and leaves the other fields of the block alone. The fallbacks repeat the
// defaults of the settings table further down, so change both together. The conversion keeps the
// low 16 bits: a setting of 70000 would give 4464.
void QRNFaction::GetDefaultCrimeGold(FactionCrimeValues& values) {
  values.m_murder = uint16_t(IntSetting("iCrimeGoldMurder", 1000));
  values.m_assault = uint16_t(IntSetting("iCrimeGoldAttack", 40));
  values.m_stealMultiplier = FloatSetting("fCrimeGoldSteal", 0.5f);
  values.m_trespass = uint16_t(IntSetting("iCrimeGoldTrespass", 5));
  values.m_pickpocket = uint16_t(IntSetting("iCrimeGoldPickpocket", 25));
  values.m_escape = uint16_t(IntSetting("iCrimeGoldEscape", 100));
  values.m_werewolf = uint16_t(IntSetting("iCrimeGoldWerewolf", 100));
}

bool QRNFaction::CanBeOwner(const QRNForm* form) {
  const auto* faction = dynamic_cast<const QRNFaction*>(form);
  // Null and forms of other types answer false, as the cast yields null for them.
  return faction != nullptr && faction->HasFlag(kFlagCanBeOwner);
}

bool QRNFaction::TracksCrime(const QRNForm* form) {
  const auto* faction = dynamic_cast<const QRNFaction*>(form);
  return faction != nullptr && faction->HasFlag(kFlagTrackCrime);
}

bool QRNFaction::GetRankTitle(const QRNForm* faction, int32_t rank, uint32_t sex, QXFixedString& title) {
  const auto* self = dynamic_cast<const QRNFaction*>(faction);
  const FactionRank* entry = self != nullptr ? self->GetRank(rank) : nullptr;
  // For sex 0 and 1 this matches the fallbacks of the member GetRankTitle, so DUMMY is not handed
  // out as a real title. When false is returned, title is left unchanged.
  if (entry == nullptr || (entry->m_maleTitle.IsEmpty() && (sex != 1 || entry->m_femaleTitle.IsEmpty()))) {
    return false;
  }
  title = self->GetRankTitle(rank, sex);
  return true;
}

int32_t QRNFaction::GetRankCount(const QRNForm* faction) {
  const auto* self = dynamic_cast<const QRNFaction*>(faction);
  return self != nullptr ? int32_t(self->GetRankCount()) : 0;
}

bool IsContainerReference(const QRNForm* reference) {
  const QRNObjectREFR* live = LiveReference(reference);
  // What counts is the type of the object the reference places; a reference without a base object
  // is no container.
  return live != nullptr && live->GetBaseObject() != nullptr && live->GetBaseObject()->GetFormType() == kFormTypeCONT;
}

bool IsPrisonMarkerReference(const QRNForm* reference) {
  const QRNObjectREFR* live = LiveReference(reference);
  // The base object's ID is compared, so each placed copy of that marker qualifies, whatever its
  // own ID.
  return live != nullptr && live->GetBaseObject() != nullptr &&
         live->GetBaseObject()->GetFormID() == kPrisonMarkerFormID;
}

// Looks at each reaction from the side of the faction that holds it. If A is friendly to B and B
// is not to A, one warning comes up while A is examined, and none while B is.
void CheckFactionReactions() {
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (handler == nullptr) return;
  const uint32_t count = handler->GetFormCount(kFormTypeFACT);
  for (uint32_t i = 0; i < count; ++i) {
    auto* faction = dynamic_cast<QRNFaction*>(handler->GetFormAt(kFormTypeFACT, i));
    // Reactions hold raw IDs until InitItem resolved them.
    if (faction == nullptr || !faction->IsInitialized()) continue;
    for (const ReactionEntry& entry : faction->GetReactions()) {
      auto* target = dynamic_cast<QRNFaction*>(entry.m_form);
      // The warning text calls reactions 2 and 3 Friend and Ally. Other reactions, and targets
      // that are not factions, need no answer from the other side.
      if (target == nullptr || (entry.m_combatReaction != 2 && entry.m_combatReaction != 3)) continue;
      const int32_t back = target->GetCombatReaction(faction);
      // Either value is enough in return: 2 one way and 3 the other passes.
      if (back == 2 || back == 3) continue;
      ReportWarning(WarningCategory::Default,
                    "(Faction Reaction Error) Faction '%s' (%08X) is a Friend or Ally of Faction '%s' (%08X), but "
                    "Faction '%s' (%08X) is not a Friend or Ally of Faction '%s' (%08X). ",
                    faction->GetFormEditorID(), faction->GetFormID(), target->GetFormEditorID(), target->GetFormID(),
                    target->GetFormEditorID(), target->GetFormID(), faction->GetFormEditorID(), faction->GetFormID());
    }
  }
}

namespace {

// The crime gold of each crime.
constexpr GameSettingTableEntry kFactionGameSettings[] = {
    FloatGameSetting("fCrimeGoldSteal", 0.5f),
    IntGameSetting("iCrimeGoldAttack", 40),
    IntGameSetting("iCrimeGoldEscape", 100),
    IntGameSetting("iCrimeGoldMurder", 1000),
    IntGameSetting("iCrimeGoldPickpocket", 25),
    IntGameSetting("iCrimeGoldTrespass", 5),
    IntGameSetting("iCrimeGoldWerewolf", 100),
    IntGameSetting("iDaysToRespawnVendor", 1),
};
static_assert(IsGameSettingTableSound(kFactionGameSettings));

}  // namespace

// The span refers to a table with static lifetime, so the caller may keep it.
std::span<const GameSettingTableEntry> FactionGameSettings() { return kFactionGameSettings; }
