// The NPC's part in its references' 3D: the levelled-template marker, the
// biped object and the skeleton root of a placed NPC, what it wears and
// holds, and its FaceGen head under that root. UI thread.

#include "QRNShared/QRNForms/Character/QRNNPC.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/ExtraData/ExtraBiped.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraOutfitItem.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QRNShared/misc/InventoryChanges.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/SettingT.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

SettingT<INISettingCollection> bDisableGearedUp(true, "bDisableGearedUp:General");

// Head node flags set when a head is attached (kept through culling and picking passes).
constexpr uint32_t kAttachedHeadFlags = 0x4 | 0x10;
// Bit 0 of a node's flags hides it.
constexpr uint32_t kHiddenFlag = 0x1;
// Hair partitions are numbered from the biped slot + 30, also in the 100s and 200s.
constexpr uint32_t kSlotPartitionBase = 30;

NiAVObject* FindWellKnownNode(NiAVObject* root, uint32_t index) {
  if (root == nullptr) return nullptr;
  return root->GetObjectByName(NiFixedString(FixedStrings::GetSingleton().Get(index).c_str()));
}

bool IsWornSlotCovered(uint32_t wornMask, int32_t slot) {
  return slot >= 0 && slot < int32_t(BipedAnim::kSlotCount) && ((wornMask >> slot) & 1u) != 0;
}

void SetNodeHidden(NiAVObject* node, bool hidden) {
  node->SetFlags(hidden ? node->GetFlags() | kHiddenFlag : node->GetFlags() & ~kHiddenFlag);
}

// The hair's geometry (named after its head part) and its extra parts':
// partitions of the hair slot are hidden while that slot is covered.
void SwitchHairPartitions(NiAVObject* face, const VLTHeadPart* part, int32_t hairSlot, bool covered, int depth) {
  if (part == nullptr || depth > 16) return;
  auto* geometry = NiDynamicCast<NiGeometry>(face->GetObjectByName(NiFixedString(part->GetFormEditorID())));
  if (geometry != nullptr) {
    auto* skin = NiDynamicCast<QXDismemberSkinInstance>(geometry->GetSkinInstance());
    if (skin == nullptr || skin->GetPartitionRecordCount() == 0) {
      SetNodeHidden(geometry, covered);
    } else {
      std::vector<QXDismemberSkinInstance::PartitionRecord> records;
      for (uint32_t i = 0; i < skin->GetPartitionRecordCount(); ++i) {
        QXDismemberSkinInstance::PartitionRecord record = *skin->GetPartitionRecord(i);
        uint32_t number = record.m_usBodyPart;
        if (number >= 130 && number <= 161) number -= 100;
        if (number >= 230 && number <= 261) number -= 200;
        const bool hide = covered && int64_t(number) == int64_t(hairSlot) + kSlotPartitionBase;
        record.m_ucEnabled = hide ? 0 : 1;
        records.push_back(record);
      }
      skin->SetPartitionRecords(std::move(records));
    }
  }
  for (uint32_t i = 0; i < part->GetExtraPartCount(); ++i) {
    SwitchHairPartitions(face, part->GetExtraPart(i), hairSlot, covered, depth + 1);
  }
}

}  // namespace

// Puts a placed NPC's worn inventory on its biped: weapons only for an
// empty weapon slot, never staffs; an item it cannot wear is reported and passed over.
class InitWornVisitor : public InventoryChanges::IItemChangeVisitor {
 public:
  InitWornVisitor(QRNNPC* npc, QRNObjectREFR* reference, BipedAnim* biped)
      : m_npc(npc), m_reference(reference), m_biped(biped) {}

  uint32_t Visit(InventoryEntryData& entry) override {
    QRNForm* item = entry.GetItem();
    if (item == nullptr || !entry.HasWornStack()) return 1;
    if (auto* weapon = dynamic_cast<QRNObjectWEAP*>(item)) {
      const auto type = uint32_t(uint8_t(weapon->GetAnimationType()));
      if (type == BipedAnim::kStaffWeaponType) return 1;
      const int32_t object = BipedAnim::GetWeaponObjectIndex(int32_t(type));
      if (object != -1 && m_biped->GetObject(uint32_t(object)).m_item != nullptr) return 1;
    }
    if (!m_npc->InitWornObject(m_reference, m_biped, &entry)) {
      ReportWarning(WarningCategory::Models,
                    "Need to add support for BipedObject object name '%s' in QRNNPC::InitWornObject.",
                    item->GetFullName());
    }
    return 1;
  }

 private:
  QRNNPC* m_npc;
  QRNObjectREFR* m_reference;
  BipedAnim* m_biped;
};

NiPointer<NiAVObject> QRNNPC::Create3D(QRNObjectREFR* reference) {
  const float scale = reference != nullptr ? reference->GetScale() : 1.0f;
  if (HasLeveledTemplate()) {
    // The list stands for the NPC: its own model when it has one, else the creature marker.
    uint16_t flags = 0xFFFF;
    auto* list = dynamic_cast<QRNLevCharacter*>(QRNActorBaseData::GetNonNPCTemplate(this, &flags));
    const char* model = list != nullptr ? list->GetModelPath() : "";
    NiPointer<NiNode> marker;
    if (model != nullptr && model[0] != '\0') marker = CreateMarker3D(nullptr, model, scale);
    if (marker == nullptr) marker = CreateMarker3D(nullptr, "marker_creature.nif", scale);
    return NiPointer<NiAVObject>(static_cast<NiAVObject*>(marker));
  }
  if (reference == nullptr) return nullptr;
  ExtraDataList& extras = reference->GetExtraDataList();
  // 1. The biped record, 2. its root.
  if (!*extras.GetBiped()) extras.SetBiped(BipedAnimPtr(new BipedAnim(reference)));
  NiPointer<NiAVObject> root = Clone3D(reference, false);
  if (root == nullptr) return nullptr;
  auto* skeletonRoot = NiDynamicCast<NiNode>(FindWellKnownNode(root, FixedStrings::kNPCRoot));
  BipedAnim* biped = extras.GetBiped()->Get();
  if (skeletonRoot != nullptr) {
    biped->InitRoot(root);
  } else {
    // A dialog's preview reference has an ID of nobody's: the NPC's is named then.
    const uint32_t formID = reference->IsTemporary() ? GetFormID() : reference->GetFormID();
    ReportWarning(WarningCategory::Models, "Could not find root bone to init root for BipedAnim on '%s' (%08X)",
                  reference->GetFormEditorID(), formID);
  }
  root->UpdateWorldData();
  LoadReference3D(reference, root);
  return root;
}

void QRNNPC::LoadReference3D(QRNObjectREFR* reference, NiAVObject* root) {
  if (reference == nullptr) return;
  if (root == nullptr) root = reference->Get3D();
  // 1. The biped, held while the 3D is dressed.
  BipedAnimPtr biped = *reference->GetExtraDataList().GetBiped();
  if (!biped || root == nullptr) return;
  // 2.-3. What the NPC wears (the biped requests each model as it puts it on).
  InitWornItems(reference, biped.Get());
  // 4. The FaceGen head.
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  if (race != nullptr && (race->GetRaceFlags() & QRNRace::kFlagFaceGenHead) != 0) AttachFaceGenHead(reference, root);
  // 5. The face's visibility, the biped's models, the world transforms; the
  // shadow scene lights the dressed 3D again at its next update.
  UpdateHeadVisibility(reference, root);
  biped->AttachAll();
  root->UpdateWorldData();
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->RegisterObject(root, false);
  CheckEmbeddedWeapons(root);
}

void QRNNPC::InitWornItems(QRNObjectREFR* reference, BipedAnim* biped) {
  if (reference == nullptr || biped == nullptr) return;
  // 1. The generated items made again, nothing worn.
  InventoryChanges::ResetInventory(reference, false);
  InventoryChanges* changes = InventoryChanges::GetOrCreateInventoryChanges(reference);
  if (changes == nullptr) return;
  changes->UnequipAll();
  // 2. A new assignment with the body skin: the NPC's, else the race's.
  QRNForm* race = GetRace();
  auto* skin = dynamic_cast<QRNObjectARMO*>(GetSkin());
  if (skin == nullptr) {
    if (const auto* raceForm = dynamic_cast<const QRNRace*>(race)) skin = dynamic_cast<QRNObjectARMO*>(raceForm->GetSkin());
  }
  biped->ResetForSkin(race, skin, IsFemale() ? 1 : 0);
  // 3. The outfit and best armour, weapons and ammunition.
  EquipDefaultItems(reference, true);
  // 4. Every worn item onto the biped.
  InitWornVisitor visitor(this, reference, biped);
  changes->VisitAll(visitor);
  UpdateHeadVisibility(reference, nullptr);
}

namespace {

bool IsItemWorn(const InventoryChanges& changes, const QRNForm* item) {
  const InventoryEntryData* entry = changes.FindEntry(item);
  return entry != nullptr && entry->HasWornStack();
}

}  // namespace

void QRNNPC::EquipDefaultItems(QRNObjectREFR* reference, bool equipWeapons) {
  // 1.
  InventoryChanges* changes = InventoryChanges::GetInventoryChanges(reference);
  if (changes == nullptr) return;
  // 2. The default outfit's armour (its items carry the outfit's mark); in
  // the actor preview, without an outfit, the best armour per slot.
  auto* outfit = dynamic_cast<VLTOutfit*>(GetLink(kDefaultOutfit));
  if (outfit != nullptr) {
    for (uint32_t i = 0; i < changes->GetEntryCount(); ++i) {
      InventoryEntryData* entry = changes->GetEntry(i);
      if (entry->GetItem() == nullptr || entry->GetItem()->GetFormType() != kFormTypeARMO || entry->HasWornStack()) {
        continue;
      }
      for (uint32_t j = 0; j < entry->GetStackCount(); ++j) {
        ExtraDataList* stack = entry->GetStack(j);
        const ExtraOutfitItem* mark = stack->GetOutfitItemExtra();
        if (mark == nullptr || mark->GetValue() != outfit->GetFormID()) continue;
        stack->SetWorn(true, false);
        break;
      }
    }
  } else if (s_buildingActorPreview) {
    for (uint32_t slot = 0; slot < BipedAnim::kSlotCount; ++slot) {
      std::unique_ptr<InventoryEntryData> best = changes->FindBestArmor(reference, slot, true);
      if (best != nullptr && !IsItemWorn(*changes, best->GetItem())) {
        reference->AddWornItem(best->GetItem(), 1, best->GetStack(0));
      }
    }
  }
  if (!equipWeapons) return;
  // 3. The best weapon of each type; of the two-handed melee types the better (the axe on a tie).
  struct FoundWeapon {
    QRNForm* m_weapon;
    float m_value;
    uint32_t m_type;
  };
  std::vector<FoundWeapon> found;
  for (uint32_t type = QRNObjectWEAP::kOneHandSword; type <= QRNObjectWEAP::kBow; ++type) {
    float value = 0.0f;
    std::unique_ptr<InventoryEntryData> weapon = changes->FindBestWeapon(this, &value, 5, int32_t(type), false);
    if (weapon != nullptr) found.push_back({weapon->GetItem(), value, type});
  }
  const auto ofType = [&found](uint32_t type) {
    return std::find_if(found.begin(), found.end(), [type](const FoundWeapon& f) { return f.m_type == type; });
  };
  auto sword = ofType(QRNObjectWEAP::kTwoHandSword);
  auto axe = ofType(QRNObjectWEAP::kTwoHandAxe);
  if (sword != found.end() && axe != found.end()) found.erase(sword->m_value > axe->m_value ? axe : sword);
  std::stable_sort(found.begin(), found.end(),
                   [](const FoundWeapon& a, const FoundWeapon& b) { return a.m_value > b.m_value; });
  const uint32_t wanted = bDisableGearedUp.GetBool() ? 1u : uint32_t(GetGearCount());
  uint32_t held = 0;
  for (const FoundWeapon& f : found) {
    if (held >= wanted) break;
    ++held;
    if (IsItemWorn(*changes, f.m_weapon)) continue;
    // A bow's arrows go on first.
    if (f.m_type == QRNObjectWEAP::kBow) {
      std::unique_ptr<InventoryEntryData> ammo = changes->FindBestAmmo(this);
      if (ammo != nullptr && !IsItemWorn(*changes, ammo->GetItem())) {
        reference->AddWornItem(ammo->GetItem(), 1, ammo->GetStack(0));
      }
    }
    reference->AddWornItem(f.m_weapon, 1, nullptr);
  }
}

bool QRNNPC::InitWornObject(QRNObjectREFR*, BipedAnim* biped, InventoryEntryData* entry) {
  if (biped == nullptr || entry == nullptr || entry->GetItem() == nullptr) return false;
  QRNForm* item = entry->GetItem();
  switch (item->GetFormType()) {
    case kFormTypeARMO:
      static_cast<QRNObjectARMO*>(item)->AssignAddons(biped, GetRace(), IsFemale() ? 1 : 0);
      return true;
    case kFormTypeLIGH:
    case kFormTypeWEAP:
      for (uint32_t i = 0; i < entry->GetStackCount(); ++i) {
        const ExtraDataList* stack = entry->GetStack(i);
        for (const bool otherHand : {false, true}) {
          if (!stack->IsWorn(false, otherHand)) continue;
          if (item->GetFormType() == kFormTypeWEAP) {
            biped->SetWeapon(item, otherHand);
          } else {
            biped->SetLight(item, otherHand);
          }
        }
      }
      return true;
    case kFormTypeAMMO:
      biped->SetAmmo(item);
      return true;
    default:
      return false;
  }
}

bool QRNNPC::AttachFaceGenHead(QRNObjectREFR* reference, NiAVObject* root) {
  // A head this NPC built before and that no 3D holds now is attached again;
  // otherwise the race builds the head from the NPC's face. It joins the
  // skeleton's root and its skin binds to the skeleton's bones ("NPC Head
  // [Head]" and the rest).
  NiPointer<NiNode> cached(FindCachedHead(this));
  if (cached != nullptr && cached->GetParent() == nullptr && NiDynamicCast<NiNode>(root) != nullptr) {
    AttachHead(reference, cached, root);
    if (cached->GetParent() != nullptr) return true;
  }
  auto* race = dynamic_cast<QRNRace*>(GetRace());
  NiPointer<NiNode> head;
  if (NiDynamicCast<NiNode>(root) == nullptr || race == nullptr || !race->BuildFaceGenHead(head, this, true, false) ||
      head == nullptr || head->GetChildCount() == 0) {
    return false;
  }
  AttachHead(reference, head, root);
  return head->GetParent() != nullptr;
}

void QRNNPC::AttachHead(QRNObjectREFR* reference, NiNode* head, NiAVObject* root) {
  if (reference == nullptr || head == nullptr) return;
  if (root == nullptr) root = reference->Get3D();
  // 1.
  const QXFixedString& headName = FixedStrings::GetSingleton().Get(FixedStrings::kNPCHead);
  auto* skeleton = NiDynamicCast<NiNode>(root);
  if (skeleton == nullptr || FindWellKnownNode(root, FixedStrings::kNPCHead) == nullptr) {
    ReportWarning(WarningCategory::Models,
                  "QRNNPC::AttachHead cannot create a facegen head for '%s' (%08X) that does not have a '%s' node.",
                  GetFullName(), GetFormID(), headName.c_str());
    return;
  }
  // 2. At the root's origin, bound to the skeleton; the NPC keeps it.
  head->SetFlags(head->GetFlags() | kAttachedHeadFlags);
  head->SetTranslate(NiPoint3(0.0f, 0.0f, 0.0f));
  skeleton->AttachChild(head);
  head->UpdateWorldData();
  if (auto* face = NiDynamicCast<QXFaceGenNiNode>(head)) {
    face->BindSkinToBones(skeleton, true);
    // A newly attached head starts from a neutral face on every channel.
    if (QXFaceGenAnimationData* animation = face->GetAnimationData()) {
      animation->Reset(0.0f, true, true, true, true, false);
    }
  }
  CacheHead(head);
  skeleton->UpdateWorldData();
  // 3.
  UpdateHeadVisibility(reference, root);
}

void QRNNPC::UpdateHeadVisibility(QRNObjectREFR* reference, NiAVObject* root) {
  if (reference == nullptr) return;
  if (root == nullptr) root = reference->Get3D();
  // 1.
  NiAVObject* face = FindWellKnownNode(root, FixedStrings::kFaceGenNiNodeSkinned);
  InventoryChanges* changes = InventoryChanges::GetInventoryChanges(reference);
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  if (face == nullptr || changes == nullptr || race == nullptr) return;
  // 2. A covered head slot hides the face; else every partition shows again.
  const uint32_t worn = changes->GetWornMask();
  if (IsWornSlotCovered(worn, race->GetRaceData().m_headBipedObject)) {
    SetNodeHidden(face, true);
    return;
  }
  SetNodeHidden(face, false);
  QXDismemberSkinInstance::EnableAllPartitionsInTree(root, "DismemberedLimb");
  // 3. The hair's partitions of a covered hair slot.
  const VLTHeadPart* hair = FindHeadPartByType(VLTHeadPart::kHair);
  if (hair == nullptr) hair = dynamic_cast<const VLTHeadPart*>(race->FindBaseHeadPart(IsFemale() ? 1 : 0, VLTHeadPart::kHair));
  const int32_t hairSlot = race->GetRaceData().m_hairBipedObject;
  SwitchHairPartitions(face, hair, hairSlot, IsWornSlotCovered(worn, hairSlot), 0);
}

NiAVObject* QRNNPC::GetHead3D(const QRNObjectREFR* reference) {
  return reference != nullptr ? FindWellKnownNode(reference->Get3D(), FixedStrings::kFaceGenNiNodeSkinned) : nullptr;
}

void QRNNPC::CheckEmbeddedWeapons(NiAVObject* root) {
  if (root == nullptr || AreEmbeddedWeaponsChecked()) return;
  SetEmbeddedWeaponsChecked(true);
  const QRNContainer& inventory = *this;
  for (uint32_t i = 0; i < inventory.GetCount(); ++i) {
    const ContainerObject* object = inventory.GetEntry(i);
    const auto* weapon = object != nullptr ? dynamic_cast<const QRNObjectWEAP*>(object->m_item) : nullptr;
    if (weapon == nullptr || (weapon->GetWeaponData().m_flags & QRNObjectWEAP::kFlagEmbedded) == 0) continue;
    const char* node = weapon->GetEmbeddedNode().c_str();
    if (root->GetObjectByName(NiFixedString(node != nullptr ? node : "")) == nullptr) {
      ReportWarning(WarningCategory::Models, "Missing embedded weapon node '%s' for weapon '%s' on creature '%s' ",
                    node != nullptr ? node : "", weapon->GetFormEditorID(), GetFormEditorID());
    }
  }
}

void QRNNPC::GetRaceModelPath(QXString& out) const {
  const auto* race = dynamic_cast<const QRNRace*>(GetRace());
  out = race != nullptr ? race->GetSkeletonModelPath(IsFemale() ? 1 : 0) : "";
}

void QRNNPC::GetModelPathForReference(const QRNObjectREFR* reference, char* out) const {
  if (out == nullptr) return;
  QXString path;
  GetRaceModelPath(path);
  if (path.c_str() == nullptr || path.c_str()[0] == '\0') {
    QRNActorBase::GetModelPathForReference(reference, out);
    return;
  }
  std::snprintf(out, kPathSize, "%s", path.c_str());
}
