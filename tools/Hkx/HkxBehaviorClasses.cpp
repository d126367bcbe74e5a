#include "tools/Hkx/HkxBehaviorClasses.h"

namespace Hkx {

const std::string& BehaviorClassDescriptions() {
  static const std::string text = R"(class hkbProjectStringData 1
  animationFilenames array string
  behaviorFilenames array string
  characterFilenames array string
  eventNames array string
  animationPath string
  behaviorPath string
  characterPath string
  fullPathToSource string
end
class hkbProjectData 2
  worldUpWS vector4
  stringData pointer hkbProjectStringData
  defaultEventMode int8
end
class hkbCharacterStringData 4
  animationNames array string
  animationFilenames array string
  name string
  rigName string
  ragdollName string
  behaviorFilename string
  retargetingSkeletonMapperFilenames array string
  characterPropertyNames array string
end
class hkbCharacterData 1
  stringData pointer hkbCharacterStringData
end
class hkbFootIkDriverInfoLeg 1
  kneeAxisLS vector4
  hipIndex int16
  kneeIndex int16
  ankleIndex int16
end
class hkbFootIkDriverInfo 1
  legs array pointer hkbFootIkDriverInfoLeg
  raycastDistanceUp real
  raycastDistanceDown real
  originalGroundHeightMS real
  onOffGain real
  groundAscendingGain real
  groundDescendingGain real
  footPlantedGain real
  footRaisedGain real
end
class hkbBehaviorGraphStringData 1
  eventNames array string
  attributeNames array string
  variableNames array string
  characterPropertyNames array string
end
class hkbBehaviorGraphData 2
  stringData pointer hkbBehaviorGraphStringData
  wordVariableValues array int32
  variableTypes array int8
end
class hkbVariableBindingSet 1
  memberPaths array string
  variableIndices array int32
end
class hkbBehaviorGraph 1
  name string
  userData uint32
  id int16
  rootGenerator pointer *
  data pointer hkbBehaviorGraphData
  variableMode int8
end
class hkbClipGenerator 2
  name string
  userData uint32
  id int16
  animationName string
  cropStartAmountLocalTime real
  cropEndAmountLocalTime real
  startTime real
  playbackSpeed real
  enforcedDuration real
  animationBindingIndex int16
  mode int8
  flags int8
end
class hkbBlenderGeneratorChild 1
  generator pointer *
  weight real
  worldFromModelWeight real
end
class hkbBlenderGenerator 1
  name string
  userData uint32
  id int16
  children array pointer hkbBlenderGeneratorChild
  referencePoseWeightThreshold real
  blendParameter real
  flags uint32
end
class hkbPoseMatchingGenerator 1
  name string
  userData uint32
  id int16
  children array pointer hkbBlenderGeneratorChild
  referencePoseWeightThreshold real
  blendParameter real
  flags uint32
  worldFromModelRotation vector4
  blendSpeed real
  minSpeedToSwitch real
  minSwitchTimeNoError real
  minSwitchTimeFullError real
  startPlayingEventId int32
  startMatchingEventId int32
  rootBoneIndex int16
  otherBoneIndex int16
  anotherBoneIndex int16
  pelvisIndex int16
  mode int8
end
class hkbManualSelectorGenerator 1
  name string
  userData uint32
  id int16
  generators array pointer *
  selectedGeneratorIndex int8
end
class hkbModifier 1
  name string
  userData uint32
  id int16
  enable bool
end
class hkbEventDrivenModifier 1
  name string
  userData uint32
  id int16
  enable bool
  modifier pointer *
  activateEventId int32
  deactivateEventId int32
  activeByDefault bool
end
class hkbExpressionData 1
  expression string
  assignmentVariableIndex int32
  assignmentEventIndex int32
  eventMode int8
end
class hkbEvaluateExpressionModifier 1
  name string
  userData uint32
  id int16
  enable bool
  expressions array struct hkbExpressionData
end
class hkbModifierGenerator 1
  name string
  userData uint32
  id int16
  modifier pointer *
  generator pointer *
end
class hkbBehaviorReferenceGenerator 1
  name string
  userData uint32
  id int16
  behaviorName string
end
class hkbBlendingTransitionEffect 1
  name string
  userData uint32
  id int16
  duration real
  toGeneratorStartTimeFraction real
  flags uint32
  endMode int8
  blendCurve int8
end
class hkbExpressionCondition 1
  expression string
end
class hkbStateMachineTransitionInfo 3
  transition pointer hkbBlendingTransitionEffect
  condition pointer *
  eventId int32
  toStateId int32
  toNestedStateId int32
  flags uint32
end
class hkbStateMachineStateInfo 1
  name string
  generator pointer *
  transitions array pointer hkbStateMachineTransitionInfo
  stateId int32
  probability real
  enable bool
end
class hkbStateMachine 2
  name string
  userData uint32
  id int16
  states array pointer hkbStateMachineStateInfo
  wildcardTransitions array pointer hkbStateMachineTransitionInfo
  startStateId int32
  returnToPreviousStateEventId int32
  randomTransitionEventId int32
  startStateMode int8
end
class hkaSkeleton 2
  name string
  bones array string
  parentIndices array int16
  referencePose array qstransform
  floatSlots array string
end
class hkaInterleavedUncompressedAnimation 1
  duration real
  numberOfTransformTracks int32
  numberOfFloatTracks int32
  transforms array qstransform
  floats array real
end
class hkaAnimationBinding 2
  originalSkeletonName string
  transformTrackToBoneIndices array int16
  duration real
  annotationTimes array real
  annotationTexts array string
  blendHint int8
  animation pointer hkaInterleavedUncompressedAnimation
  annotationTrackNames array string
end
class hkaAnimationContainer 1
  skeletons array pointer hkaSkeleton
  bindings array pointer hkaAnimationBinding
end
class hkaRagdollInstance 1
  rigidBodies array pointer *
  constraints array pointer *
  skeleton pointer hkaSkeleton
  boneToRigidBodyMap array int32
end
class hkaSkeletonMapper 2
  skeletonA pointer hkaSkeleton
  skeletonB pointer hkaSkeleton
  simpleMappingBonesA array int16
  simpleMappingBonesB array int16
  simpleMappingTransforms array qstransform
end
)";
  return text;
}

const std::string& StudioBehaviorClassDescriptions() {
  static const std::string text = R"(class hkbBoneWeightArray 1
  variableBindingSet pointer hkbVariableBindingSet
  boneWeights array real
end
class hkbBoneIndexArray 0
  boneIndices array int16
end
class VLTGamebryoSequenceGenerator 2 72
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  pSequence string
  eBlendModeFunction int8
  fPercent real
end
class QXBoneSwitchGeneratorBoneData 1 48
  pGenerator pointer *
  spBoneWeight pointer hkbBoneWeightArray
end
class QXBoneSwitchGenerator 1 64
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  pDefaultGenerator pointer *
  ChildrenA array pointer QXBoneSwitchGeneratorBoneData
end
class QXComputeAddBoneAnimModifier 1 112
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  boneIndex int16
  translationLSOut vector4
  rotationLSOut vector4
  scaleLSOut vector4
end
class QXCyclicBlendTransitionGenerator 1 112
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  pBlenderGenerator pointer *
  EventToFreezeBlendValue int32
  EventToFreezeBlendValuePayload string
  EventToCrossBlend int32
  EventToCrossBlendPayload string
  fBlendParameter real
  fTransitionDuration real
  eBlendCurve int8
end
class QXDecomposeVectorModifier 0 80
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  vector vector4
  x real
  y real
  z real
  w real
end
class QXDirectAtModifier 0 176
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  directAtTarget bool
  sourceBoneIndex int16
  startBoneIndex int16
  endBoneIndex int16
  limitHeadingDegrees real
  limitPitchDegrees real
  offsetHeadingDegrees real
  offsetPitchDegrees real
  onGain real
  offGain real
  targetLocation vector4
  userInfo uint32
  directAtCamera bool
  directAtCameraX real
  directAtCameraY real
  directAtCameraZ real
  active bool
  currentHeadingOffset real
  currentPitchOffset real
end
class QXDistTriggerModifier 1 80
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  targetPosition vector4
  distance real
  distanceTrigger real
  triggerEvent int32
  triggerEventPayload string
end
class QXEventEveryNEventsModifier 1 72
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  eventToCheckFor int32
  eventToCheckForPayload string
  eventToSend int32
  eventToSendPayload string
  numberOfEventsBeforeSend int8
  minimumNumberOfEventsBeforeSend int8
  randomizeNumberOfEvents bool
end
class QXEventOnDeactivateModifier 1 52
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  event int32
  eventPayload string
end
class QXEventOnFalseToTrueModifier 1 84
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  bEnableEvent1 bool
  bVariableToTest1 bool
  EventToSend1 int32
  EventToSend1Payload string
  bEnableEvent2 bool
  bVariableToTest2 bool
  EventToSend2 int32
  EventToSend2Payload string
  bEnableEvent3 bool
  bVariableToTest3 bool
  EventToSend3 int32
  EventToSend3Payload string
end
class QXGetTimeStepModifier 0 48
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  timeStep real
end
class QXIStateManagerModifierQXiStateData 0 12
  pStateMachine pointer *
  StateID int32
  iStateToSetAs int32
end
class QXIStateManagerModifier 1 72
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  iStateVar int32
  stateData array struct QXIStateManagerModifierQXiStateData
end
class QXIStateManagerModifierQXIStateManagerStateListener 0 12
end
class QXInterpValueModifier 0 64
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  source real
  target real
  result real
  gain real
end
class QXIsActiveModifier 1 56
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  bIsActive0 bool
  bInvertActive0 bool
  bIsActive1 bool
  bInvertActive1 bool
  bIsActive2 bool
  bInvertActive2 bool
  bIsActive3 bool
  bInvertActive3 bool
  bIsActive4 bool
  bInvertActive4 bool
end
class QXLimbIKModifier 0 76
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  limitAngleDegrees real
  startBoneIndex int16
  endBoneIndex int16
  gain real
  boneRadius real
  castOffset real
end
class QXLookAtModifierBoneData 0 64
  index int16
  fwdAxisLS vector4
  limitAngleDegrees real
  onGain real
  offGain real
  enabled bool
end
class QXLookAtModifier 4 160
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  lookAtTarget bool
  bones array struct QXLookAtModifierBoneData
  eyeBones array struct QXLookAtModifierBoneData
  limitAngleDegrees real
  limitAngleThresholdDegrees real
  continueLookOutsideOfLimit bool
  onGain real
  offGain real
  useBoneGains bool
  targetLocation vector4
  targetOutsideLimits bool
  targetOutOfLimitEvent int32
  targetOutOfLimitEventPayload string
  lookAtCamera bool
  lookAtCameraX real
  lookAtCameraY real
  lookAtCameraZ real
end
class QXModifyOnceModifier 1 80
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  pOnActivateModifier pointer *
  pOnDeactivateModifier pointer *
end
class QXOffsetAnimationGenerator 1 128
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  pDefaultGenerator pointer *
  pOffsetClipGenerator pointer *
  fOffsetVariable real
  fOffsetRangeStart real
  fOffsetRangeEnd real
end
class QXPassByTargetTriggerModifier 1 112
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  targetPosition vector4
  radius real
  movementDirection vector4
  triggerEvent int32
  triggerEventPayload string
end
class QXRagdollContactListenerModifier 0 76
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  contactEvent int32
  contactEventPayload string
  bones pointer hkbBoneIndexArray
end
class QXSpeedSamplerModifier 1 60
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  state int32
  direction real
  goalSpeed real
  speedOut real
end
class QXSynchronizedClipGenerator 1 256
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  pClipGenerator pointer *
  SyncAnimPrefix string
  bSyncClipIgnoreMarkPlacement bool
  fGetToMarkTime real
  fMarkErrorThreshold real
  bLeadCharacter bool
  bReorientSupportChar bool
  bApplyMotionFromRoot bool
  sAnimationBindingIndex int16
end
class QXTimerModifier 0 64
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  alarmTimeSeconds real
  alarmEvent int32
  alarmEventPayload string
  resetAlarm bool
end
class QXTweenerModifier 1 176
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  enable bool
  tweenPosition bool
  tweenRotation bool
  useTweenDuration bool
  tweenDuration real
  targetPosition vector4
  targetRotation vector4
end
class QXiStateTaggingGenerator 1 64
  name string
  userData uint32
  id int16
  variableBindingSet pointer hkbVariableBindingSet
  pDefaultGenerator pointer *
  iStateToSetAs int32
  iPriority int32
end
)";
  return text;
}

}  // namespace Hkx
