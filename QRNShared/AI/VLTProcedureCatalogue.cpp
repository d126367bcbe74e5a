/*
 * Supplies the parameter tables, the name list and the registry behind the procedure classes, plus
 * the few runtime overrides that need code. RegisterProcedureTypes fills the registry with one
 * creator per class, and CreateProcedure then builds objects by name, so registration has to come
 * first. The name list is a separate array kept in the same order by hand. The overrides keep no
 * state of their own: they read or write the run context passed in, and the target lookups refresh
 * it when its handle has gone stale.
 */
#include "QRNShared/AI/VLTProcedureCatalogue.h"

#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

#include <cstring>

// Parameter tables, rows in PKC2 order.

const VLTProcedureParamInfo kProcedureAcquireParamTypes[5] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"NumToAcquire", &kIntTypeCheck, 0},
    {"AllowStealing", &kBoolTypeCheck, 0},
    {"AllowPickpocketing", &kBoolTypeCheck, 0},
    {"AllowKilling", &kBoolTypeCheck, 0},
};
// A row's position is its slot number, and files bind slots by position alone. Inserting or
// swapping rows in any of these tables would attach saved values to the wrong parameters; a row
// added at the end only leaves that slot unbound when an older file is loaded.
const VLTProcedureParamInfo kProcedureActivateParamTypes[2] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"NumToActivate", &kIntTypeCheck, 1},
};
// Same names and order as the Say table, but here the target row ends in 1, where Say has 0.
const VLTProcedureParamInfo kProcedureDialogueParamTypes[5] = {
    {"Topic", &kTopicTypeCheck, 1},
    {"目标", &kTargetToRefTypeCheck, 1},
    {"FinishSpeaking", &kBoolTypeCheck, 1},
    {"LookAtTarget", &kBoolTypeCheck, 1},
    {"ForceSubtitle", &kBoolTypeCheck, 1},
};
// The location sits in slot 1, between the target and the look-at switch, so LookAtTarget is slot
// 2 here and slot 3 in the Dialogue and Say tables.
const VLTProcedureParamInfo kProcedureDialogueActivateParamTypes[3] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"LookAtTarget", &kBoolTypeCheck, 1},
};
// Both rows end in 0, unlike any other table here.
const VLTProcedureParamInfo kProcedureEatParamTypes[2] = {
    {"FoodType", &kTargetSelectorTypeCheck, 0},
    {"CreateFakeFood", &kBoolTypeCheck, 0},
};
// Slot 0 is checked as a target to an object list rather than to a single reference; Flee's first
// row uses the same check. The distances in slots 3 to 5 are floats, while the head count in slot
// 1 is an integer.
const VLTProcedureParamInfo kProcedureEscortParamTypes[9] = {
    {"EscortedActor(s)", &kTargetToObjectListTypeCheck, 1},
    {"NumberToEscort", &kIntTypeCheck, 1},
    {"Destination", &kLocationToLocationTypeCheck, 1},
    {"EscortWaitDist", &kFloatTypeCheck, 1},
    {"FollowMinDist", &kFloatTypeCheck, 1},
    {"FollowMaxDist", &kFloatTypeCheck, 1},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"PreferPreferredPath", &kBoolTypeCheck, 0},
    {"RunIfBehindDist", &kFloatTypeCheck, 0},
};
// TargetSelector and ObjectList are separate slots with different type checks, so a value that
// fits one is not checked by the same rule as the other.
const VLTProcedureParamInfo kProcedureFindParamTypes[5] = {
    {"SearchLocation", &kLocationToLocationTypeCheck, 1},
    {"TargetSelector", &kTargetSelectorTypeCheck, 1},
    {"ObjectList", &kObjectListTypeCheck, 0},
    {"SearchOwnInventory", &kBoolTypeCheck, 0},
    {"RandomizeList", &kBoolTypeCheck, 0},
};
// The first two rows end in 0 and the next four in 1, so the rows ending in 1 do not form a
// leading block; code must read the column row by row instead of stopping at the first 0.
const VLTProcedureParamInfo kProcedureFleeParamTypes[10] = {
    {"FleeFrom", &kTargetToObjectListTypeCheck, 0},
    {"FleeTo", &kLocationToLocationTypeCheck, 0},
    {"UseDynamicGoalInstead", &kBoolTypeCheck, 1},
    {"GoalRadius", &kFloatTypeCheck, 1},
    {"AvoidNodeRadius", &kFloatTypeCheck, 1},
    {"FleeDist", &kFloatTypeCheck, 1},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"ForgetDeadThreats", &kBoolTypeCheck, 0},
    {"Quiet", &kBoolTypeCheck, 0},
    {"CountsAsIsFleeing", &kBoolTypeCheck, 0},
};
const VLTProcedureParamInfo kProcedureFlightGrabParamTypes[2] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"DisableCollisionChecks", &kBoolTypeCheck, 1},
};
// FollowTo has these same rows plus one more in slot 1, so slot numbers cannot be shared between
// the two: MinRadius is slot 1 here and slot 2 there.
const VLTProcedureParamInfo kProcedureFollowParamTypes[6] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"MinRadius", &kFloatTypeCheck, 1},
    {"MaxRadius", &kFloatTypeCheck, 1},
    {"GoToLeadersGoal", &kBoolTypeCheck, 0},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"NeedLOS", &kBoolTypeCheck, 0},
};
// EndLocation is checked with the location-to-reference check, not the location-to-location check
// used for most places in these tables. GoToLeadersGoal ends in 1 here and in 0 in Follow.
const VLTProcedureParamInfo kProcedureFollowToParamTypes[7] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"EndLocation", &kLocationToRefTypeCheck, 0},
    {"MinRadius", &kFloatTypeCheck, 1},
    {"MaxRadius", &kFloatTypeCheck, 1},
    {"GoToLeadersGoal", &kBoolTypeCheck, 1},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"NeedLOS", &kBoolTypeCheck, 0},
};
// There is no target row; the two locations in slots 1 and 2 share one type check, so only their
// order tells them apart.
const VLTProcedureParamInfo kProcedureForceGreetParamTypes[3] = {
    {"Topic", &kTopicTypeCheck, 1},
    {"NpcWaitLocation", &kLocationToLocationTypeCheck, 1},
    {"TargetTriggerLocation", &kLocationToLocationTypeCheck, 1},
};
// SuspiciousOf takes a target selector, not a target to one reference. Both radii are floats, told
// apart by position alone.
const VLTProcedureParamInfo kProcedureGuardParamTypes[4] = {
    {"RestrictedArea", &kLocationToLocationTypeCheck, 1},
    {"SuspiciousOf", &kTargetSelectorTypeCheck, 0},
    {"WarnOnlyRadius", &kFloatTypeCheck, 0},
    {"ImmediateAttackRadius", &kFloatTypeCheck, 0},
};
const VLTProcedureParamInfo kProcedureHoldPositionParamTypes[1] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
};
const VLTProcedureParamInfo kProcedureHoverParamTypes[2] = {
    {"TargetLocation", &kLocationToLocationTypeCheck, 1},
    {"Height", &kFloatTypeCheck, 1},
};
// Only the middle row ends in 1; the target before it and the end area after it end in 0.
const VLTProcedureParamInfo kProcedureKeepAnEyeOnParamTypes[3] = {
    {"TargetToObserve", &kTargetToRefTypeCheck, 0},
    {"ObservationArea", &kLocationToLocationTypeCheck, 1},
    {"EndPursuitArea", &kLocationToLocationTypeCheck, 0},
};
// Slot 0 matches the only row of the Unlock table, so a location binding has the same slot number
// in both.
const VLTProcedureParamInfo kProcedureLockParamTypes[2] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"WarnBeforeLocking", &kBoolTypeCheck, 0},
};
// The three floats are interchangeable to the type check, so swapping InnerRadius and OuterRadius
// would go unnoticed there.
const VLTProcedureParamInfo kProcedureOrbitParamTypes[4] = {
    {"TargetLocation", &kLocationToLocationTypeCheck, 1},
    {"InnerRadius", &kFloatTypeCheck, 1},
    {"OuterRadius", &kFloatTypeCheck, 1},
    {"Height", &kFloatTypeCheck, 1},
};
const VLTProcedureParamInfo kProcedurePatrolParamTypes[6] = {
    {"PathStart", &kTargetToRefTypeCheck, 1},
    {"PointRadius", &kFloatTypeCheck, 1},
    {"Repeatable", &kBoolTypeCheck, 1},
    {"StartAtNearestPoint", &kBoolTypeCheck, 0},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"StaticPathing", &kBoolTypeCheck, 0},
};
// Both area rows use the location-to-reference check, as EndLocation in FollowTo does.
const VLTProcedureParamInfo kProcedurePursueParamTypes[4] = {
    {"目标", &kTargetToRefTypeCheck, 1},
    {"WhileWithinLocation", &kLocationToRefTypeCheck, 0},
    {"UntilWithinLocation", &kLocationToRefTypeCheck, 0},
    {"WarnToLeave", &kBoolTypeCheck, 0},
};
// The two floats, Energy and MinWanderDistance, stand at slots 8 and 10 with a bool between them,
// so the switches are not one contiguous run.
const VLTProcedureParamInfo kProcedureSandboxParamTypes[11] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"AllowEating", &kBoolTypeCheck, 1},
    {"AllowSleeping", &kBoolTypeCheck, 1},
    {"AllowConversation", &kBoolTypeCheck, 1},
    {"AllowIdleMarkers", &kBoolTypeCheck, 1},
    {"AllowSitting", &kBoolTypeCheck, 1},
    {"AllowWandering", &kBoolTypeCheck, 1},
    {"WanderPreferredPath", &kBoolTypeCheck, 0},
    {"Energy", &kFloatTypeCheck, 0},
    {"AllowSpecialFurniture", &kBoolTypeCheck, 0},
    {"MinWanderDistance", &kFloatTypeCheck, 0},
};
// The target keeps slot 1 although it ends in 0 here, which leaves every slot number equal to
// Dialogue's.
const VLTProcedureParamInfo kProcedureSayParamTypes[5] = {
    {"Topic", &kTopicTypeCheck, 1},
    {"目标", &kTargetToRefTypeCheck, 0},
    {"FinishSpeaking", &kBoolTypeCheck, 1},
    {"LookAtTarget", &kBoolTypeCheck, 1},
    {"ForceSubtitle", &kBoolTypeCheck, 1},
};
// Slots 0 to 3 follow the same pattern of types as UseMagic: location, selector, target, bool.
const VLTProcedureParamInfo kProcedureShoutParamTypes[5] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"Shout", &kTargetSelectorTypeCheck, 1},
    {"目标", &kTargetToRefTypeCheck, 1},
    {"HoldWhenBlocked", &kBoolTypeCheck, 1},
    {"JustHeadtrack", &kBoolTypeCheck, 0},
};
const VLTProcedureParamInfo kProcedureSitParamTypes[1] = {
    {"目标", &kTargetToRefTypeCheck, 1},
};
// Identical in content to the Sit table, but a separate array, so a change to one does not reach
// the other.
const VLTProcedureParamInfo kProcedureSleepParamTypes[1] = {
    {"目标", &kTargetToRefTypeCheck, 1},
};
const VLTProcedureParamInfo kProcedureTravelParamTypes[3] = {
    {"Destination", &kLocationToLocationTypeCheck, 1},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"PreferPreferredPath", &kBoolTypeCheck, 0},
};
const VLTProcedureParamInfo kProcedureUnlockParamTypes[1] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
};
const VLTProcedureParamInfo kProcedureUseIdleMarkerParamTypes[1] = {
    {"标记", &kTargetToRefTypeCheck, 1},
};
// Minimum and maximum come in pairs: cast time in slots 4 and 5, cooldown in 6 and 7, number of
// casts in 8 and 9. The times are floats and the counts integers.
const VLTProcedureParamInfo kProcedureUseMagicParamTypes[11] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"咒术", &kTargetSelectorTypeCheck, 1},
    {"目标", &kTargetToRefTypeCheck, 1},
    {"HoldWhenBlocked", &kBoolTypeCheck, 1},
    {"CastTimeMin", &kFloatTypeCheck, 1},
    {"CastTimeMax", &kFloatTypeCheck, 1},
    {"CooldownTimeMin", &kFloatTypeCheck, 1},
    {"CooldownTimeMax", &kFloatTypeCheck, 1},
    {"NumToCastMin", &kIntTypeCheck, 1},
    {"NumToCastMax", &kIntTypeCheck, 1},
    {"DualCast", &kBoolTypeCheck, 0},
};
// Location, selector and target open this table as they do UseMagic, but HoldWhenBlocked is slot 8
// here and slot 3 there.
const VLTProcedureParamInfo kProcedureUseWeaponParamTypes[19] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"武器", &kTargetSelectorTypeCheck, 1},
    {"目标", &kTargetToRefTypeCheck, 1},
    {"AlwaysHit", &kBoolTypeCheck, 1},
    {"RepeatFire", &kBoolTypeCheck, 1},
    {"VolleyFire", &kBoolTypeCheck, 1},
    {"CrouchReload", &kBoolTypeCheck, 1},
    {"DoNoDamage", &kBoolTypeCheck, 1},
    {"HoldWhenBlocked", &kBoolTypeCheck, 1},
    {"VolleyWaitMin", &kFloatTypeCheck, 1},
    {"VolleyWaitMax", &kFloatTypeCheck, 1},
    {"VolleysPerBurst", &kIntTypeCheck, 1},
    {"VolleyShotsMin", &kIntTypeCheck, 1},
    {"VolleyShotsMax", &kIntTypeCheck, 1},
    {"AllowCombatStart", &kBoolTypeCheck, 0},
    {"AimWithoutFiring", &kBoolTypeCheck, 0},
    {"AlwaysPowerAttack", &kBoolTypeCheck, 0},
    {"DoHeadtracking", &kBoolTypeCheck, 0},
    {"BlockPercent", &kFloatTypeCheck, 0},
};
// The name in slot 1 contains spaces, unlike the other names in these tables, and must be matched
// with them.
const VLTProcedureParamInfo kProcedureWanderParamTypes[4] = {
    {"Location", &kLocationToLocationTypeCheck, 1},
    {"Preferred Path Only", &kBoolTypeCheck, 1},
    {"RideHorseIfPossible", &kBoolTypeCheck, 0},
    {"MinimumDistance", &kFloatTypeCheck, 0},
};
// The duration is a float, so fractions of a second can be given.
const VLTProcedureParamInfo kProcedureWaitParamTypes[2] = {
    {"ActualSeconds", &kFloatTypeCheck, 1},
    {"StopMovement", &kBoolTypeCheck, 1},
};

namespace {
// Each type T gets its own function-local static, so the returned address is distinct per class
// and stays valid until exit. The registry can therefore hold it without owning it.
template <class T>
const IQXTCreator<IProcedure>* ProcedureCreator() {
  static const QXTDerivedCreator<T, IProcedure> creator;
  return &creator;
}

// A target handle that still names a live reference.
bool ResolvesToReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  // The smart pointer lives only for this call; callers learn whether the lookup succeeded but
  // gain no hold on the object.
  QXHandleRefPointer<QRNObjectREFR> reference;
  return QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference);
}

void GetRunContextTarget(IProcedure& procedure, QXPointerHandle<QRNObjectREFR>& out, ProcedureRunContext* context) {
  // Cleared first, so a null context yields an empty handle instead of whatever the caller had in
  // it.
  out = QXPointerHandle<QRNObjectREFR>();
  if (context == nullptr) return;
  // Refreshing is done only when the stored handle fails to resolve. The handle is not tested
  // again afterwards, so the result may still name nothing and callers have to look it up
  // themselves.
  if (!ResolvesToReference(context->m_targetHandle)) procedure.RefreshTarget(context);
  out = context->m_targetHandle;
}

// Must list the names in the order RegisterProcedureTypes uses. Too many entries fail to compile,
// but too few would leave null pointers at the end. These are registered names, not class names:
// entry 17 is "LockDoors", whose class is VLTProcedureLock.
const char* const kProcedureNames[kProcedureCount] = {
    "Acquire", "Activate", "Dialogue", "DialogueActivate", "Done", "Eat", "Escort", "Find", "Flee", "FlightGrab", "Follow", "FollowTo", "ForceGreet", "Guard", "HoldPosition", "Hover", "KeepAnEyeOn", "LockDoors", "Orbit", "Patrol", "Pursue", "Sandbox", "Say", "Shout", "Sit", "Sleep", "Travel", "UnlockDoors", "UseIdleMarker", "UseMagic", "UseWeapon", "Wander", "Wait"};
}  // namespace

VLTProcedureFactory& GetProcedureFactory() {
  static VLTProcedureFactory factory;
  return factory;
}

IProcedure* CreateProcedure(const QXFixedString& name) { return GetProcedureFactory().Create(name); }

// Index 32 gives "Wait"; 33 and above give null, so a caller can loop until null.
const char* GetProcedureNameAt(uint32_t index) { return index < kProcedureCount ? kProcedureNames[index] : nullptr; }

// The three exclusions are tested before the registry, so they answer false even though they are
// registered. Every name answers false until RegisterProcedureTypes has run.
bool IsProcedureOfferedInChooser(const char* name) {
  if (name == nullptr) return false;
  const QXFixedString key(name);
  if (key == "Dialogue" || key == "Done" || key == "Pursue") return false;
  return GetProcedureFactory().IsRegistered(key);
}

// Each name comes from the class itself, so the registry key and the class's own name cannot drift
// apart. Adding a procedure means a line here, an entry in kProcedureNames and a higher
// kProcedureCount.
void RegisterProcedureTypes() {
  VLTProcedureFactory& factory = GetProcedureFactory();
  factory.Register(VLTProcedureAcquire::GetStaticName(), ProcedureCreator<VLTProcedureAcquire>());
  factory.Register(VLTProcedureActivate::GetStaticName(), ProcedureCreator<VLTProcedureActivate>());
  factory.Register(VLTProcedureDialogue::GetStaticName(), ProcedureCreator<VLTProcedureDialogue>());
  factory.Register(VLTProcedureDialogueActivate::GetStaticName(), ProcedureCreator<VLTProcedureDialogueActivate>());
  factory.Register(VLTProcedureDone::GetStaticName(), ProcedureCreator<VLTProcedureDone>());
  factory.Register(VLTProcedureEat::GetStaticName(), ProcedureCreator<VLTProcedureEat>());
  factory.Register(VLTProcedureEscort::GetStaticName(), ProcedureCreator<VLTProcedureEscort>());
  factory.Register(VLTProcedureFind::GetStaticName(), ProcedureCreator<VLTProcedureFind>());
  factory.Register(VLTProcedureFlee::GetStaticName(), ProcedureCreator<VLTProcedureFlee>());
  factory.Register(VLTProcedureFlightGrab::GetStaticName(), ProcedureCreator<VLTProcedureFlightGrab>());
  factory.Register(VLTProcedureFollow::GetStaticName(), ProcedureCreator<VLTProcedureFollow>());
  factory.Register(VLTProcedureFollowTo::GetStaticName(), ProcedureCreator<VLTProcedureFollowTo>());
  factory.Register(VLTProcedureForceGreet::GetStaticName(), ProcedureCreator<VLTProcedureForceGreet>());
  factory.Register(VLTProcedureGuard::GetStaticName(), ProcedureCreator<VLTProcedureGuard>());
  factory.Register(VLTProcedureHoldPosition::GetStaticName(), ProcedureCreator<VLTProcedureHoldPosition>());
  factory.Register(VLTProcedureHover::GetStaticName(), ProcedureCreator<VLTProcedureHover>());
  factory.Register(VLTProcedureKeepAnEyeOn::GetStaticName(), ProcedureCreator<VLTProcedureKeepAnEyeOn>());
  factory.Register(VLTProcedureLock::GetStaticName(), ProcedureCreator<VLTProcedureLock>());
  factory.Register(VLTProcedureOrbit::GetStaticName(), ProcedureCreator<VLTProcedureOrbit>());
  factory.Register(VLTProcedurePatrol::GetStaticName(), ProcedureCreator<VLTProcedurePatrol>());
  factory.Register(VLTProcedurePursue::GetStaticName(), ProcedureCreator<VLTProcedurePursue>());
  factory.Register(VLTProcedureSandbox::GetStaticName(), ProcedureCreator<VLTProcedureSandbox>());
  factory.Register(VLTProcedureSay::GetStaticName(), ProcedureCreator<VLTProcedureSay>());
  factory.Register(VLTProcedureShout::GetStaticName(), ProcedureCreator<VLTProcedureShout>());
  factory.Register(VLTProcedureSit::GetStaticName(), ProcedureCreator<VLTProcedureSit>());
  factory.Register(VLTProcedureSleep::GetStaticName(), ProcedureCreator<VLTProcedureSleep>());
  factory.Register(VLTProcedureTravel::GetStaticName(), ProcedureCreator<VLTProcedureTravel>());
  factory.Register(VLTProcedureUnlock::GetStaticName(), ProcedureCreator<VLTProcedureUnlock>());
  factory.Register(VLTProcedureUseIdleMarker::GetStaticName(), ProcedureCreator<VLTProcedureUseIdleMarker>());
  factory.Register(VLTProcedureUseMagic::GetStaticName(), ProcedureCreator<VLTProcedureUseMagic>());
  factory.Register(VLTProcedureUseWeapon::GetStaticName(), ProcedureCreator<VLTProcedureUseWeapon>());
  factory.Register(VLTProcedureWander::GetStaticName(), ProcedureCreator<VLTProcedureWander>());
  factory.Register(VLTProcedureWait::GetStaticName(), ProcedureCreator<VLTProcedureWait>());
}

// Sets both flags in one call, so the package ends together with this procedure rather than going
// on to another.
void VLTProcedureDone::RuntimeHookD(ProcedureRunContext* context) {
  if (context == nullptr) return;
  context->m_procedureComplete = true;
  context->m_packageComplete = true;
}

void VLTProcedureFollow::GetTargetHandle(QXPointerHandle<QRNObjectREFR>& out, ProcedureRunContext* context) {
  GetRunContextTarget(*this, out, context);
}

void VLTProcedureFollowTo::GetTargetHandle(QXPointerHandle<QRNObjectREFR>& out, ProcedureRunContext* context) {
  GetRunContextTarget(*this, out, context);
}

// The pointer refers to storage inside the context, so it is valid only as long as the context is,
// and the caller must not free it.
void* VLTProcedureEscort::RuntimeQueryB(ProcedureRunContext* context) {
  return context != nullptr ? &context->m_escortState : nullptr;
}

// Any nonzero flag counts as true; a null context counts as false.
bool VLTProcedureFollow::RuntimeQueryD(ProcedureRunContext* context) {
  return context != nullptr && context->m_followFlag != 0;
}
