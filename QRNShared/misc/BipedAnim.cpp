// BipedAnim: the record, the actor and root, and the assignment of skin,
// weapons, ammunition and lights.

#include "QRNShared/misc/BipedAnim.h"

#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/misc/FixedStrings.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

// Whether the game loads helmets on its background loader; the editor loads
// every part at once.
SettingT<INISettingCollection> bLoadHelmetsInBackground(true, "bLoadHelmetsInBackground:BackgroundLoad");

namespace {

// How much a weapon follows the body's morph, and the icon of bare hands.
constexpr GameSettingTableEntry kBipedAnimGameSettings[] = {
    FloatGameSetting("fBodyMorphWeaponAdjustMult", 0.5f),
    TextGameSetting("sHandToHandIcon", "Icons\\Weapons\\HandToHand.dds"),
};
// Checked while compiling, so an unsound table stops the build.
static_assert(IsGameSettingTableSound(kBipedAnimGameSettings));

}  // namespace

// The span views the static table without copying it and stays valid for the whole run.
std::span<const GameSettingTableEntry> BipedAnimGameSettings() { return kBipedAnimGameSettings; }

int32_t BipedAnim::GetWeaponObjectIndex(int32_t weaponType) {
  // Indexed by type: 6 reads the seventh entry, 37, which type 5 shares. The range check comes
  // before the read.
  static constexpr int32_t kObjects[] = {32, 33, 34, 35, 36, 37, 37, 38, 39};
  return weaponType >= 0 && weaponType <= 8 ? kObjects[weaponType] : -1;
}

BipedAnim::BipedAnim(QRNObjectREFR* actor, NiAVObject* root3D) {
  // Editor references are owned by their cells and hold no count until
  // their handle is made, so the handle is made here.
  if (actor != nullptr) actor->GetHandle(m_actor);
  // Without a 3D the search is skipped, so no missing root is reported and m_root stays null until
  // InitRoot is called.
  if (root3D != nullptr) InitRoot(root3D);
}

BipedAnim::~BipedAnim() {
  // The 3D is taken away while the records still name it; resetting them first would leave nothing
  // to find it by.
  RemoveAllParts();
  // The counter is unsigned, so it runs from 41 down to 1 and the index is one less; testing an
  // index for >= 0 would never end.
  for (uint32_t i = kObjectCount; i > 0; --i) m_buffered[i - 1].Reset();
  for (uint32_t i = kObjectCount; i > 0; --i) m_objects[i - 1].Reset();
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
}

void BipedAnim::InitRoot(NiAVObject* root3D) {
  NiAVObject* found = nullptr;
  if (root3D != nullptr) {
    const QXFixedString& name = FixedStrings::GetSingleton().Get(FixedStrings::kNPCRoot);
    found = root3D->GetObjectByName(NiFixedString(name.c_str()));
  }
  auto* node = NiDynamicCast<NiNode>(found);
  if (node == nullptr) ReportAssertionFailure(__FILE__, __LINE__, "BipedAnim::InitRoot - did not find a root node.");
  // Assigned even when the search failed, so a failed call clears an earlier root.
  m_root = node;
}

QRNObjectREFR* BipedAnim::GetActor() const {
  // This pointer's count ends on return. The caller gets a plain pointer that does not keep the
  // actor alive, so it should not be stored.
  QXHandleRefPointer<QRNObjectREFR> actor;
  if (m_actor.IsNull() || !QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(m_actor, actor)) {
    return nullptr;
  }
  return actor.Get();
}

const BipedObject& BipedAnim::GetObject(uint32_t index) const {
  // One shared empty record, so a reference can be returned for an index past the end.
  static const BipedObject empty;
  return index < kObjectCount ? m_objects[index] : empty;
}

const BipedObject& BipedAnim::GetBufferedObject(uint32_t index) const {
  static const BipedObject empty;
  return index < kObjectCount ? m_buffered[index] : empty;
}

int32_t BipedAnim::OtherHandIndex(const QRNObjectREFR* actor) const {
  const int32_t index = actor != nullptr ? actor->GetOtherHandObjectIndex() : -1;
  // The index comes from the race's data: one outside the objects selects nothing.
  if (index != -1 && (index < 0 || index >= int32_t(kObjectCount))) {
    ReportAssertionFailure(__FILE__, __LINE__, "Precondition: The BIPED_OBJECT should not be out of range.");
    return -1;
  }
  return index;
}

int32_t BipedAnim::WeaponObjectFor(const QRNForm* weapon, bool otherHand, const QRNObjectREFR* actor) const {
  if (otherHand) return OtherHandIndex(actor);
  // The cast is unchecked, so the caller must have made sure that the form is a weapon, as
  // SetWeapon does. For the other hand the weapon's type plays no part.
  return GetWeaponObjectIndex(static_cast<const QRNObjectWEAP*>(weapon)->GetAnimationType());
}

void BipedAnim::ResetForSkin(QRNForm* race, QRNObjectARMO* skinArmor, uint32_t sex) {
  bool bufferEmpty = true;
  // A single item left in the buffer counts as not empty. A second reset before the buffer is used
  // up then keeps the first one's records instead of overwriting them with the newer assignment.
  for (const BipedObject& object : m_buffered) bufferEmpty = bufferEmpty && object.m_item == nullptr;
  QRNObjectREFR* actor = GetActor();
  const bool has3D = actor != nullptr && actor->Get3D() != nullptr;
  for (uint32_t i = 0; i < kObjectCount; ++i) {
    if (bufferEmpty) {
      if (has3D) {
        // Copied before the reset below, so the buffer's counted pointers keep the 3D, graph and
        // model alive.
        m_buffered[i].Copy(m_objects[i]);
      } else {
        m_buffered[i].Reset();
      }
    }
    m_objects[i].Reset();
  }
  // Runs after all objects are cleared, so the addons start from empty slots; with no skin armour
  // they stay empty.
  if (skinArmor != nullptr) skinArmor->AssignAddons(this, race, sex);
}

void BipedAnim::SetWeapon(QRNForm* weapon, bool otherHand) {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || weapon == nullptr || weapon->GetFormType() != kFormTypeWEAP) return;
  // The other hand's index does not come from the type, so a negative type has to be stopped here;
  // for the main hand the table would give -1 anyway.
  if (static_cast<const QRNObjectWEAP*>(weapon)->GetAnimationType() < 0) return;
  const int32_t index = WeaponObjectFor(weapon, otherHand, actor);
  if (index == -1) return;
  BipedObject& object = m_objects[index];
  // Setting the same weapon again keeps the 3D it already has. Another weapon, or one without 3D
  // yet, clears the object first.
  if (object.m_item != weapon || object.m_3D == nullptr) RemoveObject(uint32_t(index), true, nullptr);
  object.m_item = weapon;
  // A cast across to the form's model component, null if it has none.
  object.m_part = dynamic_cast<QRNModel*>(weapon);
}

void BipedAnim::SetAmmo(QRNForm* ammo) {
  if (ammo == nullptr || ammo->GetFormType() != kFormTypeAMMO) return;
  // Unlike SetWeapon, this clears the object even when the same ammunition is set again.
  RemoveObject(kAmmoObject, true, nullptr);
  m_objects[kAmmoObject].m_item = ammo;
  m_objects[kAmmoObject].m_part = dynamic_cast<QRNModel*>(ammo);
}

void BipedAnim::SetLight(QRNForm* light, bool otherHand) {
  QRNObjectREFR* actor = GetActor();
  if (actor == nullptr || light == nullptr || light->GetFormType() != kFormTypeLIGH) return;
  // Object 32 is also that of weapon type 0, so a light and such a weapon replace each other.
  const int32_t index = otherHand ? OtherHandIndex(actor) : int32_t(kFirstWeaponObject);
  if (index == -1) return;
  // Clearing comes before the new fields are written, since it also empties the record's forms.
  RemoveObject(uint32_t(index), true, nullptr);
  m_objects[index].m_item = light;
  m_objects[index].m_part = dynamic_cast<QRNModel*>(light);
}
