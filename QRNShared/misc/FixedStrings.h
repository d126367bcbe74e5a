#pragma once
// FixedStrings: the table of well-known names of nodes, bones, markers,
// animation events and animation-graph variables, 184 interned entries made
// once on first use; the index is a name's identity. Equal texts (entries 0
// and 79) share one interned string. Any thread may read it after
// GetSingleton returned.

#include <cstdint>

#include "QXSystem/QXFixedString.h"

class NiAVObject;

class FixedStrings {
 public:
  static constexpr uint32_t kEntryCount = 184;
  // The entries the editor reads.
  static constexpr uint32_t kNPCRoot = 0;
  static constexpr uint32_t kNPCHead = 2;
  static constexpr uint32_t kOpen = 14;
  static constexpr uint32_t kClose = 15;
  static constexpr uint32_t kWeapon = 18;  // the weapon node of hand-to-hand weapons and staves
  static constexpr uint32_t kWeaponSword = 19;
  static constexpr uint32_t kWeaponDagger = 20;
  static constexpr uint32_t kWeaponAxe = 21;
  static constexpr uint32_t kWeaponMace = 22;
  static constexpr uint32_t kWeaponBack = 24;
  static constexpr uint32_t kWeaponBow = 25;
  static constexpr uint32_t kArrowQuiver = 31;  // the quiver node of an ammunition model
  static constexpr uint32_t kAttachLight = 34;
  static constexpr uint32_t kFaceGenNiNodeSkinned = 46;
  static constexpr uint32_t kNPCRootAgain = 79;
  static constexpr uint32_t kHitFrame = 101;
  static constexpr uint32_t kLeftHandType = 109;
  static constexpr uint32_t kRightHandType = 110;
  static constexpr uint32_t kPreHitFrame = 149;
  static constexpr uint32_t kWeaponSwing = 150;
  static constexpr uint32_t kWeaponLeftSwing = 151;
  static constexpr uint32_t kAttackWinStart = 152;
  static constexpr uint32_t kAttackWinEnd = 153;
  static constexpr uint32_t kMLhSpellFireEvent = 128;
  static constexpr uint32_t kMRhSpellFireEvent = 129;
  static constexpr uint32_t kVoiceSpellFireEvent = 130;
  static constexpr uint32_t kArrowRelease = 131;
  static constexpr uint32_t kPickUp = 181;
  static constexpr uint32_t kPathTweenerStart = 182;
  static constexpr uint32_t kPathTweenerEnd = 183;
  // The animation events the clip data keeps, in the order its name test
  // tries them.
  static constexpr uint32_t kImportantEventCount = 13;
  static constexpr uint32_t kImportantEvents[kImportantEventCount] = {
      kHitFrame,          kArrowRelease,      kPreHitFrame,          kWeaponSwing,      kWeaponLeftSwing,
      kAttackWinStart,    kAttackWinEnd,      kMLhSpellFireEvent,    kMRhSpellFireEvent, kVoiceSpellFireEvent,
      kPathTweenerStart,  kPathTweenerEnd,    kPickUp};

  FixedStrings(const FixedStrings&) = delete;
  FixedStrings& operator=(const FixedStrings&) = delete;

  // The table, made on the first call (destroyed at exit).
  static const FixedStrings& GetSingleton();
  // The entry; the empty (null) string past the end.
  const QXFixedString& Get(uint32_t index) const;
  // The node of root's model named by the entry (bone map, then the whole
  // tree); null for a null root, an empty entry or no match.
  NiAVObject* FindNode(NiAVObject* root, uint32_t index) const;

 private:
  FixedStrings();
  QXFixedString m_entries[kEntryCount];
  QXFixedString m_empty;
};
