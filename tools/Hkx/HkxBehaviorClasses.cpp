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
class hkbCharacterStringData 1
  animationNames array string
  name string
  rigName string
  ragdollName string
  behaviorFilename string
end
class hkbCharacterData 1
  stringData pointer hkbCharacterStringData
end
class hkbBehaviorGraphStringData 1
  eventNames array string
  attributeNames array string
  variableNames array string
  characterPropertyNames array string
end
class hkbBehaviorGraphData 1
  stringData pointer hkbBehaviorGraphStringData
  wordVariableValues array int32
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
class hkbModifierGenerator 1
  name string
  userData uint32
  id int16
  modifier pointer hkbModifier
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
class hkbStateMachineTransitionInfo 1
  transition pointer hkbBlendingTransitionEffect
  eventId int32
  toStateId int32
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
class hkbStateMachine 1
  name string
  userData uint32
  id int16
  states array pointer hkbStateMachineStateInfo
  wildcardTransitions array pointer hkbStateMachineTransitionInfo
  startStateId int32
  returnToPreviousStateEventId int32
  randomTransitionEventId int32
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
class hkaSkeletonMapper 1
  skeletonA pointer hkaSkeleton
  skeletonB pointer hkaSkeleton
end
)";
  return text;
}

}  // namespace Hkx
