#pragma once
// The reflection records of the kit's own classes the studio's node records
// name as parents or member types, and the kit's blend-curve enumeration.
// Only their names are recorded: the kit's members are read by the kit's
// own classes.

#include "Platform/Havok/hkClass.h"

extern const hkClass hkbGeneratorClass;
extern const hkClass hkbModifierClass;
extern const hkClass hkbBindableClass;
extern const hkClass hkbStateListenerClass;
extern const hkClass hkbEventPropertyClass;
extern const hkClass hkbBoneWeightArrayClass;
extern const hkClass hkbBoneIndexArrayClass;
// BLEND_CURVE_SMOOTH 0, BLEND_CURVE_LINEAR 1, BLEND_CURVE_LINEAR_TO_SMOOTH 2,
// BLEND_CURVE_SMOOTH_TO_LINEAR 3.
extern const hkClassEnum hkbBlendCurveEnum;
