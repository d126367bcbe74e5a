/*
 * Defines reflection records as constants with static storage: each class record holds just a name
 * and a version, and the enumeration pairs four values with their names.
 */
#include "Platform/Havok/hkbKitClassRecords.h"

namespace {

constexpr hkClass NamedRecord(const char* name, int32_t version) {
  // Every table is passed as a null pointer with a zero count, so the record describes no members.
  return hkClass(name, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, nullptr, 0, version);
}

constexpr hkClassEnumItem kBlendCurveItems[] = {
    {0, "BLEND_CURVE_SMOOTH"},
    {1, "BLEND_CURVE_LINEAR"},
    {2, "BLEND_CURVE_LINEAR_TO_SMOOTH"},
    {3, "BLEND_CURVE_SMOOTH_TO_LINEAR"},
};

}  // namespace

// A const at namespace scope is local to its file unless declared extern first, so the header's
// declarations are what let other files link to these.
const hkClass hkbGeneratorClass = NamedRecord("hkbGenerator", 0);
const hkClass hkbModifierClass = NamedRecord("hkbModifier", 0);
const hkClass hkbBindableClass = NamedRecord("hkbBindable", 0);
const hkClass hkbStateListenerClass = NamedRecord("hkbStateListener", 0);
const hkClass hkbEventPropertyClass = NamedRecord("hkbEventProperty", 0);
const hkClass hkbBoneWeightArrayClass = NamedRecord("hkbBoneWeightArray", 1);
const hkClass hkbBoneIndexArrayClass = NamedRecord("hkbBoneIndexArray", 0);
// The count must match the length of kBlendCurveItems.
const hkClassEnum hkbBlendCurveEnum("BlendCurve", kBlendCurveItems, 4);
