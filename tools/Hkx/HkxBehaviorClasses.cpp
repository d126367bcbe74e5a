/*
 * Supplies text that describes the members of behaviour and animation classes, one record per
 * class. One part is a fixed table; the other is generated from the engine's own class reflection,
 * where Describe walks the registered classes, puts the records they use ahead of them, and
 * ClassDescription prints each one. Both texts are built once, on first use, and handed out by
 * reference. WithoutMember edits a copy of such a text and relies on its exact spacing, so the
 * layout of the generated lines and the search strings there must change together.
 */
#include "tools/Hkx/HkxBehaviorClasses.h"

#include <algorithm>
#include <vector>

#include "QXAnimation/QXBehaviorNodeClasses.h"

namespace Hkx {

// A record is a line "class", name and version, then one line per member, indented by two spaces,
// with the name and type, then "end". "array" and "pointer" stand before the type they apply to,
// and "pointer *" names no particular class. Each class named as a pointer or struct target has
// its record earlier in the text, an order to keep when adding one.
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
  // The string is a function-local static, so the reference stays valid after the call and the
  // text isn't copied.
  return text;
}

namespace {

// Compares addresses, so it is true for the two base classes themselves and not for classes
// derived from them. A null class, as for a record without a parent, gives false.
bool IsKitNode(const hkClass* cls) { return cls == &hkbGeneratorClass || cls == &hkbModifierClass; }

// A member's type as the description names it; a pointer at any generator
// or modifier is "*".
std::string TypeText(hkClassMember::Type type, const hkClass* cls) {
  switch (type) {
    case hkClassMember::TYPE_BOOL: return "bool";
    case hkClassMember::TYPE_INT8: return "int8";
    case hkClassMember::TYPE_UINT8: return "uint8";
    case hkClassMember::TYPE_INT16: return "int16";
    case hkClassMember::TYPE_UINT16: return "uint16";
    case hkClassMember::TYPE_INT32: return "int32";
    case hkClassMember::TYPE_UINT32: return "uint32";
    case hkClassMember::TYPE_REAL: return "real";
    // Both are four reals, so the description doesn't tell them apart.
    case hkClassMember::TYPE_VECTOR4:
    case hkClassMember::TYPE_QUATERNION: return "vector4";
    case hkClassMember::TYPE_QSTRANSFORM: return "qstransform";
    case hkClassMember::TYPE_CSTRING: return "string";
    case hkClassMember::TYPE_POINTER:
      // A pointer without a class, or at one of the two base classes, can lead to many kinds of
      // node and is written "pointer *"; any other one names its class.
      return std::string("pointer ") + (cls == nullptr || IsKitNode(cls) ? "*" : cls->GetName());
    case hkClassMember::TYPE_STRUCT: return std::string("struct ") + (cls != nullptr ? cls->GetName() : "*");
    default: return "";
  }
}

// The description of one record: the base's members the kit reads, then the
// record's serialised members (an event property as its id and payload).
std::string ClassDescription(const hkClass& cls) {
  // The heading carries the object size as a third value after the version, which the fixed
  // records do not have.
  std::string text = "class " + std::string(cls.GetName()) + " " + std::to_string(cls.GetDescribedVersion()) + " " +
                     std::to_string(cls.GetObjectSize()) + "\n";
  // The inherited members aren't among the declared ones walked below, so they are written out
  // here, ahead of the record's own. This applies when the direct parent is one of the two base
  // classes.
  if (IsKitNode(cls.GetParent()))
    text +=
        "  name string\n  userData uint32\n  id int16\n  "
        "variableBindingSet pointer hkbVariableBindingSet\n";
  // A modifier has one more inherited member than a generator, and it comes after the four above.
  if (cls.GetParent() == &hkbModifierClass) text += "  enable bool\n";
  for (int32_t i = 0; i < cls.GetNumDeclaredMembers(); ++i) {
    const hkClassMember& member = cls.GetDeclaredMember(i);
    // Members that aren't serialised are left out, so the text follows the stored data and not the
    // full object in memory.
    if (!member.IsSerialized()) continue;
    const std::string name = member.GetName();
    // An event property is flattened into two lines: a member called endEvent gives "endEvent
    // int32" and "endEventPayload string". This case comes before the general one, which would
    // write it as a struct.
    if (member.GetType() == hkClassMember::TYPE_STRUCT && member.GetClass() == &hkbEventPropertyClass) {
      text += "  " + name + " int32\n  " + name + "Payload string\n";
    } else if (member.GetType() == hkClassMember::TYPE_ARRAY) {
      // For an array the subtype is the type of the elements, and the class is that of the
      // elements too: an array of pointers at a generator becomes "array pointer *".
      text += "  " + name + " array " + TypeText(member.GetSubType(), member.GetClass()) + "\n";
    } else if (member.GetType() == hkClassMember::TYPE_ENUM) {
      // The subtype of an enum is the integer it is stored in, so an enum kept in 8 bits is
      // written as "int8" and its name is lost.
      text += "  " + name + " " + TypeText(member.GetSubType(), nullptr) + "\n";
    } else {
      text += "  " + name + " " + TypeText(member.GetType(), member.GetClass()) + "\n";
    }
  }
  return text + "end\n";
}

// The records of the studio's classes a record's members use come before it.
void Describe(const hkClass& cls, std::vector<const hkClass*>& done, std::string& text) {
  // A class that several others use is described once, at the place where it is first needed.
  if (std::find(done.begin(), done.end(), &cls) != done.end()) return;
  // Marked before its members are followed, not after; otherwise a class that leads back to itself
  // would recurse without end.
  done.push_back(&cls);
  for (int32_t i = 0; i < cls.GetNumDeclaredMembers(); ++i) {
    const hkClass* used = cls.GetDeclaredMember(i).GetClass();
    // The lookup must return this very object. A class that the registry doesn't know, or knows
    // under the same name as a different object, is not described here.
    if (used != nullptr && QXBehaviorNodeClasses::Find(used->GetName()) == used) Describe(*used, done, text);
  }
  // Appended after the recursion, which is what puts the used records first. If A uses B and B
  // uses C, the text reads C, B, A.
  text += ClassDescription(cls);
}

}  // namespace

const std::string& StudioBehaviorClassDescriptions() {
  // The lambda runs on the first call alone, and later calls return the finished text. The class
  // registry therefore has to be complete by that first call.
  static const std::string text = [] {
    // These two records are written by hand and come first, so the generated ones after them can
    // name them. hkbVariableBindingSet, which they refer to, is described in
    // BehaviorClassDescriptions and not here.
    std::string classes = R"(class hkbBoneWeightArray 1
  variableBindingSet pointer hkbVariableBindingSet
  boneWeights array real
end
class hkbBoneIndexArray 0
  boneIndices array int16
end
)";
    // Shared by all the Describe calls of the loop, so a class already written as part of an
    // earlier one isn't written again at its own turn.
    std::vector<const hkClass*> done;
    for (size_t i = 0; i < QXBehaviorNodeClasses::GetCount(); ++i)
      Describe(QXBehaviorNodeClasses::Get(i), done, classes);
    return classes;
  }();
  return text;
}

// Takes the text by value and returns the edited copy, so the shared static strings stay whole. If
// the class or the member isn't found, the text comes back unchanged.
std::string WithoutMember(std::string descriptions, const std::string& className, const std::string& member) {
  // The space after the name keeps "hkbStateMachine" from matching "hkbStateMachineStateInfo"; the
  // member search below ends in a space for the same reason.
  const size_t cls = descriptions.find("class " + className + " ");
  if (cls == std::string::npos) return descriptions;
  const size_t end = descriptions.find("\nend\n", cls);
  const size_t at = descriptions.find("\n  " + member + " ", cls);
  // The search for the member runs on past the end of the record, so a hit beyond end belongs to a
  // later class and must be left alone.
  if (at == std::string::npos || at > end) return descriptions;
  // Erases from the newline before the member up to the one after it, which stays. Removing
  // defaultEventMode from hkbProjectData takes out "\n  defaultEventMode int8", and the stringData
  // line is then followed directly by "end".
  descriptions.erase(at, descriptions.find('\n', at + 1) - at);
  return descriptions;
}

}  // namespace Hkx
