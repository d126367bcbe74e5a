#include "QRNShared/misc/BipedAnim.h"

#include <algorithm>

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMA.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"

namespace {

// Skinned geometry of a worn model follows the skeleton: each bone becomes
// the skeleton's node of the same name, where the skeleton has one.
void BindWornSkinsToSkeleton(NiAVObject* object, NiNode* skeleton) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = NiDynamicCast<NiGeometry>(object)) {
    if (NiSkinInstance* skin = geometry->GetSkinInstance()) {
      std::vector<NiAVObject*> bones;
      for (uint32_t i = 0; i < skin->GetBoneCount(); ++i) {
        NiAVObject* bone = skin->GetBone(i);
        NiAVObject* own = bone != nullptr ? skeleton->GetObjectByName(bone->GetName()) : nullptr;
        bones.push_back(own != nullptr ? own : bone);
      }
      skin->SetBones(std::move(bones));
      skin->SetRootParent(skeleton);
    }
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetChildCount(); ++i) BindWornSkinsToSkeleton(node->GetAt(i), skeleton);
  }
}

}  // namespace

int32_t BipedAnim::GetWeaponObjectIndex(int32_t weaponType) {
  static constexpr int32_t kObjects[] = {32, 33, 34, 35, 36, 37, 37, 38, 39};
  return weaponType >= 0 && weaponType <= 8 ? kObjects[weaponType] : -1;
}

void BipedAnim::AttachArmorAddon(QRNForm* armor, QRNObjectARMA* addon, QRNModelTextureSwap* model,
                                 QRNForm* skinTexture) {
  if (addon == nullptr) return;
  Slot* slots = m_dressingSkin ? m_skinSlots : m_slots;
  const uint32_t mask = addon->GetSlotMask();
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    if (((mask >> i) & 1u) != 0) slots[i] = {armor, addon, model, skinTexture};
  }
}

const BipedAnim::Slot& BipedAnim::GetSlot(uint32_t slot) const {
  static const Slot empty;
  return slot < kSlotCount ? m_slots[slot] : empty;
}

const BipedAnim::Slot& BipedAnim::GetSkinSlot(uint32_t slot) const {
  static const Slot empty;
  return slot < kSlotCount ? m_skinSlots[slot] : empty;
}

void BipedAnim::Reset() {
  for (uint32_t i = 0; i < kSlotCount; ++i) m_slots[i] = m_skinSlots[i] = Slot();
  for (HeldItem& weapon : m_weapons) weapon = HeldItem();
  m_light = HeldItem();
  m_ammo = nullptr;
}

void BipedAnim::SetSkin(QRNForm* race, QRNObjectARMO* skin, bool female) {
  for (Slot& slot : m_skinSlots) slot = Slot();
  if (skin == nullptr) return;
  m_dressingSkin = true;
  skin->AddAddonsToBiped(this, race, female ? 1 : 0);
  m_dressingSkin = false;
}

void BipedAnim::AddItem(QRNForm* item, bool leftHand) {
  if (auto* weapon = dynamic_cast<QRNObjectWEAP*>(item)) {
    const auto type = uint32_t(uint8_t(weapon->GetAnimationType()));
    if (type < kWeaponTypeCount) m_weapons[type] = {item, leftHand};
  } else if (dynamic_cast<QRNObjectLIGH*>(item) != nullptr) {
    m_light = {item, leftHand};
  }
}

const BipedAnim::HeldItem& BipedAnim::GetWeapon(uint32_t weaponType) const {
  static const HeldItem none;
  return weaponType < kWeaponTypeCount ? m_weapons[weaponType] : none;
}

void BipedAnim::Update3D() {
  for (const NiAVObjectPtr& node : m_attached) {
    if (NiNode* parent = node->GetParent()) parent->DetachChild(node);
  }
  m_attached.clear();
  if (m_root == nullptr) return;
  // A slot no armour covers shows the skin; an addon covering several slots is put on once.
  std::vector<const QRNModelTextureSwap*> shown;
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    const Slot& slot = m_slots[i].m_addon != nullptr ? m_slots[i] : m_skinSlots[i];
    if (slot.m_model == nullptr || std::find(shown.begin(), shown.end(), slot.m_model) != shown.end()) continue;
    shown.push_back(slot.m_model);
    AttachModel(slot.m_addon, slot.m_model);
  }
  const auto attachHeld = [this](QRNForm* item) {
    if (auto* model = dynamic_cast<QRNModelTextureSwap*>(item)) AttachModel(item, model);
  };
  for (const HeldItem& weapon : m_weapons) attachHeld(weapon.m_item);
  attachHeld(m_light.m_item);
  attachHeld(m_ammo);
  m_root->UpdateWorldData();
}

void BipedAnim::AttachModel(const QRNForm* form, QRNModelTextureSwap* model) {
  const char* path = model != nullptr ? model->GetModelPath() : nullptr;
  if (path == nullptr || path[0] == '\0') return;
  NiPointer<NiNode> shared;
  if (!QRNModelDB::RequestModel(form, path, shared) || shared == nullptr) return;
  NiPointer<NiObject> copy(shared->CloneWithDefaultProcess());
  NiAVObjectPtr node(copy != nullptr ? copy->IsAVObject() : nullptr);
  if (node == nullptr) return;
  model->ApplyTextureSwaps(node);
  BindWornSkinsToSkeleton(node, m_root);
  m_root->AttachChild(node);
  m_attached.push_back(node);
}
