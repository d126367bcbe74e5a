/*
 * Fills, saves, reloads and checks a quest alias whose target is a reference, together with the
 * spells, factions, packages, items and keywords stored with it. Load takes the fill type from the
 * sub-record that opens a fill and uses it to place the word that follows, so Save has to write
 * them in that order. A forced reference is held as a handle, or as a pending ID while it is not
 * loaded. InitItem turns IDs into forms, drops those that do not fit and registers the quest as
 * their user; the display and form-user methods then follow the resolved pointers.
 */
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"

#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>

#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/AI/PackageOwnerQuest.h"
#include "QRNShared/AI/QRNPackage.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QuestChunkIDs.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {
// Its address is the class tag that tells a reference alias from a location alias; the value is of
// no use.
const uint32_t s_refAliasTypeWord = 0;

bool IsRefTypeForm(const QRNForm* form) { return form->GetFormType() == kFormTypeLCRT; }
bool IsQuestFormForRefAlias(const QRNForm* form) { return form->GetFormType() == kFormTypeQUST; }
bool IsNPCForm(const QRNForm* form) { return form->GetFormType() == kFormTypeNPC_; }
bool IsMessageForm(const QRNForm* form) { return form->GetFormType() == kFormTypeMESG; }
// The spell list's editor offers shouts beside spells: both stay.
bool IsSpellForm(const QRNForm* form) {
  return form->GetFormType() == kFormTypeSPEL || form->GetFormType() == kFormTypeSHOU;
}
bool IsFactionForm(const QRNForm* form) { return form->GetFormType() == kFormTypeFACT; }
// For slots whose type is not tested during the lookup. InitItem checks a created object
// afterwards, so that its warning can name the form it found.
bool AnyForm(const QRNForm*) { return true; }

// A package that names another quest as its owner (its stored ID looked up before its own InitItem).
bool IsPackageOfOtherQuest(const QRNForm* package, const QRNQuest* quest) {
  // A package without an owner quest gives null here and is accepted for whichever quest the alias
  // belongs to.
  const QRNForm* owner = GetKeptPackageOwnerQuest(package);
  return owner != nullptr && owner != quest;
}

void SaveRefSlot(uint32_t code, const AliasFormSlot& slot) { QRNForm::AddUInt32Chunk(code, slot.GetFormID(), false); }

// One sub-record per entry, in list order, which AppendRefSlot rebuilds on load. Empty entries are
// left out, so a list of three with an empty middle entry comes back with two.
void SaveRefSlots(uint32_t code, const std::vector<AliasFormSlot>& slots) {
  for (const AliasFormSlot& slot : slots) {
    if (slot.IsSet()) SaveRefSlot(code, slot);
  }
}

// Duplicates are kept as they come, and the entry has no form until InitItem looks its ID up.
void AppendRefSlot(QRNFile* file, std::vector<AliasFormSlot>& slots) {
  uint32_t id = 0;
  file->GetChunkDataUInt32(&id);
  slots.push_back(AliasFormSlot{nullptr, id});
}

// The form users of a slot list, both ways.
void UseRefSlots(const std::vector<AliasFormSlot>& slots, QRNQuest* quest, bool add) {
  // Entries not resolved yet have no form to register with and are skipped in both directions.
  for (const AliasFormSlot& slot : slots) {
    if (slot.m_form == nullptr) continue;
    if (add) {
      slot.m_form->AddFormUser(quest);
    } else {
      slot.m_form->RemoveFormUser(quest);
    }
  }
}
}  // namespace

const void* const VLTRefAlias::kAliasTypeTag = &s_refAliasTypeWord;

// The four helper objects exist from construction on, which is why the other methods use them
// without a null test.
VLTRefAlias::VLTRefAlias()
    : m_conditions(std::make_unique<QRNCondition>()),
      m_items(std::make_unique<QRNContainer>()),
      m_keywords(std::make_unique<VLTKeywordForm>()),
      m_overridePackages(std::make_unique<VLTOverridePackCollection>()) {}

VLTRefAlias::VLTRefAlias(QRNQuest* quest, int32_t aliasID) : VLTRefAlias() {
  m_quest = quest;
  m_aliasID = aliasID;
}

VLTRefAlias::~VLTRefAlias() = default;

// The handle and the pending ID are two forms of the same target, so both are cleared before the
// new one is set; a leftover pending ID would be looked up at InitItem and replace the handle.
// Null just clears. The fill type and the form users are left to the caller.
void VLTRefAlias::SetForcedReference(QRNObjectREFR* reference) {
  m_forcedHandle = QXPointerHandle<QRNObjectREFR>();
  m_forcedPendingID = 0;
  if (reference != nullptr) reference->GetHandle(m_forcedHandle);
}

// The smart pointer ends with this call, so the raw pointer returned carries no hold of its own.
// The methods here ask for it anew each time and use it at once.
QRNObjectREFR* VLTRefAlias::GetForcedReference() const {
  if (m_forcedHandle.IsNull()) return nullptr;
  QXHandleRefPointer<QRNObjectREFR> pointer = MakeReferencePointerFromConstHandle(m_forcedHandle);
  return pointer.Get();
}

// m_createAtWord holds an alias ID with kCreateInInventory as a flag bit. The unset value
// 0xFFFFFFFF has every bit set, that flag included, so it must be ruled out before the bit is
// tested.
bool VLTRefAlias::IsCreatedInContainer() const {
  return m_fillType == kCreateObject && m_createAtWord != 0xFFFFFFFFu && (m_createAtWord & kCreateInInventory) != 0;
}

// Gives the resolved form only: null before InitItem, after a failed lookup, and for the other
// fill types even when these slots hold something.
QRNForm* VLTRefAlias::GetStoredForm() const {
  if (m_fillType == kCreateObject) return m_createdObject.m_form;
  if (m_fillType == kUniqueActor) return m_uniqueActor.m_form;
  return nullptr;
}

// Copies the data of all fill types, used or not, when the other alias is of this class and not
// this one. The helper objects copy their contents, so the two aliases share none of them.
void VLTRefAlias::CopyFrom(const VLTBaseAlias* other) {
  const VLTRefAlias* from = other != nullptr ? other->AsRefAlias() : nullptr;
  if (from == nullptr || from == this) return;
  CopyBaseFrom(*from);
  m_forcedHandle = from->m_forcedHandle;
  // Copied along with the handle so that an alias copied between Load and InitItem keeps its
  // forced target.
  m_forcedPendingID = from->m_forcedPendingID;
  m_fillAliasID = from->m_fillAliasID;
  m_refType = from->m_refType;
  m_nearType = from->m_nearType;
  m_eventID = from->m_eventID;
  m_eventMemberID = from->m_eventMemberID;
  m_createdObject = from->m_createdObject;
  m_createAtWord = from->m_createAtWord;
  m_createLevel = from->m_createLevel;
  m_externalQuest = from->m_externalQuest;
  m_externalAliasID = from->m_externalAliasID;
  m_uniqueActor = from->m_uniqueActor;
  m_conditions->CopyFrom(*from->m_conditions, nullptr);
  m_items->CopyComponent(from->m_items.get());
  m_keywords->CopyComponent(from->m_keywords.get());
  m_overridePackages->CopyComponent(from->m_overridePackages.get());
  m_spells = from->m_spells;
  m_factions = from->m_factions;
  m_packages = from->m_packages;
  m_displayName = from->m_displayName;
  // The quest leaves the old form before the slot is overwritten and joins the new one after. Done
  // later, the removal would hit the new form and the old one would keep a user that no longer
  // names it. The user is this alias's own quest, not that of the source.
  if (m_quest != nullptr && m_voiceTypes.m_form != nullptr) m_voiceTypes.m_form->RemoveFormUser(m_quest);
  m_voiceTypes = from->m_voiceTypes;
  if (m_quest != nullptr && m_voiceTypes.m_form != nullptr) m_voiceTypes.m_form->AddFormUser(m_quest);
}

// The spell, faction and package lists compare entry by entry, so the same spells in another order
// count as a difference. CompareComponent is read as true for components that differ.
bool VLTRefAlias::IsDifferent(const VLTBaseAlias* other) const {
  const VLTRefAlias* to = other != nullptr ? other->AsRefAlias() : nullptr;
  if (to == nullptr) return true;
  return IsBaseDifferent(*to) || !(m_forcedHandle == to->m_forcedHandle) || m_forcedPendingID != to->m_forcedPendingID ||
         m_fillAliasID != to->m_fillAliasID || m_refType != to->m_refType || m_nearType != to->m_nearType ||
         m_eventID != to->m_eventID || m_eventMemberID != to->m_eventMemberID || m_createdObject != to->m_createdObject ||
         m_createAtWord != to->m_createAtWord || m_createLevel != to->m_createLevel ||
         m_externalQuest != to->m_externalQuest || m_externalAliasID != to->m_externalAliasID ||
         m_uniqueActor != to->m_uniqueActor || m_displayName != to->m_displayName ||
         m_conditions->IsDifferent(*to->m_conditions) || m_items->CompareComponent(to->m_items.get()) ||
         m_keywords->CompareComponent(to->m_keywords.get()) ||
         m_overridePackages->CompareComponent(to->m_overridePackages.get()) || m_spells != to->m_spells ||
         m_factions != to->m_factions || m_packages != to->m_packages || m_voiceTypes != to->m_voiceTypes;
}

// The caller owns the returned alias.
VLTBaseAlias* VLTRefAlias::CreateDuplicate() const {
  auto* copy = new VLTRefAlias;
  copy->CopyFrom(this);
  return copy;
}

// Save and GetFillTypeAfterReload share this test and must go on doing so. A forced fill counts
// with either a live reference or a pending ID. kFromLocAlias needs the ref type as well as the
// alias, while kLinkedRefChild needs the alias alone; m_nearType and m_createLevel are written as
// they stand.
bool VLTRefAlias::HasSavedFillData() const {
  switch (m_fillType) {
    case kForced: return GetForcedReference() != nullptr || m_forcedPendingID != 0;
    case kFromLocAlias: return m_fillAliasID != kNoAlias && m_refType.IsSet();
    case kFromEvent: return m_eventID != 0xFFFFFFFFu && m_eventMemberID != 0xFFFFFFFFu;
    case kLinkedRefChild: return m_fillAliasID != kNoAlias;
    case kCreateObject: return m_createdObject.IsSet() && m_createAtWord != 0xFFFFFFFFu;
    case kFromExternalAlias: return m_externalAliasID != kNoAlias && m_externalQuest.IsSet();
    case kUniqueActor: return m_uniqueActor.IsSet();
    default: return false;
  }
}

// A unique actor fill with an empty slot writes no ALUA: with one condition it comes back as
// kFindMatching, with none as kForced.
uint16_t VLTRefAlias::GetFillTypeAfterReload() const {
  if (HasSavedFillData()) return m_fillType;
  // The conditions are written whatever the fill type: with them the reader sees a search.
  return m_conditions->IsEmpty() ? kForced : kFindMatching;
}

// In each fill the sub-record that names the fill type goes first, since Load ignores or misplaces
// a second word that arrives before it.
void VLTRefAlias::Save() const {
  SaveBase(QuestChunk::kALST);
  if (HasSavedFillData()) {
    switch (m_fillType) {
      case kForced:
        // The live reference's own ID wins. The pending ID is written when the alias is saved
        // before its reference could be looked up, so the target is not lost.
        if (QRNObjectREFR* reference = GetForcedReference()) {
          QRNForm::AddUInt32Chunk(QuestChunk::kALFR, reference->GetFormID(), false);
        } else {
          QRNForm::AddUInt32Chunk(QuestChunk::kALFR, m_forcedPendingID, false);
        }
        break;
      case kFromLocAlias:
        QRNForm::AddUInt32Chunk(QuestChunk::kALFA, uint32_t(m_fillAliasID), false);
        SaveRefSlot(QuestChunk::kALRT, m_refType);
        break;
      case kFromEvent:
        QRNForm::AddUInt32Chunk(QuestChunk::kALFE, m_eventID, false);
        QRNForm::AddUInt32Chunk(QuestChunk::kALFD, m_eventMemberID, false);
        break;
      case kLinkedRefChild:
        QRNForm::AddUInt32Chunk(QuestChunk::kALNA, uint32_t(m_fillAliasID), false);
        QRNForm::AddUInt32Chunk(QuestChunk::kALNT, m_nearType, false);
        break;
      case kCreateObject:
        // ALCO has to precede both words below: Load stores ALCA and ALCL as creation data only
        // once the type is kCreateObject.
        SaveRefSlot(QuestChunk::kALCO, m_createdObject);
        QRNForm::AddUInt32Chunk(QuestChunk::kALCA, m_createAtWord, false);
        QRNForm::AddUInt32Chunk(QuestChunk::kALCL, m_createLevel, false);
        break;
      case kFromExternalAlias:
        SaveRefSlot(QuestChunk::kALEQ, m_externalQuest);
        QRNForm::AddUInt32Chunk(QuestChunk::kALEA, uint32_t(m_externalAliasID), false);
        break;
      case kUniqueActor: SaveRefSlot(QuestChunk::kALUA, m_uniqueActor); break;
      default: break;
    }
  }
  // Written for every fill type, unlike in a location alias, so conditions left over from a search
  // survive a save of a forced fill.
  m_conditions->SaveItems();
  m_keywords->SaveKeywords();
  m_items->Save();
  m_overridePackages->SaveChunks();
  if (m_displayName.IsSet()) SaveRefSlot(QuestChunk::kALDN, m_displayName);
  SaveRefSlots(QuestChunk::kALSP, m_spells);
  SaveRefSlots(QuestChunk::kALFC, m_factions);
  SaveRefSlots(QuestChunk::kALPC, m_packages);
  // Written even when the slot is empty, unlike ALDN above, but left out of a byte-swapped save.
  if (!IsByteSwappedSave()) SaveRefSlot(QuestChunk::kVTCK, m_voiceTypes);
  QRNForm::AddEmptyChunk(QuestChunk::kALED, false);
}

// ALRT, ALFD, ALCA, ALEA and ALNT all end here, and the fill type decides the field, not the code
// of the sub-record. After ALFA a value of 0x1234 becomes the ref type ID; the same value after
// ALCO would become m_createAtWord.
void VLTRefAlias::SetFillWord1(uint32_t value) {
  switch (m_fillType) {
    case kFromLocAlias: m_refType.SetID(value); break;
    case kFromEvent: m_eventMemberID = value; break;
    case kCreateObject: m_createAtWord = value; break;
    case kFromExternalAlias: m_externalAliasID = int32_t(value); break;
    case kLinkedRefChild: m_nearType = value; break;
    default: break;  // no fill type before it: ignored
  }
}

void VLTRefAlias::ResolveForced(QRNFile* file, uint32_t formID) {
  m_forcedHandle = QXPointerHandle<QRNObjectREFR>();
  m_forcedPendingID = 0;
  uint32_t id = formID;
  // Translates the ID in place from the file's numbering to the load order. The pending ID below
  // is kept in translated form, so InitItem must look it up as it is and not translate it a second
  // time.
  ResolveFormIDLoadOrder(id, file);
  // A form that is found but is not a reference is treated like a missing one and left pending.
  if (auto* reference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(id))) {
    reference->GetHandle(m_forcedHandle);
    return;
  }
  // References load after the quests in a file: kept by ID and looked up again at InitItem.
  m_forcedPendingID = id;
}

bool VLTRefAlias::Load(QRNFile* file) {
  return LoadRun(file, QuestChunk::kALST, "Ref", [&](uint32_t code) {
    uint32_t value = 0;
    if (code == kQNAM) {
      // The presence of this sub-record is enough, its data is not read. The OR keeps the flags
      // set so far.
      m_flags |= kFlagQuestObject;
    } else if (code == QuestChunk::kALFR) {
      m_fillType = kForced;
      file->GetChunkDataUInt32(&value);
      ResolveForced(file, value);
    } else if (code == QuestChunk::kALFA || code == QuestChunk::kALNA) {
      // Both codes store an alias ID in m_fillAliasID; the type records whether it means a
      // location alias or the alias whose linked child is wanted.
      m_fillType = code == QuestChunk::kALFA ? kFromLocAlias : kLinkedRefChild;
      file->GetChunkDataUInt32(&value);
      m_fillAliasID = int32_t(value);
    } else if (code == QuestChunk::kALFE) {
      m_fillType = kFromEvent;
      file->GetChunkDataUInt32(&m_eventID);
    } else if (code == QuestChunk::kALCO) {
      m_fillType = kCreateObject;
      file->GetChunkDataUInt32(&value);
      m_createdObject.SetID(value);
    } else if (code == QuestChunk::kALEQ) {
      m_fillType = kFromExternalAlias;
      file->GetChunkDataUInt32(&value);
      m_externalQuest.SetID(value);
    } else if (code == QuestChunk::kALUA) {
      m_fillType = kUniqueActor;
      file->GetChunkDataUInt32(&value);
      m_uniqueActor.SetID(value);
    } else if (code == QuestChunk::kALRT || code == QuestChunk::kALFD || code == QuestChunk::kALCA ||
               code == QuestChunk::kALEA || code == QuestChunk::kALNT) {
      file->GetChunkDataUInt32(&value);
      SetFillWord1(value);
    } else if (code == QuestChunk::kALCL) {
      file->GetChunkDataUInt32(&value);
      // The value counts only after ALCO; in any other fill it is read and dropped.
      if (m_fillType == kCreateObject) m_createLevel = value;
    } else if (code == QuestChunk::kCTDA) {
      m_conditions->LoadItem(file);
    } else if (code == QuestChunk::kALSP) {
      AppendRefSlot(file, m_spells);
    } else if (code == QuestChunk::kALFC) {
      AppendRefSlot(file, m_factions);
    } else if (code == QuestChunk::kALPC) {
      AppendRefSlot(file, m_packages);
    } else if (code == QuestChunk::kALDN) {
      file->GetChunkDataUInt32(&value);
      m_displayName.SetID(value);
    } else if (code == QuestChunk::kVTCK) {
      file->GetChunkDataUInt32(&value);
      m_voiceTypes.SetID(value);
    } else if (code == kKSIZ) {
      // The count before and after shows whether LoadKeywords itself warned; the extra line then
      // tells that the trouble came from keyword data.
      const uint32_t warnings = GetWarningCount();
      m_keywords->LoadKeywords(file);
      if (GetWarningCount() != warnings) {
        ReportWarning(WarningCategory::Forms, "Warnings were encountered loading keyword data.");
      }
    } else if (code == QuestChunk::kCOCT || code == QuestChunk::kCNTO || code == QuestChunk::kCOED) {
      m_items->LoadChunk(file);
    } else if (code == QuestChunk::kSPOR || code == QuestChunk::kOCOR || code == QuestChunk::kGWOR ||
               code == QuestChunk::kECOR) {
      m_overridePackages->LoadChunk(file);
    }
    // Any other sub-record is passed over.
    return true;
  });
}

// Resolves only the slot of the fill type in use; the slots of other types keep their bare IDs.
// The fill comes first, then CheckFill and CheckForcedToNone on the result, then the data that
// does not depend on the fill type.
void VLTRefAlias::InitItem(QRNQuest* quest) {
  const uint32_t warnings = BeginInit();
  m_conditions->SetOwner(quest);
  m_conditions->InitItems(quest);
  if (m_fillType == kFromLocAlias && m_refType.IsSet()) {
    // Taken before Resolve, which empties the slot on failure and would leave no ID to report. The
    // same is done for the other fill slots below.
    const uint32_t id = m_refType.GetFormID();
    if (!m_refType.Resolve(quest, &IsRefTypeForm)) {
      ReportWarning(WarningCategory::Quests, "Could not find loc ref type (%08X).", id);
    }
  }
  if (m_fillType == kCreateObject && m_createdObject.IsSet()) {
    const uint32_t id = m_createdObject.GetFormID();
    if (!m_createdObject.Resolve(quest, &AnyForm)) {
      ReportWarning(WarningCategory::Quests, "Could not find created object (%08X).", id);
    }
    QRNForm* object = m_createdObject.m_form;
    // Enchantments are turned away by type even when the cast succeeds. The slot is then emptied,
    // so a later save writes no ALCO for it.
    if (object != nullptr && (dynamic_cast<QRNBoundObject*>(object) == nullptr || object->GetFormType() == kFormTypeENCH)) {
      ReportWarning(WarningCategory::Quests, "Created object '%s' (%08X) is an invalid type. Ref cannot be created.",
                    object->GetFormEditorID(), object->GetFormID());
      m_createdObject.SetForm(nullptr);
    } else if (object != nullptr && IsCreatedInContainer() && !IsInventoryItemType(object->GetFormType())) {
      ReportWarning(WarningCategory::Quests,
                    "Created object '%s' (%08X) is an invalid type to be created in a container. Ref cannot be created.",
                    object->GetFormEditorID(), object->GetFormID());
      m_createdObject.SetForm(nullptr);
    }
  }
  if (m_fillType == kUniqueActor && m_uniqueActor.IsSet()) {
    const uint32_t id = m_uniqueActor.GetFormID();
    if (!m_uniqueActor.Resolve(quest, &IsNPCForm)) {
      ReportWarning(WarningCategory::Quests, "Could not find unique actor (%08X).", id);
    } else if (!IsUniqueActorBase(m_uniqueActor.m_form)) {
      ReportWarning(WarningCategory::Quests, "Actor '%s' (%08X) in unique actor fill type is not unique.",
                    m_uniqueActor.m_form->GetFormEditorID(), m_uniqueActor.m_form->GetFormID());
      m_uniqueActor.SetForm(nullptr);
    }
  }
  if (m_fillType == kFromExternalAlias && m_externalQuest.IsSet()) {
    const uint32_t id = m_externalQuest.GetFormID();
    if (!m_externalQuest.Resolve(quest, &IsQuestFormForRefAlias)) {
      ReportWarning(WarningCategory::Quests, "Could not find external quest (%08X).", id);
    }
  }
  if (m_fillType == kForced) {
    if (m_forcedPendingID != 0) {
      // A reference that was not loaded yet when the alias was read.
      if (auto* reference = dynamic_cast<QRNObjectREFR*>(QRNForm::LookupByID(m_forcedPendingID))) {
        reference->GetHandle(m_forcedHandle);
      } else if (m_name.c_str() != nullptr && m_name.c_str()[0] != '\0') {
        // The name identifies the alias in the warning; an unnamed one is identified by its alias
        // ID in the branch below.
        ReportWarning(WarningCategory::Quests, "Could not find forced ref (%08X) for Ref Alias '%s'.", m_forcedPendingID,
                      m_name.c_str());
      } else {
        ReportWarning(WarningCategory::Quests, "Could not find forced ref (%08X) for unnamed Ref Alias %i.",
                      m_forcedPendingID, int(m_aliasID));
      }
      // Cleared whether or not the lookup worked. After a failure the alias is forced to nothing
      // and a save writes no ALFR.
      m_forcedPendingID = 0;
    }
    // Covers references found during Load as well as those found just now: ResolveForced only
    // stores the handle, so the quest becomes a user here.
    if (QRNObjectREFR* reference = GetForcedReference(); reference != nullptr && quest != nullptr) {
      reference->AddFormUser(quest);
    }
  }
  // Has to follow the lookup of the external quest, because the owner test compares its resolved
  // pointer with the quest.
  if (CheckFill(quest, false, m_fillType == kFromExternalAlias && quest != nullptr && m_externalQuest.m_form == quest,
                m_fillType == kFromEvent, m_eventID)) {
    m_fillType = kForced;
    // An old handle must not become the target of the fill that has just been turned into a forced
    // one. CheckForcedToNone below then sees it as empty.
    m_forcedHandle = QXPointerHandle<QRNObjectREFR>();
  }
  CheckForcedToNone(GetForcedReference() != nullptr);
  m_displayName.Resolve(quest, &IsMessageForm);
  if (quest != nullptr) {
    m_keywords->AddFormUses(quest);
    m_items->InitItem(quest);
    m_overridePackages->InitItem(quest);
  }
  // Spells and factions that do not resolve go silently.
  for (auto* slots : {&m_spells, &m_factions}) {
    // The address of the list being walked picks the type test: spells and shouts for one,
    // factions for the other.
    bool (*accept)(const QRNForm*) = slots == &m_spells ? &IsSpellForm : &IsFactionForm;
    for (size_t i = 0; i < slots->size();) {
      if ((*slots)[i].Resolve(quest, accept)) {
        ++i;
      } else {
        // The index stays put, because the next entry moves into the gap. If entry 1 of three
        // fails, the former entry 2 is the one tested next.
        slots->erase(slots->begin() + ptrdiff_t(i));
      }
    }
  }
  // Packages do not go through AliasFormSlot::Resolve: the owner quest has to be tested between
  // the lookup and the registration, and each of the two failures has its own warning. Entries
  // that already have a form are kept untested.
  for (size_t i = 0; i < m_packages.size();) {
    AliasFormSlot& slot = m_packages[i];
    const uint32_t id = slot.GetFormID();
    if (slot.m_form == nullptr) {
      uint32_t resolved = id;
      // Without a quest there is no file to translate against, and the stored ID is looked up as
      // it is.
      if (quest != nullptr) ResolveFormIDLoadOrder(resolved, quest->GetLastFile());
      auto* package = dynamic_cast<QRNPackage*>(QRNForm::LookupByID(resolved));
      if (package == nullptr) {
        ReportWarning(WarningCategory::Quests, "Could not find package (%08X).", resolved);
        m_packages.erase(m_packages.begin() + ptrdiff_t(i));
        continue;
      }
      if (IsPackageOfOtherQuest(package, quest)) {
        ReportWarning(WarningCategory::Quests, "Package '%s' (%08X) has a mismatched owner quest.",
                      package->GetFormEditorID(), package->GetFormID());
        m_packages.erase(m_packages.begin() + ptrdiff_t(i));
        continue;
      }
      slot.SetForm(package);
      // Done by hand here, where Resolve would have registered the quest itself.
      if (quest != nullptr) package->AddFormUser(quest);
    }
    ++i;
  }
  m_voiceTypes.Resolve(quest, &AnyForm);
  EndInit(warnings, quest);
}

void VLTRefAlias::AddFormUses(QRNQuest* quest) {
  if (quest == nullptr) return;
  // Goes by the handle and not by the fill type, as RemoveFormUses does; the two must treat the
  // same forms alike to stay in balance.
  if (QRNObjectREFR* reference = GetForcedReference()) reference->AddFormUser(quest);
  m_conditions->AddFormUses(quest);
  // The same six slots are listed in RemoveFormUses and RemoveFormReferences. A new slot belongs
  // in all three, or its form keeps a stale user or is left dangling once deleted.
  for (AliasFormSlot* slot : {&m_refType, &m_createdObject, &m_uniqueActor, &m_externalQuest, &m_displayName, &m_voiceTypes}) {
    if (slot->m_form != nullptr) slot->m_form->AddFormUser(quest);
  }
  m_keywords->AddFormUses(quest);
  m_items->AddFormUsers(quest);
  m_overridePackages->AddFormUses(quest);
  for (auto* slots : {&m_spells, &m_factions, &m_packages}) UseRefSlots(*slots, quest, true);
}

void VLTRefAlias::RemoveFormUses(QRNQuest* quest) {
  if (quest == nullptr) return;
  if (QRNObjectREFR* reference = GetForcedReference()) reference->RemoveFormUser(quest);
  m_conditions->RemoveFormUses(quest);
  for (AliasFormSlot* slot : {&m_refType, &m_createdObject, &m_uniqueActor, &m_externalQuest, &m_displayName, &m_voiceTypes}) {
    if (slot->m_form != nullptr) slot->m_form->RemoveFormUser(quest);
  }
  m_keywords->RemoveFormUses(quest);
  m_items->RemoveFormUsers(quest);
  m_overridePackages->RemoveFormUses(quest);
  for (auto* slots : {&m_spells, &m_factions, &m_packages}) UseRefSlots(*slots, quest, false);
}

void VLTRefAlias::RemoveFormReferences(QRNForm* form) {
  // Without this, null would match every unresolved entry: the loops below would wipe the slots'
  // IDs and erase the list entries.
  if (form == nullptr) return;
  // Only the handle is dropped and the fill type stays, so the alias then shows "Forced: NONE".
  if (GetForcedReference() == form) m_forcedHandle = QXPointerHandle<QRNObjectREFR>();
  m_conditions->RemoveFormReferences(form);
  // A deleted voice types form would dangle: it goes like the others.
  for (AliasFormSlot* slot : {&m_refType, &m_createdObject, &m_uniqueActor, &m_externalQuest, &m_displayName, &m_voiceTypes}) {
    if (slot->m_form == form) slot->SetForm(nullptr);
  }
  m_keywords->RemoveComponentReferences(form);
  m_items->RemoveComponentReferences(form);
  m_overridePackages->RemoveComponentReferences(form);
  for (auto* slots : {&m_spells, &m_factions, &m_packages}) {
    for (size_t i = 0; i < slots->size();) {
      if ((*slots)[i].m_form == form) {
        slots->erase(slots->begin() + ptrdiff_t(i));
      } else {
        ++i;
      }
    }
  }
}

namespace {
// The slot of the fill type's own form: the ref type, created object, unique actor or external quest; null for the others.
AliasFormSlot* FillSlot(VLTRefAlias& alias) {
  // A forced reference is a handle and not a slot, so the callers deal with it on their own.
  // Search, event and linked child fills name no form of this sort.
  switch (alias.GetFillType()) {
    case VLTRefAlias::kFromLocAlias: return &alias.GetRefType();
    case VLTRefAlias::kCreateObject: return &alias.GetCreatedObject();
    case VLTRefAlias::kUniqueActor: return &alias.GetUniqueActor();
    case VLTRefAlias::kFromExternalAlias: return &alias.GetExternalQuest();
    default: return nullptr;
  }
}

// Goes with FillSlot: it is asked only when that returned a slot, so the default case means the
// external quest. Each format takes the form ID first and the editor ID second.
const char* FillSlotFormat(uint16_t fillType) {
  switch (fillType) {
    case VLTRefAlias::kFromLocAlias: return "Forced RefType (%08X) '%s', ";
    case VLTRefAlias::kCreateObject: return "Create Object (%08X) '%s', ";
    case VLTRefAlias::kUniqueActor: return "Unique Actor (%08X) '%s', ";
    default: return "External Quest (%08X) '%s', ";
  }
}

// The editor IDs of forms joined by ", ": an entry goes in while it fits, the
// first that does not ends the list with "..."; nothing gives "-NONE-".
void FormListText(const std::vector<const QRNForm*>& forms, char* out, size_t size) {
  std::string text;
  bool overflowed = false;
  for (const QRNForm* form : forms) {
    const char* editorID = form->GetFormEditorID();
    // The 3 keeps room for the dots. With size 20 and 5 characters of text, an ID of at most 11
    // goes in. The text then has 18, and 20 - 18 - 3 would wrap round to a huge unsigned number,
    // so the first test has to catch that case.
    if (size < text.size() + 3 || std::strlen(editorID) >= size - text.size() - 3) {
      text += "...";
      overflowed = true;
      break;
    }
    text += editorID;
    text += ", ";
  }
  // Takes off the last separator, "A, B, " becoming "A, B". An overflowed list ends in dots and
  // keeps them.
  if (!overflowed && text.size() >= 2) text.resize(text.size() - 2);
  // The word needs seven bytes with its terminator; a smaller buffer gets an empty text instead of
  // a cut word.
  if (text.empty() && size > 6) text = "-NONE-";
  std::snprintf(out, size, "%s", text.c_str());
}

// Leaves out unresolved entries, so FormListText can use each pointer without a test.
std::vector<const QRNForm*> SlotForms(const std::vector<AliasFormSlot>& slots) {
  std::vector<const QRNForm*> forms;
  for (const AliasFormSlot& slot : slots) {
    if (slot.m_form != nullptr) forms.push_back(slot.m_form);
  }
  return forms;
}
}  // namespace

bool VLTRefAlias::CheckFormReferences(const QRNFormList* list, QRNQuest* quest) {
  // Tested only for a forced fill; a handle left over under another fill type does not hold up the
  // check-in.
  if (m_fillType == kForced && !QRNForm::CanCheckInReference(GetForcedReference(), quest, list)) return false;
  // Only the slot of the fill type in use is checked, and a fill type without one passes. The
  // location alias, by contrast, checks all its slots.
  if (const AliasFormSlot* slot = FillSlot(*this); slot != nullptr && !CheckSlotReference(*slot, quest, list)) return false;
  if (!CheckSlotReference(m_displayName, quest, list) || !CheckSlotReference(m_voiceTypes, quest, list)) return false;
  for (const auto* slots : {&m_spells, &m_factions, &m_packages}) {
    for (const AliasFormSlot& slot : *slots) {
      if (!CheckSlotReference(slot, quest, list)) return false;
    }
  }
  return m_conditions->CheckFormsValid(quest, list) && m_keywords->CheckComponentReferences(list) &&
         m_items->CheckComponentReferences(list) && m_overridePackages->CheckComponentReferences(list);
}

// Carries on after a failure so that every failing form gets its line, covering the same forms as
// CheckFormReferences. Each piece ends in ", " so that the next can follow directly.
void VLTRefAlias::ReportFormReferences(const QRNFormList* list, QRNQuest* quest, std::string& text) {
  if (QRNObjectREFR* reference = m_fillType == kForced ? GetForcedReference() : nullptr;
      reference != nullptr && !QRNForm::CanCheckInReference(reference, quest, list)) {
    char line[260];
    // A long editor ID is cut to the buffer, which can also cost the line its closing quote and
    // comma.
    std::snprintf(line, sizeof line, "Alias Forced Ref (%08X) '%s', ", reference->GetFormID(), reference->GetFormEditorID());
    text += line;
  }
  m_conditions->DescribeInvalidForms(quest, list, text);
  if (const AliasFormSlot* slot = FillSlot(*this)) ReportSlotReference(*slot, quest, list, FillSlotFormat(m_fillType), text);
  QXString components;
  m_keywords->ReportComponentReferences(list, components);
  m_items->ReportComponentReferences(list, components);
  m_overridePackages->ReportComponentReferences(list, components);
  // The string may hold a null pointer, which std::string must not be given.
  if (components.c_str() != nullptr) text += components.c_str();
  ReportSlotReference(m_displayName, quest, list, "Alias display name (%08X) '%s', ", text);
  // The three lists share one wording, so the line gives the form but not the list it came from.
  for (const auto* slots : {&m_spells, &m_factions, &m_packages}) {
    for (const AliasFormSlot& slot : *slots) ReportSlotReference(slot, quest, list, "form (%08X) '%s', ", text);
  }
  ReportSlotReference(m_voiceTypes, quest, list, "form (%08X) '%s', ", text);
}

void VLTRefAlias::GetListViewItemText(const QRNQuest* quest, uint32_t column, char* out, size_t size) const {
  // Columns 0 to 5, those past 12 and an unusable buffer go to the base class, which gives the
  // shared texts, "N/A" or nothing.
  if (column < 6 || column > 12 || out == nullptr || size == 0) {
    VLTBaseAlias::GetListViewItemText(quest, column, out, size);
    return;
  }
  // Gives column 7 an empty text when the editor has not installed its script name hook.
  out[0] = '\0';
  switch (column) {
    case 6: {
      // Flags 0x18 hold 0x8 and 0x10 and give "Reuse, Dead".
      static const FlagWord kWords[] = {{kFlagAllowReuse, "Reuse"},
                                        {kFlagAllowDead, "Dead"},
                                        {kFlagAllowDisabled, "Disabled"},
                                        {kFlagAllowReserved, "Reserved"},
                                        {kFlagAllowDestroyed, "Destroyed"}};
      GetFlagWordsText(kWords, std::size(kWords), out, size);
      return;
    }
    case 7:
      if (QRNFormEditorHooks::Get().m_getAliasScriptNames != nullptr) {
        QRNFormEditorHooks::Get().m_getAliasScriptNames(this, out, size);
      }
      return;
    case 8: FormListText(SlotForms(m_packages), out, size); return;
    case 9: m_items->GetItemsText(out, uint32_t(size)); return;
    case 10: FormListText(SlotForms(m_factions), out, size); return;
    case 11: FormListText(SlotForms(m_spells), out, size); return;
    // The range test at the top leaves only column 12, the keywords, for this case.
    default: {
      std::vector<const QRNForm*> keywords;
      for (uint32_t i = 0; i < m_keywords->GetKeywordCount(); ++i) {
        if (const QRNForm* keyword = m_keywords->GetKeyword(i)) keywords.push_back(keyword);
      }
      // Held apart from the numbered keywords, so it is added by itself, at the end of the list.
      if (const QRNForm* keyword = m_keywords->GetDefaultKeyword()) keywords.push_back(keyword);
      FormListText(keywords, out, size);
      return;
    }
  }
}

void VLTRefAlias::GetFillText(const QRNQuest* quest, char* out, size_t size) const {
  if (out == nullptr || size == 0) return;
  // Null means there is no such alias, or no quest to search; an alias without a name gives "".
  // The cases below test for null only, so an unnamed alias is still shown as found.
  auto aliasName = [&](int32_t id, const QRNQuest* in) -> const char* {
    const VLTBaseAlias* alias = in != nullptr ? in->GetAliasByID(id) : nullptr;
    if (alias == nullptr) return nullptr;
    return alias->GetName().c_str() != nullptr ? alias->GetName().c_str() : "";
  };
  // A fill type without a case below leaves this empty text.
  out[0] = '\0';
  switch (m_fillType) {
    case kFindMatching: std::snprintf(out, size, "条件"); return;
    case kForced:
      if (const QRNObjectREFR* reference = GetForcedReference()) {
        std::snprintf(out, size, "Forced: %s (%08X)", reference->GetFormEditorID(), reference->GetFormID());
      } else {
        std::snprintf(out, size, "Forced: NONE");
      }
      return;
    case kFromLocAlias: {
      const char* name = aliasName(m_fillAliasID, quest);
      if (name != nullptr && m_refType.m_form != nullptr) {
        std::snprintf(out, size, "%s's RefType: %s", name, m_refType.m_form->GetFormEditorID());
      } else {
        std::snprintf(out, size, "Loc Alias: NONE");
      }
      return;
    }
    case kFromEvent: GetEventFillText(m_eventID, m_eventMemberID, out, size); return;
    case kCreateObject: {
      // The flag bit is masked off to get the alias ID: a word of kCreateInInventory with 5 looks
      // up alias 5 and says "in", a plain 5 says "at".
      const char* name = aliasName(int32_t(m_createAtWord & ~kCreateInInventory), quest);
      if (name != nullptr && m_createdObject.m_form != nullptr) {
        std::snprintf(out, size, "Created '%s' %s %s", m_createdObject.m_form->GetFormEditorID(),
                      (m_createAtWord & kCreateInInventory) != 0 ? "in" : "at", name);
      } else {
        std::snprintf(out, size, "Created: NONE");
      }
      return;
    }
    case kFromExternalAlias: {
      // Null for an unresolved slot too, which aliasName answers with null; external is used only
      // once a name was found.
      const auto* external = dynamic_cast<const QRNQuest*>(m_externalQuest.m_form);
      const char* name = aliasName(m_externalAliasID, external);
      if (name != nullptr) {
        std::snprintf(out, size, "Match %s in %s", name, external->GetFormEditorID());
      } else {
        std::snprintf(out, size, "External Alias: NONE");
      }
      return;
    }
    case kUniqueActor:
      if (m_uniqueActor.m_form != nullptr) {
        std::snprintf(out, size, "UniqueActor '%s'", m_uniqueActor.m_form->GetFormEditorID());
      } else {
        std::snprintf(out, size, "UniqueActor: NONE");
      }
      return;
    case kLinkedRefChild: {
      const char* name = aliasName(m_fillAliasID, quest);
      if (name != nullptr) {
        std::snprintf(out, size, "Near: %s Type: Linked Child", name);
      } else {
        std::snprintf(out, size, "Near: NONE");
      }
      return;
    }
    default: return;
  }
}
