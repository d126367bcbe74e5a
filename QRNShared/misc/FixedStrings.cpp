/*
 * Builds one table of interned names and finds scene nodes by their index in it. The source texts
 * are listed in index order, and the constructor interns them one by one into the entries.
 * GetSingleton makes the table on first use, and Get and FindNode then only read it. Get answers
 * an index past the end with an empty string, and FindNode relies on this instead of checking the
 * range itself.
 */
#include "QRNShared/misc/FixedStrings.h"

#include <iterator>

#include "Platform/Gamebryo/NiFixedString.h"
#include "QXMain/SceneGraphUtilities.h"

namespace {
// The texts in index order: 0-81 model node, extra-data and marker names,
// 82-183 animation-graph variable and event names. Each comment gives the
// index of the line's first entry.
constexpr const char* kTexts[] = {
    /*   0 */ "NPC Root [Root]", "NPC", "NPC Head [Head]", "NPC Pelvis [Pelv]", "NPC Spine [Spn0]",
    /*   5 */ "NPC Spine1 [Spn1]", "NPC Spine2 [Spn2]", "SpecialIdle_Cast", "SpecialIdle_AreaEffect",
    /*   9 */ "AttachSound", "声音标记", "Skinned Decal Node", "Decal Node", "ModelSwapNode", "Open",
    /*  15 */ "Close", "DVPG", "Prn", "武器", "WeaponSword", "WeaponDagger", "WeaponAxe", "WeaponMace",
    /*  23 */ "Shield", "WeaponBack", "WeaponBow", "Quiver", "EditorMarker", "EditorMarker:0",
    /*  29 */ "EditorMarker:1", "EditorMarker:2", "ArrowQuiver", "MarkerSource", "MarkerTarget",
    /*  34 */ "AttachLight", "skin", "FaceGenEars", "Unequip", "LaserSight", "AimSight", "Decal",
    /*  41 */ "Permanent Decal", "grabLeft", "grabRight", "Arrow:0", "ArrowBone",
    /*  46 */ "QXFaceGenNiNodeSkinned", "EntryPoint", "NPC L UpperArm [LUar]", "NPC L Forearm [LLar]",
    /*  50 */ "NPC R UpperArm [RUar]", "NPC LookNode [Look]", "NPC Tail1", "NPC TailHub", "NPC Pelvis",
    /*  55 */ "Talking", "Camera1st [Cam1]", "Camera3rd [Cam3]", "HeadMeshForExport_FaceGenAndMorphs:0",
    /*  59 */ "PinnedLimb", "Backpack", "ProjectileNode", "BlastRadiusNode", "TorchFire", "##LightOn",
    /*  65 */ "NPC COM [COM ]", "SkinAttachment", "NPC Neck [Neck]", "##NifRound", "Scb", "UpperBody",
    /*  71 */ "##LightOff", "NPC Head MagicNode [Hmag]", "NPC L MagicNode [LMag]",
    /*  74 */ "NPC R MagicNode [RMag]", "MagicLeft", "MagicRight", "MagicOther", "Camera Control",
    /*  79 */ "NPC Root [Root]", "SaddleBone", "PerchFireNode",
    /*  82 */ "GraphDeleting", "IsBlocking", "IsShouting", "IsPlayer", "IsNPC", "iIsPlayer", "fScale",
    /*  89 */ "FemaleOffset", "IsFirstPerson", "i1stPerson", "fIsFirstPerson", "bHumanoidFootIKEnable",
    /*  94 */ "iSyncIdleLocomotion", "iSyncTurnState", "IsAttackReady", "bVoiceReady", "bMLh_Ready",
    /*  99 */ "bMRh_Ready", "bEquipOk", "HitFrame", "IsSprinting", "iSyncSprintState", "weapAdj",
    /* 105 */ "weaponSpeedMult", "leftWeaponSpeedMult", "BowZoom", "bBowZoomed", "iLeftHandType",
    /* 110 */ "iRightHandType", "iLeftHandEquipped", "iRightHandEquipped", "bLeftHand", "bRightHand",
    /* 115 */ "fIdleTimer", "Injured", "Land", "bCrashLand", "LandTypeIndex", "ActorResponse",
    /* 121 */ "PlayerCharacterResponse", "TailPitchCurrent", "TailPitchMax", "TailYawCurrent",
    /* 125 */ "TailYawMax", "LookAtHeadingMaxAngle", "English", "MLh_SpellFire_Event",
    /* 129 */ "MRh_SpellFire_Event", "Voice_SpellFire_Event", "arrowRelease", "EndAnim", "StopEffect",
    /* 134 */ "TweenEntryDirection", "TweenPosition", "TweenRotation", "HasTweenSpeed", "TweenSpeed",
    /* 139 */ "bTweenUpdate", "TargetLocation", "MovementDirection", "fCastStrength", "staggerMagnitude",
    /* 144 */ "staggerDirection", "IsBusy", "Imod", "Rimod", "DistToGoal", "preHitFrame", "weaponSwing",
    /* 151 */ "weaponLeftSwing", "AttackWinStart", "AttackWinEnd", "VelocityZ", "速度", "TurnDelta",
    /* 157 */ "Direction", "SpeedSampled", "HorseSpeedSampled", "LookAtOutOfRange", "AimHeadingMax",
    /* 162 */ "AimPitchMax", "AimHeadingCurrent", "AimPitchCurrent", "iSyncForwardState",
    /* 166 */ "iSyncStrafeState", "bAnimationDriven", "bAllowRotation", "bIsSynced", "bSpeedSynced",
    /* 171 */ "bDisableInterp", "iGetUpType", "ObjectActivated", "fFlameProjectileLength",
    /* 175 */ "PairedKillTarget", "bAimActive", "TurnDynamic", "bForceIdleStop", "ConstraintOffset",
    /* 180 */ "Left", "PickUp", "PathTweenerStart", "PathTweenerEnd",
};
// Stops the build when a text is added or dropped without changing kEntryCount. It checks the
// number only: two swapped lines still compile, yet constants such as kHitFrame (101, "HitFrame")
// would then select other texts. A text inserted in the middle shifts every later index, so the
// constants behind it must move as well.
static_assert(std::size(kTexts) == FixedStrings::kEntryCount);
}  // namespace

// The position in the list becomes the index: text 183, "PathTweenerEnd", goes to the last entry.
// m_empty is left as default-constructed, for Get to hand out.
FixedStrings::FixedStrings() {
  // Equal texts (0 and 79) intern to one string.
  for (uint32_t i = 0; i < kEntryCount; ++i) m_entries[i] = kTexts[i];
}

const FixedStrings& FixedStrings::GetSingleton() {
  // C++ runs this initializer once, even when several threads make the first call together; the
  // others wait until the table is complete.
  static const FixedStrings s_table;
  return s_table;
}

// The result is a reference into the table in both cases, so it stays valid as long as the table
// does. Index 183 is the last real entry; 184 and above give m_empty.
const QXFixedString& FixedStrings::Get(uint32_t index) const { return index < kEntryCount ? m_entries[index] : m_empty; }

NiAVObject* FixedStrings::FindNode(NiAVObject* root, uint32_t index) const {
  const QXFixedString& name = Get(index);
  // The name test also covers an index past the end, because Get returned the empty string for it.
  // Without it the search would run for a name that is null or empty.
  if (root == nullptr || name.c_str() == nullptr || name.c_str()[0] == '\0') return nullptr;
  // The search takes the scene graph's own string type, so the text is interned again as an
  // NiFixedString. Index 19, for example, looks for "WeaponSword" under root.
  return FindObjectByName(root, NiFixedString(name.c_str()), true);
}
