#pragma once
// QXBehaviorNodeClasses: the reflection records of the studio's behaviour
// node classes, as constant data: name, parent, object size (the 32-bit
// file layout), interfaces, enumerations, members (type, subtype, offset,
// flags, attributes), the defaults block and the described version. The
// .hkx loader fills a member a file lacks from its class's defaults and
// neither reads nor writes SERIALIZE_IGNORED members; the .hkx writer's
// class tables are made from the same records.

#include <cstddef>
#include <string>

#include "Platform/Havok/hkClass.h"
#include "Platform/Havok/hkClassMemberAttributes.h"
#include "Platform/Havok/hkbKitClassRecords.h"

extern const hkClass QXBoneSwitchGeneratorClass;
extern const hkClass QXBoneSwitchGeneratorBoneDataClass;
extern const hkClass QXCyclicBlendTransitionGeneratorClass;
extern const hkClass QXOffsetAnimationGeneratorClass;
extern const hkClass QXiStateTaggingGeneratorClass;
extern const hkClass VLTGamebryoSequenceGeneratorClass;
extern const hkClass QXSynchronizedClipGeneratorClass;
extern const hkClass QXComputeAddBoneAnimModifierClass;
extern const hkClass QXDecomposeVectorModifierClass;
extern const hkClass QXDirectAtModifierClass;
extern const hkClass QXDistTriggerModifierClass;
extern const hkClass QXEventEveryNEventsModifierClass;
extern const hkClass QXEventOnDeactivateModifierClass;
extern const hkClass QXEventOnFalseToTrueModifierClass;
extern const hkClass QXGetTimeStepModifierClass;
extern const hkClass QXInterpValueModifierClass;
extern const hkClass QXIsActiveModifierClass;
extern const hkClass QXLimbIKModifierClass;
extern const hkClass QXLookAtModifierClass;
extern const hkClass QXLookAtModifierBoneDataClass;
extern const hkClass QXModifyOnceModifierClass;
extern const hkClass QXPassByTargetTriggerModifierClass;
extern const hkClass QXRagdollContactListenerModifierClass;
extern const hkClass QXSpeedSamplerModifierClass;
extern const hkClass QXTimerModifierClass;
extern const hkClass QXTweenerModifierClass;
extern const hkClass QXIStateManagerModifierQXiStateDataClass;
extern const hkClass QXIStateManagerModifierQXIStateManagerStateListenerClass;
extern const hkClass QXIStateManagerModifierClass;

namespace QXBehaviorNodeClasses {

// The records in start-up order.
size_t GetCount();
const hkClass& Get(size_t i);
// The record of the name, null when the studio has no such class.
const hkClass* Find(const char* name);
// The enumerations the records declare.
const hkClassEnum& GetCurrentBlendModeEnum();
const hkClassEnum& GetBlendModeFunctionEnum();
// False with the first fault when a record's defaults block has an entry
// below zero-default or a value past the block.
bool CheckAll(std::string* reason);

}  // namespace QXBehaviorNodeClasses
