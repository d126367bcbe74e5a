#include "QRNShared/misc/FixedStrings.h"

#include "Platform/Gamebryo/NiFixedString.h"
#include "QXMain/SceneGraphUtilities.h"

FixedStrings::FixedStrings() {
  m_entries[kNPCRoot] = "NPC Root [Root]";
  m_entries[kNPCHead] = "NPC Head [Head]";
  m_entries[kOpen] = "Open";
  m_entries[kClose] = "Close";
  m_entries[kWeapon] = "武器";
  m_entries[kWeaponSword] = "WeaponSword";
  m_entries[kWeaponDagger] = "WeaponDagger";
  m_entries[kWeaponAxe] = "WeaponAxe";
  m_entries[kWeaponMace] = "WeaponMace";
  m_entries[kWeaponBack] = "WeaponBack";
  m_entries[kWeaponBow] = "WeaponBow";
  m_entries[kArrowQuiver] = "ArrowQuiver";
  m_entries[kAttachLight] = "AttachLight";
  m_entries[kFaceGenNiNodeSkinned] = "QXFaceGenNiNodeSkinned";
  m_entries[kNPCRootAgain] = "NPC Root [Root]";
  m_entries[kHitFrame] = "HitFrame";
  m_entries[kLeftHandType] = "iLeftHandType";
  m_entries[kRightHandType] = "iRightHandType";
  m_entries[kPreHitFrame] = "preHitFrame";
  m_entries[kWeaponSwing] = "weaponSwing";
  m_entries[kWeaponLeftSwing] = "weaponLeftSwing";
  m_entries[kAttackWinStart] = "AttackWinStart";
  m_entries[kAttackWinEnd] = "AttackWinEnd";
  m_entries[kArrowRelease] = "arrowRelease";
  m_entries[kMLhSpellFireEvent] = "MLh_SpellFire_Event";
  m_entries[kMRhSpellFireEvent] = "MRh_SpellFire_Event";
  m_entries[kVoiceSpellFireEvent] = "Voice_SpellFire_Event";
  m_entries[kPathTweenerStart] = "PathTweenerStart";
  m_entries[kPathTweenerEnd] = "PathTweenerEnd";
  m_entries[kPickUp] = "PickUp";
}

const FixedStrings& FixedStrings::GetSingleton() {
  static const FixedStrings s_table;
  return s_table;
}

const QXFixedString& FixedStrings::Get(uint32_t index) const { return index < kEntryCount ? m_entries[index] : m_empty; }

NiAVObject* FixedStrings::FindNode(NiAVObject* root, uint32_t index) const {
  const QXFixedString& name = Get(index);
  if (root == nullptr || name.c_str() == nullptr || name.c_str()[0] == '\0') return nullptr;
  return FindObjectByName(root, NiFixedString(name.c_str()), true);
}
