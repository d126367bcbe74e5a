/*
 * Loads, resolves, copies, compares and saves armour records, and hands a worn armour's addons to
 * the biped. Load only gathers IDs for the template and the addons; InitItem later turns them into
 * form pointers and registers this armour as their user, so most methods must cope with a slot in
 * either state. An armour with a template takes most of its data from it in InitItem, after the
 * template has itself been initialised. Template chains can loop, so the walks along them go
 * through TemplateChain. The game settings for armour weight stand at the end.
 */
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"

#include <algorithm>
#include <string>

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/ObjectFormLinks.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/TemplateChain.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"

namespace {

constexpr uint32_t kArmorTypeKeywordIndex = 186;  // default object "Keyword - Type Armor"
constexpr uint32_t kArmorBMDT = MakeChunkID("BMDT");
constexpr uint32_t kArmorEITM = MakeChunkID("EITM");
constexpr uint32_t kArmorEAMT = MakeChunkID("EAMT");

}  // namespace

QRNObjectARMO::QRNObjectARMO() : QRNBoundObject(kFormTypeARMO) {
  InitAllComponents();
  InitFormData();
}

// The forms named may be gone already when the armour goes: no user records are touched.
QRNObjectARMO::~QRNObjectARMO() {
  m_addons.clear();
  ResetAllComponents();
}

void QRNObjectARMO::InitFormData() {
  m_data = ArmorData();
  m_template = nullptr;
  m_templateID = 0;
  SetCarriedValue(0);
}

// Null while there is no default object manager, so callers must test the result.
QRNForm* QRNObjectARMO::GetDefaultKeyword() const {
  VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  return defaults != nullptr ? defaults->GetDefaultObject(kArmorTypeKeywordIndex) : nullptr;
}

// ---- Accessors ----

uint32_t QRNObjectARMO::GetAddonID(uint32_t index) const {
  // A slot holds a bare ID before InitItem and a form after it, so both are passed on. An index
  // past the end gives 0.
  if (index >= m_addons.size()) return 0;
  return ObjectFormLinks::IDOf(m_addons[index].m_addon, m_addons[index].m_id);
}

// Returns false and changes nothing for null or for an addon already listed. The comparison is by
// pointer, so a slot that still holds only an ID does not count as a duplicate.
bool QRNObjectARMO::AddArmorAddon(QRNObjectARMA* addon) {
  if (addon == nullptr) return false;
  for (const AddonSlot& slot : m_addons) {
    if (slot.m_addon == addon) return false;
  }
  addon->AddFormUser(this);
  m_addons.push_back({addon, 0});
  return true;
}

// Takes out the first slot that names the addon. Load appends every MODL without looking for
// duplicates, so an addon can fill two slots; the user record is dropped only when no slot names
// it any more.
bool QRNObjectARMO::RemoveArmorAddon(QRNObjectARMA* addon) {
  const auto found = std::find_if(m_addons.begin(), m_addons.end(),
                                  [addon](const AddonSlot& slot) { return slot.m_addon == addon; });
  // The null test matters because a search for null finds the first slot that has no form yet, and
  // the erase would then lose its ID.
  if (addon == nullptr || found == m_addons.end()) return false;
  m_addons.erase(found);
  if (std::none_of(m_addons.begin(), m_addons.end(), [addon](const AddonSlot& slot) { return slot.m_addon == addon; })) {
    addon->RemoveFormUser(this);
  }
  return true;
}

bool QRNObjectARMO::IsAddonValidForRace(QRNForm* race, uint32_t index) const {
  QRNObjectARMA* addon = GetAddon(index);
  return addon != nullptr && addon->IsValidRace(race);
}

void QRNObjectARMO::AssignAddons(BipedAnim* biped, QRNForm* race, uint32_t sex) {
  for (uint32_t i = 0; i < m_addons.size(); ++i) {
    // The validity test also proves that the slot has a form, so the pointer can be used directly.
    // Addons attach in array order, and those that do not serve the race are passed over.
    if (IsAddonValidForRace(race, i)) m_addons[i].m_addon->AttachToBiped(this, biped, sex);
  }
}

uint32_t QRNObjectARMO::GetTemplateID() const { return ObjectFormLinks::IDOf(m_template, m_templateID); }

void QRNObjectARMO::SetTemplate(QRNObjectARMO* armor) {
  // A local copy with the base type, since Replace works on a QRNForm pointer and m_template is a
  // QRNObjectARMO pointer. The ID is then cleared so that InitItem cannot bring back an earlier
  // template.
  QRNForm* slot = m_template;
  ObjectFormLinks::Replace(slot, armor, this);
  m_template = armor;
  m_templateID = 0;
}

// Gives a folder taken from the male model path, without the first folder, the file name and the
// folder holding the file. "Armor\Iron\Male\Cuirass.nif" becomes "Iron\Male\Cuirass.nif", then
// "Iron\Male", then "Iron\". With one folder fewer, "Armor\Iron\Cuirass.nif" also gives "Iron\",
// as the last cut finds no backslash. A path with fewer than two backslashes gives an empty
// result.
void QRNObjectARMO::GetModelPath(QXString& path) const {
  path = "";
  const std::string male = GetModelPathText();
  const size_t first = male.find('\\');
  if (first == std::string::npos) return;
  std::string folder = male.substr(first + 1);
  size_t last = folder.rfind('\\');
  if (last == std::string::npos) return;
  folder.resize(last);
  last = folder.rfind('\\');
  if (last != std::string::npos) folder.resize(last);
  folder += '\\';
  path = folder.c_str();
}

// Returns an empty string in place of null, which GetModelPath relies on: it builds a std::string
// from the result, and that must not be done from null.
const char* QRNObjectARMO::GetModelPathText() const {
  const char* male = const_cast<QRNObjectARMO*>(this)->GetMaleModel().GetModelPath();
  return male != nullptr ? male : "";
}

// ---- Load and save ----

bool QRNObjectARMO::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeARMO) return false;
  // MODL chunks append to the array, so a second load would otherwise add its addons to those of
  // the first.
  m_addons.clear();
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as size 0, so the size tests below also guard the pointer.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    uint32_t id = 0;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kFULL) {
      LoadFullName(file);
    } else if (code == kDESC) {
      QRNDescription::LoadChunk(file);
    } else if (code == kDEST || code == kDSTD) {
      VLTDestructibleObjectForm::LoadChunk(file);
    } else if (code == kKSIZ) {
      LoadKeywordsReportingWarnings(file);
    } else if (code == kDATA) {
      LoadDataChunk(file, nullptr, 0);
    } else if (code == kArmorEITM || code == kArmorEAMT) {
      QRNEnchantableForm::LoadChunk(file);
    } else if (LoadOldEnchantmentChunk(code, data, size, swapped)) {
      // ENAM, ANAM
    } else if (code == kETYP) {
      VLTEquipType::LoadChunk(file);
    } else if (VLTBlockBashData::LoadChunk(file) || VLTPickupPutdownSounds::LoadChunk(file)) {
      // BIDS, BAMT, YNAM, ZNAM
    } else if (QRNBipedModelForm::LoadChunk(file)) {
      // MOD2, MO2T, MO2S, MOD4, MO4T, MO4S, ICON, ICO2, MICO, MIC2, BMCT
    } else if (code == kBODT) {
      VLTBipedObjectForm::LoadChunk(file);
    } else if (code == kArmorBMDT) {
      // The older code of the same 12 bytes.
      if (size >= VLTBipedObjectForm::kChunkSize) {
        // The slot mask is at offset 0, the flags byte at 4 and the armour type at 8; bytes 5 to 7
        // are not read. A shorter chunk is skipped whole.
        SetSlotMask(QRNRecordBuffer::GetUInt32(data, swapped));
        SetBipedFlags(data[4]);
        SetArmorType(QRNRecordBuffer::GetUInt32(data + 8, swapped));
      }
    } else if (code == kRNAM) {
      QRNRaceForm::LoadChunk(file);
    } else if (code == kTNAM) {
      if (file->GetChunkDataUInt32(&id)) {
        // This must come before the ID is stored, because SetTemplate sets m_templateID to 0.
        SetTemplate(nullptr);
        m_templateID = id;
      }
    } else if (code == kMODL) {
      // Only the ID is kept here. InitItem looks up the addon, and the order in the file becomes
      // the order of the array.
      if (file->GetChunkDataUInt32(&id)) m_addons.push_back({nullptr, id});
    } else if (code == kDNAM) {
      // A short DNAM keeps the current values of its unread tail.
      if (size >= 2) m_data.m_rating = QRNRecordBuffer::GetUInt16(data, swapped);
      if (size >= 3) m_data.m_durability = data[2];
      if (size >= 4) m_data.m_kept = data[3];
    }
  }
  return true;
}

// A templated armour is written in full like any other, including the data it took from its
// template. Every chunk must be added between BeginRecord and EndRecord.
void QRNObjectARMO::SaveData() {
  BeginRecord();
  SaveFullName();
  QRNEnchantableForm::Save();
  QRNBipedModelForm::Save();
  VLTBipedObjectForm::SaveChunk();
  VLTDestructibleObjectForm::SaveChunks();
  SaveSounds();
  VLTEquipType::SaveChunk();
  VLTBlockBashData::SaveChunks();
  QRNRaceForm::Save();
  SaveKeywords();
  QRNDescription::SaveChunk();
  // Going through GetAddonID lets an armour be saved before InitItem has resolved its slots.
  for (uint32_t i = 0; i < m_addons.size(); ++i) AddUInt32Chunk(kMODL, GetAddonID(i), false);
  SaveDataChunk(nullptr, 0);
  uint8_t block[kDataSize];
  QRNRecordBuffer::PutUInt16(block, m_data.m_rating, IsByteSwappedSave());
  block[2] = m_data.m_durability;
  block[3] = m_data.m_kept;
  AddChunk(kDNAM, block, kDataSize);
  const uint32_t armorTemplate = GetTemplateID();
  if (armorTemplate != 0) AddUInt32Chunk(kTNAM, armorTemplate, false);
  EndRecord();
}

// ---- After loading ----

QRNObjectARMO* QRNObjectARMO::GetNamedTemplate() const {
  // Looks up a template still known only by ID without storing the result, so the loop checks can
  // follow a chain through armours that InitItem has not reached.
  if (m_template != nullptr || m_templateID == 0) return m_template;
  return dynamic_cast<QRNObjectARMO*>(ObjectFormLinks::Find(this, m_templateID, kFormTypeARMO));
}

bool QRNObjectARMO::TemplateChainLoops() const {
  return TemplateChain::FindLoop(this, [](const QRNObjectARMO* armor) { return armor->GetNamedTemplate(); }) != nullptr;
}

bool QRNObjectARMO::TemplateChainReaches(const QRNObjectARMO* start, const QRNForm* target) {
  return TemplateChain::Reaches(start, target, [](const QRNObjectARMO* armor) { return armor->GetNamedTemplate(); });
}

QRNFile* QRNObjectARMO::GetLastFile() const {
  // The end of the template chain; a chain that loops has none, the armour's own stands.
  const QRNObjectARMO* last = TemplateChain::Last(this, [](const QRNObjectARMO* armor) { return armor->m_template; });
  // The qualified name is needed: a plain GetLastFile call on the end of the chain would enter
  // this method again with the same armour and never finish.
  return last->QRNBoundObject::GetLastFile();
}

void QRNObjectARMO::InitItem() {
  if (IsInitialized()) return;
  InitScriptsPanel(this);
  // 1. The enchantment.
  QRNEnchantableForm::InitItem(this);
  // 2. The template.
  if (m_template == nullptr && m_templateID != 0) {
    uint32_t id = 0;
    QRNForm* found = ObjectFormLinks::Resolve(this, m_templateID, kFormTypeARMO, id);
    m_template = dynamic_cast<QRNObjectARMO*>(found);
    if (m_template == nullptr) {
      // A form can be found and still fail the cast. The armour keeps no pointer to it, so it must
      // not stay listed as its user.
      if (found != nullptr) found->RemoveFormUser(this);
      ReportWarning(WarningCategory::MasterFile, "Could not find template (%08X) in init for '%s' (%08X).", id,
                    GetFormEditorID(), GetFormID());
    }
    // Cleared after a failure too, so the same ID is not looked up and reported again.
    m_templateID = 0;
  }
  // A template chain that comes back to an armour it passed has no data to
  // take: the armour keeps its template as read and resolves its own data.
  const bool loops = m_template != nullptr && TemplateChainLoops();
  // The check must come before the template's InitItem call. The initialised flag is set only at
  // the very end, so with A using B and B using A the two calls would recurse without end.
  if (loops) {
    ReportWarning(WarningCategory::MasterFile, "template '%s' (%08X) is invalid for armor '%s' (%08X) [Looping].",
                  m_template->GetFormEditorID(), m_template->GetFormID(), GetFormEditorID(), GetFormID());
  }
  if (m_template != nullptr && !loops) {
    // 3. A templated armour takes the template's data.
    if (!m_template->IsInitialized()) m_template->InitItem();
    TakeTemplateData();
  } else {
    // 4. The slots, the components and the addons.
    if (GetSlotMask() == 0) {
      ReportWarning(WarningCategory::MasterFile, "Armor '%s' needs to have biped slots selected in the editor.",
                    GetFormEditorID());
    }
    VLTDestructibleObjectForm::InitItem(this);
    QRNBipedModelForm::InitItem(this);
    VLTPickupPutdownSounds::InitItem(this);
    VLTEquipType::InitItem(this);
    VLTBlockBashData::InitItem(this);
    AddFormUses(this);
    QRNRaceForm::InitItem(this);
    // An ID that does not name an addon leaves the array; the next entry takes its index.
    for (size_t i = 0; i < m_addons.size();) {
      AddonSlot& slot = m_addons[i];
      // A slot with neither form nor ID stays in the array as an empty entry, which is why other
      // methods test m_addon for null.
      if (slot.m_addon == nullptr && slot.m_id != 0) {
        uint32_t id = 0;
        QRNForm* found = ObjectFormLinks::Resolve(this, slot.m_id, kFormTypeARMA, id);
        slot.m_addon = dynamic_cast<QRNObjectARMA*>(found);
        if (slot.m_addon == nullptr) {
          if (found != nullptr) found->RemoveFormUser(this);
          ReportWarning(WarningCategory::MasterFile, "Could not find ArmorAddOn (%08X) for Armor '%s' (%08X)", id,
                        GetFormEditorID(), GetFormID());
          // The erase invalidates the slot reference, so the user record and the warning are dealt
          // with first. The continue leaves i alone, since the next entry has moved to it.
          m_addons.erase(m_addons.begin() + std::ptrdiff_t(i));
          continue;
        }
        slot.m_id = 0;
      }
      ++i;
    }
  }
  // 5. Slots the race does not name (only while a race class names slots).
  QRNForm* race = GetRace();
  // This check runs for templated armours too, and then sees the race and slots taken from the
  // template.
  const SlotNameFunction slotName = GetSlotNameFunction();
  if (race != nullptr && slotName != nullptr) {
    for (uint32_t i = 0; i < kSlotCount; ++i) {
      if (!IsSlotSet(i)) continue;
      const char* name = slotName(race, i);
      if (name == nullptr || name[0] == '\0' || std::string_view(name) == "Unnamed") {
        ReportWarning(WarningCategory::MasterFile, "Armor '%s' (%08X) used invalid Biped Object slot %d for race '%s'.",
                      GetFormEditorID(), GetFormID(), int(kFirstSlotNumber + i), race->GetFormEditorID());
      }
    }
  }
  // 6.
  SetInitialized(true);
}

void QRNObjectARMO::CopyArmorData(const QRNObjectARMO* other) {
  // User records follow the array: the old addons lose this armour before the slots are
  // overwritten, and the new ones gain it afterwards. Slots holding only an ID are copied as they
  // are and get their user record in InitItem. The template is left to the caller.
  for (const AddonSlot& slot : m_addons) {
    if (slot.m_addon != nullptr) slot.m_addon->RemoveFormUser(this);
  }
  m_addons = other->m_addons;
  for (const AddonSlot& slot : m_addons) {
    if (slot.m_addon != nullptr) slot.m_addon->AddFormUser(this);
  }
  m_data = other->m_data;
}

void QRNObjectARMO::TakeTemplateData() {
  QRNObjectARMO* source = m_template;
  // The editor ID, full name, enchantment and scripts are not among the parts copied below, so a
  // templated armour keeps its own.
  if (source == nullptr || source == this || TemplateChainLoops()) return;
  QRNRaceForm::CopyComponent(static_cast<QRNRaceForm*>(source));
  QRNWeightForm::CopyComponent(static_cast<QRNWeightForm*>(source));
  VLTDestructibleObjectForm::CopyComponent(static_cast<VLTDestructibleObjectForm*>(source));
  VLTPickupPutdownSounds::CopyComponent(static_cast<VLTPickupPutdownSounds*>(source));
  QRNBipedModelForm::CopyComponent(static_cast<QRNBipedModelForm*>(source));
  VLTEquipType::CopyComponent(static_cast<VLTEquipType*>(source));
  VLTBipedObjectForm::CopyComponent(static_cast<VLTBipedObjectForm*>(source));
  VLTBlockBashData::CopyComponent(static_cast<VLTBlockBashData*>(source));
  VLTKeywordForm::CopyComponent(static_cast<VLTKeywordForm*>(source));
  QRNDescription::CopyComponent(static_cast<QRNDescription*>(source));
  CopyArmorData(source);
}

void QRNObjectARMO::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNObjectARMO*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  CopyArmorData(other);
  SetTemplate(other->m_template);
  // Set after SetTemplate, which clears it; the other order would lose the template of a source
  // not yet initialised.
  m_templateID = other->m_templateID;
  CopyScriptsFrom(this, other);
}

bool QRNObjectARMO::IsDifferentForm(QRNForm* other) {
  auto* armor = dynamic_cast<QRNObjectARMO*>(other);
  if (armor == nullptr || CompareComponents(armor) || ScriptsDiffer(this, armor)) return true;
  if (GetTemplateID() != armor->GetTemplateID() || !(m_data == armor->m_data)) return true;
  if (m_addons.size() != armor->m_addons.size()) return true;
  for (uint32_t i = 0; i < m_addons.size(); ++i) {
    // Comparing by position makes the same addons in another order count as a difference.
    if (GetAddonID(i) != armor->GetAddonID(i)) return true;
  }
  return false;
}

// ---- Reference bookkeeping ----

void QRNObjectARMO::RemoveFormReferences(QRNForm* deletedForm) {
  // Without this test a null argument would match every slot not yet resolved and erase it with
  // its ID.
  if (deletedForm != nullptr) {
    std::erase_if(m_addons, [deletedForm](const AddonSlot& slot) { return slot.m_addon == deletedForm; });
    // Only a deleted template is forgotten: the armour keeps its template otherwise.
    if (m_template == deletedForm) m_template = nullptr;
  }
  QRNBoundObject::RemoveFormReferences(deletedForm);
}

bool QRNObjectARMO::CheckFormReferences(const QRNFormList* list) {
  if (!QRNBoundObject::CheckFormReferences(list)) return false;
  for (const AddonSlot& slot : m_addons) {
    // Slots without a form are passed over, so before InitItem the addons cannot make the check
    // fail.
    if (slot.m_addon != nullptr && !CanCheckInReference(slot.m_addon, this, list)) return false;
  }
  return m_template == nullptr || CanCheckInReference(m_template, this, list);
}

void QRNObjectARMO::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNBoundObject::ReportFormReferences(list, message);
  for (const AddonSlot& slot : m_addons) {
    ObjectFormLinks::AppendFailing(slot.m_addon, this, list, "ArmorAddOn (%08X) '%s', ", message);
  }
  ObjectFormLinks::AppendFailing(m_template, this, list, "template (%08X) '%s', ", message);
}

namespace {

// The armour weight classes' names (light, heavy, none) and the weight of
// each kind of armour piece.
constexpr GameSettingTableEntry kArmorGameSettings[] = {
    TextGameSetting("sArmorWeightLight", "Light"),
    TextGameSetting("sArmorWeightHeavy", "Heavy"),
    TextGameSetting("sArmorWeightNone", "None"),
    IntGameSetting("iArmorWeightHelmet", 5),
    IntGameSetting("iArmorWeightCuirass", 30),
    IntGameSetting("iArmorWeightGreaves", 15),
    IntGameSetting("iArmorWeightGauntlets", 5),
    IntGameSetting("iArmorWeightBoots", 20),
    IntGameSetting("iArmorWeightShield", 15),
};
static_assert(IsGameSettingTableSound(kArmorGameSettings));

}  // namespace

// The table has static storage, so the span stays valid for the whole run.
std::span<const GameSettingTableEntry> ArmorGameSettings() { return kArmorGameSettings; }
