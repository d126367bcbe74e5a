/*
 * Keeps an armour addon's models, skin textures, swap lists, races and data block, and chooses
 * from them what a wearer gets. Load stores links to other forms as file IDs, InitItem replaces
 * these with pointers, and saving hands both halves to IDOf to get one ID. The setters and
 * CopyForm keep the user records of the linked forms in step with the pointers. AttachToBiped is
 * where the data is used: it picks the model by sex and the skin texture by sex and weight, and
 * passes them to the biped.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Gameplay/VLTListForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// One row for each model, in the order of m_models. The columns are the path, the texture data and
// the texture swaps; Load and SaveData both rely on this order.
constexpr uint32_t kAddonModelCodes[QRNObjectARMA::kModelCount][3] = {
    {MakeChunkID("MOD2"), MakeChunkID("MO2T"), MakeChunkID("MO2S")},
    {MakeChunkID("MOD3"), MakeChunkID("MO3T"), MakeChunkID("MO3S")},
    {MakeChunkID("MOD4"), MakeChunkID("MO4T"), MakeChunkID("MO4S")},
    {MakeChunkID("MOD5"), MakeChunkID("MO5T"), MakeChunkID("MO5S")}};
// Indexed by sex, where 1 is female, as is the swap list array below.
constexpr uint32_t kAddonSkinCodes[2] = {MakeChunkID("NAM0"), MakeChunkID("NAM1")};
constexpr uint32_t kAddonSwapListCodes[2] = {MakeChunkID("NAM2"), MakeChunkID("NAM3")};
constexpr uint32_t kAddonSNDD = MakeChunkID("SNDD");
constexpr uint32_t kAddonPathBufferSize = 260;

// Compares bit patterns: a NaN equals an identical NaN, while 0.0 and -0.0 differ. With an
// ordinary comparison a NaN would make unchanged data look edited.
bool AddonFloatsDiffer(float a, float b) { return QRNRecordBuffer::FloatBits(a) != QRNRecordBuffer::FloatBits(b); }

}  // namespace

// The kept bytes take part as well, since they are written back to the file and a difference in
// them is a difference in the record.
bool ArmorAddonData::operator==(const ArmorAddonData& other) const {
  return m_priority[0] == other.m_priority[0] && m_priority[1] == other.m_priority[1] &&
         m_weightVariantCount[0] == other.m_weightVariantCount[0] &&
         m_weightVariantCount[1] == other.m_weightVariantCount[1] && m_kept[0] == other.m_kept[0] &&
         m_kept[1] == other.m_kept[1] && m_detectionSoundValue == other.m_detectionSoundValue &&
         m_kept7 == other.m_kept7 && !AddonFloatsDiffer(m_weaponAdjust, other.m_weaponAdjust);
}

// ---- Construction ----

QRNObjectARMA::QRNObjectARMA() {
  SetFormType(kFormTypeARMA);
  QRNRaceForm::InitComponent();
  VLTBipedObjectForm::InitComponent();
  // The models have to be set up before InitFormData, which already sets their paths.
  for (uint32_t i = 0; i < kModelCount; ++i) {
    m_models[i].InitComponent();
    m_models[i].SetControlIds(uint32_t(kModelControls[i][0]), kModelControls[i][1]);
  }
  InitFormData();
}

// The forms named may be gone already when the addon goes: no user records are touched.
QRNObjectARMA::~QRNObjectARMA() {
  for (QRNModelTextureSwap& model : m_models) model.ResetComponent();
  m_races.clear();
}

void QRNObjectARMA::InitFormData() {
  m_data = ArmorAddonData();
  for (QRNModelTextureSwap& model : m_models) model.SetModelPath("");
  for (uint32_t sex = 0; sex < 2; ++sex) {
    m_skinTextures[sex] = nullptr;
    m_skinTextureIDs[sex] = 0;
    m_swapLists[sex] = nullptr;
    m_swapListIDs[sex] = 0;
  }
  m_races.clear();
  m_footstepSet = nullptr;
  m_footstepSetID = 0;
  m_artObject = nullptr;
  m_artObjectID = 0;
}

void QRNObjectARMA::FreeFormData() {
  for (QRNModelTextureSwap& model : m_models) model.ResetComponent();
  QRNObject::FreeFormData();
}

// ---- Accessors ----

void QRNObjectARMA::SetSkinTexture(uint32_t sex, QRNForm* textureSet) {
  if (sex >= 2) return;
  // Replace moves the user record from the old texture set to the new one. The ID is zeroed
  // afterwards, so that InitItem cannot bring back a form the file named.
  ObjectFormLinks::Replace(m_skinTextures[sex], textureSet, this);
  m_skinTextureIDs[sex] = 0;
}

void QRNObjectARMA::SetSkinSwapList(uint32_t sex, QRNForm* list) {
  if (sex >= 2) return;
  ObjectFormLinks::Replace(m_swapLists[sex], list, this);
  m_swapListIDs[sex] = 0;
}

uint32_t QRNObjectARMA::GetAdditionalRaceID(uint32_t index) const {
  // An index past the end gives 0. An entry InitItem has not reached yet still gives an ID,
  // because the stored one is passed along.
  return index < m_races.size() ? ObjectFormLinks::IDOf(m_races[index].m_form, m_races[index].m_id) : 0;
}

// Null and a race already in the list are ignored. The test is by pointer, so an entry that is
// still a bare ID does not count as a match.
void QRNObjectARMA::AddAdditionalRace(QRNForm* race) {
  if (race == nullptr) return;
  for (const RaceSlot& slot : m_races) {
    if (slot.m_form == race) return;
  }
  // One user record for each entry, which ClearAdditionalRaces and ReleaseUses give back one by
  // one.
  race->AddFormUser(this);
  // The ID is 0 because the form is known and nothing is left to resolve.
  m_races.push_back({race, 0});
}

void QRNObjectARMA::ClearAdditionalRaces() {
  for (const RaceSlot& slot : m_races) {
    // An entry that is still a bare ID has no form to take the user record from.
    if (slot.m_form != nullptr) slot.m_form->RemoveFormUser(this);
  }
  m_races.clear();
}

void QRNObjectARMA::SetFootstepSet(QRNForm* set) {
  ObjectFormLinks::Replace(m_footstepSet, set, this);
  m_footstepSetID = 0;
}

void QRNObjectARMA::SetArtObject(QRNForm* art) {
  ObjectFormLinks::Replace(m_artObject, art, this);
  m_artObjectID = 0;
}

// Three tests in turn: the race itself, the race whose armour it wears, and, for a temporary race
// alone, a race with the same form ID.
bool QRNObjectARMA::IsValidRace(QRNForm* race) const {
  if (race == nullptr) return false;
  QRNForm* main = GetRace();
  auto serves = [&](const QRNForm* candidate) {
    if (candidate == main) return true;
    for (const RaceSlot& slot : m_races) {
      if (slot.m_form == candidate) return true;
    }
    return false;
  };
  // A race also wears what its armour race wears.
  const auto* typed = dynamic_cast<const QRNRace*>(race);
  const QRNForm* armorRace = typed != nullptr ? typed->GetArmorParentRace().m_form : nullptr;
  // The null test on armorRace is needed: serves(nullptr) would be true for an addon without a
  // main race or with an entry not yet resolved, and the race would then be accepted wrongly.
  if (serves(race) || (armorRace != nullptr && serves(armorRace))) return true;
  // A temporary race can be another object than the one the addon points to while bearing its form
  // ID, so the pointer tests above can miss it. For other races the pointers decide.
  if (!race->IsTemporary()) return false;
  if (main != nullptr && main->GetFormID() == race->GetFormID()) return true;
  for (const RaceSlot& slot : m_races) {
    if (slot.m_form != nullptr && slot.m_form->GetFormID() == race->GetFormID()) return true;
  }
  return false;
}

// Female is used just when sex is 1 and the female path is not empty; otherwise the male model is
// returned, even if its own path is empty.
QRNModelTextureSwap& QRNObjectARMA::GetModelForSex(uint32_t sex) {
  const char* female = m_models[kFemaleModel].GetModelPath();
  return sex == 1 && female != nullptr && female[0] != '\0' ? m_models[kFemaleModel] : m_models[kMaleModel];
}

const char* QRNObjectARMA::GetModelPathForSex(uint32_t sex) { return GetModelForSex(sex).GetModelPath(); }

uint32_t QRNObjectARMA::GetSkinSwapListEntryCount(uint32_t sex) const {
  return VLTListForm::GetCount(GetSkinSwapList(sex));
}

QRNForm* QRNObjectARMA::GetSkinSwapListEntry(uint32_t sex, uint32_t index) const {
  return VLTListForm::GetAt(GetSkinSwapList(sex), index);
}

uint8_t QRNObjectARMA::GetSkinSwapIndex(float weight, uint32_t count) {
  // A weight outside 0-100 would index past the list.
  const float clamped = std::clamp(weight, 0.0f, 100.0f);
  // Dividing by 101 and not 100 keeps the index below count at full weight. With 4 entries, weight
  // 0 gives 0, weight 50 gives 1 (1.98 cut off) and weight 100 gives 3 (3.96 cut off).
  return uint8_t(clamped / 101.0f * float(count));
}

// Counts the files that differ in the digit before a four-character extension, starting from 0 and
// stopping at the first gap. For "arm_1.nif" it tries "arm_0.nif", "arm_1.nif" and so on; if 0, 1
// and 3 exist, the result is 2. The result is at most 10.
uint8_t QRNObjectARMA::CountWeightVariants(const char* path) {
  const std::string text = path != nullptr ? path : "";
  // The length is tested first, because size() - 6 would wrap around on a shorter path. The
  // character after the underscore is not checked, since the loop replaces it.
  if (text.size() < 6 || text[text.size() - 6] != '_') return 0;
  // A separate model is used for the file test, so the addon's own models keep their paths.
  QRNModel probe;
  probe.InitComponent();
  uint8_t count = 0;
  std::string variant = text;
  for (char digit = '0'; digit <= '9'; ++digit) {
    variant[variant.size() - 5] = digit;
    probe.SetModelPath(variant.c_str());
    if (!probe.ModelFileExists()) break;
    ++count;
  }
  return count;
}

// Chooses the model and skin texture for one wearer and hands them to the biped, together with the
// armour and this addon.
void QRNObjectARMA::AttachToBiped(QRNForm* armor, BipedAnim* biped, uint32_t sex) {
  if (biped == nullptr) return;
  const char* female = m_models[kFemaleModel].GetModelPath();
  // GetModelForSex would fall back to the male model by itself, but the skin texture and swap list
  // are chosen by sex too. Changing sex here keeps them from being the female ones on a male
  // model.
  if (female == nullptr || female[0] == '\0') sex = 0;
  // With a list of skin textures for the sex, the wearer's weight picks one.
  QRNForm* skinTexture = GetSkinTexture(sex);
  const uint32_t count = GetSkinSwapListEntryCount(sex);
  QRNObjectREFR* actor = biped->GetActor();
  // A list with a single entry, or a biped without an actor, leaves the skin texture of the sex in
  // use. With 4 entries and weight 50 the entry at index 1 is taken.
  if (count > 1 && actor != nullptr) skinTexture = GetSkinSwapListEntry(sex, GetSkinSwapIndex(actor->GetWeight(), count));
  biped->SetArmorAddon(armor, this, &GetModelForSex(sex), skinTexture);
}

// ---- DNAM and the old DATA ----

void QRNObjectARMA::ReadAddonData(const uint8_t* data, uint32_t size, bool swapped) {
  // The block starts as the current data in the file's order, so that a
  // short sub-record keeps the values of its unread tail.
  uint8_t block[kDataSize];
  block[0] = m_data.m_priority[0];
  block[1] = m_data.m_priority[1];
  block[2] = m_data.m_weightVariantCount[0];
  block[3] = m_data.m_weightVariantCount[1];
  block[4] = m_data.m_kept[0];
  block[5] = m_data.m_kept[1];
  block[6] = m_data.m_detectionSoundValue;
  block[7] = m_data.m_kept7;
  // The float goes in with the file's byte order because the bytes copied over it have that order,
  // and the read at the end swaps the whole value either way.
  QRNRecordBuffer::PutUInt32(block + 8, QRNRecordBuffer::FloatBits(m_data.m_weaponAdjust), swapped);
  // The smaller size bounds the copy: bytes past the block are ignored, and a 6-byte sub-record
  // replaces the first six bytes while the detection value, m_kept7 and the adjustment stay.
  if (data != nullptr) std::memcpy(block, data, std::min(size, kDataSize));
  m_data.m_priority[0] = block[0];
  m_data.m_priority[1] = block[1];
  m_data.m_weightVariantCount[0] = block[2];
  m_data.m_weightVariantCount[1] = block[3];
  m_data.m_kept[0] = block[4];
  m_data.m_kept[1] = block[5];
  m_data.m_detectionSoundValue = block[6];
  m_data.m_kept7 = block[7];
  m_data.m_weaponAdjust = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(block + 8, swapped));
}

// The old layout has one priority for both sexes, so the fields after it sit one byte earlier than
// in DNAM. A block starting 5, 2, 3 gives the priorities 5 and 5 and the variant counts 2 and 3.
// m_kept7 has no source here and stays as it is.
void QRNObjectARMA::ConvertOldData(const uint8_t* data, uint32_t size, bool swapped) {
  // Starts from zeros and not from the current data, so a short DATA sets the fields it does not
  // reach to 0, unlike a short DNAM.
  uint8_t block[kDataSize] = {};
  if (data != nullptr) std::memcpy(block, data, std::min(size, kDataSize));
  // First word b0 b1 b2 b3, second word c0 c1 .., third word the adjustment.
  m_data.m_priority[0] = block[0];
  m_data.m_priority[1] = block[0];
  m_data.m_weightVariantCount[0] = block[1];
  m_data.m_weightVariantCount[1] = block[2];
  m_data.m_kept[0] = block[3];
  m_data.m_kept[1] = block[4];
  m_data.m_detectionSoundValue = block[5];
  m_data.m_weaponAdjust = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(block + 8, swapped));
}

// ---- Load and save ----

bool QRNObjectARMA::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeARMA) return false;
  // The MODL sub-records append to this list, so without clearing it a second load would add the
  // races again.
  m_races.clear();
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A sub-record without data counts as empty, which keeps the copies below from reading through
    // a null pointer.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t id = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kBODT) {
      VLTBipedObjectForm::LoadChunk(file);
    } else if (code == kRNAM) {
      QRNRaceForm::LoadChunk(file);
    } else if (code == kDNAM) {
      ReadAddonData(data, size, swapped);
    } else if (code == kDATA) {
      ConvertOldData(data, size, swapped);
    } else if (code == kAddonSNDD) {
      if (file->GetChunkDataUInt32(&id)) {
        // The setter zeroes the ID, so it has to run before the new ID is stored. The art object,
        // skin textures and swap lists below follow the same order.
        SetFootstepSet(nullptr);
        m_footstepSetID = id;
      }
    } else if (code == kONAM) {
      if (file->GetChunkDataUInt32(&id)) {
        SetArtObject(nullptr);
        m_artObjectID = id;
      }
    } else if (code == kMODL) {
      // In this record MODL holds the form ID of an additional race and not a model path. Each one
      // adds an entry, in file order and without a test for duplicates.
      if (file->GetChunkDataUInt32(&id)) m_races.push_back({nullptr, id});
    } else {
      // Set by the first match, and ends both searches below. A code neither of them finds is
      // skipped.
      bool known = false;
      for (uint32_t sex = 0; sex < 2 && !known; ++sex) {
        if (code == kAddonSkinCodes[sex] && file->GetChunkDataUInt32(&id)) {
          SetSkinTexture(sex, nullptr);
          m_skinTextureIDs[sex] = id;
          known = true;
        } else if (code == kAddonSwapListCodes[sex] && file->GetChunkDataUInt32(&id)) {
          SetSkinSwapList(sex, nullptr);
          m_swapListIDs[sex] = id;
          known = true;
        }
      }
      for (uint32_t i = 0; i < kModelCount && !known; ++i) {
        if (code == kAddonModelCodes[i][0]) {
          // The path ends at its first zero and never runs past the buffer's last byte.
          char path[kAddonPathBufferSize] = {};
          if (data != nullptr) std::memcpy(path, data, std::min(size, kAddonPathBufferSize - 1));
          m_models[i].SetModelPath(path);
          known = true;
        } else if (code == kAddonModelCodes[i][1]) {
          m_models[i].ReadTextureData(file);
          known = true;
        } else if (code == kAddonModelCodes[i][2]) {
          m_models[i].LoadChunk(file);
          known = true;
        }
      }
    }
  }
  return true;
}

void QRNObjectARMA::SaveData() {
  BeginRecord();
  VLTBipedObjectForm::SaveChunk();
  QRNRaceForm::Save();
  const bool swapped = IsByteSwappedSave();
  // The byte order has to match the one ReadAddonData takes apart.
  uint8_t block[kDataSize] = {m_data.m_priority[0],
                              m_data.m_priority[1],
                              m_data.m_weightVariantCount[0],
                              m_data.m_weightVariantCount[1],
                              m_data.m_kept[0],
                              m_data.m_kept[1],
                              m_data.m_detectionSoundValue,
                              m_data.m_kept7};
  QRNRecordBuffer::PutUInt32(block + 8, QRNRecordBuffer::FloatBits(m_data.m_weaponAdjust), swapped);
  // The data is written as DNAM whichever form it was read from, so saving a record that had the
  // old DATA converts it.
  AddChunk(kDNAM, block, kDataSize);
  for (uint32_t i = 0; i < kModelCount; ++i) {
    m_models[i].SaveModelChunks(kAddonModelCodes[i][0], kAddonModelCodes[i][1], kAddonModelCodes[i][2]);
  }
  // Two loops and not one, so that NAM0 and NAM1 both come before NAM2 and NAM3. A link without an
  // ID writes nothing.
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const uint32_t skin = ObjectFormLinks::IDOf(m_skinTextures[sex], m_skinTextureIDs[sex]);
    if (skin != 0) AddUInt32Chunk(kAddonSkinCodes[sex], skin, false);
  }
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const uint32_t list = ObjectFormLinks::IDOf(m_swapLists[sex], m_swapListIDs[sex]);
    if (list != 0) AddUInt32Chunk(kAddonSwapListCodes[sex], list, false);
  }
  // Written in list order, which matters because IsDifferentForm compares the races position by
  // position.
  for (uint32_t i = 0; i < m_races.size(); ++i) AddUInt32Chunk(kMODL, GetAdditionalRaceID(i), false);
  const uint32_t footsteps = ObjectFormLinks::IDOf(m_footstepSet, m_footstepSetID);
  if (footsteps != 0) AddUInt32Chunk(kAddonSNDD, footsteps, false);
  const uint32_t art = ObjectFormLinks::IDOf(m_artObject, m_artObjectID);
  if (art != 0) AddUInt32Chunk(kONAM, art, false);
  EndRecord();
}

// ---- After loading ----

void QRNObjectARMA::InitItem() {
  // Load clears the mark, so the links are resolved once after each load and the warnings are not
  // repeated.
  if (IsInitialized()) return;
  // 1. The slots.
  if (GetSlotMask() == 0) {
    ReportWarning(WarningCategory::MasterFile, "ARMA '%s' needs to have biped slots selected in the editor.",
                  GetFormEditorID());
  }
  // 2. The main race.
  QRNRaceForm::InitItem(this);
  // 3. The models' swaps, the skin textures and swap lists of each sex.
  for (QRNModelTextureSwap& model : m_models) model.InitSwaps(this);
  for (uint32_t sex = 0; sex < 2; ++sex) {
    ObjectFormLinks::ResolveSlot(this, m_skinTextures[sex], m_skinTextureIDs[sex], kFormTypeTXST,
        "Could not find texture set (%08X) for armor addon '%s' (%08X).");
    ObjectFormLinks::ResolveSlot(this, m_swapLists[sex], m_swapListIDs[sex], kFormTypeFLST,
        "Could not find list form (%08X) for armor addon '%s' (%08X).");
  }
  // 4. The additional races: a form that is no race leaves the array and the next takes its index.
  for (size_t i = 0; i < m_races.size();) {
    // A reference into the vector: the erase below makes it invalid, so nothing may use it after
    // that.
    RaceSlot& slot = m_races[i];
    // An entry that already has its form is left alone.
    if (slot.m_form == nullptr && slot.m_id != 0) {
      uint32_t id = 0;
      slot.m_form = ObjectFormLinks::Resolve(this, slot.m_id, kFormTypeRACE, id);
      if (slot.m_form == nullptr) {
        ReportWarning(WarningCategory::MasterFile, "Unable to find additional race (%08X) for armor addon '%s' (%08X).",
                      id, GetFormEditorID(), GetFormID());
        m_races.erase(m_races.begin() + std::ptrdiff_t(i));
        // The index is not raised, since the following entry has moved into this place. With A, a
        // missing race and C, the erase puts C at index 1, and C is looked at next.
        continue;
      }
      slot.m_id = 0;
    }
    ++i;
  }
  // 5-6. The footstep set and the art object.
  ObjectFormLinks::ResolveSlot(this, m_footstepSet, m_footstepSetID, kFormTypeFSTS,
      "Could not find FootstepSet (%08X) on ArmorAddon '%s' (%08X).");
  ObjectFormLinks::ResolveSlot(this, m_artObject, m_artObjectID, kFormTypeARTO,
      "Could not find Art Object (%08X) on ArmorAddon '%s' (%08X).");
  // 7. Slots the main race does not name (only while a race class names slots).
  QRNForm* race = GetRace();
  const SlotNameFunction slotName = GetSlotNameFunction();
  // The function is null while no race class supplies slot names, and without names or a main race
  // there is nothing to check against.
  if (race != nullptr && slotName != nullptr) {
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      if (!IsSlotSet(i)) continue;
      const char* name = slotName(race, i);
      // A slot counts as unnamed when its name is null, empty or the text "Unnamed". It is
      // reported but stays set.
      if (name == nullptr || name[0] == '\0' || std::strcmp(name, "Unnamed") == 0) {
        // The message gives the slot number and not the bit index: index 2 is shown as
        // kFirstSlotNumber + 2.
        ReportWarning(WarningCategory::MasterFile, "ArmorAddon '%s' (%08X) used invalid Biped Object slot %d for race '%s'.",
                      GetFormEditorID(), GetFormID(), int(kFirstSlotNumber + i), race->GetFormEditorID());
      }
    }
  }
  SetInitialized(true);
}

// ---- Copy and compare ----

void QRNObjectARMA::ReleaseUses() {
  // The counterpart of AddUses: both must go through the same fields, or a form keeps a user that
  // is gone or loses one it still has. A form named in two fields is released twice, just as it
  // was added twice. The models' swaps are not covered; CopyForm leaves them to CopyComponent.
  for (const RaceSlot& slot : m_races) {
    if (slot.m_form != nullptr) slot.m_form->RemoveFormUser(this);
  }
  for (QRNForm* form : {m_footstepSet, m_artObject, m_skinTextures[0], m_skinTextures[1], m_swapLists[0], m_swapLists[1]}) {
    if (form != nullptr) form->RemoveFormUser(this);
  }
}

void QRNObjectARMA::AddUses() {
  for (const RaceSlot& slot : m_races) {
    if (slot.m_form != nullptr) slot.m_form->AddFormUser(this);
  }
  for (QRNForm* form : {m_footstepSet, m_artObject, m_skinTextures[0], m_skinTextures[1], m_swapLists[0], m_swapLists[1]}) {
    if (form != nullptr) form->AddFormUser(this);
  }
}

// The old uses are released while the fields still name the old forms, and the new ones are added
// after the fields have been replaced. Any other order would release or add uses on the wrong
// forms.
void QRNObjectARMA::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectARMA*>(source);
  if (other == nullptr || other == this) return;
  m_data = other->m_data;
  ReleaseUses();
  for (uint32_t i = 0; i < kModelCount; ++i) m_models[i].CopyComponent(&other->m_models[i]);
  // Takes the bare IDs along with the pointers, so races the source has not resolved stay
  // unresolved in the copy.
  m_races = other->m_races;
  m_footstepSet = other->m_footstepSet;
  m_footstepSetID = other->m_footstepSetID;
  m_artObject = other->m_artObject;
  m_artObjectID = other->m_artObjectID;
  for (uint32_t sex = 0; sex < 2; ++sex) {
    m_skinTextures[sex] = other->m_skinTextures[sex];
    m_skinTextureIDs[sex] = other->m_skinTextureIDs[sex];
    m_swapLists[sex] = other->m_swapLists[sex];
    m_swapListIDs[sex] = other->m_swapListIDs[sex];
  }
  AddUses();
  CopyComponents(other);
}

bool QRNObjectARMA::IsDifferentForm(QRNForm* other) {
  auto* addon = dynamic_cast<QRNObjectARMA*>(other);
  if (addon == nullptr || !(m_data == addon->m_data) || CompareComponents(addon)) return true;
  for (uint32_t i = 0; i < kModelCount; ++i) {
    if (m_models[i].CompareComponent(&addon->m_models[i])) return true;
  }
  // The size test comes first, so the loop below can use one index for both lists. The order
  // counts: the same two races the other way round are a difference.
  if (m_races.size() != addon->m_races.size()) return true;
  for (uint32_t i = 0; i < m_races.size(); ++i) {
    if (GetAdditionalRaceID(i) != addon->GetAdditionalRaceID(i)) return true;
  }
  if (ObjectFormLinks::IDOf(m_footstepSet, m_footstepSetID) !=
      ObjectFormLinks::IDOf(addon->m_footstepSet, addon->m_footstepSetID)) {
    return true;
  }
  if (m_artObject != addon->m_artObject || m_artObjectID != addon->m_artObjectID) return true;
  for (uint32_t sex = 0; sex < 2; ++sex) {
    if (ObjectFormLinks::IDOf(m_skinTextures[sex], m_skinTextureIDs[sex]) !=
            ObjectFormLinks::IDOf(addon->m_skinTextures[sex], addon->m_skinTextureIDs[sex]) ||
        ObjectFormLinks::IDOf(m_swapLists[sex], m_swapListIDs[sex]) !=
            ObjectFormLinks::IDOf(addon->m_swapLists[sex], addon->m_swapListIDs[sex])) {
      return true;
    }
  }
  return false;
}

// ---- Reference bookkeeping ----

template <typename F>
void QRNObjectARMA::ForEachReference(F&& visit) const {
  // Null links are visited too, among them races that are still bare IDs, so visit has to accept a
  // null form.
  for (const RaceSlot& slot : m_races) visit(slot.m_form, "Race (%08X) '%s', ");
  visit(m_footstepSet, "Footstep (%08X) '%s', ");
  visit(m_artObject, "Art Object (%08X) '%s', ");
  for (uint32_t sex = 0; sex < 2; ++sex) {
    visit(m_skinTextures[sex], "VLTTextureSet (%08X) '%s', ");
    if (m_skinTextures[sex] != nullptr) visit(m_swapLists[sex], "FormList (%08X) '%s', ");
  }
}

// A deleted race takes its whole entry with it, which moves later races down by one index; the
// other links are just set to null. No user record is removed from the form that is going.
void QRNObjectARMA::RemoveFormReferences(QRNForm* deletedForm) {
  // Needed for the races: an entry that is still a bare ID has a null form, so a null deletedForm
  // would erase each of those entries.
  if (deletedForm != nullptr) {
    std::erase_if(m_races, [deletedForm](const RaceSlot& slot) { return slot.m_form == deletedForm; });
    if (m_footstepSet == deletedForm) m_footstepSet = nullptr;
    if (m_artObject == deletedForm) m_artObject = nullptr;
    for (uint32_t sex = 0; sex < 2; ++sex) {
      if (m_skinTextures[sex] == deletedForm) m_skinTextures[sex] = nullptr;
      if (m_swapLists[sex] == deletedForm) m_swapLists[sex] = nullptr;
    }
  }
  QRNObject::RemoveFormReferences(deletedForm);
}

bool QRNObjectARMA::CheckFormReferences(const QRNFormList* list) {
  // The base class decides first, and its refusal ends the check.
  if (!QRNObject::CheckFormReferences(list)) return false;
  for (const RaceSlot& slot : m_races) {
    // One form that fails is enough for false; entries without a form are passed over.
    if (slot.m_form != nullptr && !CanCheckInReference(slot.m_form, this, list)) return false;
  }
  for (QRNForm* form : {m_footstepSet, m_artObject, m_skinTextures[0], m_swapLists[0], m_skinTextures[1], m_swapLists[1]}) {
    if (form != nullptr && !CanCheckInReference(form, this, list)) return false;
  }
  return true;
}

void QRNObjectARMA::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNObject::ReportFormReferences(list, message);
  // Takes the links and their text formats from ForEachReference and goes on after a failure, so
  // one message can name several forms.
  ForEachReference([&](QRNForm* form, const char* format) {
    ObjectFormLinks::AppendFailing(form, this, list, format, message);
  });
}

// Whether the armour addons' model and texture files are counted (the game's).
SettingT<INISettingCollection> bCalculateArmorMeshAndTextureFileCounts(true, "bCalculateArmorMeshAndTextureFileCounts:General");
