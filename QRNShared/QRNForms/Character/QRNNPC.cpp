/*
 * Reads, writes, copies, compares and answers queries about one NPC record. Load walks the
 * sub-records in file order, upgrades old layouts and passes what belongs to a base component to
 * that component; SaveData writes the record back in a fixed order. A link to another form is a
 * slot made of a pointer and a stored form ID, and the ID counts while the pointer is null. Some
 * slots also register the NPC as a user of the form, so setting, copying and deleting must keep
 * those records in step. Sounds come either from an owned object or from a template NPC, with one
 * actor flag deciding which.
 */
#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/ComponentFormReference.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/Setting.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// The four characters are packed into one integer at compile time, so Load can pick a branch with
// plain integer comparisons.
constexpr uint32_t kNPCSHRT = MakeChunkID("SHRT");
constexpr uint32_t kNPCAIDT = MakeChunkID("AIDT");
constexpr uint32_t kNPCPKID = MakeChunkID("PKID");
constexpr uint32_t kNPCCOCT = MakeChunkID("COCT");
constexpr uint32_t kNPCCNTO = MakeChunkID("CNTO");
constexpr uint32_t kNPCCOED = MakeChunkID("COED");
constexpr uint32_t kNPCTPLT = MakeChunkID("TPLT");
constexpr uint32_t kNPCVTCK = MakeChunkID("VTCK");
constexpr uint32_t kNPCSPOR = MakeChunkID("SPOR");
constexpr uint32_t kNPCOCOR = MakeChunkID("OCOR");
constexpr uint32_t kNPCGWOR = MakeChunkID("GWOR");
constexpr uint32_t kNPCECOR = MakeChunkID("ECOR");
constexpr uint32_t kNPCHCLF = MakeChunkID("HCLF");
constexpr uint32_t kNPCNAM5 = MakeChunkID("NAM5");
constexpr uint32_t kNPCNAM6 = MakeChunkID("NAM6");
constexpr uint32_t kNPCNAM7 = MakeChunkID("NAM7");
constexpr uint32_t kNPCNAM8 = MakeChunkID("NAM8");
constexpr uint32_t kNPCCSDT = MakeChunkID("CSDT");
constexpr uint32_t kNPCCSDI = MakeChunkID("CSDI");
constexpr uint32_t kNPCCSCR = MakeChunkID("CSCR");
constexpr uint32_t kNPCDOFT = MakeChunkID("DOFT");
constexpr uint32_t kNPCSOFT = MakeChunkID("SOFT");
constexpr uint32_t kNPCDPLT = MakeChunkID("DPLT");
constexpr uint32_t kNPCCRIF = MakeChunkID("CRIF");
constexpr uint32_t kNPCFTST = MakeChunkID("FTST");
// Load treats this like PNAM and ENAM, as one more head part, but SaveData writes head parts as
// PNAM.
constexpr uint32_t kNPCHEAD = MakeChunkID("HEAD");
constexpr uint32_t kNPCTINI = MakeChunkID("TINI");
constexpr uint32_t kNPCTINC = MakeChunkID("TINC");
constexpr uint32_t kNPCTINV = MakeChunkID("TINV");
constexpr uint32_t kNPCTIAS = MakeChunkID("TIAS");

// Sub-records naming one form of a slot.
struct LinkChunk {
  uint32_t code;
  QRNNPC::Link link;
};
// Load searches this table after its other branches, so a code handled there never gets here.
// SaveData writes the same slots from its own lists and in another order, so a new slot needs an
// entry in both places.
constexpr LinkChunk kLinkChunks[] = {
    {kCNAM, QRNNPC::kClass},          {kNPCHCLF, QRNNPC::kHairColor},     {kNPCFTST, QRNNPC::kFaceDetails},
    {kGNAM, QRNNPC::kGiftFilter},     {kZNAM, QRNNPC::kCombatStyle},   {kANAM, QRNNPC::kFarAwaySkin},
    {kNPCDOFT, QRNNPC::kDefaultOutfit},  {kNPCSOFT, QRNNPC::kSleepOutfit},   {kNPCDPLT, QRNNPC::kDefaultPackList},
    {kNPCCRIF, QRNNPC::kCrimeFaction},
};

// The slots whose forms hold this NPC as a user.
constexpr QRNNPC::Link kUsedLinks[] = {QRNNPC::kClass, QRNNPC::kDefaultOutfit, QRNNPC::kSleepOutfit,
                                       QRNNPC::kDefaultPackList, QRNNPC::kCrimeFaction, QRNNPC::kGiftFilter};

// A float as an integer in 0..maximum: NaN and negatives 0, larger values the maximum, else truncated.
uint32_t ClampedInteger(float value, float maximum) {
  // The test is written as a negation because NaN fails any comparison and so lands here. Both
  // range checks must come before the cast, since converting a float that does not fit the integer
  // type is undefined. With a maximum of 65535, 70000 gives 65535 and 12.9 gives 12.
  if (!(value > 0.0f)) return 0;
  if (value >= maximum) return uint32_t(maximum);
  return uint32_t(value);
}

// The bits are fetched as an integer first, so that a byte swap is done before they are viewed as
// a float. The caller must have checked that four bytes exist at the offset.
float ChunkFloat(const uint8_t* data, uint32_t offset, bool swapped) {
  return QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + offset, swapped));
}

// The 4-byte form ID of the current sub-record; false for a shorter one.
bool ChunkID(QRNFile* file, uint32_t& id) {
  // A longer sub-record is accepted and its first four bytes are used. On failure id keeps the
  // value it had.
  const uint8_t* data = file->GetChunkPointer();
  if (data == nullptr || file->GetChunkSize() < 4) return false;
  id = QRNRecordBuffer::GetUInt32(data, file->NeedsByteSwap());
  return true;
}

// The fallback covers both a setting that is not registered and one that has no text, so the
// result is null only if the fallback is.
const char* SettingText(const char* name, const char* fallback) {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(name);
  const char* text = setting != nullptr ? setting->GetString() : nullptr;
  return text != nullptr ? text : fallback;
}

}  // namespace

// The component calls are qualified because more than one base has an InitComponent. The AI values
// are set last, since InitFormData resets the components on its way through FreeFormData.
QRNNPC::QRNNPC() : QRNActorBase(kFormTypeNPC_) {
  QRNRaceForm::InitComponent();
  VLTOverridePackCollection::InitComponent();
  InitFormData();
  SetAggression(0);
  SetConfidence(2);
  SetEnergy(50);
}

// The forms named may be gone already when the NPC goes: no user records are touched.
QRNNPC::~QRNNPC() {
  DropCachedHead();
  FreeFormData();
}

// Puts the NPC's own fields back to their defaults, freeing what it holds first so that it can be
// run on an NPC already in use.
void QRNNPC::InitFormData() {
  FreeFormData();
  m_skills.fill(5);
  m_skillOffsets.fill(0);
  m_calcHealth = m_calcThaumis = m_calcStamina = 0;
  m_farAwayDistance = 0;
  // Pointer and stored ID are cleared together, or an old ID would still name a form. This is
  // plain assignment, not SetLink, so no user record is removed from the forms that were linked.
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    m_links[i] = nullptr;
    m_linkIDs[i] = 0;
  }
  m_height = 1.0f;
  m_bodyWeight = 50.0f;
  m_shortName.SetText(nullptr);
  m_gearCount = 1;
  m_embeddedWeaponsChecked = false;
  m_soundLevel = 1;
  m_textureLighting = {0, 0, 0};
}

void QRNNPC::FreeFormData() {
  // The components' lists too: a record read over this NPC (a plugin's) must not add to the ones read before.
  ResetAllComponents();
  FreeCreatureSounds();
  m_headParts.clear();
  m_tintLayers.reset();
  m_morphs.fill(0.0f);
  m_faceParts.fill(0);
}

void QRNNPC::FreeCreatureSounds() { m_creatureSounds.reset(); }

// ---- Accessors --------------------------------------------------------------------

QRNCombatStyle* QRNNPC::GetCombatStyle() const { return dynamic_cast<QRNCombatStyle*>(m_links[kCombatStyle]); }

// This slot is not among kUsedLinks, so plain assignment is enough. The stored ID is zeroed so
// that an ID left from loading cannot speak for the slot when style is null.
void QRNNPC::SetCombatStyle(QRNCombatStyle* style) {
  m_links[kCombatStyle] = style;
  m_linkIDs[kCombatStyle] = 0;
}

// The distance is kept as 16 bits, so fractions are lost and large values stop at 65535: 1500.7 is
// stored as 1500 and later saved as 1500.0.
void QRNNPC::SetFarAwayDistance(float distance) { m_farAwayDistance = uint16_t(ClampedInteger(distance, 65535.0f)); }

// Works both before and after the slot's ID has been turned into a pointer, which is why saving
// asks here and does not look at m_links.
uint32_t QRNNPC::GetLinkID(Link link) const { return ObjectFormLinks::IDOf(m_links[link], m_linkIDs[link]); }

// The general way to change a slot. The sound template has its own setter because it competes with
// the NPC's own sounds; slots in kUsedLinks go through Replace with this NPC as owner; the others
// need no bookkeeping. The stored ID ends up zero on each path, so a caller that wants to store an
// ID must do so after this call.
void QRNNPC::SetLink(Link link, QRNForm* form) {
  if (link == kSoundTemplate) {
    SetSoundTemplate(form);
    return;
  }
  if (std::find(std::begin(kUsedLinks), std::end(kUsedLinks), link) != std::end(kUsedLinks)) {
    ObjectFormLinks::Replace(m_links[link], form, this);
  } else {
    m_links[link] = form;
  }
  m_linkIDs[link] = 0;
}

QRNClass* QRNNPC::GetClass() const { return dynamic_cast<QRNClass*>(m_links[kClass]); }

// While the own-sounds flag is set, the template slot does not count and null is returned,
// whatever the slot holds.
QRNForm* QRNNPC::GetSoundTemplate() const {
  return (GetActorBaseFlags() & kFlagOwnSounds) == 0 ? m_links[kSoundTemplate] : nullptr;
}

// Choosing a template, even a null one, ends the use of own sounds: the object is freed and the
// flag cleared, since GetSoundTemplate would otherwise go on returning null.
void QRNNPC::SetSoundTemplate(QRNForm* npc) {
  if ((GetActorBaseFlags() & kFlagOwnSounds) != 0) {
    FreeCreatureSounds();
    SetFlag(kFlagOwnSounds, false);
  }
  m_links[kSoundTemplate] = npc;
  m_linkIDs[kSoundTemplate] = 0;
}

CreatureSounds* QRNNPC::GetCreatureSounds() const {
  return (GetActorBaseFlags() & kFlagOwnSounds) != 0 ? m_creatureSounds.get() : nullptr;
}

// Switches the NPC to own sounds when needed. The second half of the condition matters after
// loading: the record's flags may already say own sounds while no object has been made yet. An
// existing object is returned untouched, so repeated calls during Load add to the same one. Making
// a new one empties the template slot, as the two sources exclude each other.
CreatureSounds* QRNNPC::GetOrCreateCreatureSounds() {
  if ((GetActorBaseFlags() & kFlagOwnSounds) == 0 || m_creatureSounds == nullptr) {
    SetFlag(kFlagOwnSounds, true);
    m_creatureSounds = std::make_unique<CreatureSounds>();
    m_links[kSoundTemplate] = nullptr;
    m_linkIDs[kSoundTemplate] = 0;
  }
  return m_creatureSounds.get();
}

// Null means either an index past the end or a slot that still holds just an ID; GetHeadPartID
// tells the two apart.
VLTHeadPart* QRNNPC::GetHeadPart(uint32_t index) const {
  return index < m_headParts.size() ? m_headParts[index].m_part : nullptr;
}

uint32_t QRNNPC::GetHeadPartID(uint32_t index) const {
  if (index >= m_headParts.size()) return 0;
  return ObjectFormLinks::IDOf(m_headParts[index].m_part, m_headParts[index].m_id);
}

// Returns the first match in list order. Slots that hold an ID but no pointer are skipped, as
// their type cannot be known yet.
VLTHeadPart* QRNNPC::FindHeadPartByType(uint32_t type) const {
  for (const HeadPartSlot& slot : m_headParts) {
    if (slot.m_part != nullptr && slot.m_part->GetPartType() == type) return slot.m_part;
  }
  return nullptr;
}

// Appends to the present list without filtering, so null or repeated entries are kept as given.
void QRNNPC::AddHeadParts(const std::vector<VLTHeadPart*>& parts) {
  // The count is 8 bits wide in the editor's data: more than 255 would wrap it, so the rest is dropped.
  for (VLTHeadPart* part : parts) {
    if (m_headParts.size() >= kMaxHeadParts) break;
    m_headParts.push_back({part, 0});
  }
}

// Removes each slot with this pointer, and later slots move down, so indices held by a caller go
// stale. The part must not be null: null would match the slots whose ID has not become a pointer
// yet.
void QRNNPC::RemoveHeadPart(const QRNForm* part) {
  std::erase_if(m_headParts, [part](const HeadPartSlot& slot) { return slot.m_part == part; });
}

NPCTintLayer* QRNNPC::GetTintLayer(uint32_t index) const {
  return index < GetTintLayerCount() ? (*m_tintLayers)[index].get() : nullptr;
}

// The first layer with this index wins, as AddTintLayer does not check whether the index is
// already present.
NPCTintLayer* QRNNPC::FindTintLayer(uint16_t tintIndex) const {
  for (uint32_t i = 0; i < GetTintLayerCount(); ++i) {
    if ((*m_tintLayers)[i]->m_tintIndex == tintIndex) return (*m_tintLayers)[i].get();
  }
  return nullptr;
}

// The list is created with its first layer. Layers are allocated one by one, so a returned pointer
// stays valid when the vector grows; it dies with the list in FreeFormData.
NPCTintLayer* QRNNPC::AddTintLayer(uint16_t tintIndex) {
  if (m_tintLayers == nullptr) m_tintLayers = std::make_unique<std::vector<std::unique_ptr<NPCTintLayer>>>();
  auto layer = std::make_unique<NPCTintLayer>();
  layer->m_tintIndex = tintIndex;
  m_tintLayers->push_back(std::move(layer));
  return m_tintLayers->back().get();
}

// True by the stored flag alone, or when there is a template and the template flags ask for its
// traits. The flag bit without a template is not enough.
bool QRNNPC::TakesTraitsFromTemplate() const {
  return m_traitsFromTemplate || (GetTemplate() != nullptr && UsesTemplateData(kUseTemplateTraits));
}

// Resolves a text token to a word for this NPC. Matching is exact, including case. A null or
// unknown token falls through to the plain full name.
const char* QRNNPC::GetFullName(const char* token) const {
  struct TokenSettings {
    const char* token;
    const char* male;
    const char* maleDefault;
    const char* female;
    const char* femaleDefault;
  };
  // Each row pairs a token with the setting to look up for either sex and the word to use if that
  // setting gives no text. For a female NPC, "PronounObj" reads sPronounObjFemale and falls back
  // to "her".
  static constexpr TokenSettings kTokens[] = {
      {"Pronoun", "sPronounMale", "he", "sPronounFemale", "she"},
      {"PronounObj", "sPronounObjMale", "him", "sPronounObjFemale", "her"},
      {"PronounPos", "sPronounPosMale", "his", "sPronounPosFemale", "hers"},
      {"PronounPosObj", "sPronounPosObjMale", "his", "sPronounPosObjFemale", "her"},
      {"PronounRef", "sPronounRefMale", "himself", "sPronounRefFemale", "herself"},
      {"PronounInt", "sPronounIntMale", "himself", "sPronounIntFemale", "herself"},
      {"Gender", "sGenderMale", "male", "sGenderFemale", "female"},
  };
  if (token != nullptr) {
    // GetSex gives 1 for female; any other answer takes the male column.
    const bool female = GetSex(this) == 1;
    for (const TokenSettings& row : kTokens) {
      if (std::strcmp(token, row.token) != 0) continue;
      return female ? SettingText(row.female, row.femaleDefault) : SettingText(row.male, row.maleDefault);
    }
    if (std::strcmp(token, "种族") == 0) {
      // This token and the next give an empty string when the race or the short name is missing,
      // and do not fall back to the full name.
      const QRNForm* race = GetRace();
      return race != nullptr ? race->GetFullName() : "";
    }
    if (std::strcmp(token, "简称") == 0) {
      const char* text = m_shortName.GetText();
      return text != nullptr ? text : "";
    }
  }
  return GetFullName();
}

// ---- Load ---------------------------------------------------------------------------

void QRNNPC::LoadStatistics(QRNFile* file) {
  // Skills start at byte 0, their offsets at 18, three 16-bit values at 36, 38 and 40, a float
  // distance at 44 and the gear count at 48. Each field is read only if the sub-record covers it
  // fully: with 40 bytes the first two 16-bit values are taken, while stamina, distance and gear
  // count stay as they were.
  uint8_t data[kStatisticsSize] = {};
  const uint8_t* chunk = file->GetChunkPointer();
  const uint32_t size = chunk != nullptr ? std::min(file->GetChunkSize(), kStatisticsSize) : 0;
  if (size > 0) std::memcpy(data, chunk, size);
  const bool swapped = file->NeedsByteSwap();
  // A short DNAM keeps the values of the fields it does not reach.
  for (uint32_t i = 0; i < kSkillCount; ++i) {
    if (i < size) m_skills[i] = data[i];
    if (18 + i < size) m_skillOffsets[i] = data[18 + i];
  }
  if (size >= 38) m_calcHealth = QRNRecordBuffer::GetUInt16(data + 36, swapped);
  if (size >= 40) m_calcThaumis = QRNRecordBuffer::GetUInt16(data + 38, swapped);
  if (size >= 42) m_calcStamina = QRNRecordBuffer::GetUInt16(data + 40, swapped);
  if (size >= 48) SetFarAwayDistance(ChunkFloat(data, 44, swapped));
  if (size >= 49) m_gearCount = data[48];
}

// Rearranges the old layout into today's and then decodes that. Both buffers start as zeros, so
// fields a short sub-record does not reach become 0, unlike in LoadStatistics, which keeps the
// earlier values.
void QRNNPC::LoadOldActorBaseData(QRNFile* file) {
  // 28 bytes: 0-7 as now, the u16 at 8 dropped, 10-25 are today's 8-23, 26-27 dropped.
  uint8_t old[28] = {};
  const uint8_t* chunk = file->GetChunkPointer();
  const uint32_t size = chunk != nullptr ? std::min(file->GetChunkSize(), uint32_t(sizeof old)) : 0;
  if (size > 0) std::memcpy(old, chunk, size);
  uint8_t data[QRNActorBaseData::kACBSSize] = {};
  std::memcpy(data, old, 8);
  // Skipping the dropped 16-bit value shifts the rest down by two: the level, at old byte 10,
  // lands at 8, and the bleedout override, at old byte 24, lands at 22.
  std::memcpy(data + 8, old + 10, 16);
  const bool swapped = file->NeedsByteSwap();
  // The old flags are cleared first, because the next call only turns bits on and would otherwise
  // merge the record's flags with those already set.
  SetFlag(0xFFFFFFFFu, false);
  SetFlag(QRNRecordBuffer::GetUInt32(data, swapped), true);
  SetThaumisOffset(int16_t(QRNRecordBuffer::GetUInt16(data + 4, swapped)));
  SetStaminaOffset(int16_t(QRNRecordBuffer::GetUInt16(data + 6, swapped)));
  SetLevel(QRNRecordBuffer::GetUInt16(data + 8, swapped));
  SetCalcMinLevel(QRNRecordBuffer::GetUInt16(data + 10, swapped));
  SetCalcMaxLevel(QRNRecordBuffer::GetUInt16(data + 12, swapped));
  SetSpeedMultiplier(QRNRecordBuffer::GetUInt16(data + 14, swapped));
  SetBaseDisposition(QRNRecordBuffer::GetUInt16(data + 16, swapped));
  SetTemplateFlags(QRNRecordBuffer::GetUInt16(data + 18, swapped));
  SetHealthOffset(int16_t(QRNRecordBuffer::GetUInt16(data + 20, swapped)));
  SetBleedoutOverride(QRNRecordBuffer::GetUInt16(data + 22, swapped));
}

// Brings AI data of older versions up to date in steps, from the oldest change to the newest. A
// step relies on the ones before it having run, so their order must stay as it is. The result goes
// to the AI component through SetData in one piece.
void QRNNPC::LoadOldAIData(QRNFile* file) {
  const uint16_t version = file->GetFormVersion();
  const bool swapped = file->NeedsByteSwap();
  uint8_t bytes[7] = {};
  uint32_t words[3] = {};  // the values at 8, 12 and 16
  const uint8_t* chunk = file->GetChunkPointer();
  const uint32_t size = chunk != nullptr ? file->GetChunkSize() : 0;
  if (version < 29) {
    // Bytes 0-4 stay, old 14 and 15 become 5 and 6, the old u32 at 16 the one at 12.
    for (uint32_t i = 0; i < 5 && i < size; ++i) bytes[i] = chunk[i];
    if (size > 14) bytes[5] = chunk[14];
    if (size > 15) bytes[6] = chunk[15];
    if (size >= 20) words[1] = QRNRecordBuffer::GetUInt32(chunk + 16, swapped);
  } else {
    for (uint32_t i = 0; i < 7 && i < size; ++i) bytes[i] = chunk[i];
    for (uint32_t i = 0; i < 3; ++i) {
      // Word i fills bytes 8 + 4i to 11 + 4i, so the sub-record must have at least 12 + 4i bytes;
      // a missing word stays 0.
      if (size >= 12 + 4 * i) words[i] = QRNRecordBuffer::GetUInt32(chunk + 8 + 4 * i, swapped);
    }
  }
  // Makes room for a value that was added to the scale later: 0 and 1 stay, 2 becomes 3. It must
  // run before the split below, whose table expects the newer numbering.
  if (version < 4 && bytes[0] > 1) ++bytes[0];
  if (version < 6 && bytes[0] <= 5) {
    // One old scale of six values becomes a pair, aggression and assistance. A 2 in version 5
    // gives {1, 1}; a 2 in version 3 was first raised to 3 and gives {1, 2}. Values above 5 have
    // no row and are left alone.
    static constexpr uint8_t kSplit[6][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {3, 0}};
    const uint8_t old = bytes[0];
    bytes[0] = kSplit[old][0];
    bytes[5] = kSplit[old][1];
  }
  // The confidence scale used to run the other way: 0 becomes 4, 1 becomes 3, and 2 stays.
  if (version < 7) bytes[1] = uint8_t(4 - bytes[1]);
  if (version < 33) {
    // The single old radius is spread over three values, and both copies must be taken before the
    // first is zeroed. In a version 30 record, 1000 at byte 8 becomes 0, 1000 and 250.
    words[1] = words[0];
    words[2] = words[0] >> 2;
    words[0] = 0;
  }
  AIFormOldData data;
  data.m_aggression = bytes[0];
  data.m_confidence = bytes[1];
  data.m_energy = bytes[2];
  data.m_morality = bytes[3];
  data.m_mood = bytes[4];
  data.m_assistance = bytes[5];
  data.m_aggroRadiusBehavior = bytes[6] != 0;
  for (uint32_t i = 0; i < 3; ++i) data.m_aggroRadius[i] = words[i];
  SetData(data);
}

// Fails only for a null file or a record of another type. Sub-records that are too short or
// unknown are skipped, and oddities are reported as warnings, so a flawed record still loads.
// Links are stored here as IDs with null pointers.
bool QRNNPC::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeNPC_) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  QRNContainer::BeginRecord();
  const bool swapped = file->NeedsByteSwap();
  const uint16_t version = file->GetFormVersion();
  // Head parts are gathered aside and swapped in at the end, so the record's list replaces the old
  // one and does not extend it.
  std::vector<HeadPartSlot> headParts;
  bool headPartsCut = false;
  bool faceTextureReported = false;
  // Holds the latest CSDT value, which applies to the CSDI sub-records after it; the order in the
  // file therefore matters.
  int32_t soundType = -1;
  // A type of 0 marks the end of the record. The advance sits in the loop header so that a
  // continue in the body still moves to the next sub-record.
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t id = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kACBS) {
      if (version < 29) {
        LoadOldActorBaseData(file);
      } else {
        QRNActorBaseData::LoadChunk(file);
      }
    } else if (code == kSNAM || code == kINAM || code == kNPCVTCK || code == kNPCTPLT) {
      QRNActorBaseData::LoadChunk(file);
    } else if (code == kRNAM) {
      QRNRaceForm::LoadChunk(file);
    } else if (code == kSPCT || code == kSPLO) {
      QRNSpellList::LoadChunk(file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kWNAM) {
      VLTSkinForm::LoadChunk(file);
    } else if (code == kATKD || code == kATKR) {
      VLTAttackDataForm::LoadChunk(this, file);
    } else if (code == kNPCSPOR || code == kNPCOCOR || code == kNPCGWOR || code == kNPCECOR) {
      VLTOverridePackCollection::LoadChunk(file);
    } else if (code == kPRKZ) {
      // The component cannot say which form its data belongs to, so the warning count before and
      // after shows whether to add a message naming this one.
      const uint32_t warnings = GetWarningCount();
      VLTPerkRankArray::LoadChunk(file);
      if (GetWarningCount() != warnings) {
        ReportWarning(WarningCategory::Forms, "Warnings were encountered loading PerkRankData data for form '%s' (%08X).",
                      GetFormEditorID(), GetFormID());
      }
    } else if (code == kNPCCOCT || code == kNPCCNTO || code == kNPCCOED) {
      QRNContainer::LoadChunk(file);
    } else if (code == kNPCAIDT) {
      if (version < 33) {
        LoadOldAIData(file);
      } else {
        QRNAIForm::LoadChunk(file);
      }
    } else if (code == kNPCPKID) {
      QRNAIForm::LoadChunk(file);
    } else if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kNPCSHRT) {
      m_shortName.Load(file);
    } else if (code == kDATA) {
      LoadDataChunk(file, nullptr, 0);
    } else if (code == kDNAM) {
      LoadStatistics(file);
    } else if (code == kPNAM || code == kNPCHEAD || code == kENAM) {
      if (ChunkID(file, id)) {
        if (headParts.size() < kMaxHeadParts) {
          headParts.push_back({nullptr, id});
        } else {
          // Only noted here, so that a record far over the limit gives one warning after the loop
          // and not one per part.
          headPartsCut = true;
        }
      }
    } else if (code == kFNAM) {
      // An old 16-bit value, no longer used.
    } else if (code == kNAM0 || code == kNAM1 || code == kNAM2 || code == kNAM3) {
      // Up to four kinds of these sub-records can occur in a record; the flag keeps it to one
      // warning.
      if (!faceTextureReported) {
        ReportWarning(WarningCategory::MasterFile, "Found face texture for NPC '%s' (%08X) in file '%s'",
                      GetFormEditorID(), GetFormID(), file->GetFileName());
        faceTextureReported = true;
      }
    } else if (code == kNPCNAM5) {
      // Always 255.
    } else if (code == kNPCNAM6) {
      if (size >= 4) SetHeight(ChunkFloat(data, 0, swapped));
    } else if (code == kNPCNAM7) {
      if (size >= 4) m_bodyWeight = ChunkFloat(data, 0, swapped);
    } else if (code == kNPCNAM8) {
      // Levels 0 to 4 are accepted. Anything higher becomes 1, the same default InitFormData sets.
      if (ChunkID(file, id)) m_soundLevel = id > 4 ? 1 : uint8_t(id);
    } else if (code == kNPCCSDT) {
      if (ChunkID(file, id)) soundType = int32_t(id);
    } else if (code == kNPCCSDI) {
      // A CSDI without its CSDC is dropped; the sub-record after it is read as usual.
      GetOrCreateCreatureSounds()->LoadEntry(file, uint32_t(soundType));
    } else if (code == kNPCCSCR) {
      if (ChunkID(file, id)) {
        // Must come before the ID is stored, as it zeroes the slot's ID. It also drops own sounds,
        // so if a record had both kinds, the later sub-record would win.
        SetSoundTemplate(nullptr);
        m_linkIDs[kSoundTemplate] = id;
      }
    } else if (code == kQNAM) {
      // A short sub-record leaves the remaining channels alone. Fractions are scaled to bytes and
      // truncated: 0.5 gives 127.5 and is stored as 127, while 1.0 or more gives 255.
      for (uint32_t i = 0; i < 3 && 4 * i + 4 <= size; ++i) {
        m_textureLighting[i] = uint8_t(ClampedInteger(ChunkFloat(data, 4 * i, swapped) * 255.0f, 255.0f));
      }
    } else if (code == kNAM9) {
      for (uint32_t i = 0; i < kMorphCount && 4 * i + 4 <= size; ++i) m_morphs[i] = ChunkFloat(data, 4 * i, swapped);
    } else if (code == kNAMA) {
      for (uint32_t i = 0; i < kFacePartCount && 4 * i + 4 <= size; ++i) {
        m_faceParts[i] = QRNRecordBuffer::GetUInt32(data + 4 * i, swapped);
      }
    } else if (code == kNPCTINI) {
      // Opens a new layer; the colour, value and preset sub-records that follow fill the layer
      // opened last.
      if (size >= 2) AddTintLayer(QRNRecordBuffer::GetUInt16(data, swapped));
    } else if (code == kNPCTINC || code == kNPCTINV || code == kNPCTIAS) {
      // Before any TINI there is no layer to set.
      NPCTintLayer* layer = GetTintLayerCount() > 0 ? m_tintLayers->back().get() : nullptr;
      if (layer == nullptr) continue;
      if (code == kNPCTINC && size >= 4) layer->m_color = QRNRecordBuffer::GetUInt32(data, swapped);
      if (code == kNPCTINV && size >= 4) {
        const auto value = int32_t(QRNRecordBuffer::GetUInt32(data, swapped));
        layer->m_value = int8_t(uint8_t(value <= 0 ? 0 : value));
      }
      if (code == kNPCTIAS && size >= 2) layer->m_preset = int16_t(QRNRecordBuffer::GetUInt16(data, swapped));
    } else {
      bool linked = false;
      for (const LinkChunk& row : kLinkChunks) {
        if (code != row.code) continue;
        linked = true;
        if (ChunkID(file, id)) {
          // Clearing through SetLink lets go of the form linked before, user record included. It
          // also zeroes the stored ID, so the new one has to be written afterwards.
          SetLink(row.link, nullptr);
          m_linkIDs[row.link] = id;
        }
      }
      (void)linked;  // anything else is skipped
    }
  }
  // Done even when nothing was gathered, so a record without head parts leaves the NPC with none.
  m_headParts = std::move(headParts);
  if (headPartsCut) {
    ReportWarning(WarningCategory::MasterFile, "NPC '%s' (%08X) names more than %u head parts; the rest are dropped.",
                  GetFormEditorID(), GetFormID(), kMaxHeadParts);
  }
  // Just reported: the zero stays in place and the load still succeeds.
  if (GetSpeedMultiplier() == 0) {
    ReportWarning(WarningCategory::MasterFile, "Speed multiplier is zero on NPC '%s' (%08X).", GetFormEditorID(),
                  GetFormID());
  }
  return true;
}

// ---- Save ---------------------------------------------------------------------------

void QRNNPC::SaveStatistics() const {
  // Mirrors the offsets in LoadStatistics, which must change together with these. The buffer
  // starts as zeros, so the gap at bytes 42 and 43 and whatever follows the gear count are written
  // as 0.
  const bool swapped = IsByteSwappedSave();
  uint8_t data[kStatisticsSize] = {};
  std::memcpy(data, m_skills.data(), kSkillCount);
  std::memcpy(data + 18, m_skillOffsets.data(), kSkillCount);
  QRNRecordBuffer::PutUInt16(data + 36, m_calcHealth, swapped);
  QRNRecordBuffer::PutUInt16(data + 38, m_calcThaumis, swapped);
  QRNRecordBuffer::PutUInt16(data + 40, m_calcStamina, swapped);
  QRNRecordBuffer::PutUInt32(data + 44, QRNRecordBuffer::FloatBits(float(m_farAwayDistance)), swapped);
  data[48] = m_gearCount;
  AddChunk(kDNAM, data, sizeof data);
}

// Lighting is written each time, but morphs and face parts only if some value is not zero. Byte
// order is applied here while filling the arrays, since they go out as raw bytes.
void QRNNPC::SaveFace() const {
  const bool swapped = IsByteSwappedSave();
  uint8_t lighting[12];
  for (uint32_t i = 0; i < 3; ++i) {
    QRNRecordBuffer::PutUInt32(lighting + 4 * i, QRNRecordBuffer::FloatBits(float(m_textureLighting[i]) / 255.0f), swapped);
  }
  AddChunk(kQNAM, lighting, sizeof lighting);
  if (std::any_of(m_morphs.begin(), m_morphs.end(), [](float value) { return value != 0.0f; })) {
    uint8_t morphs[4 * kMorphCount];
    for (uint32_t i = 0; i < kMorphCount; ++i) {
      QRNRecordBuffer::PutUInt32(morphs + 4 * i, QRNRecordBuffer::FloatBits(m_morphs[i]), swapped);
    }
    AddChunk(kNAM9, morphs, sizeof morphs);
  }
  if (std::any_of(m_faceParts.begin(), m_faceParts.end(), [](uint32_t value) { return value != 0; })) {
    uint8_t parts[4 * kFacePartCount];
    for (uint32_t i = 0; i < kFacePartCount; ++i) QRNRecordBuffer::PutUInt32(parts + 4 * i, m_faceParts[i], swapped);
    AddChunk(kNAMA, parts, sizeof parts);
  }
  for (uint32_t i = 0; i < GetTintLayerCount(); ++i) {
    const NPCTintLayer& layer = *(*m_tintLayers)[i];
    // The index has to come first for each layer, because Load creates the layer on TINI and gives
    // it the sub-records that follow.
    AddShortChunk(kNPCTINI, layer.m_tintIndex, false);
    AddUInt32Chunk(kNPCTINC, layer.m_color, false);
    AddUInt32Chunk(kNPCTINV, uint32_t(int32_t(layer.m_value)), false);
    AddShortChunk(kNPCTIAS, uint16_t(layer.m_preset), false);
  }
}

// Writes the whole record between BeginRecord and EndRecord. Slots are tested by ID and not by
// pointer, so a link that was loaded but not yet turned into a pointer is not lost; an empty slot
// writes nothing.
void QRNNPC::SaveData() {
  QRNForm::BeginRecord();
  QRNActorBaseData::Save();
  QRNRaceForm::Save();
  QRNSpellList::SaveChunks();
  VLTDestructibleObjectForm::SaveChunks();
  VLTSkinForm::SaveAs(kWNAM);
  if (GetLinkID(kFarAwaySkin) != 0) AddUInt32Chunk(kANAM, GetLinkID(kFarAwaySkin), false);
  VLTAttackDataForm::SaveChunks(this);
  VLTOverridePackCollection::SaveChunks();
  VLTPerkRankArray::Save();
  QRNContainer::Save();
  QRNAIForm::Save();
  SaveKeywords();
  if (GetLinkID(kClass) != 0) AddUInt32Chunk(kCNAM, GetLinkID(kClass), false);
  // An NPC that takes its base data from a template writes neither its full nor its short name.
  if (!UsesTemplateData(kUseTemplateBaseData)) {
    SaveFullName();
    m_shortName.Save(kNPCSHRT, false, false);
  }
  SaveDataChunk(nullptr, 0);
  SaveStatistics();
  for (uint32_t i = 0; i < m_headParts.size(); ++i) AddUInt32Chunk(kPNAM, GetHeadPartID(i), false);
  using LinkCode = std::pair<uint32_t, Link>;
  for (const LinkCode& row : {LinkCode{kNPCHCLF, kHairColor}, LinkCode{kZNAM, kCombatStyle}, LinkCode{kGNAM, kGiftFilter}}) {
    if (GetLinkID(row.second) != 0) AddUInt32Chunk(row.first, GetLinkID(row.second), false);
  }
  AddShortChunk(kNPCNAM5, 255, false);
  AddUInt32Chunk(kNPCNAM6, QRNRecordBuffer::FloatBits(m_height), false);
  AddUInt32Chunk(kNPCNAM7, QRNRecordBuffer::FloatBits(m_bodyWeight), false);
  AddUInt32Chunk(kNPCNAM8, m_soundLevel, false);
  // Writes one source of sound at most. If the flag says own sounds but no object exists, neither
  // branch applies and nothing is written.
  if (const CreatureSounds* sounds = GetCreatureSounds()) {
    sounds->Save();
  } else if ((GetActorBaseFlags() & kFlagOwnSounds) == 0 && GetLinkID(kSoundTemplate) != 0) {
    AddUInt32Chunk(kNPCCSCR, GetLinkID(kSoundTemplate), false);
  }
  for (const LinkCode& row : {LinkCode{kNPCDOFT, kDefaultOutfit}, LinkCode{kNPCSOFT, kSleepOutfit},
                              LinkCode{kNPCDPLT, kDefaultPackList}, LinkCode{kNPCCRIF, kCrimeFaction},
                              LinkCode{kNPCFTST, kFaceDetails}}) {
    if (GetLinkID(row.second) != 0) AddUInt32Chunk(row.first, GetLinkID(row.second), false);
  }
  SaveFace();
  EndRecord();
}

// ---- Copy and compare --------------------------------------------------------------

void QRNNPC::ForEachUsedLink(void (*action)(QRNForm* form, QRNForm* owner)) {
  // Visits just the slots that hold a pointer, as a stored ID has no form to act on. The action is
  // a plain function pointer and cannot capture, which is why the owner is passed along.
  for (Link link : kUsedLinks) {
    if (m_links[link] != nullptr) action(m_links[link], this);
  }
}

void QRNNPC::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNNPC*>(source);
  // The self check comes before anything is released; otherwise copying an NPC onto itself would
  // free the sounds it was about to copy.
  if (other == nullptr || other == this || other->GetFormType() != kFormTypeNPC_) return;
  FreeCreatureSounds();
  // User records must be removed while the slots still point at the old forms. They are added
  // again further down, once the new links are in place.
  ForEachUsedLink([](QRNForm* form, QRNForm* owner) { form->RemoveFormUser(owner); });
  CopyComponents(other);
  m_skills = other->m_skills;
  m_skillOffsets = other->m_skillOffsets;
  m_calcHealth = other->m_calcHealth;
  m_calcThaumis = other->m_calcThaumis;
  m_calcStamina = other->m_calcStamina;
  m_farAwayDistance = other->m_farAwayDistance;
  m_gearCount = other->m_gearCount;
  m_shortName.Assign(other->m_shortName);
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    // The colour pair goes with the face data, which moves its user records.
    if (i == kHairColor || i == kFaceDetails) continue;
    m_links[i] = other->m_links[i];
    m_linkIDs[i] = other->m_linkIDs[i];
  }
  CopyFaceData(*other);
  ForEachUsedLink([](QRNForm* form, QRNForm* owner) { form->AddFormUser(owner); });
  m_height = other->m_height;
  m_bodyWeight = other->m_bodyWeight;
  // The NPC owns its sounds through a unique pointer, so it needs its own copy and not a shared
  // object. If the source has none, this NPC is left without any, as its old ones were freed at
  // the start.
  if (const CreatureSounds* sounds = other->GetCreatureSounds()) {
    m_creatureSounds = std::make_unique<CreatureSounds>();
    m_creatureSounds->CopyFrom(*sounds);
  }
  m_soundLevel = other->m_soundLevel;
  m_traitsFromTemplate = other->m_traitsFromTemplate;
}

// True at the first difference found, and also for null or a form that is not an NPC. Cheap field
// comparisons come before the lists. Floats are compared exactly, so the smallest change counts.
bool QRNNPC::IsDifferentForm(QRNForm* other) {
  auto* npc = dynamic_cast<QRNNPC*>(other);
  if (npc == nullptr || CompareComponents(npc)) return true;
  if (m_skills != npc->m_skills || m_skillOffsets != npc->m_skillOffsets || m_calcHealth != npc->m_calcHealth ||
      m_calcThaumis != npc->m_calcThaumis || m_calcStamina != npc->m_calcStamina ||
      m_farAwayDistance != npc->m_farAwayDistance || m_gearCount != npc->m_gearCount ||
      !m_shortName.IsEqual(npc->m_shortName) || m_height != npc->m_height || m_bodyWeight != npc->m_bodyWeight ||
      m_soundLevel != npc->m_soundLevel || m_textureLighting != npc->m_textureLighting || m_morphs != npc->m_morphs ||
      m_faceParts != npc->m_faceParts) {
    return true;
  }
  // A slot names the same form, or holds the same stored ID.
  const auto sameSlot = [](const QRNForm* a, uint32_t aID, const QRNForm* b, uint32_t bID) {
    // Two null pointers match only if their IDs do: 0x10 and 0x20 differ. A pointer never matches
    // a bare ID, even if both mean the same form.
    return a == b && (a != nullptr || aID == bID);
  };
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    // The sound template is left out here because it matters only if neither NPC has own sounds;
    // that is settled below.
    if (i != kSoundTemplate && !sameSlot(m_links[i], m_linkIDs[i], npc->m_links[i], npc->m_linkIDs[i])) return true;
  }
  if (GetHeadPartCount() != npc->GetHeadPartCount()) return true;
  // Compared without regard to order: a part may sit at another index in the other NPC. The equal
  // counts checked above are needed, since only this NPC's parts are looked up.
  for (uint32_t i = 0; i < GetHeadPartCount(); ++i) {
    const HeadPartSlot& mine = m_headParts[i];
    bool found = false;
    for (uint32_t j = 0; j < npc->GetHeadPartCount() && !found; ++j) {
      const HeadPartSlot& theirs = npc->m_headParts[j];
      found = sameSlot(mine.m_part, mine.m_id, theirs.m_part, theirs.m_id);
    }
    if (!found) return true;
  }
  const CreatureSounds* mine = GetCreatureSounds();
  const CreatureSounds* theirs = npc->GetCreatureSounds();
  // One NPC with own sounds and one without always differ. Past this line both have them, or
  // neither does and the template slots are compared.
  if ((mine == nullptr) != (theirs == nullptr)) return true;
  if (mine != nullptr ? mine->IsDifferent(theirs)
                      : !sameSlot(m_links[kSoundTemplate], m_linkIDs[kSoundTemplate], npc->m_links[kSoundTemplate],
                                  npc->m_linkIDs[kSoundTemplate])) {
    return true;
  }
  return AreTintLayersDifferent(*npc);
}

// Builds a relative folder from the face kind, the race's editor ID and the sex, ending in a
// backslash so that a file name can follow. A male with a preset face and a race named SomeRace
// gives "Preset\SomeRace\Male\".
void QRNNPC::GetModelPath(QXString& path) const {
  path = (GetActorBaseFlags() & kFlagPresetFace) != 0 ? "Preset" : "角色";
  if (const QRNForm* race = GetRace()) {
    path.Append("\\");
    path.Append(race->GetFormEditorID());
    path.Append("\\");
  }
  path.Append((GetActorBaseFlags() & QRNActorBaseData::kFemale) != 0 ? "女性" : "Male");
  path.Append("\\");
}

// ---- Reference bookkeeping ---------------------------------------------------------

void QRNNPC::RemoveFormReferences(QRNForm* deletedForm) {
  // Clears whatever in this NPC points at a form that is being deleted. The class is replaced by
  // another one, while the other slots are simply emptied.
  QRNActorBase::RemoveFormReferences(deletedForm);
  // Null has to stop here: it would compare equal to empty slots, and RemoveHeadPart would drop
  // the parts that hold only an ID.
  if (deletedForm == nullptr) return;
  if (m_links[kClass] == deletedForm) {
    // The first class that is not the one going.
    QRNForm* replacement = nullptr;
    if (QRNDataHandler* handler = QRNDataHandler::GetSingleton()) {
      // Ends at the first suitable class. If the deleted class was the only one, the slot becomes
      // null.
      for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeCLAS) && replacement == nullptr; ++i) {
        QRNForm* candidate = handler->GetFormAt(kFormTypeCLAS, i);
        if (candidate != deletedForm) replacement = candidate;
      }
    }
    m_links[kClass] = replacement;
    // The slot was assigned directly, so the new class has to be told about its user here.
    if (replacement != nullptr) replacement->AddFormUser(this);
  }
  for (uint32_t i = 0; i < kLinkCount; ++i) {
    if (i != kClass && m_links[i] == deletedForm) m_links[i] = nullptr;
  }
  if (m_creatureSounds != nullptr) m_creatureSounds->RemoveSound(deletedForm);
  RemoveHeadPart(deletedForm);
}

bool QRNNPC::CheckFormReferences(const QRNFormList* list) {
  // Gives up at the first reference that fails. ReportFormReferences walks the same slots but does
  // not stop, so that its message can name each failing one; the two lists should be kept alike.
  if (!QRNActorBase::CheckFormReferences(list)) return false;
  for (Link link : {kClass, kDefaultOutfit, kSleepOutfit, kDefaultPackList, kCombatStyle, kGiftFilter, kHairColor,
                    kFaceDetails, kSoundTemplate}) {
    if (m_links[link] != nullptr && !CanCheckInReference(m_links[link], this, list)) return false;
  }
  return m_creatureSounds == nullptr || m_creatureSounds->CheckReferences(this, list);
}

void QRNNPC::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNActorBase::ReportFormReferences(list, message);
  static constexpr std::pair<Link, const char*> kTexts[] = {
      {kClass, "class (%08X) '%s', "},
      {kDefaultOutfit, "default outfit (%08X) '%s', "},
      {kSleepOutfit, "sleep outfit (%08X) '%s', "},
      {kDefaultPackList, "default packlist (%08X) '%s', "},
      {kCombatStyle, "combat style (%08X) '%s', "},
      {kGiftFilter, "gift filter (%08X) '%s', "},
      {kHairColor, "hair color (%08X) '%s', "},
      {kFaceDetails, "complexion texture (%08X) '%s', "},
      {kSoundTemplate, "sound creature (%08X) '%s', "},
  };
  for (const auto& [link, text] : kTexts) ObjectFormLinks::AppendFailing(m_links[link], this, list, text, message);
  if (m_creatureSounds != nullptr) m_creatureSounds->ReportReferences(this, list, message);
}

// ---- Statistics and globals ---------------------------------------------------------

float QRNNPC::GetEffectiveHeight() const {
  // The race's height for the NPC's sex acts as a factor: 1.1 with a race height of 0.95 gives
  // 1.045. Without a race the NPC's own height is used as it is.
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  if (race == nullptr) return m_height;
  return m_height * race->GetHeight(uint32_t(GetActorBaseFlags() & QRNActorBaseData::kFemale));
}

// Made on first request, then shared; the static owns it until DeleteDefaultNPC. Race and class
// are picked once, at creation, so an NPC made while no such forms exist stays without them until
// it is deleted and requested again.
QRNNPC* QRNNPC::GetDefaultNPC() {
  if (s_defaultNPC == nullptr) {
    s_defaultNPC = new QRNNPC();
    s_defaultNPC->MakeTemporary();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    if (handler != nullptr && handler->GetFormCount(kFormTypeRACE) > 0) {
      s_defaultNPC->SetRace(handler->GetFormAt(kFormTypeRACE, 0));
    }
    if (handler != nullptr && handler->GetFormCount(kFormTypeCLAS) > 0) {
      // No user record: the default NPC is not a form of the data.
      s_defaultNPC->m_links[kClass] = handler->GetFormAt(kFormTypeCLAS, 0);
    }
  }
  return s_defaultNPC;
}

void QRNNPC::DeleteDefaultNPC() {
  QRNNPC* npc = s_defaultNPC;
  // Cleared before the delete, so that code reached from the destructor cannot get hold of the
  // dying object. Calling this with no default NPC does nothing, as deleting null is allowed.
  s_defaultNPC = nullptr;
  delete npc;
}

namespace {

// The actor flags of an NPC: its actor data's when it has the component,
// else the first ACBS word of its record as kept; false when neither.
bool GetActorBaseFlags(const QRNForm* form, uint32_t& flags) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return false;
  if (const auto* data = dynamic_cast<const QRNActorBaseData*>(form)) {
    flags = data->GetFlags();
    return true;
  }
  const auto* actor = dynamic_cast<const QRNBoundObject*>(form);
  return actor != nullptr && actor->GetKeptWord(kACBS, 0, &flags);
}

}  // namespace

// Null and forms of other types count as not unique, since the flag lookup fails for them.
bool IsUniqueActorBase(const QRNForm* form) {
  uint32_t flags = 0;
  return GetActorBaseFlags(form, flags) && (flags & QRNActorBaseData::kUnique) != 0;
}

// Also answers for an NPC form that just keeps its ACBS word, where GetSex returns -1 because the
// form is not a QRNNPC.
bool IsFemaleActorBase(const QRNForm* form) {
  uint32_t flags = 0;
  return GetActorBaseFlags(form, flags) && (flags & QRNActorBaseData::kFemale) != 0;
}

// Follows templates for as long as each NPC takes its traits from one, and returns the voice type
// of the last NPC reached. Null or a form that is not an NPC gives null.
QRNForm* QRNNPC::GetVoiceTypeThroughTemplates(const QRNForm* form) {
  const auto* npc = dynamic_cast<const QRNNPC*>(form);
  std::vector<const QRNNPC*> passed;
  while (npc != nullptr && npc->TakesTraitsFromTemplate()) {
    // Templates can form a ring, which would loop forever: with A using B and B using A, the
    // second visit to A ends the search with null.
    if (std::find(passed.begin(), passed.end(), npc) != passed.end()) return nullptr;
    passed.push_back(npc);
    const auto* next = dynamic_cast<const QRNNPC*>(npc->GetTemplate());
    // A levelled template (or none) gives no single voice: the NPC's own stands.
    if (next == nullptr) break;
    npc = next;
  }
  return npc != nullptr ? npc->GetVoiceType() : nullptr;
}

// Returns 1 for female, 0 for male, and -1 for null or a form that is not an NPC, so the result
// must not be used as an index unchecked.
int32_t QRNNPC::GetSex(const QRNForm* form) {
  if (form == nullptr || form->GetFormType() != kFormTypeNPC_) return -1;
  const auto* npc = dynamic_cast<const QRNNPC*>(form);
  return npc != nullptr ? int32_t(npc->GetActorBaseFlags() & 0x1) : -1;
}

namespace {

// The NPC's name tokens, by sex.
constexpr GameSettingTableEntry kNPCGameSettings[] = {
    TextGameSetting("sPronounMale", "he"),
    TextGameSetting("sPronounFemale", "she"),
    TextGameSetting("sPronounObjMale", "him"),
    TextGameSetting("sPronounObjFemale", "her"),
    TextGameSetting("sPronounPosMale", "his"),
    TextGameSetting("sPronounPosFemale", "hers"),
    TextGameSetting("sPronounPosObjMale", "his"),
    TextGameSetting("sPronounPosObjFemale", "her"),
    TextGameSetting("sPronounRefMale", "himself"),
    TextGameSetting("sPronounRefFemale", "herself"),
    TextGameSetting("sPronounIntMale", "himself"),
    TextGameSetting("sPronounIntFemale", "herself"),
    TextGameSetting("sGenderMale", "male"),
    TextGameSetting("sGenderFemale", "female"),
};
// The defaults in this table repeat the fallbacks in GetFullName, which apply when a setting is
// not found or has no text. A word changed in one place needs the same change in the other.
static_assert(IsGameSettingTableSound(kNPCGameSettings));

}  // namespace

// The span views a constant array that lasts as long as the program, so callers may keep it.
std::span<const GameSettingTableEntry> NPCGameSettings() { return kNPCGameSettings; }

// Whether a face texture that is not found is warned about (the game's).
SettingT<INISettingCollection> bWarnMissingFaceTexture(false, "bWarnMissingFaceTexture:MESSAGES");
