// The reflection records of the studio's behaviour node classes: their
// tables, enumerations and defaults, the start-up check of the defaults
// blocks, and how the loader and writer use them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkxMemberReader.h"
#include "QXAnimation/QXBehaviorNodeClasses.h"
#include "QXAnimation/QXBehaviorNodeRegistration.h"
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"
#include "QXAnimation/QXDirectAtModifier.h"
#include "QXAnimation/QXEventEveryNEventsModifier.h"
#include "QXAnimation/QXIStateManagerModifier.h"
#include "QXAnimation/QXLimbIKModifier.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "tests/QXAnimation/BehaviorCharacterTestSupport.h"
#include "tools/Hkx/HkxBehaviorClasses.h"
#include "tools/Hkx/HkxWriter.h"

namespace {

using T = hkClassMember::Type;
using enum hkClassMember::Type;

// One expected member, given in the order of the checks below. The subtype is the element type of
// an array, the storage type of an enumeration (TYPE_INT8 for eBlendCurve, so its value is one
// byte) and TYPE_VOID where the type needs no second one.
struct MemberRow {
  const char* name;
  T type;
  T subtype;
  uint16_t offset;
  uint16_t flags;
  const char* value;  // "0": a zero default, "-": none, else the value's text
};
// One expected class record. It lists only the members the class declares itself, yet their
// offsets count from the start of the whole object, which is why the first member of a derived
// class does not start at 0. The size may exceed the end of the last member:
// QXBoneSwitchGeneratorBoneData ends its last pointer at 40 and is 48 bytes long.
struct ClassRow {
  const char* name;
  const char* parent;  // "" for none
  int32_t size;
  int32_t version;
  int32_t interfaces;
  std::vector<MemberRow> members;
};

// Every record, in start-up order.
const std::vector<ClassRow>& Rows() {
  // Built once, on the first call, and shared by reference. The position of a row matters, because
  // the test compares row c with record c; a new class has to be entered here at the place where
  // it is registered. Pointers count as 4 bytes and arrays as 12, as in
  // QXOffsetAnimationGenerator, where BoneOffsetA at 80 is followed by BoneIndexA at 92.
  static const std::vector<ClassRow> rows = {
      {"QXBoneSwitchGenerator",
       "hkbGenerator",
       64,
       1,
       0,
       {
           {"pDefaultGenerator", TYPE_POINTER, TYPE_STRUCT, 48, 256, "-"},
           {"ChildrenA", TYPE_ARRAY, TYPE_POINTER, 52, 0, "-"},
       }},
      {"QXBoneSwitchGeneratorBoneData",
       "hkbBindable",
       48,
       1,
       0,
       {
           {"pGenerator", TYPE_POINTER, TYPE_STRUCT, 32, 256, "-"},
           {"spBoneWeight", TYPE_POINTER, TYPE_STRUCT, 36, 0, "-"},
       }},
      {"QXCyclicBlendTransitionGenerator",
       "hkbGenerator",
       112,
       1,
       0,
       {
           {"pBlenderGenerator", TYPE_POINTER, TYPE_STRUCT, 48, 256, "0"},
           {"EventToFreezeBlendValue", TYPE_STRUCT, TYPE_VOID, 52, 0, "-"},
           {"EventToCrossBlend", TYPE_STRUCT, TYPE_VOID, 60, 0, "-"},
           {"fBlendParameter", TYPE_REAL, TYPE_VOID, 68, 0, "0"},
           {"fTransitionDuration", TYPE_REAL, TYPE_VOID, 72, 0, "0.4"},
           {"eBlendCurve", TYPE_ENUM, TYPE_INT8, 76, 0, "0"},
           {"pTransitionBlenderGenerator", TYPE_POINTER, TYPE_VOID, 80, 1280, "-"},
           {"pTransitionEffect", TYPE_POINTER, TYPE_VOID, 96, 1280, "-"},
           {"currentMode", TYPE_ENUM, TYPE_INT8, 100, 1024, "-"},
       }},
      {"QXOffsetAnimationGenerator",
       "hkbGenerator",
       128,
       1,
       0,
       {
           {"pDefaultGenerator", TYPE_POINTER, TYPE_STRUCT, 48, 256, "0"},
           {"pOffsetClipGenerator", TYPE_POINTER, TYPE_STRUCT, 64, 256, "0"},
           {"fOffsetVariable", TYPE_REAL, TYPE_VOID, 68, 0, "0"},
           {"fOffsetRangeStart", TYPE_REAL, TYPE_VOID, 72, 0, "0"},
           {"fOffsetRangeEnd", TYPE_REAL, TYPE_VOID, 76, 0, "1.0"},
           {"BoneOffsetA", TYPE_ARRAY, TYPE_VOID, 80, 1024, "-"},
           {"BoneIndexA", TYPE_ARRAY, TYPE_VOID, 92, 1024, "-"},
           {"fCurrentPercentage", TYPE_REAL, TYPE_VOID, 104, 1024, "-"},
           {"iCurrentFrame", TYPE_UINT32, TYPE_VOID, 108, 1024, "-"},
           {"bZeroOffset", TYPE_BOOL, TYPE_VOID, 112, 1024, "-"},
           {"bOffsetValid", TYPE_BOOL, TYPE_VOID, 113, 1024, "-"},
       }},
      {"QXiStateTaggingGenerator",
       "hkbGenerator",
       64,
       1,
       0,
       {
           {"pDefaultGenerator", TYPE_POINTER, TYPE_STRUCT, 48, 256, "0"},
           {"iStateToSetAs", TYPE_INT32, TYPE_VOID, 52, 0, "0"},
           {"iPriority", TYPE_INT32, TYPE_VOID, 56, 0, "0"},
       }},
      {"VLTGamebryoSequenceGenerator",
       "hkbGenerator",
       72,
       2,
       0,
       {
           {"pSequence", TYPE_CSTRING, TYPE_VOID, 40, 0, "0"},
           {"eBlendModeFunction", TYPE_ENUM, TYPE_INT8, 44, 0, "-"},
           {"fPercent", TYPE_REAL, TYPE_VOID, 48, 0, "-"},
           {"events", TYPE_ARRAY, TYPE_VOID, 52, 1024, "-"},
           {"fTime", TYPE_REAL, TYPE_VOID, 64, 1024, "-"},
           {"bDelayedActivate", TYPE_BOOL, TYPE_VOID, 68, 1024, "-"},
           {"bLooping", TYPE_BOOL, TYPE_VOID, 69, 1024, "-"},
       }},
      {"QXSynchronizedClipGenerator",
       "hkbGenerator",
       256,
       1,
       0,
       {
           {"pClipGenerator", TYPE_POINTER, TYPE_STRUCT, 48, 256, "0"},
           {"SyncAnimPrefix", TYPE_CSTRING, TYPE_VOID, 52, 0, "-"},
           {"bSyncClipIgnoreMarkPlacement", TYPE_BOOL, TYPE_VOID, 56, 0, "0"},
           {"fGetToMarkTime", TYPE_REAL, TYPE_VOID, 60, 0, "0"},
           {"fMarkErrorThreshold", TYPE_REAL, TYPE_VOID, 64, 0, "0.1"},
           {"bLeadCharacter", TYPE_BOOL, TYPE_VOID, 68, 0, "0"},
           {"bReorientSupportChar", TYPE_BOOL, TYPE_VOID, 69, 0, "true"},
           {"bApplyMotionFromRoot", TYPE_BOOL, TYPE_VOID, 70, 0, "0"},
           {"pSyncScene", TYPE_POINTER, TYPE_VOID, 72, 1024, "-"},
           {"StartMarkWS", TYPE_QSTRANSFORM, TYPE_VOID, 80, 1024, "-"},
           {"EndMarkWS", TYPE_QSTRANSFORM, TYPE_VOID, 128, 1024, "-"},
           {"StartMarkMS", TYPE_QSTRANSFORM, TYPE_VOID, 176, 1024, "-"},
           {"fCurrentLerp", TYPE_REAL, TYPE_VOID, 224, 1024, "-"},
           {"pLocalSyncBinding", TYPE_POINTER, TYPE_VOID, 228, 1024, "-"},
           {"pEventMap", TYPE_POINTER, TYPE_VOID, 232, 1024, "-"},
           {"sAnimationBindingIndex", TYPE_INT16, TYPE_VOID, 236, 0, "-1"},
           {"bAtMark", TYPE_BOOL, TYPE_VOID, 238, 1024, "-"},
           {"bAllCharactersInScene", TYPE_BOOL, TYPE_VOID, 239, 1024, "-"},
           {"bAllCharactersAtMarks", TYPE_BOOL, TYPE_VOID, 240, 1024, "-"},
       }},
      {"QXComputeAddBoneAnimModifier",
       "hkbModifier",
       112,
       1,
       0,
       {
           {"boneIndex", TYPE_INT16, TYPE_VOID, 44, 0, "-1"},
           {"translationLSOut", TYPE_VECTOR4, TYPE_VOID, 48, 0, "0.0 0.0 0.0 0.0"},
           {"rotationLSOut", TYPE_QUATERNION, TYPE_VOID, 64, 0, "0.0 0.0 0.0 1.0"},
           {"scaleLSOut", TYPE_VECTOR4, TYPE_VOID, 80, 0, "1.0 1.0 1.0 0.0"},
           {"pSkeletonMemory", TYPE_POINTER, TYPE_VOID, 96, 1024, "-"},
       }},
      {"QXDecomposeVectorModifier",
       "hkbModifier",
       80,
       0,
       0,
       {
           {"vector", TYPE_VECTOR4, TYPE_VOID, 48, 0, "0.0 0.0 0.0 0.0"},
           {"x", TYPE_REAL, TYPE_VOID, 64, 0, "0"},
           {"y", TYPE_REAL, TYPE_VOID, 68, 0, "0"},
           {"z", TYPE_REAL, TYPE_VOID, 72, 0, "0"},
           {"w", TYPE_REAL, TYPE_VOID, 76, 0, "0"},
       }},
      {"QXDirectAtModifier",
       "hkbModifier",
       176,
       0,
       0,
       {
           {"directAtTarget", TYPE_BOOL, TYPE_VOID, 44, 0, "true"},
           {"sourceBoneIndex", TYPE_INT16, TYPE_VOID, 46, 0, "-1"},
           {"startBoneIndex", TYPE_INT16, TYPE_VOID, 48, 0, "-1"},
           {"endBoneIndex", TYPE_INT16, TYPE_VOID, 50, 0, "-1"},
           {"limitHeadingDegrees", TYPE_REAL, TYPE_VOID, 52, 0, "90.0"},
           {"limitPitchDegrees", TYPE_REAL, TYPE_VOID, 56, 0, "90.0"},
           {"offsetHeadingDegrees", TYPE_REAL, TYPE_VOID, 60, 0, "0"},
           {"offsetPitchDegrees", TYPE_REAL, TYPE_VOID, 64, 0, "0"},
           {"onGain", TYPE_REAL, TYPE_VOID, 68, 0, "0.05"},
           {"offGain", TYPE_REAL, TYPE_VOID, 72, 0, "0.05"},
           {"targetLocation", TYPE_VECTOR4, TYPE_VOID, 80, 0, "0.0 0.0 0.0 0.0"},
           {"userInfo", TYPE_UINT32, TYPE_VOID, 96, 0, "0"},
           {"directAtCamera", TYPE_BOOL, TYPE_VOID, 100, 0, "0"},
           {"directAtCameraX", TYPE_REAL, TYPE_VOID, 104, 0, "0"},
           {"directAtCameraY", TYPE_REAL, TYPE_VOID, 108, 0, "0"},
           {"directAtCameraZ", TYPE_REAL, TYPE_VOID, 112, 0, "0"},
           {"active", TYPE_BOOL, TYPE_VOID, 116, 0, "0"},
           {"currentHeadingOffset", TYPE_REAL, TYPE_VOID, 120, 0, "0"},
           {"currentPitchOffset", TYPE_REAL, TYPE_VOID, 124, 0, "0"},
           {"timeStep", TYPE_REAL, TYPE_VOID, 128, 1024, "-"},
           {"pSkeletonMemory", TYPE_POINTER, TYPE_VOID, 132, 1024, "-"},
           {"hasTarget", TYPE_BOOL, TYPE_VOID, 136, 1024, "-"},
           {"directAtTargetLocation", TYPE_VECTOR4, TYPE_VOID, 144, 1024, "-"},
           {"boneChainIndices", TYPE_ARRAY, TYPE_VOID, 160, 1024, "-"},
       }},
      {"QXDistTriggerModifier",
       "hkbModifier",
       80,
       1,
       0,
       {
           {"targetPosition", TYPE_VECTOR4, TYPE_VOID, 48, 0, "0.0 0.0 0.0 0.0"},
           {"distance", TYPE_REAL, TYPE_VOID, 64, 0, "0"},
           {"distanceTrigger", TYPE_REAL, TYPE_VOID, 68, 0, "0"},
           {"triggerEvent", TYPE_STRUCT, TYPE_VOID, 72, 0, "-"},
       }},
      {"QXEventEveryNEventsModifier",
       "hkbModifier",
       72,
       1,
       0,
       {
           {"eventToCheckFor", TYPE_STRUCT, TYPE_VOID, 44, 0, "-"},
           {"eventToSend", TYPE_STRUCT, TYPE_VOID, 52, 0, "-"},
           {"numberOfEventsBeforeSend", TYPE_INT8, TYPE_VOID, 60, 0, "1"},
           {"minimumNumberOfEventsBeforeSend", TYPE_INT8, TYPE_VOID, 61, 0, "1"},
           {"randomizeNumberOfEvents", TYPE_BOOL, TYPE_VOID, 62, 0, "0"},
           {"numberOfEventsSeen", TYPE_INT32, TYPE_VOID, 64, 1024, "-"},
           {"calculatedNumberOfEventsBeforeSend", TYPE_INT8, TYPE_VOID, 68, 1024, "-"},
       }},
      {"QXEventOnDeactivateModifier",
       "hkbModifier",
       52,
       1,
       0,
       {
           {"event", TYPE_STRUCT, TYPE_VOID, 44, 0, "-"},
       }},
      {"QXEventOnFalseToTrueModifier",
       "hkbModifier",
       84,
       1,
       0,
       {
           {"bEnableEvent1", TYPE_BOOL, TYPE_VOID, 44, 0, "0"},
           {"bVariableToTest1", TYPE_BOOL, TYPE_VOID, 45, 0, "0"},
           {"EventToSend1", TYPE_STRUCT, TYPE_VOID, 48, 0, "-"},
           {"bEnableEvent2", TYPE_BOOL, TYPE_VOID, 56, 0, "0"},
           {"bVariableToTest2", TYPE_BOOL, TYPE_VOID, 57, 0, "0"},
           {"EventToSend2", TYPE_STRUCT, TYPE_VOID, 60, 0, "-"},
           {"bEnableEvent3", TYPE_BOOL, TYPE_VOID, 68, 0, "0"},
           {"bVariableToTest3", TYPE_BOOL, TYPE_VOID, 69, 0, "0"},
           {"EventToSend3", TYPE_STRUCT, TYPE_VOID, 72, 0, "-"},
           {"bSlot1ActivatedLastFrame", TYPE_BOOL, TYPE_VOID, 80, 1024, "-"},
           {"bSlot2ActivatedLastFrame", TYPE_BOOL, TYPE_VOID, 81, 1024, "-"},
           {"bSlot3ActivatedLastFrame", TYPE_BOOL, TYPE_VOID, 82, 1024, "-"},
       }},
      {"QXGetTimeStepModifier",
       "hkbModifier",
       48,
       0,
       0,
       {
           {"timeStep", TYPE_REAL, TYPE_VOID, 44, 0, "0"},
       }},
      {"QXInterpValueModifier",
       "hkbModifier",
       64,
       0,
       0,
       {
           {"source", TYPE_REAL, TYPE_VOID, 44, 0, "0"},
           {"target", TYPE_REAL, TYPE_VOID, 48, 0, "0"},
           {"result", TYPE_REAL, TYPE_VOID, 52, 0, "0"},
           {"gain", TYPE_REAL, TYPE_VOID, 56, 0, "0"},
           {"timeStep", TYPE_REAL, TYPE_VOID, 60, 1024, "-"},
       }},
      {"QXIsActiveModifier",
       "hkbModifier",
       56,
       1,
       0,
       {
           {"bIsActive0", TYPE_BOOL, TYPE_VOID, 44, 0, "0"},
           {"bInvertActive0", TYPE_BOOL, TYPE_VOID, 45, 0, "0"},
           {"bIsActive1", TYPE_BOOL, TYPE_VOID, 46, 0, "0"},
           {"bInvertActive1", TYPE_BOOL, TYPE_VOID, 47, 0, "0"},
           {"bIsActive2", TYPE_BOOL, TYPE_VOID, 48, 0, "0"},
           {"bInvertActive2", TYPE_BOOL, TYPE_VOID, 49, 0, "0"},
           {"bIsActive3", TYPE_BOOL, TYPE_VOID, 50, 0, "0"},
           {"bInvertActive3", TYPE_BOOL, TYPE_VOID, 51, 0, "0"},
           {"bIsActive4", TYPE_BOOL, TYPE_VOID, 52, 0, "0"},
           {"bInvertActive4", TYPE_BOOL, TYPE_VOID, 53, 0, "0"},
       }},
      {"QXLimbIKModifier",
       "hkbModifier",
       76,
       0,
       0,
       {
           {"limitAngleDegrees", TYPE_REAL, TYPE_VOID, 44, 0, "90.0"},
           {"currentAngle", TYPE_REAL, TYPE_VOID, 48, 1024, "-"},
           {"startBoneIndex", TYPE_INT16, TYPE_VOID, 52, 0, "-1"},
           {"endBoneIndex", TYPE_INT16, TYPE_VOID, 54, 0, "-1"},
           {"gain", TYPE_REAL, TYPE_VOID, 56, 0, "0.5"},
           {"boneRadius", TYPE_REAL, TYPE_VOID, 60, 0, "0.8"},
           {"castOffset", TYPE_REAL, TYPE_VOID, 64, 0, "3.0"},
           {"timeStep", TYPE_REAL, TYPE_VOID, 68, 1024, "-"},
           {"pSkeletonMemory", TYPE_POINTER, TYPE_VOID, 72, 1024, "-"},
       }},
      {"QXLookAtModifier",
       "hkbModifier",
       160,
       4,
       0,
       {
           {"lookAtTarget", TYPE_BOOL, TYPE_VOID, 44, 0, "true"},
           {"bones", TYPE_ARRAY, TYPE_STRUCT, 48, 0, "-"},
           {"eyeBones", TYPE_ARRAY, TYPE_STRUCT, 60, 0, "-"},
           {"limitAngleDegrees", TYPE_REAL, TYPE_VOID, 72, 0, "90.0"},
           {"limitAngleThresholdDegrees", TYPE_REAL, TYPE_VOID, 76, 0, "0"},
           {"continueLookOutsideOfLimit", TYPE_BOOL, TYPE_VOID, 80, 0, "0"},
           {"onGain", TYPE_REAL, TYPE_VOID, 84, 0, "0.05"},
           {"offGain", TYPE_REAL, TYPE_VOID, 88, 0, "0.05"},
           {"useBoneGains", TYPE_BOOL, TYPE_VOID, 92, 0, "true"},
           {"targetLocation", TYPE_VECTOR4, TYPE_VOID, 96, 0, "0.0 0.0 0.0 0.0"},
           {"targetOutsideLimits", TYPE_BOOL, TYPE_VOID, 112, 0, "0"},
           {"targetOutOfLimitEvent", TYPE_STRUCT, TYPE_VOID, 116, 0, "-"},
           {"lookAtCamera", TYPE_BOOL, TYPE_VOID, 124, 0, "0"},
           {"lookAtCameraX", TYPE_REAL, TYPE_VOID, 128, 0, "0"},
           {"lookAtCameraY", TYPE_REAL, TYPE_VOID, 132, 0, "0"},
           {"lookAtCameraZ", TYPE_REAL, TYPE_VOID, 136, 0, "0"},
           {"timeStep", TYPE_REAL, TYPE_VOID, 140, 1024, "-"},
           {"ballBonesValid", TYPE_BOOL, TYPE_VOID, 144, 1024, "-"},
           {"pSkeletonMemory", TYPE_POINTER, TYPE_VOID, 148, 1024, "-"},
       }},
      {"QXLookAtModifierBoneData",
       "",
       64,
       0,
       0,
       {
           {"index", TYPE_INT16, TYPE_VOID, 0, 0, "-1"},
           {"fwdAxisLS", TYPE_VECTOR4, TYPE_VOID, 16, 0, "0.0 1.0 0.0 0.0"},
           {"limitAngleDegrees", TYPE_REAL, TYPE_VOID, 32, 0, "180.0"},
           {"onGain", TYPE_REAL, TYPE_VOID, 36, 0, "0.05"},
           {"offGain", TYPE_REAL, TYPE_VOID, 40, 0, "0.05"},
           {"enabled", TYPE_BOOL, TYPE_VOID, 44, 0, "true"},
           {"currentFwdAxisLS", TYPE_VECTOR4, TYPE_VOID, 48, 1024, "-"},
       }},
      {"QXModifyOnceModifier",
       "hkbModifier",
       80,
       1,
       0,
       {
           {"pOnActivateModifier", TYPE_POINTER, TYPE_STRUCT, 48, 256, "0"},
           {"pOnDeactivateModifier", TYPE_POINTER, TYPE_STRUCT, 64, 256, "0"},
       }},
      {"QXPassByTargetTriggerModifier",
       "hkbModifier",
       112,
       1,
       0,
       {
           {"targetPosition", TYPE_VECTOR4, TYPE_VOID, 48, 0, "0.0 0.0 0.0 0.0"},
           {"radius", TYPE_REAL, TYPE_VOID, 64, 0, "0"},
           {"movementDirection", TYPE_VECTOR4, TYPE_VOID, 80, 0, "0.0 0.0 0.0 0.0"},
           {"triggerEvent", TYPE_STRUCT, TYPE_VOID, 96, 0, "-"},
           {"targetPassed", TYPE_BOOL, TYPE_VOID, 104, 1024, "-"},
       }},
      {"QXRagdollContactListenerModifier",
       "hkbModifier",
       76,
       0,
       1,
       {
           {"contactEvent", TYPE_STRUCT, TYPE_VOID, 48, 0, "-"},
           {"bones", TYPE_POINTER, TYPE_STRUCT, 56, 0, "-"},
           {"throwEvent", TYPE_BOOL, TYPE_VOID, 60, 1024, "-"},
           {"ragdollRigidBodies", TYPE_ARRAY, TYPE_POINTER, 64, 1024, "-"},
       }},
      {"QXSpeedSamplerModifier",
       "hkbModifier",
       60,
       1,
       0,
       {
           {"state", TYPE_INT32, TYPE_VOID, 44, 0, "-1"},
           {"direction", TYPE_REAL, TYPE_VOID, 48, 0, "0"},
           {"goalSpeed", TYPE_REAL, TYPE_VOID, 52, 0, "0"},
           {"speedOut", TYPE_REAL, TYPE_VOID, 56, 0, "0"},
       }},
      {"QXTimerModifier",
       "hkbModifier",
       64,
       0,
       0,
       {
           {"alarmTimeSeconds", TYPE_REAL, TYPE_VOID, 44, 0, "0"},
           {"alarmEvent", TYPE_STRUCT, TYPE_VOID, 48, 0, "-"},
           {"resetAlarm", TYPE_BOOL, TYPE_VOID, 56, 0, "0"},
           {"secondsElapsed", TYPE_REAL, TYPE_VOID, 60, 1024, "-"},
       }},
      {"QXTweenerModifier",
       "hkbModifier",
       176,
       1,
       0,
       {
           {"tweenPosition", TYPE_BOOL, TYPE_VOID, 44, 0, "true"},
           {"tweenRotation", TYPE_BOOL, TYPE_VOID, 45, 0, "true"},
           {"useTweenDuration", TYPE_BOOL, TYPE_VOID, 46, 0, "0"},
           {"tweenDuration", TYPE_REAL, TYPE_VOID, 48, 0, "0"},
           {"targetPosition", TYPE_VECTOR4, TYPE_VOID, 64, 0, "0.0 0.0 0.0 0.0"},
           {"targetRotation", TYPE_QUATERNION, TYPE_VOID, 80, 0, "0.0 0.0 0.0 1.0"},
           {"duration", TYPE_REAL, TYPE_VOID, 96, 1024, "-"},
           {"startTransform", TYPE_QSTRANSFORM, TYPE_VOID, 112, 1024, "-"},
           {"time", TYPE_REAL, TYPE_VOID, 160, 1024, "-"},
       }},
      {"QXIStateManagerModifierQXiStateData",
       "",
       12,
       0,
       0,
       {
           {"pStateMachine", TYPE_POINTER, TYPE_STRUCT, 0, 0, "0"},
           {"StateID", TYPE_INT32, TYPE_VOID, 4, 0, "0"},
           {"iStateToSetAs", TYPE_INT32, TYPE_VOID, 8, 0, "0"},
       }},
      {"QXIStateManagerModifierQXIStateManagerStateListener",
       "hkbStateListener",
       12,
       0,
       0,
       {
           {"pStateManager", TYPE_POINTER, TYPE_VOID, 8, 1024, "-"},
       }},
      {"QXIStateManagerModifier",
       "hkbModifier",
       72,
       1,
       0,
       {
           {"iStateVar", TYPE_INT32, TYPE_VOID, 44, 0, "0"},
           {"stateData", TYPE_ARRAY, TYPE_STRUCT, 48, 0, "-"},
           {"myStateListener", TYPE_STRUCT, TYPE_VOID, 60, 1024, "-"},
       }},
  };
  return rows;
}

// The stored default value as text: reals and integers as numbers, booleans
// as true/false, vectors as their four components.
std::string DefaultText(const hkClassMember& member, const void* value) {
  std::ostringstream text;
  // An enumeration is stored as its subtype, so it is read and printed as that integer. Reading it
  // by its own type would end in the "?" case.
  const T type = member.GetType() == TYPE_ENUM ? member.GetSubType() : member.GetType();
  // The value is a bare address inside a defaults block. Wider types are copied out with memcpy
  // below, so the reading does not depend on the alignment of that address.
  const auto* bytes = static_cast<const uint8_t*>(value);
  float reals[4] = {};
  switch (type) {
    case TYPE_BOOL: return bytes[0] != 0 ? "true" : "false";
    // The cast restores the sign, so the byte 0xFF gives -1, and to_string prints a number where
    // streaming an int8_t would print a character.
    case TYPE_INT8: return std::to_string(int8_t(bytes[0]));
    case TYPE_INT16: {
      int16_t v;
      std::memcpy(&v, bytes, sizeof(v));
      return std::to_string(v);
    }
    case TYPE_INT32: {
      int32_t v;
      std::memcpy(&v, bytes, sizeof(v));
      return std::to_string(v);
    }
    // The stream prints six significant digits, so the float nearest to 0.4 comes out as "0.4".
    // Normalised prints through the same kind of stream, and the two texts can be compared without
    // a tolerance.
    case TYPE_REAL:
      std::memcpy(reals, bytes, sizeof(float));
      text << reals[0];
      return text.str();
    // A quaternion is laid out like a vector, as four floats in a row, so 16 bytes are read for
    // either.
    case TYPE_VECTOR4:
    case TYPE_QUATERNION:
      std::memcpy(reals, bytes, sizeof(reals));
      text << reals[0] << " " << reals[1] << " " << reals[2] << " " << reals[3];
      return text.str();
    // A type without a case here gives a text that Normalised never returns, so a record that
    // gains a default of a new type fails the comparison until this switch learns it.
    default: return "?";
  }
}

// The table's value text in the same form ("0.4", "1.0 1.0 1.0 0.0" -> "1 1 1
// 0").
std::string Normalised(const char* value) {
  // Booleans are the only values written as words. The markers "0" and "-" do not get here,
  // because the caller handles them before it compares texts.
  if (std::strcmp(value, "true") == 0 || std::strcmp(value, "false") == 0) return value;
  std::istringstream in(value);
  std::ostringstream out;
  float v;
  bool first = true;
  // Reads numbers until the text runs out and joins them with single blanks: "90.0" becomes "90"
  // and "0.0 1.0 0.0 0.0" becomes "0 1 0 0". Integers pass through float unchanged, so "-1"
  // matches what DefaultText gives for an int16.
  while (in >> v) {
    out << (first ? "" : " ") << v;
    first = false;
  }
  return out.str();
}

}  // namespace

TEST(QXBehaviorNodeClassesTest, EveryRecordHasItsTableOfMembersFlagsOffsetsAndDefaults) {
  // An ASSERT, because the loop fetches a record for each row by index and must not run past the
  // records there are.
  ASSERT_EQ(QXBehaviorNodeClasses::GetCount(), Rows().size());
  for (size_t c = 0; c < Rows().size(); ++c) {
    const ClassRow& row = Rows()[c];
    // The class name here and the member name in the inner loop are added to each failure message;
    // without them a failed number could not be traced to its row.
    SCOPED_TRACE(row.name);
    const hkClass& cls = QXBehaviorNodeClasses::Get(c);
    EXPECT_STREQ(cls.GetName(), row.name) << "start-up order";
    // Compares addresses: looking a class up by name must lead to the very record held at this
    // index, not to an equal copy.
    EXPECT_EQ(QXBehaviorNodeClasses::Find(row.name), &cls);
    // A class without a parent gives a null pointer, which must not reach GetName; it is turned
    // into the empty text that the table uses for "none".
    EXPECT_STREQ(cls.GetParent() != nullptr ? cls.GetParent()->GetName() : "", row.parent);
    EXPECT_EQ(cls.GetObjectSize(), row.size);
    EXPECT_EQ(cls.GetDescribedVersion(), row.version);
    EXPECT_EQ(cls.GetNumInterfaces(), row.interfaces);
    // The list is null even for a record that counts one interface, such as
    // QXRagdollContactListenerModifier, so the count must not be used to walk it.
    EXPECT_EQ(cls.GetInterfaces(), nullptr);
    EXPECT_EQ(cls.GetFlags(), 0u);
    EXPECT_EQ(cls.GetAttributes(), nullptr);
    // The rows are matched to members by index, so a different number has to stop the test before
    // GetDeclaredMember is asked for an index that does not exist.
    ASSERT_EQ(cls.GetNumDeclaredMembers(), int32_t(row.members.size()));
    for (size_t m = 0; m < row.members.size(); ++m) {
      const MemberRow& expected = row.members[m];
      const hkClassMember& member = cls.GetDeclaredMember(int32_t(m));
      SCOPED_TRACE(expected.name);
      EXPECT_STREQ(member.GetName(), expected.name);
      EXPECT_EQ(member.GetType(), expected.type);
      EXPECT_EQ(member.GetSubType(), expected.subtype);
      EXPECT_EQ(member.GetOffset(), expected.offset);
      EXPECT_EQ(member.GetFlags(), expected.flags);
      EXPECT_EQ(member.GetCArraySize(), 0);
      // Only the start of the member is checked against the object's size, in addition to the
      // exact offset above.
      EXPECT_LT(member.GetOffset(), uint16_t(row.size));
      const void* value = nullptr;
      // The result has two meanings: one of the two markers, zero or none, or the byte position of
      // the value within the defaults block. In the latter case value points at the stored bytes.
      const int32_t entry = cls.GetDefault(int32_t(m), &value);
      if (std::strcmp(expected.value, "0") == 0) {
        EXPECT_EQ(entry, hkClass::kDefaultZero);
      } else if (std::strcmp(expected.value, "-") == 0) {
        EXPECT_EQ(entry, hkClass::kDefaultNone);
      } else {
        // The block opens with one int32 entry for each declared member, and the values follow.
        // With the 11 members of QXOffsetAnimationGenerator the entries fill 44 bytes, so the 1.0
        // of fOffsetRangeEnd cannot lie before byte 44.
        ASSERT_GE(entry, int32_t(sizeof(int32_t) * row.members.size())) << "past the entries";
        EXPECT_EQ(DefaultText(member, value), Normalised(expected.value));
      }
    }
  }
}

TEST(QXBehaviorNodeClassesTest, EnumerationsAttributesAndTheInterfaceOfTheContactListener) {
  const hkClassEnum& mode = QXBehaviorNodeClasses::GetCurrentBlendModeEnum();
  ASSERT_EQ(mode.GetNumItems(), 5);
  // The mode's values include a negative one, so the int8 that stores currentMode has to be read
  // as signed.
  EXPECT_STREQ(mode.GetNameOfValue(-1), "MODE_INACTIVE");
  EXPECT_STREQ(mode.GetNameOfValue(3), "MODE_WAITINGFORBLENDING");
  const hkClassEnum& function = QXBehaviorNodeClasses::GetBlendModeFunctionEnum();
  EXPECT_STREQ(function.GetNameOfValue(2), "BMF_ONE_MINUS_PERCENT");
  // The class has two enumeration members but declares one enumeration: eBlendCurve uses Havok's
  // shared hkbBlendCurveEnum, which is reached through the member and not through the class.
  EXPECT_EQ(QXCyclicBlendTransitionGeneratorClass.GetNumDeclaredEnums(), 1);
  EXPECT_EQ(&QXCyclicBlendTransitionGeneratorClass.GetDeclaredEnum(0), &mode);
  EXPECT_EQ(&VLTGamebryoSequenceGeneratorClass.GetDeclaredEnum(0), &function);
  const hkClass& cyclic = QXCyclicBlendTransitionGeneratorClass;
  const hkClassMember& curve = cyclic.GetDeclaredMember(cyclic.FindDeclaredMember("eBlendCurve"));
  EXPECT_EQ(curve.GetEnum(), &hkbBlendCurveEnum);
  EXPECT_STREQ(curve.GetEnum()->GetNameOfValue(0), "BLEND_CURVE_SMOOTH");
  // Index 1 is eBlendModeFunction. The member points at the same enumeration object that the class
  // declares.
  const hkClassMember& sequenceMode = VLTGamebryoSequenceGeneratorClass.GetDeclaredMember(1);
  EXPECT_EQ(sequenceMode.GetEnum(), &function);

  // Roles, ranges and descriptions.
  const hkClassMember& duration = cyclic.GetDeclaredMember(cyclic.FindDeclaredMember("fTransitionDuration"));
  // Members may have no attributes at all, and attributes may have no range, so each pointer is
  // checked before it is followed.
  ASSERT_NE(duration.GetAttributes(), nullptr);
  EXPECT_EQ(duration.GetAttributes()->m_role.m_role, hkbRoleAttribute::ROLE_TIME);
  ASSERT_NE(duration.GetAttributes()->m_range, nullptr);
  // There are two upper limits: the absolute one of 1000 and a much lower soft one of 10.
  EXPECT_FLOAT_EQ(duration.GetAttributes()->m_range->m_absmax, 1000.0f);
  EXPECT_FLOAT_EQ(duration.GetAttributes()->m_range->m_softmax, 10.0f);
  const hkClass& sync = QXSynchronizedClipGeneratorClass;
  const hkClassMember& binding = sync.GetDeclaredMember(sync.FindDeclaredMember("sAnimationBindingIndex"));
  ASSERT_NE(binding.GetAttributes(), nullptr);
  EXPECT_EQ(binding.GetAttributes()->m_role.m_flags, hkbRoleAttribute::FLAG_HIDDEN);
  // Having attributes does not imply having a description: this member carries only its role and
  // flags here, and the text pointer is null.
  EXPECT_EQ(binding.GetAttributes()->m_description, nullptr);
  // Index 1 is the bones member. Its flags are compared as a whole, so both of the named bits must
  // be set and no other bit may be.
  const hkClassMember& bones = QXRagdollContactListenerModifierClass.GetDeclaredMember(1);
  ASSERT_NE(bones.GetAttributes(), nullptr);
  EXPECT_EQ(bones.GetAttributes()->m_role.m_flags,
            hkbRoleAttribute::FLAG_RAGDOLL | hkbRoleAttribute::FLAG_NOT_VARIABLE);
  EXPECT_EQ(bones.GetClass(), &hkbBoneIndexArrayClass);
  // pSyncScene, a run-time member, has no attributes, so code that walks the members must be ready
  // for null.
  EXPECT_EQ(QXSynchronizedClipGeneratorClass.GetDeclaredMember(sync.FindDeclaredMember("pSyncScene")).GetAttributes(),
            nullptr);
  const hkClassMember& index = QXLookAtModifierBoneDataClass.GetDeclaredMember(0);
  EXPECT_EQ(index.GetAttributes()->m_role.m_role, hkbRoleAttribute::ROLE_BONE_INDEX);
  EXPECT_STREQ(index.GetAttributes()->m_description, "The bone index.");

  // One implemented interface, no list, version 0.
  EXPECT_EQ(QXRagdollContactListenerModifierClass.GetNumInterfaces(), 1);
  EXPECT_EQ(QXRagdollContactListenerModifierClass.GetInterfaces(), nullptr);
  EXPECT_EQ(QXRagdollContactListenerModifierClass.GetDescribedVersion(), 0);

  // Type infos: every class with operations, each scoped behind "!".
  const auto& infos = QXBehaviorNodeRegistration::GetTypeInfos();
  // There are 29 records but 27 type infos. The two left out are the plain data records without a
  // parent class, which live inside their owners' arrays and are not created as objects of their
  // own.
  ASSERT_EQ(infos.size(), 27u);
  EXPECT_EQ(QXBehaviorNodeRegistration::FindTypeInfo("QXLookAtModifierBoneData"), nullptr);
  EXPECT_EQ(QXBehaviorNodeRegistration::FindTypeInfo("QXIStateManagerModifierQXiStateData"), nullptr);
  const hkTypeInfo* listener =
      QXBehaviorNodeRegistration::FindTypeInfo("QXIStateManagerModifierQXIStateManagerStateListener");
  ASSERT_NE(listener, nullptr);
  // The record's name runs the owner and the nested class together, while the scoped name
  // separates them with "::". The two cannot be derived from each other by adding the "!" alone.
  EXPECT_STREQ(listener->GetScopedName(), "!QXIStateManagerModifier::QXIStateManagerStateListener");
  const hkTypeInfo* tweener = QXBehaviorNodeRegistration::FindTypeInfo("QXTweenerModifier");
  ASSERT_NE(tweener, nullptr);
  EXPECT_STREQ(tweener->GetScopedName(), "!QXTweenerModifier");
  // The same size as in the record's row of the table, so an object created through the type info
  // has the size the reflection describes.
  EXPECT_EQ(tweener->GetSize(), 176u);
  ASSERT_NE(tweener->GetCreateFunction(), nullptr);
  EXPECT_NE(tweener->GetFinishFunction(), nullptr);
}

TEST(QXBehaviorNodeClassesTest, TheStartUpCheckRefusesAnEntryBelowZeroDefaultAndAValuePastTheBlock) {
  std::string reason;
  // The real records must pass before the made-up faulty ones below are tried. The reason is
  // printed with a failure and names the record at fault.
  EXPECT_TRUE(QXBehaviorNodeClasses::CheckAll(&reason)) << reason;
  EXPECT_TRUE(QXBehaviorNodeRegistration::CheckRecords(&reason)) << reason;
  // Two small members are enough to reach each branch of the check: a four-byte real at offset 0
  // and a two-byte integer at offset 4. The differing sizes matter for the case at the end of the
  // block.
  const hkClassMember members[] = {
      {"a", nullptr, nullptr, TYPE_REAL, TYPE_VOID, 0, 0, 0, nullptr},
      {"b", nullptr, nullptr, TYPE_INT16, TYPE_VOID, 0, 0, 4, nullptr},
  };
  // A defaults block in small: two entries in bytes 0 to 7, then the value of a in bytes 8 to 11,
  // 12 bytes in all. Entry 8 is therefore the one position where a whole float fits behind the
  // entries.
  struct Block {
    int32_t entries[2];
    float a;
  };
  struct Case {
    Block block;
    bool valid;
    const char* fault;
  };
  // Entry -2 stands for a zero default and -1 is valid too, while -3 lies below both and is
  // refused. Position 12 is already the end of the block and 4 falls within the entries. Position
  // 11 is inside the block, but the int16 of b would need bytes 11 and 12, so the check must take
  // the member's size into account.
  const Case cases[] = {
      {{{8, -2}, 0.5f}, true, ""},
      {{{-1, -1}, 0}, true, ""},
      {{{8, -3}, 0.5f}, false, "Bad.b has the defaults entry -3"},
      {{{12, -2}, 0.5f}, false, "Bad.a has its default at 12, past the block of 12 bytes"},
      {{{4, -2}, 0.5f}, false, "Bad.a has its default at 4"},  // inside the entries
      {{{-2, 11}, 0.5f}, false, "Bad.b has its default at 11, past the block of 12 bytes"},
  };
  for (const Case& test : cases) {
    // The last argument gives the size of the block. The record sees the block only as a bare
    // address, so without this number a value past its end could not be noticed.
    const hkClass bad("Bad", nullptr, 8, nullptr, 0, nullptr, 0, members, 2, &test.block, nullptr, 0, 0, sizeof(Block));
    reason.clear();
    EXPECT_EQ(bad.CheckDefaults(&reason), test.valid) << test.fault;
    // The message has to begin with the expected text. It may go on after it, so a case can give
    // just the part that matters, as the one for position 4 does.
    EXPECT_EQ(reason.find(test.fault), 0u) << reason;
  }
  const Block good{{8, -2}, 0.5f};
  const hkClass record("Good", nullptr, 8, nullptr, 0, nullptr, 0, members, 2, &good, nullptr, 0, 0, sizeof(Block));
  const void* value = nullptr;
  EXPECT_EQ(record.GetDefault(0, &value), 8);
  // The default is handed out as a pointer into the block, not as a copy, so the block must
  // outlive both the record and the pointers taken from it.
  EXPECT_EQ(value, &good.a);
  EXPECT_EQ(record.GetDefault(1, &value), hkClass::kDefaultZero);
  // An index past the last member is answered like a member without a default, not treated as an
  // error.
  EXPECT_EQ(record.GetDefault(2, &value), hkClass::kDefaultNone) << "no such member";
  // A malformed entry gives no default: nothing is read past the block.
  const Block past{{12, -3}, 0.5f};
  const hkClass malformed("Past", nullptr, 8, nullptr, 0, nullptr, 0, members, 2, &past, nullptr, 0, 0, sizeof(Block));
  // The earlier call left the address of good.a here. Only after this reset can the last check
  // show that the malformed entries 12 and -3 wrote no address at all.
  value = nullptr;
  EXPECT_EQ(malformed.GetDefault(0, &value), hkClass::kDefaultNone);
  EXPECT_EQ(malformed.GetDefault(1, &value), hkClass::kDefaultNone);
  EXPECT_EQ(value, nullptr);
}

TEST(QXBehaviorNodeClassesTest, MembersAFileLacksTakeTheRecordsDefaults) {
  // The studio's node classes have to be registered before the container can create them from
  // their names in a file. Several tests of this program make the call, so it must be harmless to
  // repeat.
  QXBehaviorNodeRegistration::Register();
  // The objects give nothing but their names. Whatever else they hold after loading comes from the
  // defaults or from their constructors.
  const std::string objects = R"(object cyclic QXCyclicBlendTransitionGenerator
  name "Cyclic"
end
object sync QXSynchronizedClipGenerator
  name "Sync"
end
object limb QXLimbIKModifier
  name "Limb"
end
object direct QXDirectAtModifier
  name "Direct"
end
root "a" @cyclic
root "b" @sync
root "c" @limb
root "d" @direct
)";
  // The file's classes lack the members the objects do not give.
  std::string classes = Hkx::StudioBehaviorClassDescriptions();
  // Taking a member out of the class text gives a file whose class does not know it, which is the
  // case under test. Leaving it out of the object alone would still write a member into the file.
  for (const char* member : {"fTransitionDuration", "eBlendCurve"})
    classes = Hkx::WithoutMember(classes, "QXCyclicBlendTransitionGenerator", member);
  for (const char* member : {"sAnimationBindingIndex", "bReorientSupportChar", "fMarkErrorThreshold"})
    classes = Hkx::WithoutMember(classes, "QXSynchronizedClipGenerator", member);
  classes = Hkx::WithoutMember(classes, "QXLimbIKModifier", "castOffset");
  classes = Hkx::WithoutMember(classes, "QXDirectAtModifier", "limitHeadingDegrees");
  hkRootLevelContainer container;
  std::string error;
  ASSERT_TRUE(BehaviorCharacterTest::BuildFromDescription(classes, objects, container, error)) << error;
  // The objects follow in the order of the text above, starting at index 1, since index 0 is not
  // one of them. The casts fail if that order changes.
  auto* cyclic = dynamic_cast<QXCyclicBlendTransitionGenerator*>(container.GetObjects()[1]);
  ASSERT_NE(cyclic, nullptr);
  EXPECT_FLOAT_EQ(cyclic->m_fTransitionDuration, 0.4f) << "not the new node's 0.2";
  // This default is the zero marker in the record, not a stored value, and has to be applied just
  // as 0.4 is.
  EXPECT_EQ(cyclic->m_eBlendCurve, 0) << "BLEND_CURVE_SMOOTH";
  auto* sync = dynamic_cast<QXSynchronizedClipGenerator*>(container.GetObjects()[2]);
  ASSERT_NE(sync, nullptr);
  // The three members cover three kinds of default in one object: an integer of -1, a boolean of
  // true and a real.
  EXPECT_EQ(sync->m_sAnimationBindingIndex, -1);
  EXPECT_TRUE(sync->m_bReorientSupportChar);
  EXPECT_FLOAT_EQ(sync->m_fMarkErrorThreshold, 0.1f);
  auto* limb = dynamic_cast<QXLimbIKModifier*>(container.GetObjects()[3]);
  ASSERT_NE(limb, nullptr);
  EXPECT_FLOAT_EQ(limb->m_castOffset, 3.0f);
  auto* direct = dynamic_cast<QXDirectAtModifier*>(container.GetObjects()[4]);
  ASSERT_NE(direct, nullptr);
  EXPECT_FLOAT_EQ(direct->m_limitHeadingDegrees, 90.0f);

  // Read through the record alone: whatever the object held, a missing
  // member takes the record's value (-1, true, zero) and one without a
  // default keeps it.
  for (const char* member : {"fGetToMarkTime", "SyncAnimPrefix"})
    classes = Hkx::WithoutMember(classes, "QXSynchronizedClipGenerator", member);
  // The container is left aside from here on: the file is written to memory and read member by
  // member, so no constructor can supply a value that the record should have given.
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(
      Hkx::BehaviorClassDescriptions() + classes + "object sync QXSynchronizedClipGenerator\nend\nroot \"a\" @sync\n",
      bytes, &error))
      << error;
  hkx::Packfile packfile;
  ASSERT_TRUE(packfile.Read(bytes.data(), bytes.size(), &error)) << error;
  // Reads object 1 of the file, the single one described. The reader takes its defaults from the
  // class record, so SetClassRecord has to come before the first read.
  hkxMemberReader reader(packfile, 1, &error);
  reader.SetClassRecord(&QXSynchronizedClipGeneratorClass);
  // The variables start at values that differ from their defaults (5 against -1, false against
  // true, 3 against 0), so a reader that left them untouched would be noticed.
  int16_t index = 5;
  reader.Int16("sAnimationBindingIndex", index);
  EXPECT_EQ(index, -1);
  bool reorient = false;
  reader.Bool("bReorientSupportChar", reorient);
  EXPECT_TRUE(reorient);
  float toMark = 3;
  reader.Real("fGetToMarkTime", toMark);
  EXPECT_EQ(toMark, 0.0f);
  std::string prefix = "kept";
  // SyncAnimPrefix has the mark for "no default" in the table, so here the old content must
  // survive the read, unlike in the three reads before.
  reader.String("SyncAnimPrefix", prefix);
  EXPECT_EQ(prefix, "kept") << "no default";
  // A member the file lacks is not an error, whether or not the record has a default for it.
  EXPECT_FALSE(reader.Failed()) << error;
}

// Records read inside their owners (look-at bones, state-manager entries)
// take each field by name; the fields the file's record lacks take the
// record's defaults, and the others keep their places.
TEST(QXBehaviorNodeClassesTest, FieldsARecordInsideItsOwnerLacksTakeTheRecordsDefaults) {
  QXBehaviorNodeRegistration::Register();
  std::string classes = Hkx::StudioBehaviorClassDescriptions();
  // The values of a record in braces are given by position, so removing two fields shifts the
  // meaning of the text. What remains is index, limitAngleDegrees, offGain and enabled, and {3 90
  // 0.2 false} fills these four in that order.
  for (const char* member : {"fwdAxisLS", "onGain"})
    classes = Hkx::WithoutMember(classes, "QXLookAtModifierBoneData", member);
  // With StateID gone, {@gait 7} gives the state machine and iStateToSetAs. A loader that went by
  // position instead of by name would put the 7 into the state's ID.
  classes = Hkx::WithoutMember(classes, "QXIStateManagerModifierQXiStateData", "StateID");
  const std::string objects = R"(object look QXLookAtModifier
  name "Look"
  bones [{3 90 0.2 false}]
end
object gait hkbStateMachine
  name "Gait"
end
object tagger QXIStateManagerModifier
  name "Tagger"
  stateData [{@gait 7}]
end
root "a" @look
root "b" @tagger
)";
  hkRootLevelContainer container;
  std::string error;
  ASSERT_TRUE(BehaviorCharacterTest::BuildFromDescription(classes, objects, container, error)) << error;
  // Objects 1, 2 and 3 are look, gait and tagger, in the order of the text. The state machine is
  // no root of its own and is reached through the tagger's entry.
  auto* look = dynamic_cast<QXLookAtModifier*>(container.GetObjects()[1]);
  ASSERT_NE(look, nullptr);
  ASSERT_EQ(look->m_bones.size(), 1u);
  const QXLookAtModifierBoneData& bone = look->m_bones[0];
  EXPECT_EQ(bone.m_index, 3);
  // The file's record has no axis, so it takes the default of 0 1 0 0, whose y component is 1.
  EXPECT_EQ(bone.m_fwdAxisLS.y, 1.0f);
  // The current axis is a run-time member without a default in the record, so its value must come
  // from the axis just loaded, and only after that one's own default has been applied.
  EXPECT_EQ(bone.m_currentFwdAxisLS.y, 1.0f) << "the run-time axis starts at the loaded one";
  EXPECT_FLOAT_EQ(bone.m_limitAngleDegrees, 90.0f);
  // The two gains are neighbours with the same default of 0.05. Finding 0.05 in the first and the
  // file's 0.2 in the second shows that the missing field did not pull the next value into its
  // place.
  EXPECT_FLOAT_EQ(bone.m_onGain, 0.05f);
  EXPECT_FLOAT_EQ(bone.m_offGain, 0.2f);
  EXPECT_FALSE(bone.m_enabled);
  auto* manager = dynamic_cast<QXIStateManagerModifier*>(container.GetObjects()[3]);
  ASSERT_NE(manager, nullptr);
  ASSERT_EQ(manager->m_stateData.size(), 1u);
  // The reference in the entry is resolved to the container's own object, so both addresses are
  // the same.
  EXPECT_EQ(manager->m_stateData[0].m_pStateMachine, container.GetObjects()[2]);
  // The missing field falls back to its zero default, and the 7 lands in the field after it.
  EXPECT_EQ(manager->m_stateData[0].m_StateID, 0);
  EXPECT_EQ(manager->m_stateData[0].m_iStateToSetAs, 7);
}

TEST(QXBehaviorNodeClassesTest, RunTimeMembersAreNeitherReadFromFilesNorWritten) {
  QXBehaviorNodeRegistration::Register();
  // A file whose class also carries a run-time member with a value.
  std::string classes = Hkx::StudioBehaviorClassDescriptions();
  // The new member goes in right after this line of the class text. The search must match it
  // exactly, including the two leading blanks and the line break, so that the insertion starts a
  // line of its own.
  const std::string at = "  randomizeNumberOfEvents bool\n";
  // The search starts at the class's own heading, so an equal line in an earlier class is not
  // taken. If the heading is missing, the inner search gives npos, the outer one then finds
  // nothing either, and the ASSERT stops the test before the insertion.
  const size_t position = classes.find(at, classes.find("class QXEventEveryNEventsModifier"));
  ASSERT_NE(position, std::string::npos);
  classes.insert(position + at.size(), "  numberOfEventsSeen int32\n");
  const std::string objects = R"(object every QXEventEveryNEventsModifier
  name "Every"
  numberOfEventsSeen 5
end
root "a" @every
)";
  hkRootLevelContainer container;
  std::string error;
  ASSERT_TRUE(BehaviorCharacterTest::BuildFromDescription(classes, objects, container, error)) << error;
  auto* every = dynamic_cast<QXEventEveryNEventsModifier*>(container.GetObjects()[1]);
  ASSERT_NE(every, nullptr);
  // The file holds a 5 for this member in both its class and its object. The count still starts at
  // 0, because the record marks the member as a run-time one and the loader passes it over.
  EXPECT_EQ(every->m_numberOfEventsSeen, 0);

  std::vector<uint8_t> bytes;
  // Writes the same description again as bare bytes, so that the file can be examined directly and
  // not only through the object built from it.
  ASSERT_TRUE(Hkx::HkxWriter::WriteDescription(Hkx::BehaviorClassDescriptions() + classes + objects, bytes, &error));
  hkx::Packfile packfile;
  ASSERT_TRUE(packfile.Read(bytes.data(), bytes.size(), &error)) << error;
  // Asked without the record, the file does show the member. Only with this known does the null
  // below prove that the record hides it, and not that the file lacks it.
  ASSERT_NE(packfile.GetMember(1, "numberOfEventsSeen"), nullptr) << "the fixture has it";
  hkxMemberReader reader(packfile, 1, &error);
  reader.SetClassRecord(&QXEventEveryNEventsModifierClass);
  // Once it has the class record, the reader treats a run-time member as absent even though the
  // file has a value of the right type for it.
  EXPECT_EQ(reader.Get("numberOfEventsSeen", hkx::kInt32), nullptr);

  // The writer's tables hold no run-time member of any record.
  std::vector<hkx::Class> written;
  std::vector<hkx::Object> none;
  // Parses the kit's and the studio's class texts without the member inserted above. The text
  // holds classes only, so the list for objects is there just because the call asks for one.
  ASSERT_TRUE(Hkx::HkxWriter::ParseDescription(
      Hkx::BehaviorClassDescriptions() + Hkx::StudioBehaviorClassDescriptions(), written, none, &error))
      << error;
  for (size_t c = 0; c < QXBehaviorNodeClasses::GetCount(); ++c) {
    const hkClass& cls = QXBehaviorNodeClasses::Get(c);
    const auto file =
        std::find_if(written.begin(), written.end(), [&](const hkx::Class& w) { return w.m_name == cls.GetName(); });
    // Each record needs a class of the same name in the written tables. The ASSERT keeps the loop
    // below from using the end iterator.
    ASSERT_NE(file, written.end()) << cls.GetName();
    for (int32_t m = 0; m < cls.GetNumDeclaredMembers(); ++m) {
      const hkClassMember& member = cls.GetDeclaredMember(m);
      // For an ordinary member the check works both ways: one that is serialized must be found in
      // the file's class, and a run-time one must not be. FindMember gives a negative index for an
      // unknown name. Members of class hkbEventProperty are let through without the search by
      // name, so for them it only requires that they count as serialized.
      EXPECT_EQ(file->FindMember(member.GetName()) >= 0 || member.GetClass() == &hkbEventPropertyClass,
                member.IsSerialized())
          << cls.GetName() << "." << member.GetName();
    }
  }
}
