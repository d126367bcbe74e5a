/*
 * Builds the constant reflection records that give the name, type, byte offset and default of each
 * member of a set of behavior graph node classes. Within a record, attributes and ranges are
 * pointed to by a member table, a defaults structure stands beside that table, and an hkClass ties
 * both to a parent class and an object size. Entry i of the defaults belongs to row i of the
 * member table, so the two are edited together. Offsets are literal numbers for objects with
 * 4-byte pointers and 12-byte arrays. The functions at the end count, index, search and check the
 * gathered records.
 */
#include "QXAnimation/QXBehaviorNodeClasses.h"

#include <cstring>

// Each record's defaults are a structure of one entry per member and then
// the values, so the value offsets are those of its fields.

constexpr hkClassMemberAttributes kQXBoneSwitchGenerator_pDefaultGeneratorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The default generator that's output if no children overwrite a bone."};
// FLAG_NOT_VARIABLE means the list of children is settled in the authored graph and cannot be
// bound to a graph variable; the default generator above does not carry the flag. The two nulls
// after the role stand for no range and no description.
constexpr hkClassMemberAttributes kQXBoneSwitchGenerator_ChildrenAAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NOT_VARIABLE}, nullptr, nullptr};
// A row reads: name, class of the pointed-to or embedded object, enum, type, subtype, fixed array
// length, flags, byte offset, attributes. ChildrenA is an array whose elements are pointers, so
// each child is an object of its own and not part of the array's storage. The array header starts
// at 52, right after the 4-byte pointer at 48, and its 12 bytes end at 64, which is the object
// size given below.
const hkClassMember kQXBoneSwitchGeneratorMembers[] = {
    {"pDefaultGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 48, &kQXBoneSwitchGenerator_pDefaultGeneratorAttributes},
    {"ChildrenA", &QXBoneSwitchGeneratorBoneDataClass, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_POINTER,
     0, hkClassMember::FLAGS_NONE, 52, &kQXBoneSwitchGenerator_ChildrenAAttributes},
};
// Holds entries alone, since neither member has a value to store. The array length has to follow
// the member count by hand: if it were longer than the initialiser, the language would fill the
// rest with 0 and report nothing.
struct QXBoneSwitchGeneratorDefaults {
  int32_t m_entries[2];
};
// kDefaultNone says that the record offers no default for the member. That differs from
// kDefaultZero, which is a stated default of zero that needs no stored bytes.
const QXBoneSwitchGeneratorDefaults kQXBoneSwitchGeneratorDefaults = {{hkClass::kDefaultNone, hkClass::kDefaultNone}};
// With hkbGeneratorClass as parent, inherited members are described there and only the added ones
// are listed here. The literal 2 must equal the length of the member table, as nothing derives it.
// The final argument is the byte size of the defaults, 8 here, taken with sizeof so that it
// follows the structure when values are added.
const hkClass QXBoneSwitchGeneratorClass("QXBoneSwitchGenerator", &hkbGeneratorClass, 64, nullptr, 0, nullptr, 0,
                                         kQXBoneSwitchGeneratorMembers, 2, &kQXBoneSwitchGeneratorDefaults, nullptr, 0,
                                         1, sizeof(QXBoneSwitchGeneratorDefaults));

// The weights live in a separate hkbBoneWeightArray object reached by pointer. FLAG_NOT_VARIABLE
// applies to this pointer, so which weight array a child uses is fixed in the authored graph.
constexpr hkClassMemberAttributes kQXBoneSwitchGeneratorBoneData_spBoneWeightAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NOT_VARIABLE}, nullptr, nullptr};
// A null attributes pointer, as for pGenerator, is allowed and means no role, range or text.
// ALIGN_16 places pGenerator at 32 and spBoneWeight follows 4 bytes later at 36. The data ends at
// 40, yet the object size is 48, because an object with a 16-byte aligned member is rounded up to
// a multiple of 16.
const hkClassMember kQXBoneSwitchGeneratorBoneDataMembers[] = {
    {"pGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 32, nullptr},
    {"spBoneWeight", &hkbBoneWeightArrayClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::FLAGS_NONE, 36, &kQXBoneSwitchGeneratorBoneData_spBoneWeightAttributes},
};
struct QXBoneSwitchGeneratorBoneDataDefaults {
  int32_t m_entries[2];
};
// Neither pointer has a default, so a child entry says nothing about its generator or its weights
// unless the data supplies them.
const QXBoneSwitchGeneratorBoneDataDefaults kQXBoneSwitchGeneratorBoneDataDefaults = {
    {hkClass::kDefaultNone, hkClass::kDefaultNone}};
// The parent is hkbBindableClass and not hkbGeneratorClass: an element of ChildrenA is no node of
// the graph itself but a bindable object that pairs a generator with bone weights. The smaller
// parent is also why its first member can lie at 32, where the generators' own aligned members
// start at 48.
const hkClass QXBoneSwitchGeneratorBoneDataClass("QXBoneSwitchGeneratorBoneData", &hkbBindableClass, 48, nullptr, 0,
                                                 nullptr, 0, kQXBoneSwitchGeneratorBoneDataMembers, 2,
                                                 &kQXBoneSwitchGeneratorBoneDataDefaults, nullptr, 0, 1,
                                                 sizeof(QXBoneSwitchGeneratorBoneDataDefaults));

// The first value is -1, so the stored byte has to be read as signed. Read as unsigned, the same
// byte would give 255 and match none of the items.
constexpr hkClassEnumItem kQXCyclicBlendTransitionGeneratorCurrentBlendModeItems[] = {
    {-1, "MODE_INACTIVE"},          {0, "MODE_DEFAULT"}, {1, "MODE_FROZEN"}, {2, "MODE_BLENDING"},
    {3, "MODE_WAITINGFORBLENDING"},
};
// The 5 is the item count and must follow the table above. The currentMode row further down leaves
// its enum column null, so the names cannot be reached from that member; they are reached through
// the class's enum list or through GetCurrentBlendModeEnum.
const hkClassEnum kQXCyclicBlendTransitionGeneratorCurrentBlendModeEnum(
    "CurrentBlendMode", kQXCyclicBlendTransitionGeneratorCurrentBlendModeItems, 5);
// A list of pointers, because hkClass takes its enums that way here; its length is passed
// separately as 1. The eBlendCurve row names hkbBlendCurveEnum directly, so that enum has no place
// in this list.
const hkClassEnum* const kQXCyclicBlendTransitionGeneratorEnums[] = {
    &kQXCyclicBlendTransitionGeneratorCurrentBlendModeEnum};
constexpr hkClassMemberAttributes kQXCyclicBlendTransitionGenerator_pBlenderGeneratorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The blender generator to create transitions for."};
constexpr hkClassMemberAttributes kQXCyclicBlendTransitionGenerator_EventToFreezeBlendValueAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "This event will make the blend parameter used stay static until this "
    "node is deactivated or the cross blend is started."};
// The two events work as a pair. The first holds the blend parameter still, and the second starts
// a blend from the held pose to the live one that lasts fTransitionDuration, 0.4 by default.
constexpr hkClassMemberAttributes kQXCyclicBlendTransitionGenerator_EventToCrossBlendAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "This event will make cause a cross blend for m_fTransitionDuration "
    "happen between the froze blender and the live updating one."};
// The capital letters state a rule for graph authors: bind the variable here and leave the
// referenced blender's own parameter unbound, since this node is the one that passes the value on
// and has to be able to hold it still.
constexpr hkClassMemberAttributes kQXCyclicBlendTransitionGenerator_fBlendParameterAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The blend paramter to pass into the cyclic blend generator.  DO NOT "
    "SET A VARIABLE ON THE REFERENCED BLENDER GENERATOR OR THIS WILL NOT "
    "FUNCTION PROPERLY!"};
// The four numbers are two pairs: the hard limits, 0 to 1000, and then the narrower soft span for
// editing, 0 to 10. The default of 0.4 lies inside both.
constexpr hkRangeRealAttribute kQXCyclicBlendTransitionGenerator_fTransitionDurationRange{0.0f, 1000.0f, 0.0f, 10.0f};
constexpr hkClassMemberAttributes kQXCyclicBlendTransitionGenerator_fTransitionDurationAttributes{
    {hkbRoleAttribute::ROLE_TIME, hkbRoleAttribute::FLAG_NONE},
    &kQXCyclicBlendTransitionGenerator_fTransitionDurationRange,
    "The amount of time to blend the poses from the frozen value of the "
    "blend parameter and the live one."};
// The choices come from hkbBlendCurveEnum, named in the member row, so no range is needed here.
constexpr hkClassMemberAttributes kQXCyclicBlendTransitionGenerator_eBlendCurveAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Which blend curve to use."};
// The offsets can be followed by size: the pointer at 48 takes 4 bytes, each event property takes
// 8 (52 and 60), the floats sit at 68 and 72, and the one-byte eBlendCurve at 76. ALIGN_16 then
// moves the transition blender from 77 up to 80 and the effect from 84 up to 96. The last three
// rows are SERIALIZE_IGNORED, so a loaded node gets nothing for them from its file.
const hkClassMember kQXCyclicBlendTransitionGeneratorMembers[] = {
    {"pBlenderGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 48, &kQXCyclicBlendTransitionGenerator_pBlenderGeneratorAttributes},
    {"EventToFreezeBlendValue", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID,
     0, hkClassMember::FLAGS_NONE, 52, &kQXCyclicBlendTransitionGenerator_EventToFreezeBlendValueAttributes},
    {"EventToCrossBlend", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 60, &kQXCyclicBlendTransitionGenerator_EventToCrossBlendAttributes},
    {"fBlendParameter", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 68, &kQXCyclicBlendTransitionGenerator_fBlendParameterAttributes},
    {"fTransitionDuration", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 72, &kQXCyclicBlendTransitionGenerator_fTransitionDurationAttributes},
    {"eBlendCurve", nullptr, &hkbBlendCurveEnum, hkClassMember::TYPE_ENUM, hkClassMember::TYPE_INT8, 0,
     hkClassMember::FLAGS_NONE, 76, &kQXCyclicBlendTransitionGenerator_eBlendCurveAttributes},
    {"pTransitionBlenderGenerator", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     uint16_t(hkClassMember::ALIGN_16 | hkClassMember::SERIALIZE_IGNORED), 80, nullptr},
    {"pTransitionEffect", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     uint16_t(hkClassMember::ALIGN_16 | hkClassMember::SERIALIZE_IGNORED), 96, nullptr},
    {"currentMode", nullptr, nullptr, hkClassMember::TYPE_ENUM, hkClassMember::TYPE_INT8, 0,
     hkClassMember::SERIALIZE_IGNORED, 100, nullptr},
};
// Nine entries take 36 bytes, so the one stored value begins at byte 36 and the whole structure is
// 40 bytes long.
struct QXCyclicBlendTransitionGeneratorDefaults {
  int32_t m_entries[9];
  float m_fTransitionDuration;
};
// The fifth entry holds an offset, 36, and so gives the fifth member, fTransitionDuration, its
// default of 0.4. offsetof yields an unsigned size; the cast turns it into the signed type that
// the entries share with kDefaultNone and kDefaultZero. The two event properties and the three
// run-time members have no default.
const QXCyclicBlendTransitionGeneratorDefaults kQXCyclicBlendTransitionGeneratorDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultZero,
     int32_t(offsetof(QXCyclicBlendTransitionGeneratorDefaults, m_fTransitionDuration)), hkClass::kDefaultZero,
     hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone},
    0.4f};
// Here the enum list and its count of 1 are filled in, where a record without enums passes null
// and 0. The last member ends at 101, and rounding up to a multiple of 16 gives the size 112.
const hkClass QXCyclicBlendTransitionGeneratorClass("QXCyclicBlendTransitionGenerator", &hkbGeneratorClass, 112,
                                                    nullptr, 0, kQXCyclicBlendTransitionGeneratorEnums, 1,
                                                    kQXCyclicBlendTransitionGeneratorMembers, 9,
                                                    &kQXCyclicBlendTransitionGeneratorDefaults, nullptr, 0, 1,
                                                    sizeof(QXCyclicBlendTransitionGeneratorDefaults));

constexpr hkClassMemberAttributes kQXOffsetAnimationGenerator_pDefaultGeneratorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The child generator to modify."};
constexpr hkClassMemberAttributes kQXOffsetAnimationGenerator_pOffsetClipGeneratorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The clip generator that contains the offset to apply to default "
    "generator."};
// The position in the clip is the variable's place within the range. With the default range of 0
// to 1, a value of 0.25 samples the clip a quarter of the way through; with a range of -90 to 90,
// the value 0 samples it at the middle.
constexpr hkClassMemberAttributes kQXOffsetAnimationGenerator_fOffsetVariableAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The variable that will determine where in the clip generator to test. "
    " The clip will be sampled at the same percentage through as this is "
    "between m_fOffsetRangeStart and m_fOffsetRangeEnd."};
// Both ends of the range are FLAG_NOT_VARIABLE while the compared value is not. The scale is
// therefore fixed in the authored graph, and only the position on it can be driven at run time.
constexpr hkClassMemberAttributes kQXOffsetAnimationGenerator_fOffsetRangeStartAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NOT_VARIABLE},
    nullptr,
    "This is the beginning of the range that the offset variable will be "
    "compared against."};
constexpr hkClassMemberAttributes kQXOffsetAnimationGenerator_fOffsetRangeEndAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NOT_VARIABLE},
    nullptr,
    "This is the end of the range that the offset variable will be "
    "compared against."};
// ALIGN_16 on both generator pointers puts the second at 64 and not at 52, leaving 12 bytes
// between them unused. The rows from 80 on are run-time state that files do not hold. The two
// arrays among them have TYPE_VOID as subtype, so the record does not tell their element type;
// code that walks members by type can use only the header size, 12 bytes each (80 to 92, 92 to
// 104).
const hkClassMember kQXOffsetAnimationGeneratorMembers[] = {
    {"pDefaultGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 48, &kQXOffsetAnimationGenerator_pDefaultGeneratorAttributes},
    {"pOffsetClipGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 64, &kQXOffsetAnimationGenerator_pOffsetClipGeneratorAttributes},
    {"fOffsetVariable", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 68, &kQXOffsetAnimationGenerator_fOffsetVariableAttributes},
    {"fOffsetRangeStart", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 72, &kQXOffsetAnimationGenerator_fOffsetRangeStartAttributes},
    {"fOffsetRangeEnd", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 76, &kQXOffsetAnimationGenerator_fOffsetRangeEndAttributes},
    {"BoneOffsetA", nullptr, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 80, nullptr},
    {"BoneIndexA", nullptr, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 92, nullptr},
    {"fCurrentPercentage", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 104, nullptr},
    {"iCurrentFrame", nullptr, nullptr, hkClassMember::TYPE_UINT32, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 108, nullptr},
    {"bZeroOffset", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 112, nullptr},
    {"bOffsetValid", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 113, nullptr},
};
// Eleven entries take 44 bytes, so the float lies at byte 44 and the structure is 48 bytes long.
struct QXOffsetAnimationGeneratorDefaults {
  int32_t m_entries[11];
  float m_fOffsetRangeEnd;
};
// The start of the range is a stated zero and needs no storage, while the end of 1 does. Together
// they give an untouched node a range with a width of 1; two zeros would leave no range to measure
// a percentage in.
const QXOffsetAnimationGeneratorDefaults kQXOffsetAnimationGeneratorDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero,
     int32_t(offsetof(QXOffsetAnimationGeneratorDefaults, m_fOffsetRangeEnd)), hkClass::kDefaultNone,
     hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone},
    1.0f};
// The last flag lies at 113, so the data ends at 114 and the 16-byte alignment of the two pointers
// rounds the size up to 128.
const hkClass QXOffsetAnimationGeneratorClass("QXOffsetAnimationGenerator", &hkbGeneratorClass, 128, nullptr, 0,
                                              nullptr, 0, kQXOffsetAnimationGeneratorMembers, 11,
                                              &kQXOffsetAnimationGeneratorDefaults, nullptr, 0, 1,
                                              sizeof(QXOffsetAnimationGeneratorDefaults));

constexpr hkClassMemberAttributes kQXiStateTaggingGenerator_pDefaultGeneratorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The child generator to set the istate for."};
// The value is an input of the node: it carries no FLAG_OUTPUT, so a bound variable is read into
// it and not written from it. FLAG_NONE also leaves it open to such a binding.
constexpr hkClassMemberAttributes kQXiStateTaggingGenerator_iStateToSetAsAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The iState to set when this state is activated."};
// No range is attached, so the record puts no limit on a priority beyond that of a 32-bit signed
// integer.
constexpr hkClassMemberAttributes kQXiStateTaggingGenerator_iPriorityAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The priority of the activated iState."};
// All three members are serialized, so the record has no run-time state. They end at 60, and the
// aligned pointer at 48 makes the object size 64.
const hkClassMember kQXiStateTaggingGeneratorMembers[] = {
    {"pDefaultGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 48, &kQXiStateTaggingGenerator_pDefaultGeneratorAttributes},
    {"iStateToSetAs", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 52, &kQXiStateTaggingGenerator_iStateToSetAsAttributes},
    {"iPriority", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     56, &kQXiStateTaggingGenerator_iPriorityAttributes},
};
struct QXiStateTaggingGeneratorDefaults {
  int32_t m_entries[3];
};
// The pointer defaults to null and both numbers to 0. Three stated zeros need no value fields, so
// the structure is its 12 bytes of entries.
const QXiStateTaggingGeneratorDefaults kQXiStateTaggingGeneratorDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero}};
// The 3 has to stay equal to the rows above and to the length of m_entries; the size argument
// alone adjusts itself.
const hkClass QXiStateTaggingGeneratorClass("QXiStateTaggingGenerator", &hkbGeneratorClass, 64, nullptr, 0, nullptr, 0,
                                            kQXiStateTaggingGeneratorMembers, 3, &kQXiStateTaggingGeneratorDefaults,
                                            nullptr, 0, 1, sizeof(QXiStateTaggingGeneratorDefaults));

// The value 0 switches the percentage off, and the other two read it in opposite senses: at
// fPercent 0.25 they stand for weights of 0.25 and 0.75. The values are dense from 0, but they are
// stored as one byte, so a new item must fit a signed 8-bit integer.
constexpr hkClassEnumItem kVLTGamebryoSequenceGeneratorBlendModeFunctionItems[] = {
    {0, "BMF_NONE"},
    {1, "BMF_PERCENT"},
    {2, "BMF_ONE_MINUS_PERCENT"},
};
// This enum serves two users: the eBlendModeFunction row points at it directly, and
// GetBlendModeFunctionEnum returns it to callers that have no member at hand. The count of 3 must
// follow the item table.
const hkClassEnum kVLTGamebryoSequenceGeneratorBlendModeFunctionEnum(
    "BlendModeFunction", kVLTGamebryoSequenceGeneratorBlendModeFunctionItems, 3);
// Unlike the cyclic blend node's mode enum, this one is reachable both from the class's list and
// from the member row that uses it.
const hkClassEnum* const kVLTGamebryoSequenceGeneratorEnums[] = {&kVLTGamebryoSequenceGeneratorBlendModeFunctionEnum};
constexpr hkClassMemberAttributes kVLTGamebryoSequenceGenerator_pSequenceAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Gamebryo Sequence name."};
constexpr hkClassMemberAttributes kVLTGamebryoSequenceGenerator_eBlendModeFunctionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Enum of which blend function you want to use with the percentage - if "
    "other than BMF_NONE."};
// The hard and soft pairs are equal, so an editor offers the full allowed span. The limits fit a
// fraction: a value of 1 means the whole, not one percent.
constexpr hkRangeRealAttribute kVLTGamebryoSequenceGenerator_fPercentRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kVLTGamebryoSequenceGenerator_fPercentAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kVLTGamebryoSequenceGenerator_fPercentRange,
    "The percentage this clip should contribute to the blend, if blend "
    "mode not BMF_NONE.  Range:0.0 - 1.0."};
// pSequence is a 4-byte string pointer without ALIGN_16, so it can start at 40, lower than the
// first member of the other generators here; it also shows that the parent's own data ends by 40.
// The enum takes one byte at 44 and the float is aligned to 48. The events array fills 52 to 64.
// The last four rows are run-time state and are left out of files.
const hkClassMember kVLTGamebryoSequenceGeneratorMembers[] = {
    {"pSequence", nullptr, nullptr, hkClassMember::TYPE_CSTRING, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     40, &kVLTGamebryoSequenceGenerator_pSequenceAttributes},
    {"eBlendModeFunction", nullptr, &kVLTGamebryoSequenceGeneratorBlendModeFunctionEnum, hkClassMember::TYPE_ENUM,
     hkClassMember::TYPE_INT8, 0, hkClassMember::FLAGS_NONE, 44,
     &kVLTGamebryoSequenceGenerator_eBlendModeFunctionAttributes},
    {"fPercent", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 48,
     &kVLTGamebryoSequenceGenerator_fPercentAttributes},
    {"events", nullptr, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 52, nullptr},
    {"fTime", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::SERIALIZE_IGNORED,
     64, nullptr},
    {"bDelayedActivate", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 68, nullptr},
    {"bLooping", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 69, nullptr},
};
struct VLTGamebryoSequenceGeneratorDefaults {
  int32_t m_entries[7];
};
// The sequence name is the one member with a stated default, a null string. The blend function and
// the percentage have none, so the record alone does not tell what they hold when the data leaves
// them out.
const VLTGamebryoSequenceGeneratorDefaults kVLTGamebryoSequenceGeneratorDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone,
     hkClass::kDefaultNone, hkClass::kDefaultNone}};
// Both flags end at 70 and the size is 72, a rounding to 4 bytes and not to 16, as no member
// declared here asks for 16-byte alignment.
const hkClass VLTGamebryoSequenceGeneratorClass("VLTGamebryoSequenceGenerator", &hkbGeneratorClass, 72, nullptr, 0,
                                                kVLTGamebryoSequenceGeneratorEnums, 1,
                                                kVLTGamebryoSequenceGeneratorMembers, 7,
                                                &kVLTGamebryoSequenceGeneratorDefaults, nullptr, 0, 2,
                                                sizeof(VLTGamebryoSequenceGeneratorDefaults));

// The member is typed as any hkbGenerator, so the record itself does not enforce the wish for a
// clip generator; the text tells authors what the type cannot.
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_pClipGeneratorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The synchronized clip containing all the characters. Please use only "
    "Clip generators"};
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_SyncAnimPrefixAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The prefix used on the skeleton for this animation."};
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_bSyncClipIgnoreMarkPlacementAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Allow actor to move to position while sync animation is playing."};
// The value is in seconds, but its role is ROLE_DEFAULT and not ROLE_TIME, so only this text tells
// the unit. Its default is 0.
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_fGetToMarkTimeAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Seconds to move character into place before synchronized animation "
    "can play."};
// The tolerance keeps the test for being at the mark from asking for exact equality of positions,
// which floating-point movement would seldom reach. The default is 0.1.
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_fMarkErrorThresholdAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Error epsilon used to measure if the character is at it's mark."};
// This flag and the next concern moving into place: the one allows the actor to move to its mark
// at all, the other lets a support character turn while it moves. By default the first is false
// and the second true.
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_bLeadCharacterAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Is this actor allowed to move to get into place for the synchronized "
    "animation."};
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_bReorientSupportCharAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Should the support character attempt to reorient itself as it moves "
    "to it's mark."};
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_bApplyMotionFromRootAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not the root motion in the animation is applied."};
// FLAG_HIDDEN keeps the member out of an editor's view, and there is no text for it. Its row is
// not SERIALIZE_IGNORED, however, so the value is still written to files and read back.
constexpr hkClassMemberAttributes kQXSynchronizedClipGenerator_sAnimationBindingIndexAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_HIDDEN}, nullptr, nullptr};
// Each QsTransform takes 48 bytes and starts on a multiple of 16, which gives the marks at 80, 128
// and 176 and the next float at 224. Run-time rows and serialized rows are mixed near the end:
// sAnimationBindingIndex at 236 is saved, although the rows before and after it are not. Row order
// therefore cannot be used to tell saved members from run-time ones; the flag of each row decides.
const hkClassMember kQXSynchronizedClipGeneratorMembers[] = {
    {"pClipGenerator", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 48, &kQXSynchronizedClipGenerator_pClipGeneratorAttributes},
    {"SyncAnimPrefix", nullptr, nullptr, hkClassMember::TYPE_CSTRING, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 52, &kQXSynchronizedClipGenerator_SyncAnimPrefixAttributes},
    {"bSyncClipIgnoreMarkPlacement", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 56, &kQXSynchronizedClipGenerator_bSyncClipIgnoreMarkPlacementAttributes},
    {"fGetToMarkTime", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 60, &kQXSynchronizedClipGenerator_fGetToMarkTimeAttributes},
    {"fMarkErrorThreshold", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 64, &kQXSynchronizedClipGenerator_fMarkErrorThresholdAttributes},
    {"bLeadCharacter", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 68, &kQXSynchronizedClipGenerator_bLeadCharacterAttributes},
    {"bReorientSupportChar", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 69, &kQXSynchronizedClipGenerator_bReorientSupportCharAttributes},
    {"bApplyMotionFromRoot", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 70, &kQXSynchronizedClipGenerator_bApplyMotionFromRootAttributes},
    {"pSyncScene", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 72, nullptr},
    {"StartMarkWS", nullptr, nullptr, hkClassMember::TYPE_QSTRANSFORM, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 80, nullptr},
    {"EndMarkWS", nullptr, nullptr, hkClassMember::TYPE_QSTRANSFORM, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 128, nullptr},
    {"StartMarkMS", nullptr, nullptr, hkClassMember::TYPE_QSTRANSFORM, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 176, nullptr},
    {"fCurrentLerp", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 224, nullptr},
    {"pLocalSyncBinding", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 228, nullptr},
    {"pEventMap", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 232, nullptr},
    {"sAnimationBindingIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 236, &kQXSynchronizedClipGenerator_sAnimationBindingIndexAttributes},
    {"bAtMark", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 238, nullptr},
    {"bAllCharactersInScene", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 239, nullptr},
    {"bAllCharactersAtMarks", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 240, nullptr},
};
// The value fields have different sizes, so padding matters: 19 entries end at 76, where the float
// lies, the bool follows at 80, and the 16-bit index is aligned to 82. The structure ends at 84.
// Offsets written by hand would have to repeat this reckoning.
struct QXSynchronizedClipGeneratorDefaults {
  int32_t m_entries[19];
  float m_fMarkErrorThreshold;
  bool m_bReorientSupportChar;
  int16_t m_sAnimationBindingIndex;
};
// Three entries hold offsets: 76 for the mark threshold, 80 for the reorient flag and 82 for the
// binding index. The index defaults to -1, outside the range of a real index, so an unbound clip
// cannot be taken for binding 0. The other flags and the time to reach the mark are stated zeros,
// and the prefix has no default.
const QXSynchronizedClipGeneratorDefaults kQXSynchronizedClipGeneratorDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultZero, hkClass::kDefaultZero,
     int32_t(offsetof(QXSynchronizedClipGeneratorDefaults, m_fMarkErrorThreshold)), hkClass::kDefaultZero,
     int32_t(offsetof(QXSynchronizedClipGeneratorDefaults, m_bReorientSupportChar)), hkClass::kDefaultZero,
     hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone,
     hkClass::kDefaultNone, hkClass::kDefaultNone,
     int32_t(offsetof(QXSynchronizedClipGeneratorDefaults, m_sAnimationBindingIndex)), hkClass::kDefaultNone,
     hkClass::kDefaultNone, hkClass::kDefaultNone},
    0.1f,
    true,
    -1};
// The last flag ends at 241 and the transforms' alignment brings the size to 256. The 19 stands
// for the member rows and must be changed with them.
const hkClass QXSynchronizedClipGeneratorClass("QXSynchronizedClipGenerator", &hkbGeneratorClass, 256, nullptr, 0,
                                               nullptr, 0, kQXSynchronizedClipGeneratorMembers, 19,
                                               &kQXSynchronizedClipGeneratorDefaults, nullptr, 0, 1,
                                               sizeof(QXSynchronizedClipGeneratorDefaults));

// ROLE_BONE_INDEX tells tools that the plain 16-bit number is an index into a skeleton's bones,
// which the type alone would not show.
constexpr hkClassMemberAttributes kQXComputeAddBoneAnimModifier_boneIndexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE}, nullptr, "The bone index."};
// FLAG_OUTPUT reverses the direction of a binding: the node computes the member, and a variable
// bound to it receives the value. The same holds for the rotation and the scale that follow, so
// this node has one authored input, the bone index.
constexpr hkClassMemberAttributes kQXComputeAddBoneAnimModifier_translationLSOutAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The world space position from which the distance is calculated."};
constexpr hkClassMemberAttributes kQXComputeAddBoneAnimModifier_rotationLSOutAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The rotational part of the transform to apply."};
constexpr hkClassMemberAttributes kQXComputeAddBoneAnimModifier_scaleLSOutAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The world space position from which the distance is calculated."};
// The index takes 2 bytes at 44, and the vectors need 16-byte alignment, so the first is at 48 and
// the others follow at 64 and 80. The outputs are not SERIALIZE_IGNORED; files carry them like any
// input, and only the skeleton pointer at 96 is left out.
const hkClassMember kQXComputeAddBoneAnimModifierMembers[] = {
    {"boneIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     44, &kQXComputeAddBoneAnimModifier_boneIndexAttributes},
    {"translationLSOut", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXComputeAddBoneAnimModifier_translationLSOutAttributes},
    {"rotationLSOut", nullptr, nullptr, hkClassMember::TYPE_QUATERNION, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 64, &kQXComputeAddBoneAnimModifier_rotationLSOutAttributes},
    {"scaleLSOut", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 80, &kQXComputeAddBoneAnimModifier_scaleLSOutAttributes},
    {"pSkeletonMemory", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 96, nullptr},
};
// The 16-bit index sits at byte 20, after five entries, and 2 bytes of padding bring the first
// float array to 24. The three arrays then lie at 24, 40 and 56, and the structure is 72 bytes
// long. The arrays are plain floats, so they are not 16-byte aligned; code that loads them as
// vectors must allow for that.
struct QXComputeAddBoneAnimModifierDefaults {
  int32_t m_entries[5];
  int16_t m_boneIndex;
  float m_translationLSOut[4];
  float m_rotationLSOut[4];
  float m_scaleLSOut[4];
};
// The outputs start as a transform that changes nothing: no translation, the identity quaternion
// with its 1 in the last place, and a scale of 1 on each axis. A scale or rotation left at all
// zeros would not be neutral. The bone index of -1 names no bone.
const QXComputeAddBoneAnimModifierDefaults kQXComputeAddBoneAnimModifierDefaults = {
    {int32_t(offsetof(QXComputeAddBoneAnimModifierDefaults, m_boneIndex)),
     int32_t(offsetof(QXComputeAddBoneAnimModifierDefaults, m_translationLSOut)),
     int32_t(offsetof(QXComputeAddBoneAnimModifierDefaults, m_rotationLSOut)),
     int32_t(offsetof(QXComputeAddBoneAnimModifierDefaults, m_scaleLSOut)), hkClass::kDefaultNone},
    -1,
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 0.0f}};
// The skeleton pointer ends at 100, which rounds up to 112 under the vectors' alignment.
const hkClass QXComputeAddBoneAnimModifierClass("QXComputeAddBoneAnimModifier", &hkbModifierClass, 112, nullptr, 0,
                                                nullptr, 0, kQXComputeAddBoneAnimModifierMembers, 5,
                                                &kQXComputeAddBoneAnimModifierDefaults, nullptr, 0, 1,
                                                sizeof(QXComputeAddBoneAnimModifierDefaults));

// The one input of the node. It has no FLAG_OUTPUT, unlike the four components below, which the
// node fills from it.
constexpr hkClassMemberAttributes kQXDecomposeVectorModifier_vectorAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The vector being decomposed."};
// Each component is an output of its own so that a separate variable can be bound to it: for the
// vector (1, 2, 3, 4) this one receives 1 and the last receives 4.
constexpr hkClassMemberAttributes kQXDecomposeVectorModifier_xAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The x component of the vector being decomposed."};
constexpr hkClassMemberAttributes kQXDecomposeVectorModifier_yAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The y component of the vector being decomposed."};
constexpr hkClassMemberAttributes kQXDecomposeVectorModifier_zAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The z component of the vector being decomposed."};
constexpr hkClassMemberAttributes kQXDecomposeVectorModifier_wAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "The w component of the vector being decomposed."};
// The vector is 16-byte aligned and so begins at 48, though the modifiers' smaller first members
// begin at 44. The four floats follow it without gaps from 64, and the last ends at 80, exactly
// the object size.
const hkClassMember kQXDecomposeVectorModifierMembers[] = {
    {"vector", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     48, &kQXDecomposeVectorModifier_vectorAttributes},
    {"x", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 64,
     &kQXDecomposeVectorModifier_xAttributes},
    {"y", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 68,
     &kQXDecomposeVectorModifier_yAttributes},
    {"z", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 72,
     &kQXDecomposeVectorModifier_zAttributes},
    {"w", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 76,
     &kQXDecomposeVectorModifier_wAttributes},
};
struct QXDecomposeVectorModifierDefaults {
  int32_t m_entries[5];
  float m_vector[4];
};
// The zero vector is written out in full, while the zero floats use kDefaultZero and need no
// bytes. The other records here treat their vectors in the same way. The vector lies at byte 20,
// behind the five entries, and ends the structure at 36.
const QXDecomposeVectorModifierDefaults kQXDecomposeVectorModifierDefaults = {
    {int32_t(offsetof(QXDecomposeVectorModifierDefaults, m_vector)), hkClass::kDefaultZero, hkClass::kDefaultZero,
     hkClass::kDefaultZero, hkClass::kDefaultZero},
    {0.0f, 0.0f, 0.0f, 0.0f}};
// The size of 80 needs no rounding, since the last component ends there and 80 is already a
// multiple of 16.
const hkClass QXDecomposeVectorModifierClass("QXDecomposeVectorModifier", &hkbModifierClass, 80, nullptr, 0, nullptr, 0,
                                             kQXDecomposeVectorModifierMembers, 5, &kQXDecomposeVectorModifierDefaults,
                                             nullptr, 0, 0, sizeof(QXDecomposeVectorModifierDefaults));

// On by default. It is separate from directAtCamera below, which chooses what to direct at; this
// one tells whether to direct at the target at all.
constexpr hkClassMemberAttributes kQXDirectAtModifier_directAtTargetAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Whether or not to direct at the target."};
// The source bone is the reference for the calculations, while the start and end bones mark the
// chain. The three are independent indices, and the record does not require the source to be
// within the chain or the start to come before the end.
constexpr hkClassMemberAttributes kQXDirectAtModifier_sourceBoneIndexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Index of the source bone for the calculations."};
constexpr hkClassMemberAttributes kQXDirectAtModifier_startBoneIndexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE}, nullptr, "Index of the first bone in the chain."};
constexpr hkClassMemberAttributes kQXDirectAtModifier_endBoneIndexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE}, nullptr, "Index of the last bone in the chain."};
// The limit is measured from the center of the cone to its side, so it is half of the full
// opening: the default of 90 lets the heading swing 90 degrees to either side, and 180 does not
// restrict it.
constexpr hkRangeRealAttribute kQXDirectAtModifier_limitHeadingDegreesRange{0.0f, 180.0f, 0.0f, 180.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_limitHeadingDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_limitHeadingDegreesRange,
    "The heading is limited by a cone having this angle, in degrees, "
    "between its center and its side."};
// Pitch has a limit of its own, so the reach up and down can be made narrower than the reach to
// the sides.
constexpr hkRangeRealAttribute kQXDirectAtModifier_limitPitchDegreesRange{0.0f, 180.0f, 0.0f, 180.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_limitPitchDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_limitPitchDegreesRange,
    "The pitch is limited by a cone having this angle, in degrees, between "
    "its center and its side."};
// Offsets are signed, unlike the limits above, because a turn may go either way; -180 to 180
// covers a full circle. Both offsets default to 0, which leaves the direction as it was computed.
constexpr hkRangeRealAttribute kQXDirectAtModifier_offsetHeadingDegreesRange{-180.0f, 180.0f, -180.0f, 180.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_offsetHeadingDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_offsetHeadingDegreesRange,
    "A customizable heading offset, in degrees."};
constexpr hkRangeRealAttribute kQXDirectAtModifier_offsetPitchDegreesRange{-180.0f, 180.0f, -180.0f, 180.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_offsetPitchDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_offsetPitchDegreesRange,
    "A customizable pitch offset, in degrees."};
// Starting and stopping have separate gains, so a character can turn toward a target at one pace
// and come back at another. Both default to 0.05, near the low end of the range.
constexpr hkRangeRealAttribute kQXDirectAtModifier_onGainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_onGainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_onGainRange,
    "Gain used to smooth out the motion when the character starts directing at "
    "a target."};
constexpr hkRangeRealAttribute kQXDirectAtModifier_offGainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_offGainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_offGainRange,
    "Gain used to smooth out the motion when the character stops directing at "
    "a target."};
// The location is in world space, so whoever sets the variable must not pass a position relative
// to the character.
constexpr hkClassMemberAttributes kQXDirectAtModifier_targetLocationAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The position in the world that is being directed at."};
// A free 32-bit value with no meaning given by the record; it is serialized like the other inputs
// and defaults to 0.
constexpr hkClassMemberAttributes kQXDirectAtModifier_userInfoAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "A field for user purposes."};
constexpr hkClassMemberAttributes kQXDirectAtModifier_directAtCameraAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not to direct at the camera instead of the target location."};
// The camera position arrives as three separate floats and not as a vector, each with its own row,
// range and binding. The limits of plus and minus 99999 are the same for X, Y and Z and should be
// kept alike.
constexpr hkRangeRealAttribute kQXDirectAtModifier_directAtCameraXRange{-99999.0f, 99999.0f, -99999.0f, 99999.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_directAtCameraXAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_directAtCameraXRange,
    "The X coordinate of the camera position."};
constexpr hkRangeRealAttribute kQXDirectAtModifier_directAtCameraYRange{-99999.0f, 99999.0f, -99999.0f, 99999.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_directAtCameraYAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_directAtCameraYRange,
    "The Y coordinate of the camera position."};
constexpr hkRangeRealAttribute kQXDirectAtModifier_directAtCameraZRange{-99999.0f, 99999.0f, -99999.0f, 99999.0f};
constexpr hkClassMemberAttributes kQXDirectAtModifier_directAtCameraZAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDirectAtModifier_directAtCameraZRange,
    "The Z coordinate of the camera position."};
// The first of three outputs. Variables bound to them receive the node's state, so a graph can
// react to whether the modifier is active and to how far it is turning.
constexpr hkClassMemberAttributes kQXDirectAtModifier_activeAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "Flag indicating whether or not the modifier is active."};
constexpr hkClassMemberAttributes kQXDirectAtModifier_currentHeadingOffsetAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT}, nullptr, "The current heading offset."};
constexpr hkClassMemberAttributes kQXDirectAtModifier_currentPitchOffsetAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT}, nullptr, "The current pitch offset."};
// The small members are packed by their own alignment: the bool at 44, the three 16-bit indices at
// 46, 48 and 50, then floats from 52. targetLocation is moved from 76 up to 80 to be 16-byte
// aligned, and directAtTargetLocation from 137 up to 144 for the same reason. The rows from
// timeStep on are run-time state and carry neither attributes nor defaults. boneChainIndices has
// no element type in the record, only TYPE_VOID.
const hkClassMember kQXDirectAtModifierMembers[] = {
    {"directAtTarget", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXDirectAtModifier_directAtTargetAttributes},
    {"sourceBoneIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 46, &kQXDirectAtModifier_sourceBoneIndexAttributes},
    {"startBoneIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXDirectAtModifier_startBoneIndexAttributes},
    {"endBoneIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 50, &kQXDirectAtModifier_endBoneIndexAttributes},
    {"limitHeadingDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 52, &kQXDirectAtModifier_limitHeadingDegreesAttributes},
    {"limitPitchDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 56, &kQXDirectAtModifier_limitPitchDegreesAttributes},
    {"offsetHeadingDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 60, &kQXDirectAtModifier_offsetHeadingDegreesAttributes},
    {"offsetPitchDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 64, &kQXDirectAtModifier_offsetPitchDegreesAttributes},
    {"onGain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 68,
     &kQXDirectAtModifier_onGainAttributes},
    {"offGain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 72,
     &kQXDirectAtModifier_offGainAttributes},
    {"targetLocation", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 80, &kQXDirectAtModifier_targetLocationAttributes},
    {"userInfo", nullptr, nullptr, hkClassMember::TYPE_UINT32, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     96, &kQXDirectAtModifier_userInfoAttributes},
    {"directAtCamera", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 100, &kQXDirectAtModifier_directAtCameraAttributes},
    {"directAtCameraX", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 104, &kQXDirectAtModifier_directAtCameraXAttributes},
    {"directAtCameraY", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 108, &kQXDirectAtModifier_directAtCameraYAttributes},
    {"directAtCameraZ", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 112, &kQXDirectAtModifier_directAtCameraZAttributes},
    {"active", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 116,
     &kQXDirectAtModifier_activeAttributes},
    {"currentHeadingOffset", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 120, &kQXDirectAtModifier_currentHeadingOffsetAttributes},
    {"currentPitchOffset", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 124, &kQXDirectAtModifier_currentPitchOffsetAttributes},
    {"timeStep", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 128, nullptr},
    {"pSkeletonMemory", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 132, nullptr},
    {"hasTarget", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 136, nullptr},
    {"directAtTargetLocation", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 144, nullptr},
    {"boneChainIndices", nullptr, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 160, nullptr},
};
// Only nine of the 24 members have a stored value. The entries end at 96, where the bool lies; the
// indices are at 98, 100 and 102, the four floats run from 104 to 120, and the vector fills the
// last 16 bytes up to 136.
struct QXDirectAtModifierDefaults {
  int32_t m_entries[24];
  bool m_directAtTarget;
  int16_t m_sourceBoneIndex;
  int16_t m_startBoneIndex;
  int16_t m_endBoneIndex;
  float m_limitHeadingDegrees;
  float m_limitPitchDegrees;
  float m_onGain;
  float m_offGain;
  float m_targetLocation[4];
};
// The entry list is laid out one per line so that it can be matched against the 24 member rows; an
// entry put in or left out in the middle shifts the defaults of all later members. The result is a
// node that directs at its target location, not the camera, with no bones chosen (-1), limits of
// 90 degrees and gains of 0.05. The outputs start at zero.
const QXDirectAtModifierDefaults kQXDirectAtModifierDefaults = {
    {int32_t(offsetof(QXDirectAtModifierDefaults, m_directAtTarget)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_sourceBoneIndex)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_startBoneIndex)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_endBoneIndex)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_limitHeadingDegrees)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_limitPitchDegrees)),
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     int32_t(offsetof(QXDirectAtModifierDefaults, m_onGain)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_offGain)),
     int32_t(offsetof(QXDirectAtModifierDefaults, m_targetLocation)),
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultZero,
     hkClass::kDefaultNone,
     hkClass::kDefaultNone,
     hkClass::kDefaultNone,
     hkClass::kDefaultNone,
     hkClass::kDefaultNone},
    true,
    -1,
    -1,
    -1,
    90.0f,
    90.0f,
    0.05f,
    0.05f,
    {0.0f, 0.0f, 0.0f, 0.0f}};
// The chain array begins at 160 and ends at 172, which rounds up to 176. The null and 0 before the
// members say that this class declares no enum.
const hkClass QXDirectAtModifierClass("QXDirectAtModifier", &hkbModifierClass, 176, nullptr, 0, nullptr, 0,
                                      kQXDirectAtModifierMembers, 24, &kQXDirectAtModifierDefaults, nullptr, 0, 0,
                                      sizeof(QXDirectAtModifierDefaults));

// The target is given in world space; the node measures from it and reports the result in the
// distance output next to it.
constexpr hkClassMemberAttributes kQXDistTriggerModifier_targetPositionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The world space position from which the distance is calculated."};
// The distance is an output, so binding a variable to it reads the measurement and cannot be used
// to set it.
constexpr hkClassMemberAttributes kQXDistTriggerModifier_distanceAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT}, nullptr, "The distance to the target position."};
// The lower limit of 0 fits a distance, which cannot be negative. The default is 0 as well, so an
// untouched node has a trigger range of no width.
constexpr hkRangeRealAttribute kQXDistTriggerModifier_distanceTriggerRange{0.0f, 1000000.0f, 0.0f, 1000000.0f};
constexpr hkClassMemberAttributes kQXDistTriggerModifier_distanceTriggerAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXDistTriggerModifier_distanceTriggerRange,
    "The distance at which the event will be triggered."};
constexpr hkClassMemberAttributes kQXDistTriggerModifier_triggerEventAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event that is raised when the the distance is within the range of the "
    "trigger distance."};
// The vector fills 48 to 64, two floats follow, and the 8-byte event property ends at 80. All of
// it is serialized, and the record shows no member that remembers whether the event has been
// raised.
const hkClassMember kQXDistTriggerModifierMembers[] = {
    {"targetPosition", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXDistTriggerModifier_targetPositionAttributes},
    {"distance", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 64,
     &kQXDistTriggerModifier_distanceAttributes},
    {"distanceTrigger", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 68, &kQXDistTriggerModifier_distanceTriggerAttributes},
    {"triggerEvent", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 72, &kQXDistTriggerModifier_triggerEventAttributes},
};
struct QXDistTriggerModifierDefaults {
  int32_t m_entries[4];
  float m_targetPosition[4];
};
// The stored vector lies at byte 16, behind four entries, and ends the structure at 32. The
// distance and its trigger are stated zeros; the event has no default, so there is no event to
// fall back on.
const QXDistTriggerModifierDefaults kQXDistTriggerModifierDefaults = {
    {int32_t(offsetof(QXDistTriggerModifierDefaults, m_targetPosition)), hkClass::kDefaultZero, hkClass::kDefaultZero,
     hkClass::kDefaultNone},
    {0.0f, 0.0f, 0.0f, 0.0f}};
// The 4 covers the rows declared here only; members of hkbModifier are found by following the
// parent pointer.
const hkClass QXDistTriggerModifierClass("QXDistTriggerModifier", &hkbModifierClass, 80, nullptr, 0, nullptr, 0,
                                         kQXDistTriggerModifierMembers, 4, &kQXDistTriggerModifierDefaults, nullptr, 0,
                                         1, sizeof(QXDistTriggerModifierDefaults));

// The node has two events with different directions: this one is awaited and counted, the next one
// is sent when the count is reached. Both use the same type, so swapping them would not be caught
// by the record.
constexpr hkClassMemberAttributes kQXEventEveryNEventsModifier_eventToCheckForAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event to check for to total to m_numberOfEventsToSend before sending "
    "m_eventToSend."};
constexpr hkClassMemberAttributes kQXEventEveryNEventsModifier_eventToSendAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event to send once m_numberOfEventsBeforeSend has been achieved."};
// With a value of 3, the third arrival of the counted event causes the send. The default of 1
// answers each arrival.
constexpr hkClassMemberAttributes kQXEventEveryNEventsModifier_numberOfEventsBeforeSendAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Number of times to get m_eventToCheckFor before sending "
    "m_eventToSend."};
// The minimum matters only when randomizing is switched on, which it is not by default. It should
// not exceed numberOfEventsBeforeSend, and the record has no range that would enforce this.
constexpr hkClassMemberAttributes kQXEventEveryNEventsModifier_minimumNumberOfEventsBeforeSendAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "If Randomize is selected, this allows you to set a minimum number for "
    "the randomization.."};
// The number is drawn when the node is activated, so it stays the same for as long as the node is
// active and may differ the next time.
constexpr hkClassMemberAttributes kQXEventEveryNEventsModifier_randomizeNumberOfEventsAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Randomize m_numberOfEventsBeforeSend on activation between "
    "m_numberOfEventsBeforeSend & m_numberOfEventsBeforeSend"};
// The authored counts are one signed byte each, so 127 is the largest number that can be asked
// for, while the running count is a 32-bit integer. The three small members share 60 to 63, and
// the running count is aligned to 64. calculatedNumberOfEventsBeforeSend is kept apart from the
// authored number, so a random draw need not overwrite what was loaded from the file.
const hkClassMember kQXEventEveryNEventsModifierMembers[] = {
    {"eventToCheckFor", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXEventEveryNEventsModifier_eventToCheckForAttributes},
    {"eventToSend", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 52, &kQXEventEveryNEventsModifier_eventToSendAttributes},
    {"numberOfEventsBeforeSend", nullptr, nullptr, hkClassMember::TYPE_INT8, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 60, &kQXEventEveryNEventsModifier_numberOfEventsBeforeSendAttributes},
    {"minimumNumberOfEventsBeforeSend", nullptr, nullptr, hkClassMember::TYPE_INT8, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 61, &kQXEventEveryNEventsModifier_minimumNumberOfEventsBeforeSendAttributes},
    {"randomizeNumberOfEvents", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 62, &kQXEventEveryNEventsModifier_randomizeNumberOfEventsAttributes},
    {"numberOfEventsSeen", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 64, nullptr},
    {"calculatedNumberOfEventsBeforeSend", nullptr, nullptr, hkClassMember::TYPE_INT8, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 68, nullptr},
};
// Seven entries end at 28, the two bytes lie at 28 and 29, and the structure is padded to 32
// because its entries need 4-byte alignment.
struct QXEventEveryNEventsModifierDefaults {
  int32_t m_entries[7];
  int8_t m_numberOfEventsBeforeSend;
  int8_t m_minimumNumberOfEventsBeforeSend;
};
// Both counts default to 1, not 0, so a node with nothing set waits for one event before it sends.
// Randomizing is a stated zero, that is, off, and the two events have no default.
const QXEventEveryNEventsModifierDefaults kQXEventEveryNEventsModifierDefaults = {
    {hkClass::kDefaultNone, hkClass::kDefaultNone,
     int32_t(offsetof(QXEventEveryNEventsModifierDefaults, m_numberOfEventsBeforeSend)),
     int32_t(offsetof(QXEventEveryNEventsModifierDefaults, m_minimumNumberOfEventsBeforeSend)), hkClass::kDefaultZero,
     hkClass::kDefaultNone, hkClass::kDefaultNone},
    1,
    1};
// The last member takes a single byte at 68, and the size of 72 includes the 3 bytes of padding
// that bring it back to a multiple of 4.
const hkClass QXEventEveryNEventsModifierClass("QXEventEveryNEventsModifier", &hkbModifierClass, 72, nullptr, 0,
                                               nullptr, 0, kQXEventEveryNEventsModifierMembers, 7,
                                               &kQXEventEveryNEventsModifierDefaults, nullptr, 0, 1,
                                               sizeof(QXEventEveryNEventsModifierDefaults));

// The event belongs to the moment the node stops being active, so it can serve graphs that must
// tidy up however a state is left.
constexpr hkClassMemberAttributes kQXEventOnDeactivateModifier_eventAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event to be raised when this modifier deactivates."};
// One event property of 8 bytes at 44 is all the class adds, which is why the object size is 52,
// with no rounding.
const hkClassMember kQXEventOnDeactivateModifierMembers[] = {
    {"event", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXEventOnDeactivateModifier_eventAttributes},
};
struct QXEventOnDeactivateModifierDefaults {
  int32_t m_entries[1];
};
// The outer braces are the structure and the inner ones its array; both are kept even for a single
// entry, so the form matches the larger records.
const QXEventOnDeactivateModifierDefaults kQXEventOnDeactivateModifierDefaults = {{hkClass::kDefaultNone}};
// A table with one row is still passed as an array with a count of 1, so readers of the record
// need no special case for it.
const hkClass QXEventOnDeactivateModifierClass("QXEventOnDeactivateModifier", &hkbModifierClass, 52, nullptr, 0,
                                               nullptr, 0, kQXEventOnDeactivateModifierMembers, 1,
                                               &kQXEventOnDeactivateModifierDefaults, nullptr, 0, 1,
                                               sizeof(QXEventOnDeactivateModifierDefaults));

// Each of the three slots has this switch of its own, so a slot can be left unused without
// clearing its event. All switches are off by default, and an untouched node therefore sends
// nothing.
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_bEnableEvent1Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Determine if we should be checking the variable below to send the "
    "event."};
// The event depends on a change and not on the value: going from false to true sends it, while
// staying true from one frame to the next does not.
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_bVariableToTest1Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "If active and this variable becomes true, send the event."};
// The event of a slot has no default and must be set by the author when the slot's switch is on.
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_EventToSend1Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event to send if we are enabled and variableToTest1 goes from false "
    "to true."};
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_bEnableEvent2Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Determine if we should be checking the variable below to send the "
    "event."};
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_bVariableToTest2Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "If active and this variable becomes true, send the event."};
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_EventToSend2Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event to send if we are enabled and variableToTest1 goes from false "
    "to true."};
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_bEnableEvent3Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Determine if we should be checking the variable below to send the "
    "event."};
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_bVariableToTest3Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "If active and this variable becomes true, send the event."};
constexpr hkClassMemberAttributes kQXEventOnFalseToTrueModifier_EventToSend3Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event to send if we are enabled and variableToTest1 goes from false "
    "to true."};
// The slots repeat with a stride of 12 bytes: switch, tested variable, 2 bytes of padding, then
// the event, so the slots begin at 44, 56 and 68. After them come three run-time flags, one per
// slot, in the order of the slots; they are not saved, so a file carries no record of the last
// frame. A fourth slot would have to move these flags and the object size.
const hkClassMember kQXEventOnFalseToTrueModifierMembers[] = {
    {"bEnableEvent1", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXEventOnFalseToTrueModifier_bEnableEvent1Attributes},
    {"bVariableToTest1", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 45, &kQXEventOnFalseToTrueModifier_bVariableToTest1Attributes},
    {"EventToSend1", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXEventOnFalseToTrueModifier_EventToSend1Attributes},
    {"bEnableEvent2", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 56, &kQXEventOnFalseToTrueModifier_bEnableEvent2Attributes},
    {"bVariableToTest2", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 57, &kQXEventOnFalseToTrueModifier_bVariableToTest2Attributes},
    {"EventToSend2", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 60, &kQXEventOnFalseToTrueModifier_EventToSend2Attributes},
    {"bEnableEvent3", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 68, &kQXEventOnFalseToTrueModifier_bEnableEvent3Attributes},
    {"bVariableToTest3", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 69, &kQXEventOnFalseToTrueModifier_bVariableToTest3Attributes},
    {"EventToSend3", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 72, &kQXEventOnFalseToTrueModifier_EventToSend3Attributes},
    {"bSlot1ActivatedLastFrame", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 80, nullptr},
    {"bSlot2ActivatedLastFrame", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 81, nullptr},
    {"bSlot3ActivatedLastFrame", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 82, nullptr},
};
// The switches and variables default to false, so no values need to be stored and the 12 entries,
// 48 bytes, are the whole structure.
struct QXEventOnFalseToTrueModifierDefaults {
  int32_t m_entries[12];
};
// The pattern zero, zero, none repeats once for each slot, and the last three entries, all none,
// belong to the run-time flags. Checking the pattern is the quickest way to see that the entries
// still match the rows.
const QXEventOnFalseToTrueModifierDefaults kQXEventOnFalseToTrueModifierDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultZero, hkClass::kDefaultZero,
     hkClass::kDefaultNone, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultNone,
     hkClass::kDefaultNone, hkClass::kDefaultNone}};
// The last flag lies at 82, and one byte of padding brings the size to 84.
const hkClass QXEventOnFalseToTrueModifierClass("QXEventOnFalseToTrueModifier", &hkbModifierClass, 84, nullptr, 0,
                                                nullptr, 0, kQXEventOnFalseToTrueModifierMembers, 12,
                                                &kQXEventOnFalseToTrueModifierDefaults, nullptr, 0, 1,
                                                sizeof(QXEventOnFalseToTrueModifierDefaults));

// The time step is an output, so the node's whole purpose is to copy a value of the update into a
// variable where other nodes of the graph can read it.
constexpr hkClassMemberAttributes kQXGetTimeStepModifier_timeStepAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT}, nullptr, "The current time step."};
// This timeStep is serialized and has attributes, while the members of the same name in the
// interpolating, directing, limb and look-at modifiers are run-time state marked
// SERIALIZE_IGNORED. Only here can a variable be bound to it.
const hkClassMember kQXGetTimeStepModifierMembers[] = {
    {"timeStep", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 44,
     &kQXGetTimeStepModifier_timeStepAttributes},
};
struct QXGetTimeStepModifierDefaults {
  int32_t m_entries[1];
};
// A stated zero means that a variable bound before the first update sees no elapsed time and not
// an undefined number.
const QXGetTimeStepModifierDefaults kQXGetTimeStepModifierDefaults = {{hkClass::kDefaultZero}};
// The single float ends at 48, which is the object size.
const hkClass QXGetTimeStepModifierClass("QXGetTimeStepModifier", &hkbModifierClass, 48, nullptr, 0, nullptr, 0,
                                         kQXGetTimeStepModifierMembers, 1, &kQXGetTimeStepModifierDefaults, nullptr, 0,
                                         0, sizeof(QXGetTimeStepModifierDefaults));

// Source and target are both inputs, so either can be driven by a variable; the result has a
// member of its own and does not overwrite the source.
constexpr hkClassMemberAttributes kQXInterpValueModifier_sourceAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The source value."};
constexpr hkClassMemberAttributes kQXInterpValueModifier_targetAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The target value."};
// FLAG_OUTPUT makes this the one member from which a bound variable is updated. Binding it to the
// variable that also feeds the source would carry the result into the next step.
constexpr hkClassMemberAttributes kQXInterpValueModifier_resultAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT}, nullptr, "The result value."};
// The gain is a fraction from 0 to 1, with the same limits for editing as for the value itself.
constexpr hkRangeRealAttribute kQXInterpValueModifier_gainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXInterpValueModifier_gainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, &kQXInterpValueModifier_gainRange, "The gain."};
// Five floats lie one after another from 44 to 64, so there is no padding. The time step at the
// end is run-time state: files do not hold it, and the four before it are what an author or a
// variable can set or read.
const hkClassMember kQXInterpValueModifierMembers[] = {
    {"source", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 44,
     &kQXInterpValueModifier_sourceAttributes},
    {"target", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 48,
     &kQXInterpValueModifier_targetAttributes},
    {"result", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 52,
     &kQXInterpValueModifier_resultAttributes},
    {"gain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 56,
     &kQXInterpValueModifier_gainAttributes},
    {"timeStep", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 60, nullptr},
};
struct QXInterpValueModifierDefaults {
  int32_t m_entries[5];
};
// The gain defaults to 0 like the source, target and result, unlike the gains of the directing and
// limb modifiers, which have stored defaults. An author has to set it.
const QXInterpValueModifierDefaults kQXInterpValueModifierDefaults = {{hkClass::kDefaultZero, hkClass::kDefaultZero,
                                                                       hkClass::kDefaultZero, hkClass::kDefaultZero,
                                                                       hkClass::kDefaultNone}};
// The 64 is where the last float ends, and it only happens to be a multiple of 16; no member here
// asks for that alignment.
const hkClass QXInterpValueModifierClass("QXInterpValueModifier", &hkbModifierClass, 64, nullptr, 0, nullptr, 0,
                                         kQXInterpValueModifierMembers, 5, &kQXInterpValueModifierDefaults, nullptr, 0,
                                         0, sizeof(QXInterpValueModifierDefaults));

// The node offers five outputs for the same fact, so up to five variables can be told whether it
// is active, each through a binding of its own.
constexpr hkClassMemberAttributes kQXIsActiveModifier_bIsActive0Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "Bool to determine if this node is active."};
// The invert flag is an input and belongs to the output just above it. It defaults to false, so
// the paired output reports the plain state until an author asks for the opposite.
constexpr hkClassMemberAttributes kQXIsActiveModifier_bInvertActive0Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bIsActive1Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "A second bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bInvertActive1Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bIsActive2Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "A third bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bInvertActive2Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bIsActive3Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "A fourth bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bInvertActive3Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bIsActive4Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "A fifth bool to determine if this node is active."};
constexpr hkClassMemberAttributes kQXIsActiveModifier_bInvertActive4Attributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Bool to determine if this node is active."};
// Output and invert flag alternate, one byte each: pair i lies at 44 + 2i and 45 + 2i, so
// bIsActive3 is at 50 and bInvertActive3 at 51. The order of the rows matters to the defaults,
// which are matched by position and not by name. The ten bytes end at 54.
const hkClassMember kQXIsActiveModifierMembers[] = {
    {"bIsActive0", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     44, &kQXIsActiveModifier_bIsActive0Attributes},
    {"bInvertActive0", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 45, &kQXIsActiveModifier_bInvertActive0Attributes},
    {"bIsActive1", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     46, &kQXIsActiveModifier_bIsActive1Attributes},
    {"bInvertActive1", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 47, &kQXIsActiveModifier_bInvertActive1Attributes},
    {"bIsActive2", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     48, &kQXIsActiveModifier_bIsActive2Attributes},
    {"bInvertActive2", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 49, &kQXIsActiveModifier_bInvertActive2Attributes},
    {"bIsActive3", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     50, &kQXIsActiveModifier_bIsActive3Attributes},
    {"bInvertActive3", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 51, &kQXIsActiveModifier_bInvertActive3Attributes},
    {"bIsActive4", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     52, &kQXIsActiveModifier_bIsActive4Attributes},
    {"bInvertActive4", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 53, &kQXIsActiveModifier_bInvertActive4Attributes},
};
struct QXIsActiveModifierDefaults {
  int32_t m_entries[10];
};
// All ten flags are stated zeros: no output claims that the node is active before it has run, and
// no output is inverted.
const QXIsActiveModifierDefaults kQXIsActiveModifierDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero,
     hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero,
     hkClass::kDefaultZero}};
// Ten bytes from 44 end at 54, and padding to a multiple of 4 gives 56.
const hkClass QXIsActiveModifierClass("QXIsActiveModifier", &hkbModifierClass, 56, nullptr, 0, nullptr, 0,
                                      kQXIsActiveModifierMembers, 10, &kQXIsActiveModifierDefaults, nullptr, 0, 1,
                                      sizeof(QXIsActiveModifierDefaults));

// The limit is in degrees and cannot be negative; the default of 90 allows the limb to be raised
// to a right angle.
constexpr hkRangeRealAttribute kQXLimbIKModifier_limitAngleDegreesRange{0.0f, 180.0f, 0.0f, 180.0f};
constexpr hkClassMemberAttributes kQXLimbIKModifier_limitAngleDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLimbIKModifier_limitAngleDegreesRange,
    "Maximum pitch angle that the limb may be raised, in degrees."};
// The two indices name the ends of the limb chain. Both default to -1, so a node whose bones were
// not set can be told from one that uses bone 0, which is a real bone.
constexpr hkClassMemberAttributes kQXLimbIKModifier_startBoneIndexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Index of the first bone in the limb chain"};
constexpr hkClassMemberAttributes kQXLimbIKModifier_endBoneIndexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Index of the last bone in the limb chain"};
// A single gain serves the whole motion here, where the directing and look-at modifiers have one
// gain for starting and one for stopping.
constexpr hkRangeRealAttribute kQXLimbIKModifier_gainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXLimbIKModifier_gainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLimbIKModifier_gainRange,
    "Gain used to smooth out the motion when the limb is raised to a target "
    "angle."};
// The radius gives the bones thickness; its default is 0.8 within a range of 0 to 10. It has no
// unit in the record.
constexpr hkRangeRealAttribute kQXLimbIKModifier_boneRadiusRange{0.0f, 10.0f, 0.0f, 10.0f};
constexpr hkClassMemberAttributes kQXLimbIKModifier_boneRadiusAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLimbIKModifier_boneRadiusRange,
    "The radius for the bones within the limb."};
// The cast starts above the bones so that it can meet ground that is higher than the bone itself.
// With an offset of 0 it would start at the bone and miss such ground; the default is 3.
constexpr hkRangeRealAttribute kQXLimbIKModifier_castOffsetRange{0.0f, 50.0f, 0.0f, 50.0f};
constexpr hkClassMemberAttributes kQXLimbIKModifier_castOffsetAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLimbIKModifier_castOffsetRange,
    "The offset above the bones in the limb from which to begin the downward "
    "ray-cast from."};
// currentAngle at 48 is run-time state that stands between serialized members, so the flag, and
// not the position in the table, decides what a file holds. The two 16-bit indices share the 4
// bytes from 52 to 56, which keeps the floats after them aligned without padding.
const hkClassMember kQXLimbIKModifierMembers[] = {
    {"limitAngleDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXLimbIKModifier_limitAngleDegreesAttributes},
    {"currentAngle", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 48, nullptr},
    {"startBoneIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 52, &kQXLimbIKModifier_startBoneIndexAttributes},
    {"endBoneIndex", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 54, &kQXLimbIKModifier_endBoneIndexAttributes},
    {"gain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 56,
     &kQXLimbIKModifier_gainAttributes},
    {"boneRadius", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     60, &kQXLimbIKModifier_boneRadiusAttributes},
    {"castOffset", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     64, &kQXLimbIKModifier_castOffsetAttributes},
    {"timeStep", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 68, nullptr},
    {"pSkeletonMemory", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 72, nullptr},
};
// The nine entries end at 36. The values follow in member order: a float at 36, the two indices at
// 40 and 42, and three more floats from 44 to 56. As the indices come as a pair, no padding is
// needed.
struct QXLimbIKModifierDefaults {
  int32_t m_entries[9];
  float m_limitAngleDegrees;
  int16_t m_startBoneIndex;
  int16_t m_endBoneIndex;
  float m_gain;
  float m_boneRadius;
  float m_castOffset;
};
// The second entry is none because currentAngle, the second member, is run-time state. Leaving it
// out would give the start bone the wrong entry and shift the rest. The other offsets are 36, 40,
// 42, 44, 48 and 52, which lead to 90 degrees, no bones, a gain of 0.5, a radius of 0.8 and a cast
// offset of 3.
const QXLimbIKModifierDefaults kQXLimbIKModifierDefaults = {
    {int32_t(offsetof(QXLimbIKModifierDefaults, m_limitAngleDegrees)), hkClass::kDefaultNone,
     int32_t(offsetof(QXLimbIKModifierDefaults, m_startBoneIndex)),
     int32_t(offsetof(QXLimbIKModifierDefaults, m_endBoneIndex)), int32_t(offsetof(QXLimbIKModifierDefaults, m_gain)),
     int32_t(offsetof(QXLimbIKModifierDefaults, m_boneRadius)),
     int32_t(offsetof(QXLimbIKModifierDefaults, m_castOffset)), hkClass::kDefaultNone, hkClass::kDefaultNone},
    90.0f,
    -1,
    -1,
    0.5f,
    0.8f,
    3.0f};
// The skeleton pointer at 72 ends the object at 76; with only 4-byte members there is no further
// rounding.
const hkClass QXLimbIKModifierClass("QXLimbIKModifier", &hkbModifierClass, 76, nullptr, 0, nullptr, 0,
                                    kQXLimbIKModifierMembers, 9, &kQXLimbIKModifierDefaults, nullptr, 0, 0,
                                    sizeof(QXLimbIKModifierDefaults));

// On by default, so a node looks at its target as soon as it has bones; a variable bound here can
// switch the look off without removing the node.
constexpr hkClassMemberAttributes kQXLookAtModifier_lookAtTargetAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Whether or not to look at target."};
// Each element carries its own axis, limit, gains and switch, described by
// QXLookAtModifierBoneDataClass.
constexpr hkClassMemberAttributes kQXLookAtModifier_bonesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The properties of each bone in the look chain."};
// The eye bones use the same element type as the others but stand in a list of their own, so the
// node can tell the two groups apart without a mark on each bone.
constexpr hkClassMemberAttributes kQXLookAtModifier_eyeBonesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The properties of each eye bone in the look chain."};
// This limit is for the look as a whole; each bone has a second limit of its own in its element.
// The angle runs from the center of the cone to its side, so 90 covers everything in front.
constexpr hkRangeRealAttribute kQXLookAtModifier_limitAngleDegreesRange{0.0f, 180.0f, 0.0f, 180.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_limitAngleDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_limitAngleDegreesRange,
    "The LookAt range is limited by a cone having this angle, in degrees, "
    "between its center and its side."};
// The threshold is counted from limitAngleDegrees and is no angle of its own. At its default of 0
// both borders coincide; a larger value separates them, so a target that hovers at the limit need
// not switch the look on and off in turn.
constexpr hkRangeRealAttribute kQXLookAtModifier_limitAngleThresholdDegreesRange{0.0f, 180.0f, 0.0f, 180.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_limitAngleThresholdDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_limitAngleThresholdDegreesRange,
    "Angle offset, from m_limitAngleDegrees, at which the modifier should "
    "no longer be active."};
// Off by default, so a target outside the limit ends the look. When on, the look goes on although
// the target is outside.
constexpr hkClassMemberAttributes kQXLookAtModifier_continueLookOutsideOfLimitAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not to continue the look when the target is outside of the "
    "limit."};
// These two gains and those in the bone elements cover the same motion; useBoneGains decides which
// set is used.
constexpr hkRangeRealAttribute kQXLookAtModifier_onGainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_onGainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_onGainRange,
    "Gain used to smooth out the motion when the character starts looking at a "
    "target."};
constexpr hkRangeRealAttribute kQXLookAtModifier_offGainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_offGainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_offGainRange,
    "Gain used to smooth out the motion when the character stops looking at a "
    "target."};
// True by default, so the gains of the elements are used and changing onGain or offGain on the
// node has no effect on the interpolation until this is switched off.
constexpr hkClassMemberAttributes kQXLookAtModifier_useBoneGainsAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not to use the individual bone gains for interpolation."};
constexpr hkClassMemberAttributes kQXLookAtModifier_targetLocationAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The position in the world that is being looked at."};
// The one output of the node. A graph can follow the state through this flag or wait for
// targetOutOfLimitEvent, which marks the same situation as an event.
constexpr hkClassMemberAttributes kQXLookAtModifier_targetOutsideLimitsAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "Whether or not the target is outside of the limits for keeping the "
    "modifier active."};
constexpr hkClassMemberAttributes kQXLookAtModifier_targetOutOfLimitEventAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The event that is raised when the target location is out of the look "
    "limit."};
// False by default, and the three camera coordinates matter only when it is true; targetLocation
// is then not the point that is looked at.
constexpr hkClassMemberAttributes kQXLookAtModifier_lookAtCameraAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not to look at the camera instead of the target location."};
// The same span of plus and minus 99999 is used for all three coordinates here and for those of
// the directing modifier.
constexpr hkRangeRealAttribute kQXLookAtModifier_lookAtCameraXRange{-99999.0f, 99999.0f, -99999.0f, 99999.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_lookAtCameraXAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_lookAtCameraXRange,
    "The X coordinate of the camera position."};
constexpr hkRangeRealAttribute kQXLookAtModifier_lookAtCameraYRange{-99999.0f, 99999.0f, -99999.0f, 99999.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_lookAtCameraYAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_lookAtCameraYRange,
    "The Y coordinate of the camera position."};
constexpr hkRangeRealAttribute kQXLookAtModifier_lookAtCameraZRange{-99999.0f, 99999.0f, -99999.0f, 99999.0f};
constexpr hkClassMemberAttributes kQXLookAtModifier_lookAtCameraZAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifier_lookAtCameraZRange,
    "The Z coordinate of the camera position."};
// The subtype TYPE_STRUCT means that the elements lie inside the array's storage one after
// another, 64 bytes each, so bone 2 is found 128 bytes from the start. ChildrenA of the bone
// switch, by contrast, holds pointers. The element class is defined further down; only its address
// is used here, so its declaration is enough. The vector is moved from 93 up to 96 to be aligned,
// and the event at 116 takes 8 bytes.
const hkClassMember kQXLookAtModifierMembers[] = {
    {"lookAtTarget", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     44, &kQXLookAtModifier_lookAtTargetAttributes},
    {"bones", &QXLookAtModifierBoneDataClass, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXLookAtModifier_bonesAttributes},
    {"eyeBones", &QXLookAtModifierBoneDataClass, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::FLAGS_NONE, 60, &kQXLookAtModifier_eyeBonesAttributes},
    {"limitAngleDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 72, &kQXLookAtModifier_limitAngleDegreesAttributes},
    {"limitAngleThresholdDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 76, &kQXLookAtModifier_limitAngleThresholdDegreesAttributes},
    {"continueLookOutsideOfLimit", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 80, &kQXLookAtModifier_continueLookOutsideOfLimitAttributes},
    {"onGain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 84,
     &kQXLookAtModifier_onGainAttributes},
    {"offGain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 88,
     &kQXLookAtModifier_offGainAttributes},
    {"useBoneGains", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     92, &kQXLookAtModifier_useBoneGainsAttributes},
    {"targetLocation", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 96, &kQXLookAtModifier_targetLocationAttributes},
    {"targetOutsideLimits", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 112, &kQXLookAtModifier_targetOutsideLimitsAttributes},
    {"targetOutOfLimitEvent", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 116, &kQXLookAtModifier_targetOutOfLimitEventAttributes},
    {"lookAtCamera", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     124, &kQXLookAtModifier_lookAtCameraAttributes},
    {"lookAtCameraX", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 128, &kQXLookAtModifier_lookAtCameraXAttributes},
    {"lookAtCameraY", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 132, &kQXLookAtModifier_lookAtCameraYAttributes},
    {"lookAtCameraZ", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 136, &kQXLookAtModifier_lookAtCameraZAttributes},
    {"timeStep", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 140, nullptr},
    {"ballBonesValid", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 144, nullptr},
    {"pSkeletonMemory", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 148, nullptr},
};
// The two bools stand between floats, and each costs 3 bytes of padding: entries end at 76, the
// bool is at 76, the floats at 80, 84 and 88, the second bool at 92 and the vector at 96. The
// total is 112.
struct QXLookAtModifierDefaults {
  int32_t m_entries[19];
  bool m_lookAtTarget;
  float m_limitAngleDegrees;
  float m_onGain;
  float m_offGain;
  bool m_useBoneGains;
  float m_targetLocation[4];
};
// Both bone lists have no default, so the record gives an untouched node no bones, although
// looking is switched on. The limit is 90 degrees, both gains are 0.05 and the per-bone gains are
// in use. The camera switch and its coordinates are stated zeros, and the three run-time members
// at the end have no defaults.
const QXLookAtModifierDefaults kQXLookAtModifierDefaults = {
    {int32_t(offsetof(QXLookAtModifierDefaults, m_lookAtTarget)), hkClass::kDefaultNone, hkClass::kDefaultNone,
     int32_t(offsetof(QXLookAtModifierDefaults, m_limitAngleDegrees)), hkClass::kDefaultZero, hkClass::kDefaultZero,
     int32_t(offsetof(QXLookAtModifierDefaults, m_onGain)), int32_t(offsetof(QXLookAtModifierDefaults, m_offGain)),
     int32_t(offsetof(QXLookAtModifierDefaults, m_useBoneGains)),
     int32_t(offsetof(QXLookAtModifierDefaults, m_targetLocation)), hkClass::kDefaultZero, hkClass::kDefaultNone,
     hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultNone,
     hkClass::kDefaultNone, hkClass::kDefaultNone},
    true,
    90.0f,
    0.05f,
    0.05f,
    true,
    {0.0f, 0.0f, 0.0f, 0.0f}};
// The skeleton pointer ends at 152 and the vector's alignment rounds the size up to 160. The 19
// must match both the member rows and m_entries.
const hkClass QXLookAtModifierClass("QXLookAtModifier", &hkbModifierClass, 160, nullptr, 0, nullptr, 0,
                                    kQXLookAtModifierMembers, 19, &kQXLookAtModifierDefaults, nullptr, 0, 4,
                                    sizeof(QXLookAtModifierDefaults));

// The role marks the 16-bit number as a bone index, so tools can treat it as a reference to the
// skeleton and not as a quantity.
constexpr hkClassMemberAttributes kQXLookAtModifierBoneData_indexAttributes{
    {hkbRoleAttribute::ROLE_BONE_INDEX, hkbRoleAttribute::FLAG_NONE}, nullptr, "The bone index."};
// FLAG_NORMALIZED demands a direction of length 1. The axis is in the bone's own space, so it
// stays valid however the bone is turned, but it depends on how the rig's bones are oriented.
constexpr hkClassMemberAttributes kQXLookAtModifierBoneData_fwdAxisLSAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NORMALIZED},
    nullptr,
    "The forward axis of the bone, in local space of the bone."};
// The default for a bone is 180 degrees, which does not restrict it, so at first the node's own
// limit of 90 is the one that counts.
constexpr hkRangeRealAttribute kQXLookAtModifierBoneData_limitAngleDegreesRange{0.0f, 180.0f, 0.0f, 180.0f};
constexpr hkClassMemberAttributes kQXLookAtModifierBoneData_limitAngleDegreesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifierBoneData_limitAngleDegreesRange,
    "The range is limited by a cone having this angle, in degrees, between "
    "its center and its side."};
// Used when the node's useBoneGains is on. The default of 0.05 equals that of the node, so
// switching between the two sets changes nothing until one of them is edited.
constexpr hkRangeRealAttribute kQXLookAtModifierBoneData_onGainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXLookAtModifierBoneData_onGainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifierBoneData_onGainRange,
    "Gain used to smooth out the motion when the bone starts looking at a "
    "target."};
constexpr hkRangeRealAttribute kQXLookAtModifierBoneData_offGainRange{0.0f, 1.0f, 0.0f, 1.0f};
constexpr hkClassMemberAttributes kQXLookAtModifierBoneData_offGainAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXLookAtModifierBoneData_offGainRange,
    "Gain used to smooth out the motion when the bone stops looking at a "
    "target."};
// A bone can be switched off in place, which keeps the other elements of the array at their
// positions.
constexpr hkClassMemberAttributes kQXLookAtModifierBoneData_enabledAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Whether or not the bone is enabled."};
// Offsets start at 0 because the class has no parent and no virtual table. The index takes 2
// bytes, and the axis must be 16-byte aligned, so 14 bytes after it are unused. currentFwdAxisLS
// is run-time state inside each element; it is not saved, and the authored axis at 16 is kept
// apart from it.
const hkClassMember kQXLookAtModifierBoneDataMembers[] = {
    {"index", nullptr, nullptr, hkClassMember::TYPE_INT16, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 0,
     &kQXLookAtModifierBoneData_indexAttributes},
    {"fwdAxisLS", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     16, &kQXLookAtModifierBoneData_fwdAxisLSAttributes},
    {"limitAngleDegrees", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 32, &kQXLookAtModifierBoneData_limitAngleDegreesAttributes},
    {"onGain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 36,
     &kQXLookAtModifierBoneData_onGainAttributes},
    {"offGain", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 40,
     &kQXLookAtModifierBoneData_offGainAttributes},
    {"enabled", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 44,
     &kQXLookAtModifierBoneData_enabledAttributes},
    {"currentFwdAxisLS", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 48, nullptr},
};
// Entries end at 28, the index lies there, and 2 bytes of padding bring the axis to 32. Limit and
// gains are at 48, 52 and 56, the bool at 60, and the structure closes at 64.
struct QXLookAtModifierBoneDataDefaults {
  int32_t m_entries[7];
  int16_t m_index;
  float m_fwdAxisLS[4];
  float m_limitAngleDegrees;
  float m_onGain;
  float m_offGain;
  bool m_enabled;
};
// The axis defaults to the bone's Y axis, (0, 1, 0, 0), which has length 1 as FLAG_NORMALIZED
// asks; a zero vector could not be normalized. The index of -1 names no bone, so an added element
// does not turn the root by accident.
const QXLookAtModifierBoneDataDefaults kQXLookAtModifierBoneDataDefaults = {
    {int32_t(offsetof(QXLookAtModifierBoneDataDefaults, m_index)),
     int32_t(offsetof(QXLookAtModifierBoneDataDefaults, m_fwdAxisLS)),
     int32_t(offsetof(QXLookAtModifierBoneDataDefaults, m_limitAngleDegrees)),
     int32_t(offsetof(QXLookAtModifierBoneDataDefaults, m_onGain)),
     int32_t(offsetof(QXLookAtModifierBoneDataDefaults, m_offGain)),
     int32_t(offsetof(QXLookAtModifierBoneDataDefaults, m_enabled)), hkClass::kDefaultNone},
    -1,
    {0.0f, 1.0f, 0.0f, 0.0f},
    180.0f,
    0.05f,
    0.05f,
    true};
// A null parent ends the chain: there are no inherited members to look for. The 64 is the element
// stride in both arrays of the look-at modifier and is a multiple of 16, which keeps the axes
// aligned in every element.
const hkClass QXLookAtModifierBoneDataClass("QXLookAtModifierBoneData", nullptr, 64, nullptr, 0, nullptr, 0,
                                            kQXLookAtModifierBoneDataMembers, 7, &kQXLookAtModifierBoneDataDefaults,
                                            nullptr, 0, 0, sizeof(QXLookAtModifierBoneDataDefaults));

// The node wraps other modifiers and runs them at a change of its own state, not on each update.
// Either of the two may be left null, as both default to null.
constexpr hkClassMemberAttributes kQXModifyOnceModifier_pOnActivateModifierAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The modifier to run on activation"};
constexpr hkClassMemberAttributes kQXModifyOnceModifier_pOnDeactivateModifierAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The modifier to run on activation"};
// Both pointers carry ALIGN_16, so they lie at 48 and 64 with 12 unused bytes after the first. The
// data ends at 68 and the size is rounded up to 80. They are typed as hkbModifier, so any class
// derived from it can be used.
const hkClassMember kQXModifyOnceModifierMembers[] = {
    {"pOnActivateModifier", &hkbModifierClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 48, &kQXModifyOnceModifier_pOnActivateModifierAttributes},
    {"pOnDeactivateModifier", &hkbModifierClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::ALIGN_16, 64, &kQXModifyOnceModifier_pOnDeactivateModifierAttributes},
};
struct QXModifyOnceModifierDefaults {
  int32_t m_entries[2];
};
// Null is a stated default here, unlike the generator pointer of the bone switch, for which the
// record offers none.
const QXModifyOnceModifierDefaults kQXModifyOnceModifierDefaults = {{hkClass::kDefaultZero, hkClass::kDefaultZero}};
// The record has no run-time member, so it shows no stored sign of whether a wrapped modifier has
// already run.
const hkClass QXModifyOnceModifierClass("QXModifyOnceModifier", &hkbModifierClass, 80, nullptr, 0, nullptr, 0,
                                        kQXModifyOnceModifierMembers, 2, &kQXModifyOnceModifierDefaults, nullptr, 0, 1,
                                        sizeof(QXModifyOnceModifierDefaults));

constexpr hkClassMemberAttributes kQXPassByTargetTriggerModifier_targetPositionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The target position."};
// The radius limits where a pass can count at all; being near is not enough, as the target has to
// be passed as well. The default is 0, so an author must set a radius.
constexpr hkRangeRealAttribute kQXPassByTargetTriggerModifier_radiusRange{0.0f, 999999.0f, 0.0f, 999999.0f};
constexpr hkClassMemberAttributes kQXPassByTargetTriggerModifier_radiusAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXPassByTargetTriggerModifier_radiusRange,
    "The radius at which the pass by can trigger"};
// The direction tells which side of the target is ahead and which is behind; a position alone
// could not show that the target was passed. No FLAG_NORMALIZED is set, so the record makes no
// promise about its length.
constexpr hkClassMemberAttributes kQXPassByTargetTriggerModifier_movementDirectionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The movement direction."};
constexpr hkClassMemberAttributes kQXPassByTargetTriggerModifier_triggerEventAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Event that is raised when the target is passed by."};
// The second vector is moved from 68 up to 80 to be aligned, the event follows at 96, and
// targetPassed at 104 is run-time state that is not saved. The last byte ends at 105, which rounds
// up to 112.
const hkClassMember kQXPassByTargetTriggerModifierMembers[] = {
    {"targetPosition", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXPassByTargetTriggerModifier_targetPositionAttributes},
    {"radius", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 64,
     &kQXPassByTargetTriggerModifier_radiusAttributes},
    {"movementDirection", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 80, &kQXPassByTargetTriggerModifier_movementDirectionAttributes},
    {"triggerEvent", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 96, &kQXPassByTargetTriggerModifier_triggerEventAttributes},
    {"targetPassed", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 104, nullptr},
};
// Five entries end at 20, so the vectors lie at 20 and 36 and the structure is 52 bytes long.
struct QXPassByTargetTriggerModifierDefaults {
  int32_t m_entries[5];
  float m_targetPosition[4];
  float m_movementDirection[4];
};
// Both vectors are stored zeros with entries that hold real offsets, 20 and 36. A zero direction
// points nowhere, so it has to be set before the node can judge a pass.
const QXPassByTargetTriggerModifierDefaults kQXPassByTargetTriggerModifierDefaults = {
    {int32_t(offsetof(QXPassByTargetTriggerModifierDefaults, m_targetPosition)), hkClass::kDefaultZero,
     int32_t(offsetof(QXPassByTargetTriggerModifierDefaults, m_movementDirection)), hkClass::kDefaultNone,
     hkClass::kDefaultNone},
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 0.0f}};
// The 5 counts targetPassed too: run-time members belong to the table and to the count although
// files leave them out.
const hkClass QXPassByTargetTriggerModifierClass("QXPassByTargetTriggerModifier", &hkbModifierClass, 112, nullptr, 0,
                                                 nullptr, 0, kQXPassByTargetTriggerModifierMembers, 5,
                                                 &kQXPassByTargetTriggerModifierDefaults, nullptr, 0, 1,
                                                 sizeof(QXPassByTargetTriggerModifierDefaults));

// The event has no default; without one set by the author there is nothing to send on contact.
constexpr hkClassMemberAttributes kQXRagdollContactListenerModifier_contactEventAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The event to send when the ragdoll collides with it's environment."};
// Two flags are joined: the bones are counted on the ragdoll's skeleton and not the animation
// skeleton, and the member cannot be bound to a variable. Combining two enumerators gives an int,
// and the cast brings it back to 16 bits.
constexpr hkClassMemberAttributes kQXRagdollContactListenerModifier_bonesAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, int16_t(hkbRoleAttribute::FLAG_RAGDOLL | hkbRoleAttribute::FLAG_NOT_VARIABLE)},
    nullptr,
    "The rigid bodies to watch for collision in the ragdoll."};
// The first member lies at 48 although an event property needs only 4-byte alignment and other
// modifiers place theirs at 44; the 4 bytes between fit the pointer of one more base class.
// ragdollRigidBodies is an array of pointers without a class in its row, so the record does not
// describe what they point to. It ends at 76, the object size.
const hkClassMember kQXRagdollContactListenerModifierMembers[] = {
    {"contactEvent", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXRagdollContactListenerModifier_contactEventAttributes},
    {"bones", &hkbBoneIndexArrayClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::FLAGS_NONE, 56, &kQXRagdollContactListenerModifier_bonesAttributes},
    {"throwEvent", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 60, nullptr},
    {"ragdollRigidBodies", nullptr, nullptr, hkClassMember::TYPE_ARRAY, hkClassMember::TYPE_POINTER, 0,
     hkClassMember::SERIALIZE_IGNORED, 64, nullptr},
};
struct QXRagdollContactListenerModifierDefaults {
  int32_t m_entries[4];
};
// None of the four members has a default. The first two must come from the file, and the last two
// are run-time state.
const QXRagdollContactListenerModifierDefaults kQXRagdollContactListenerModifierDefaults = {
    {hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone, hkClass::kDefaultNone}};
// The argument after the null pointer is 1, where the other records have 0: it counts implemented
// interfaces, while the list itself stays null. Code must therefore not use the count to walk the
// list without testing the pointer.
const hkClass QXRagdollContactListenerModifierClass("QXRagdollContactListenerModifier", &hkbModifierClass, 76, nullptr,
                                                    1, nullptr, 0, kQXRagdollContactListenerModifierMembers, 4,
                                                    &kQXRagdollContactListenerModifierDefaults, nullptr, 0, 0,
                                                    sizeof(QXRagdollContactListenerModifierDefaults));

// The state is an input that the graph supplies. Its default is -1 and not 0, so a state that was
// not set differs from state 0.
constexpr hkClassMemberAttributes kQXSpeedSamplerModifier_stateAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "State variable used by the behavior graph."};
constexpr hkClassMemberAttributes kQXSpeedSamplerModifier_directionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Direction variable used to drive the direction blends of the character."};
constexpr hkClassMemberAttributes kQXSpeedSamplerModifier_goalSpeedAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Variable which defines the speed the character should be moving."};
// The three members before this one are inputs and this is the result, which is meant to be bound
// to the variable that drives the speed blend.
constexpr hkClassMemberAttributes kQXSpeedSamplerModifier_speedOutAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "Output variable used in the blendgenerator for the directional speed "
    "animations."};
// One integer and three floats lie without gaps from 44 to 60. All four are serialized, the output
// too, and no run-time state is declared.
const hkClassMember kQXSpeedSamplerModifierMembers[] = {
    {"state", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 44,
     &kQXSpeedSamplerModifier_stateAttributes},
    {"direction", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     48, &kQXSpeedSamplerModifier_directionAttributes},
    {"goalSpeed", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     52, &kQXSpeedSamplerModifier_goalSpeedAttributes},
    {"speedOut", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 56,
     &kQXSpeedSamplerModifier_speedOutAttributes},
};
// Four entries take 16 bytes, so m_state lies at 16 and the structure is 20 bytes long.
struct QXSpeedSamplerModifierDefaults {
  int32_t m_entries[4];
  int32_t m_state;
};
// The first entry is the offset 16 and leads to -1. The direction and both speeds are stated
// zeros, so a goal speed that was not set means standing still.
const QXSpeedSamplerModifierDefaults kQXSpeedSamplerModifierDefaults = {
    {int32_t(offsetof(QXSpeedSamplerModifierDefaults, m_state)), hkClass::kDefaultZero, hkClass::kDefaultZero,
     hkClass::kDefaultZero},
    -1};
// The last float ends at 60, and no alignment beyond 4 bytes applies.
const hkClass QXSpeedSamplerModifierClass("QXSpeedSamplerModifier", &hkbModifierClass, 60, nullptr, 0, nullptr, 0,
                                          kQXSpeedSamplerModifierMembers, 4, &kQXSpeedSamplerModifierDefaults, nullptr,
                                          0, 1, sizeof(QXSpeedSamplerModifierDefaults));

// The hard limit is 100 seconds, while editing is offered from 0 to 10. A longer time such as 30
// is still valid; it is only outside the soft span.
constexpr hkRangeRealAttribute kQXTimerModifier_alarmTimeSecondsRange{0.0f, 100.0f, 0.0f, 10.0f};
constexpr hkClassMemberAttributes kQXTimerModifier_alarmTimeSecondsAttributes{
    {hkbRoleAttribute::ROLE_TIME, hkbRoleAttribute::FLAG_NONE},
    &kQXTimerModifier_alarmTimeSecondsRange,
    "An event is sent at this time."};
constexpr hkClassMemberAttributes kQXTimerModifier_alarmEventAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The event to send when the timer goes off."};
// Off by default, so the alarm goes off once. When on, the timer starts again after it expires and
// the event repeats, with alarmTimeSeconds between the events.
constexpr hkClassMemberAttributes kQXTimerModifier_resetAlarmAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not to reset the alarm when the timer expires."};
// secondsElapsed at 60 is run-time state and not saved, so a file does not tell how far a timer
// had run. The bool at 56 is followed by 3 bytes of padding that align this float.
const hkClassMember kQXTimerModifierMembers[] = {
    {"alarmTimeSeconds", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXTimerModifier_alarmTimeSecondsAttributes},
    {"alarmEvent", &hkbEventPropertyClass, nullptr, hkClassMember::TYPE_STRUCT, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXTimerModifier_alarmEventAttributes},
    {"resetAlarm", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     56, &kQXTimerModifier_resetAlarmAttributes},
    {"secondsElapsed", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 60, nullptr},
};
struct QXTimerModifierDefaults {
  int32_t m_entries[4];
};
// The alarm time is a stated zero, so the time has to be set for a delay. The event and the
// elapsed time have no default.
const QXTimerModifierDefaults kQXTimerModifierDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultZero, hkClass::kDefaultNone}};
// The object ends with the elapsed time at 64, and the three authored members plus that one make
// up the count of 4.
const hkClass QXTimerModifierClass("QXTimerModifier", &hkbModifierClass, 64, nullptr, 0, nullptr, 0,
                                   kQXTimerModifierMembers, 4, &kQXTimerModifierDefaults, nullptr, 0, 0,
                                   sizeof(QXTimerModifierDefaults));

constexpr hkClassMemberAttributes kQXTweenerModifier_tweenPositionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Whether or not to tween the position."};
constexpr hkClassMemberAttributes kQXTweenerModifier_tweenRotationAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "Whether or not to tween the rotation."};
// False by default, so a tween lasts as long as the modifier does, and tweenDuration is then not
// looked at.
constexpr hkClassMemberAttributes kQXTweenerModifier_useTweenDurationAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "Whether or not to use the specified tween duration. If false, the tween "
    "will be applied for the duration of the modifier."};
// The upper limit is 128 for both pairs. A duration outside 0 to 128 is not valid, and the value
// counts only together with useTweenDuration.
constexpr hkRangeRealAttribute kQXTweenerModifier_tweenDurationRange{0.0f, 128.0f, 0.0f, 128.0f};
constexpr hkClassMemberAttributes kQXTweenerModifier_tweenDurationAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    &kQXTweenerModifier_tweenDurationRange,
    "A user specified tween duration. This value is only applicable if "
    "m_useTweenDuration is enabled."};
constexpr hkClassMemberAttributes kQXTweenerModifier_targetPositionAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The target position."};
// The rotation is a quaternion in its member row, so a bound variable must supply four components,
// not angles.
constexpr hkClassMemberAttributes kQXTweenerModifier_targetRotationAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The target rotation."};
// The bools are packed at 44 to 46 and the float is aligned to 48; the vector then moves from 52
// up to 64. startTransform needs 16-byte alignment as well and goes from 100 up to 112, where its
// 48 bytes end at 160. The last three rows are run-time state, so the starting point of a tween is
// not in the file. duration is kept apart from the authored tweenDuration.
const hkClassMember kQXTweenerModifierMembers[] = {
    {"tweenPosition", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 44, &kQXTweenerModifier_tweenPositionAttributes},
    {"tweenRotation", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 45, &kQXTweenerModifier_tweenRotationAttributes},
    {"useTweenDuration", nullptr, nullptr, hkClassMember::TYPE_BOOL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 46, &kQXTweenerModifier_useTweenDurationAttributes},
    {"tweenDuration", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 48, &kQXTweenerModifier_tweenDurationAttributes},
    {"targetPosition", nullptr, nullptr, hkClassMember::TYPE_VECTOR4, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 64, &kQXTweenerModifier_targetPositionAttributes},
    {"targetRotation", nullptr, nullptr, hkClassMember::TYPE_QUATERNION, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 80, &kQXTweenerModifier_targetRotationAttributes},
    {"duration", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 96, nullptr},
    {"startTransform", nullptr, nullptr, hkClassMember::TYPE_QSTRANSFORM, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 112, nullptr},
    {"time", nullptr, nullptr, hkClassMember::TYPE_REAL, hkClassMember::TYPE_VOID, 0, hkClassMember::SERIALIZE_IGNORED,
     160, nullptr},
};
// The entries end at 36, the bools lie at 36 and 37, and 2 bytes of padding bring the position to
// 40. The rotation is at 56 and the structure ends at 72.
struct QXTweenerModifierDefaults {
  int32_t m_entries[9];
  bool m_tweenPosition;
  bool m_tweenRotation;
  float m_targetPosition[4];
  float m_targetRotation[4];
};
// Position and rotation are both tweened unless switched off. The target rotation defaults to the
// identity, (0, 0, 0, 1), because four zeros are no rotation at all. tweenDuration and its switch
// are stated zeros and need no storage.
const QXTweenerModifierDefaults kQXTweenerModifierDefaults = {
    {int32_t(offsetof(QXTweenerModifierDefaults, m_tweenPosition)),
     int32_t(offsetof(QXTweenerModifierDefaults, m_tweenRotation)), hkClass::kDefaultZero, hkClass::kDefaultZero,
     int32_t(offsetof(QXTweenerModifierDefaults, m_targetPosition)),
     int32_t(offsetof(QXTweenerModifierDefaults, m_targetRotation)), hkClass::kDefaultNone, hkClass::kDefaultNone,
     hkClass::kDefaultNone},
    true,
    true,
    {0.0f, 0.0f, 0.0f, 0.0f},
    {0.0f, 0.0f, 0.0f, 1.0f}};
// The last float ends at 164, and the alignment of the vectors and the transform rounds the size
// up to 176.
const hkClass QXTweenerModifierClass("QXTweenerModifier", &hkbModifierClass, 176, nullptr, 0, nullptr, 0,
                                     kQXTweenerModifierMembers, 9, &kQXTweenerModifierDefaults, nullptr, 0, 1,
                                     sizeof(QXTweenerModifierDefaults));

// The member is typed as hkbGenerator, so the record accepts any generator; only this text tells
// that a state machine is expected.
constexpr hkClassMemberAttributes kQXIStateManagerModifierQXiStateData_pStateMachineAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The state machine whose state we want to watch for being entered."};
// The ID has a meaning only together with pStateMachine: the same number can name a different
// state in another machine, so the two are set as a pair.
constexpr hkClassMemberAttributes kQXIStateManagerModifierQXiStateData_StateIDAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The state ID of the state we want to watch for being entered."};
// This value is what the manager writes to its iStateVar output when the watched state is entered.
// It is a plain number here; the iState_ variables that supply it are matched elsewhere.
constexpr hkClassMemberAttributes kQXIStateManagerModifierQXiStateData_iStateToSetAsAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE},
    nullptr,
    "The iState_* variable to use for setting m_iStateVar with when this "
    "state is entered."};
// The pointer has no ALIGN_16, unlike the generator pointers of the nodes, so the element is
// packed into 12 bytes: 0, 4 and 8. There is no parent and no virtual table, and so the first
// offset is 0.
const hkClassMember kQXIStateManagerModifierQXiStateDataMembers[] = {
    {"pStateMachine", &hkbGeneratorClass, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_STRUCT, 0,
     hkClassMember::FLAGS_NONE, 0, &kQXIStateManagerModifierQXiStateData_pStateMachineAttributes},
    {"StateID", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE, 4,
     &kQXIStateManagerModifierQXiStateData_StateIDAttributes},
    {"iStateToSetAs", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0,
     hkClassMember::FLAGS_NONE, 8, &kQXIStateManagerModifierQXiStateData_iStateToSetAsAttributes},
};
struct QXIStateManagerModifierQXiStateDataDefaults {
  int32_t m_entries[3];
};
// A null machine and zeros for both numbers. Since 0 may be a real state ID, an element without
// data is recognised by its null machine and not by its ID.
const QXIStateManagerModifierQXiStateDataDefaults kQXIStateManagerModifierQXiStateDataDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultZero, hkClass::kDefaultZero}};
// The 12 is also the stride of the manager's stateData array, so element 3 begins 36 bytes from
// its start. The null parent says that the element is plain data and no node.
const hkClass QXIStateManagerModifierQXiStateDataClass("QXIStateManagerModifierQXiStateData", nullptr, 12, nullptr, 0,
                                                       nullptr, 0, kQXIStateManagerModifierQXiStateDataMembers, 3,
                                                       &kQXIStateManagerModifierQXiStateDataDefaults, nullptr, 0, 0,
                                                       sizeof(QXIStateManagerModifierQXiStateDataDefaults));

// The pointer at 8 follows the data of the hkbStateListener parent. It is SERIALIZE_IGNORED, as
// the address of a living object would mean nothing in a file, and it has to be set at run time
// before the listener can reach its manager.
const hkClassMember kQXIStateManagerModifierQXIStateManagerStateListenerMembers[] = {
    {"pStateManager", nullptr, nullptr, hkClassMember::TYPE_POINTER, hkClassMember::TYPE_VOID, 0,
     hkClassMember::SERIALIZE_IGNORED, 8, nullptr},
};
struct QXIStateManagerModifierQXIStateManagerStateListenerDefaults {
  int32_t m_entries[1];
};
// The one entry is none: there is no manager to assume, and the record leaves the pointer to the
// code that sets up the listener.
const QXIStateManagerModifierQXIStateManagerStateListenerDefaults
    kQXIStateManagerModifierQXIStateManagerStateListenerDefaults = {{hkClass::kDefaultNone}};
// The name joins the outer and the inner class name, and Find compares the full text, so the inner
// name alone does not find it. The size of 12 is what the manager reserves for its embedded
// listener.
const hkClass QXIStateManagerModifierQXIStateManagerStateListenerClass(
    "QXIStateManagerModifierQXIStateManagerStateListener", &hkbStateListenerClass, 12, nullptr, 0, nullptr, 0,
    kQXIStateManagerModifierQXIStateManagerStateListenerMembers, 1,
    &kQXIStateManagerModifierQXIStateManagerStateListenerDefaults, nullptr, 0, 0,
    sizeof(QXIStateManagerModifierQXIStateManagerStateListenerDefaults));

// The node writes this member when one of the watched states is entered, and a bound variable
// receives it. It defaults to 0.
constexpr hkClassMemberAttributes kQXIStateManagerModifier_iStateVarAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_OUTPUT},
    nullptr,
    "Variable to set when a state in the array is activated."};
constexpr hkClassMemberAttributes kQXIStateManagerModifier_stateDataAttributes{
    {hkbRoleAttribute::ROLE_DEFAULT, hkbRoleAttribute::FLAG_NONE}, nullptr, "The list of state data listen for."};
// Two different ways of holding a structure meet here: stateData is an array with inline elements,
// while myStateListener is a single object embedded at 60. The listener takes 12 bytes and so ends
// the object at 72. Its row is SERIALIZE_IGNORED, so nothing of it is saved. A larger listener
// record would have to enlarge this class as well.
const hkClassMember kQXIStateManagerModifierMembers[] = {
    {"iStateVar", nullptr, nullptr, hkClassMember::TYPE_INT32, hkClassMember::TYPE_VOID, 0, hkClassMember::FLAGS_NONE,
     44, &kQXIStateManagerModifier_iStateVarAttributes},
    {"stateData", &QXIStateManagerModifierQXiStateDataClass, nullptr, hkClassMember::TYPE_ARRAY,
     hkClassMember::TYPE_STRUCT, 0, hkClassMember::FLAGS_NONE, 48, &kQXIStateManagerModifier_stateDataAttributes},
    {"myStateListener", &QXIStateManagerModifierQXIStateManagerStateListenerClass, nullptr, hkClassMember::TYPE_STRUCT,
     hkClassMember::TYPE_VOID, 0, hkClassMember::SERIALIZE_IGNORED, 60, nullptr},
};
struct QXIStateManagerModifierDefaults {
  int32_t m_entries[3];
};
// The output is a stated zero, while the list and the embedded listener have no default. A manager
// without stateData has no state to watch.
const QXIStateManagerModifierDefaults kQXIStateManagerModifierDefaults = {
    {hkClass::kDefaultZero, hkClass::kDefaultNone, hkClass::kDefaultNone}};
// The two inner records are defined above this one, and this record leads to them through the
// class column of its rows. They are listed in kClasses too, so they can be found by name without
// the manager.
const hkClass QXIStateManagerModifierClass("QXIStateManagerModifier", &hkbModifierClass, 72, nullptr, 0, nullptr, 0,
                                           kQXIStateManagerModifierMembers, 3, &kQXIStateManagerModifierDefaults,
                                           nullptr, 0, 1, sizeof(QXIStateManagerModifierDefaults));

namespace QXBehaviorNodeClasses {

namespace {

// The order here is the index order that Get uses, so a record put in the middle shifts the
// numbers after it. A new class must be added by hand, or Find and CheckAll will not see it. The
// element records and the listener are listed beside the nodes, 29 entries in all. Names must
// differ, as Find stops at the first match.
const hkClass* const kClasses[] = {
    &QXBoneSwitchGeneratorClass,
    &QXBoneSwitchGeneratorBoneDataClass,
    &QXCyclicBlendTransitionGeneratorClass,
    &QXOffsetAnimationGeneratorClass,
    &QXiStateTaggingGeneratorClass,
    &VLTGamebryoSequenceGeneratorClass,
    &QXSynchronizedClipGeneratorClass,
    &QXComputeAddBoneAnimModifierClass,
    &QXDecomposeVectorModifierClass,
    &QXDirectAtModifierClass,
    &QXDistTriggerModifierClass,
    &QXEventEveryNEventsModifierClass,
    &QXEventOnDeactivateModifierClass,
    &QXEventOnFalseToTrueModifierClass,
    &QXGetTimeStepModifierClass,
    &QXInterpValueModifierClass,
    &QXIsActiveModifierClass,
    &QXLimbIKModifierClass,
    &QXLookAtModifierClass,
    &QXLookAtModifierBoneDataClass,
    &QXModifyOnceModifierClass,
    &QXPassByTargetTriggerModifierClass,
    &QXRagdollContactListenerModifierClass,
    &QXSpeedSamplerModifierClass,
    &QXTimerModifierClass,
    &QXTweenerModifierClass,
    &QXIStateManagerModifierQXiStateDataClass,
    &QXIStateManagerModifierQXIStateManagerStateListenerClass,
    &QXIStateManagerModifierClass,
};

}  // namespace

// Divides the byte size of the array by that of one pointer, so an added record is counted without
// a number to maintain.
size_t GetCount() { return sizeof(kClasses) / sizeof(kClasses[0]); }

// The index must be below GetCount(); nothing here checks it. The reference is to a constant with
// static storage, so the caller neither frees it nor has to copy it.
const hkClass& Get(size_t i) { return *kClasses[i]; }

// A linear search, which is enough for a table of this size; a caller that looks up the same class
// often should keep the pointer, which stays valid for the life of the program. The comparison is
// exact and case-sensitive, so the spelling has to match, including the lower-case i in
// QXiStateTaggingGenerator.
const hkClass* Find(const char* name) {
  // strcmp must not be given a null pointer, so a missing name is answered here as an unknown one.
  if (name == nullptr) return nullptr;
  for (const hkClass* cls : kClasses)
    if (std::strcmp(cls->GetName(), name) == 0) return cls;
  // Null means that the name is not one of these records. That includes parents such as
  // hkbGenerator, which are referred to here but are not in the table.
  return nullptr;
}

// Gives access to an enum that has no link from the currentMode row, so a caller who wants the
// name of a stored mode starts here.
const hkClassEnum& GetCurrentBlendModeEnum() { return kQXCyclicBlendTransitionGeneratorCurrentBlendModeEnum; }

// Returns the same object that the eBlendModeFunction row points to, so the addresses can be
// compared.
const hkClassEnum& GetBlendModeFunctionEnum() { return kVLTGamebryoSequenceGeneratorBlendModeFunctionEnum; }

// Runs the self-check of each record's defaults and stops at the first that fails, so reason
// concerns a single record and later ones may have faults that are not reported yet. After a
// correction it has to be run again. It changes no record and can be called more than once.
bool CheckAll(std::string* reason) {
  // reason is handed on as it came; only CheckDefaults writes to it, and this function adds
  // neither a class name nor a text of its own.
  for (const hkClass* cls : kClasses)
    if (!cls->CheckDefaults(reason)) return false;
  return true;
}

}  // namespace QXBehaviorNodeClasses
