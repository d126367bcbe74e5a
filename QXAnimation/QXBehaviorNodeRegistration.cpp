#include "QXAnimation/QXBehaviorNodeRegistration.h"

#include <cstring>
#include <string>

#include "Platform/Havok/hkRootLevelContainer.h"
#include "Platform/Havok/hkbModifier.h"
#include "QXAnimation/QXBoneSwitchGenerator.h"
#include "QXAnimation/QXTweenerModifier.h"
#include "QXAnimation/QXRagdollContactListenerModifier.h"
#include "QXAnimation/QXPassByTargetTriggerModifier.h"
#include "QXAnimation/QXLookAtModifier.h"
#include "QXAnimation/QXLimbIKModifier.h"
#include "QXAnimation/QXDistTriggerModifier.h"
#include "QXAnimation/QXDirectAtModifier.h"
#include "QXAnimation/QXComputeAddBoneAnimModifier.h"
#include "QXAnimation/QXCyclicBlendTransitionGenerator.h"
#include "QXAnimation/QXDecomposeVectorModifier.h"
#include "QXAnimation/QXEventEveryNEventsModifier.h"
#include "QXAnimation/QXEventOnDeactivateModifier.h"
#include "QXAnimation/QXEventOnFalseToTrueModifier.h"
#include "QXAnimation/QXGetTimeStepModifier.h"
#include "QXAnimation/QXIStateManagerModifier.h"
#include "QXAnimation/QXInterpValueModifier.h"
#include "QXAnimation/QXIsActiveModifier.h"
#include "QXAnimation/QXModifyOnceModifier.h"
#include "QXAnimation/QXOffsetAnimationGenerator.h"
#include "QXAnimation/QXSpeedSamplerModifier.h"
#include "QXAnimation/QXSynchronizedClipGenerator.h"
#include "QXAnimation/QXTimerModifier.h"
#include "QXAnimation/QXiStateTaggingGenerator.h"
#include "QXAnimation/VLTGamebryoSequenceGenerator.h"

namespace QXBehaviorNodeRegistration {

namespace {

bool g_registered = false;

template <class T>
hkReferencedObject* CreateStudioNode() {
  return new T();
}

// Loaded objects keep their file members; each class's Read sets its
// run-time members as its finish step.
template <class T>
void ReadStudioNode(hkReferencedObject* object, hkxMemberReader& reader) {
  static_cast<T*>(object)->Read(reader);
}

struct Maker {
  const char* m_name;
  hkRootLevelContainer::CreateFunction m_create;
  hkRootLevelContainer::ReadFunction m_read;
};

template <class T>
Maker Make(const char* name) {
  return {name, &CreateStudioNode<T>, &ReadStudioNode<T>};
}

// The classes whose run-time operations the program has, each with its own
// Read; a modifier not listed would load as the kit's plain modifier.
const std::vector<Maker>& Makers() {
  static const std::vector<Maker> makers = {
      Make<VLTGamebryoSequenceGenerator>("VLTGamebryoSequenceGenerator"),
      Make<QXBoneSwitchGenerator>("QXBoneSwitchGenerator"),
      Make<QXBoneSwitchGeneratorBoneData>("QXBoneSwitchGeneratorBoneData"),
      Make<QXComputeAddBoneAnimModifier>("QXComputeAddBoneAnimModifier"),
      Make<QXCyclicBlendTransitionGenerator>("QXCyclicBlendTransitionGenerator"),
      Make<QXDecomposeVectorModifier>("QXDecomposeVectorModifier"),
      Make<QXDirectAtModifier>("QXDirectAtModifier"),
      Make<QXDistTriggerModifier>("QXDistTriggerModifier"),
      Make<QXEventEveryNEventsModifier>("QXEventEveryNEventsModifier"),
      Make<QXEventOnDeactivateModifier>("QXEventOnDeactivateModifier"),
      Make<QXEventOnFalseToTrueModifier>("QXEventOnFalseToTrueModifier"),
      Make<QXGetTimeStepModifier>("QXGetTimeStepModifier"),
      Make<QXIStateManagerModifier>("QXIStateManagerModifier"),
      Make<QXInterpValueModifier>("QXInterpValueModifier"),
      Make<QXIsActiveModifier>("QXIsActiveModifier"),
      Make<QXLimbIKModifier>("QXLimbIKModifier"),
      Make<QXLookAtModifier>("QXLookAtModifier"),
      Make<QXModifyOnceModifier>("QXModifyOnceModifier"),
      Make<QXOffsetAnimationGenerator>("QXOffsetAnimationGenerator"),
      Make<QXPassByTargetTriggerModifier>("QXPassByTargetTriggerModifier"),
      Make<QXRagdollContactListenerModifier>("QXRagdollContactListenerModifier"),
      Make<QXSpeedSamplerModifier>("QXSpeedSamplerModifier"),
      Make<QXSynchronizedClipGenerator>("QXSynchronizedClipGenerator"),
      Make<QXTimerModifier>("QXTimerModifier"),
      Make<QXTweenerModifier>("QXTweenerModifier"),
      Make<QXiStateTaggingGenerator>("QXiStateTaggingGenerator"),
  };
  return makers;
}

const Maker* FindMaker(const char* name) {
  for (const Maker& maker : Makers())
    if (std::strcmp(maker.m_name, name) == 0) return &maker;
  return nullptr;
}

}  // namespace

const std::vector<ClassRecord>& GetClassRecords() {
  static const std::vector<ClassRecord> records = {
      {"VLTGamebryoSequenceGenerator", "hkbGenerator", 72, 2, true},
      {"QXBoneSwitchGenerator", "hkbGenerator", 64, 1, true},
      {"QXBoneSwitchGeneratorBoneData", "hkbBindable", 48, 1, true},
      {"QXComputeAddBoneAnimModifier", "hkbModifier", 112, 1, true},
      {"QXCyclicBlendTransitionGenerator", "hkbGenerator", 112, 1, true},
      {"QXDecomposeVectorModifier", "hkbModifier", 80, 0, true},
      {"QXDirectAtModifier", "hkbModifier", 176, 0, true},
      {"QXDistTriggerModifier", "hkbModifier", 80, 1, true},
      {"QXEventEveryNEventsModifier", "hkbModifier", 72, 1, true},
      {"QXEventOnDeactivateModifier", "hkbModifier", 52, 1, true},
      {"QXEventOnFalseToTrueModifier", "hkbModifier", 84, 1, true},
      {"QXGetTimeStepModifier", "hkbModifier", 48, 0, true},
      {"QXIStateManagerModifier", "hkbModifier", 72, 1, true},
      {"QXIStateManagerModifierQXIStateManagerStateListener", "hkbStateListener", 12, 0, true},
      {"QXIStateManagerModifierQXiStateData", nullptr, 12, 0, false},
      {"QXInterpValueModifier", "hkbModifier", 64, 0, true},
      {"QXIsActiveModifier", "hkbModifier", 56, 1, true},
      {"QXLimbIKModifier", "hkbModifier", 76, 0, true},
      {"QXLookAtModifier", "hkbModifier", 160, 4, true},
      {"QXLookAtModifierBoneData", nullptr, 64, 0, false},
      {"QXModifyOnceModifier", "hkbModifier", 80, 1, true},
      {"QXOffsetAnimationGenerator", "hkbGenerator", 128, 1, true},
      {"QXPassByTargetTriggerModifier", "hkbModifier", 112, 1, true},
      {"QXRagdollContactListenerModifier", "hkbModifier", 76, 0, true},
      {"QXSpeedSamplerModifier", "hkbModifier", 60, 1, true},
      {"QXSynchronizedClipGenerator", "hkbGenerator", 256, 1, true},
      {"QXTimerModifier", "hkbModifier", 64, 0, true},
      {"QXTweenerModifier", "hkbModifier", 176, 1, true},
      {"QXiStateTaggingGenerator", "hkbGenerator", 64, 1, true},
  };
  return records;
}

const std::vector<TypeInfo>& GetTypeInfos() {
  // The scoped name joins an enclosing class with two colons: the listener
  // is a class inside its modifier.
  static const std::vector<std::string> scopedNames = [] {
    std::vector<std::string> names;
    for (const ClassRecord& record : GetClassRecords()) {
      if (!record.m_hasTypeInfo) continue;
      const bool listener = std::strcmp(record.m_name, "QXIStateManagerModifierQXIStateManagerStateListener") == 0;
      names.push_back(listener ? "!QXIStateManagerModifier::QXIStateManagerStateListener" : std::string("!") + record.m_name);
    }
    return names;
  }();
  static const std::vector<TypeInfo> infos = [] {
    std::vector<TypeInfo> list;
    for (const ClassRecord& record : GetClassRecords())
      if (record.m_hasTypeInfo) list.push_back({record.m_name, scopedNames[list.size()].c_str(), record.m_size});
    return list;
  }();
  return infos;
}

const std::vector<MemberRecord>& GetMemberRecords(const char* className) {
  static const std::vector<std::pair<const char*, std::vector<MemberRecord>>> records = {
      {"VLTGamebryoSequenceGenerator",
       {
           {"pSequence", "string", false, false, "", 0, 0},
           {"eBlendModeFunction", "int8", false, false, "", 0, 0},
           {"fPercent", "real", false, false, "1", 0, 0},
           {"events", "array", true, false, "", 0, 0},
           {"fTime", "real", true, false, "", 0, 0},
           {"bDelayedActivate", "bool", true, false, "", 0, 0},
           {"bLooping", "bool", true, false, "", 0, 0},
       }},
      {"QXBoneSwitchGenerator",
       {
           {"pDefaultGenerator", "pointer", false, true, "", 0, 0},
           {"ChildrenA", "array", false, false, "", 0, 0},
       }},
      {"QXBoneSwitchGeneratorBoneData",
       {
           {"pGenerator", "pointer", false, true, "", 0, 0},
           {"spBoneWeight", "pointer", false, false, "", 0, 0},
       }},
      {"QXComputeAddBoneAnimModifier",
       {
           {"boneIndex", "int16", false, false, "-1", 2, 0},
           {"translationLSOut", "vector4", false, false, "0 0 0 0", 0, 16},
           {"rotationLSOut", "vector4", false, false, "0 0 0 1", 0, 16},
           {"scaleLSOut", "vector4", false, false, "1 1 1 0", 0, 16},
           {"pSkeletonMemory", "pointer", true, false, "", 0, 0},
       }},
      {"QXCyclicBlendTransitionGenerator",
       {
           {"pBlenderGenerator", "pointer", false, true, "", 0, 0},
           {"EventToFreezeBlendValue", "event", false, false, "", 0, 0},
           {"EventToCrossBlend", "event", false, false, "", 0, 0},
           {"fBlendParameter", "real", false, false, "", 0, 0},
           {"fTransitionDuration", "real", false, false, "0.4", 0, 0},
           {"eBlendCurve", "int8", false, false, "", 0, 0},
           {"pTransitionBlenderGenerator", "pointer", true, true, "", 0, 0},
           {"pTransitionEffect", "pointer", true, true, "", 0, 0},
           {"currentMode", "int8", true, false, "", 0, 0},
       }},
      {"QXDecomposeVectorModifier",
       {
           {"vector", "vector4", false, false, "", 0, 0},
           {"x", "real", false, false, "", 0, 16},
           {"y", "real", false, false, "", 0, 16},
           {"z", "real", false, false, "", 0, 16},
           {"w", "real", false, false, "", 0, 16},
       }},
      {"QXDirectAtModifier",
       {
           {"directAtTarget", "bool", false, false, "true", 0, 0},
           {"sourceBoneIndex", "int16", false, false, "-1", 2, 0},
           {"startBoneIndex", "int16", false, false, "-1", 2, 0},
           {"endBoneIndex", "int16", false, false, "-1", 2, 0},
           {"limitHeadingDegrees", "real", false, false, "90", 0, 0},
           {"limitPitchDegrees", "real", false, false, "90", 0, 0},
           {"offsetHeadingDegrees", "real", false, false, "", 0, 0},
           {"offsetPitchDegrees", "real", false, false, "", 0, 0},
           {"onGain", "real", false, false, "0.05", 0, 0},
           {"offGain", "real", false, false, "0.05", 0, 0},
           {"targetLocation", "vector4", false, false, "0 0 0 0", 0, 0},
           {"userInfo", "uint32", false, false, "", 0, 0},
           {"directAtCamera", "bool", false, false, "", 0, 0},
           {"directAtCameraX", "real", false, false, "", 0, 0},
           {"directAtCameraY", "real", false, false, "", 0, 0},
           {"directAtCameraZ", "real", false, false, "", 0, 0},
           {"active", "bool", false, false, "", 0, 16},
           {"currentHeadingOffset", "real", false, false, "", 0, 16},
           {"currentPitchOffset", "real", false, false, "", 0, 16},
           {"timeStep", "real", true, false, "", 0, 0},
           {"pSkeletonMemory", "pointer", true, false, "", 0, 0},
           {"hasTarget", "bool", true, false, "", 0, 0},
           {"directAtTargetLocation", "vector4", true, false, "", 0, 0},
           {"boneChainIndices", "array", true, false, "", 0, 0},
       }},
      {"QXDistTriggerModifier",
       {
           {"targetPosition", "vector4", false, false, "0 0 0 0", 0, 0},
           {"distance", "real", false, false, "", 0, 16},
           {"distanceTrigger", "real", false, false, "", 0, 0},
           {"triggerEvent", "event", false, false, "", 0, 0},
       }},
      {"QXEventEveryNEventsModifier",
       {
           {"eventToCheckFor", "event", false, false, "", 0, 0},
           {"eventToSend", "event", false, false, "", 0, 0},
           {"numberOfEventsBeforeSend", "int8", false, false, "1", 0, 0},
           {"minimumNumberOfEventsBeforeSend", "int8", false, false, "1", 0, 0},
           {"randomizeNumberOfEvents", "bool", false, false, "", 0, 0},
           {"numberOfEventsSeen", "int32", true, false, "", 0, 0},
           {"calculatedNumberOfEventsBeforeSend", "int8", true, false, "", 0, 0},
       }},
      {"QXEventOnDeactivateModifier",
       {
           {"event", "event", false, false, "", 0, 0},
       }},
      {"QXEventOnFalseToTrueModifier",
       {
           {"bEnableEvent1", "bool", false, false, "", 0, 0},
           {"bVariableToTest1", "bool", false, false, "", 0, 0},
           {"EventToSend1", "event", false, false, "", 0, 0},
           {"bEnableEvent2", "bool", false, false, "", 0, 0},
           {"bVariableToTest2", "bool", false, false, "", 0, 0},
           {"EventToSend2", "event", false, false, "", 0, 0},
           {"bEnableEvent3", "bool", false, false, "", 0, 0},
           {"bVariableToTest3", "bool", false, false, "", 0, 0},
           {"EventToSend3", "event", false, false, "", 0, 0},
           {"bSlot1ActivatedLastFrame", "bool", true, false, "", 0, 0},
           {"bSlot2ActivatedLastFrame", "bool", true, false, "", 0, 0},
           {"bSlot3ActivatedLastFrame", "bool", true, false, "", 0, 0},
       }},
      {"QXGetTimeStepModifier",
       {
           {"timeStep", "real", false, false, "", 0, 16},
       }},
      {"QXIStateManagerModifier",
       {
           {"iStateVar", "int32", false, false, "", 0, 16},
           {"stateData", "array", false, false, "", 0, 0},
           {"myStateListener", "struct", true, false, "", 0, 0},
       }},
      {"QXIStateManagerModifierQXIStateManagerStateListener",
       {
           {"pStateManager", "pointer", true, false, "", 0, 0},
       }},
      {"QXIStateManagerModifierQXiStateData",
       {
           {"pStateMachine", "pointer", false, true, "", 0, 0},
           {"StateID", "int32", false, false, "", 0, 0},
           {"iStateToSetAs", "int32", false, false, "", 0, 0},
       }},
      {"QXInterpValueModifier",
       {
           {"source", "real", false, false, "", 0, 0},
           {"target", "real", false, false, "", 0, 0},
           {"result", "real", false, false, "", 0, 16},
           {"gain", "real", false, false, "", 0, 0},
           {"timeStep", "real", true, false, "", 0, 0},
       }},
      {"QXIsActiveModifier",
       {
           {"bIsActive0", "bool", false, false, "", 0, 16},
           {"bInvertActive0", "bool", false, false, "", 0, 0},
           {"bIsActive1", "bool", false, false, "", 0, 16},
           {"bInvertActive1", "bool", false, false, "", 0, 0},
           {"bIsActive2", "bool", false, false, "", 0, 16},
           {"bInvertActive2", "bool", false, false, "", 0, 0},
           {"bIsActive3", "bool", false, false, "", 0, 16},
           {"bInvertActive3", "bool", false, false, "", 0, 0},
           {"bIsActive4", "bool", false, false, "", 0, 16},
           {"bInvertActive4", "bool", false, false, "", 0, 0},
       }},
      {"QXLimbIKModifier",
       {
           {"limitAngleDegrees", "real", false, false, "90", 0, 0},
           {"currentAngle", "real", true, false, "", 0, 0},
           {"startBoneIndex", "int16", false, false, "-1", 2, 0},
           {"endBoneIndex", "int16", false, false, "-1", 2, 0},
           {"gain", "real", false, false, "0.5", 0, 0},
           {"boneRadius", "real", false, false, "0.8", 0, 0},
           {"castOffset", "real", false, false, "3", 0, 0},
           {"timeStep", "real", true, false, "", 0, 0},
           {"pSkeletonMemory", "pointer", true, false, "", 0, 0},
       }},
      {"QXLookAtModifier",
       {
           {"lookAtTarget", "bool", false, false, "true", 0, 0},
           {"bones", "array", false, false, "", 0, 0},
           {"eyeBones", "array", false, false, "", 0, 0},
           {"limitAngleDegrees", "real", false, false, "90", 0, 0},
           {"limitAngleThresholdDegrees", "real", false, false, "", 0, 0},
           {"continueLookOutsideOfLimit", "bool", false, false, "", 0, 0},
           {"onGain", "real", false, false, "0.05", 0, 0},
           {"offGain", "real", false, false, "0.05", 0, 0},
           {"useBoneGains", "bool", false, false, "true", 0, 0},
           {"targetLocation", "vector4", false, false, "0 0 0 0", 0, 0},
           {"targetOutsideLimits", "bool", false, false, "", 0, 16},
           {"targetOutOfLimitEvent", "event", false, false, "", 0, 0},
           {"lookAtCamera", "bool", false, false, "", 0, 0},
           {"lookAtCameraX", "real", false, false, "", 0, 0},
           {"lookAtCameraY", "real", false, false, "", 0, 0},
           {"lookAtCameraZ", "real", false, false, "", 0, 0},
           {"timeStep", "real", true, false, "", 0, 0},
           {"ballBonesValid", "bool", true, false, "", 0, 0},
           {"pSkeletonMemory", "pointer", true, false, "", 0, 0},
       }},
      {"QXLookAtModifierBoneData",
       {
           {"index", "int16", false, false, "-1", 2, 0},
           {"fwdAxisLS", "vector4", false, false, "0 1 0 0", 0, 2},
           {"limitAngleDegrees", "real", false, false, "180", 0, 0},
           {"onGain", "real", false, false, "0.05", 0, 0},
           {"offGain", "real", false, false, "0.05", 0, 0},
           {"enabled", "bool", false, false, "true", 0, 0},
           {"currentFwdAxisLS", "vector4", true, false, "0 1 0 0", 0, 0},
       }},
      {"QXModifyOnceModifier",
       {
           {"pOnActivateModifier", "pointer", false, true, "", 0, 0},
           {"pOnDeactivateModifier", "pointer", false, true, "", 0, 0},
       }},
      {"QXOffsetAnimationGenerator",
       {
           {"pDefaultGenerator", "pointer", false, true, "", 0, 0},
           {"pOffsetClipGenerator", "pointer", false, true, "", 0, 0},
           {"fOffsetVariable", "real", false, false, "", 0, 0},
           {"fOffsetRangeStart", "real", false, false, "", 0, 0},
           {"fOffsetRangeEnd", "real", false, false, "1", 0, 0},
           {"BoneOffsetA", "array", true, false, "", 0, 0},
           {"BoneIndexA", "array", true, false, "", 0, 0},
           {"fCurrentPercentage", "real", true, false, "", 0, 0},
           {"iCurrentFrame", "uint32", true, false, "", 0, 0},
           {"bZeroOffset", "bool", true, false, "", 0, 0},
           {"bOffsetValid", "bool", true, false, "", 0, 0},
       }},
      {"QXPassByTargetTriggerModifier",
       {
           {"targetPosition", "vector4", false, false, "0 0 0 0", 0, 0},
           {"radius", "real", false, false, "", 0, 0},
           {"movementDirection", "vector4", false, false, "0 0 0 0", 0, 0},
           {"triggerEvent", "event", false, false, "", 0, 0},
           {"targetPassed", "bool", true, false, "true", 0, 0},
       }},
      {"QXRagdollContactListenerModifier",
       {
           {"contactEvent", "event", false, false, "", 0, 0},
           {"bones", "pointer", false, false, "", 0, 5},
           {"throwEvent", "bool", true, false, "", 0, 0},
           {"ragdollRigidBodies", "array", true, false, "", 0, 0},
       }},
      {"QXSpeedSamplerModifier",
       {
           {"state", "int32", false, false, "-1", 0, 0},
           {"direction", "real", false, false, "", 0, 0},
           {"goalSpeed", "real", false, false, "", 0, 0},
           {"speedOut", "real", false, false, "", 0, 16},
       }},
      {"QXSynchronizedClipGenerator",
       {
           {"pClipGenerator", "pointer", false, true, "", 0, 0},
           {"SyncAnimPrefix", "string", false, false, "", 0, 0},
           {"bSyncClipIgnoreMarkPlacement", "bool", false, false, "", 0, 0},
           {"fGetToMarkTime", "real", false, false, "", 0, 0},
           {"fMarkErrorThreshold", "real", false, false, "0.1", 0, 0},
           {"bLeadCharacter", "bool", false, false, "", 0, 0},
           {"bReorientSupportChar", "bool", false, false, "true", 0, 0},
           {"bApplyMotionFromRoot", "bool", false, false, "", 0, 0},
           {"pSyncScene", "pointer", true, false, "", 0, 0},
           {"StartMarkWS", "qstransform", true, false, "", 0, 0},
           {"EndMarkWS", "qstransform", true, false, "", 0, 0},
           {"StartMarkMS", "qstransform", true, false, "", 0, 0},
           {"fCurrentLerp", "real", true, false, "", 0, 0},
           {"pLocalSyncBinding", "pointer", true, false, "", 0, 0},
           {"pEventMap", "pointer", true, false, "", 0, 0},
           {"sAnimationBindingIndex", "int16", false, false, "-1", 0, 0},
           {"bAtMark", "bool", true, false, "", 0, 0},
           {"bAllCharactersInScene", "bool", true, false, "", 0, 0},
           {"bAllCharactersAtMarks", "bool", true, false, "", 0, 0},
       }},
      {"QXTimerModifier",
       {
           {"alarmTimeSeconds", "real", false, false, "", 7, 0},
           {"alarmEvent", "event", false, false, "", 0, 0},
           {"resetAlarm", "bool", false, false, "", 0, 0},
           {"secondsElapsed", "real", true, false, "", 0, 0},
       }},
      {"QXTweenerModifier",
       {
           {"tweenPosition", "bool", false, false, "true", 0, 0},
           {"tweenRotation", "bool", false, false, "true", 0, 0},
           {"useTweenDuration", "bool", false, false, "", 0, 0},
           {"tweenDuration", "real", false, false, "", 0, 0},
           {"targetPosition", "vector4", false, false, "0 0 0 0", 0, 0},
           {"targetRotation", "vector4", false, false, "0 0 0 1", 0, 0},
           {"duration", "real", true, false, "", 0, 0},
           {"startTransform", "qstransform", true, false, "", 0, 0},
           {"time", "real", true, false, "", 0, 0},
       }},
      {"QXiStateTaggingGenerator",
       {
           {"pDefaultGenerator", "pointer", false, true, "", 0, 0},
           {"iStateToSetAs", "int32", false, false, "", 0, 0},
           {"iPriority", "int32", false, false, "", 0, 0},
       }},
  };
  static const std::vector<MemberRecord> none;
  for (const auto& [name, members] : records)
    if (className != nullptr && std::strcmp(name, className) == 0) return members;
  return none;
}

const Enumeration& GetBlendModeFunctionEnum() {
  static const Enumeration e{"BlendModeFunction", {{"BMF_NONE", 0}, {"BMF_PERCENT", 1}, {"BMF_ONE_MINUS_PERCENT", 2}}};
  return e;
}

const Enumeration& GetCurrentBlendModeEnum() {
  static const Enumeration e{"CurrentBlendMode",
                             {{"MODE_INACTIVE", -1},
                              {"MODE_DEFAULT", 0},
                              {"MODE_FROZEN", 1},
                              {"MODE_BLENDING", 2},
                              {"MODE_WAITINGFORBLENDING", 3}}};
  return e;
}

const Enumeration& GetBlendCurveEnum() {
  static const Enumeration e{"BlendCurve",
                             {{"BLEND_CURVE_SMOOTH", 0},
                              {"BLEND_CURVE_LINEAR", 1},
                              {"BLEND_CURVE_LINEAR_TO_SMOOTH", 2},
                              {"BLEND_CURVE_SMOOTH_TO_LINEAR", 3}}};
  return e;
}

void Register() {
  if (g_registered) return;
  for (const ClassRecord& record : GetClassRecords()) {
    const hkx::ClassRecord file{record.m_name, record.m_version, record.m_size};
    if (const Maker* maker = FindMaker(record.m_name)) {
      hkRootLevelContainer::RegisterClass(file, maker->m_create, maker->m_read);
    } else if (record.m_parent != nullptr && std::strcmp(record.m_parent, "hkbModifier") == 0) {
      hkRootLevelContainer::RegisterClass(file, &CreateStudioNode<hkbModifier>, &ReadStudioNode<hkbModifier>);
    } else {
      // Records read inside their owner, and the listener made by its modifier.
      hkRootLevelContainer::RegisterClass(file, nullptr, nullptr);
    }
  }
  g_registered = true;
}

bool IsRegistered() { return g_registered; }

}  // namespace QXBehaviorNodeRegistration
