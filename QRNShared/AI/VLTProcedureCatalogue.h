/*
 * Declares the procedure classes as bundles of compile-time constants, along with the functions
 * that register, create and list them. Each class passes itself to VLTProcedureTyped and inherits
 * default traits, redeclaring only those that differ; a few also override a runtime method. The
 * parameter tables are declared first because the classes take their addresses. Register the types
 * once, then create procedures by name. A class's name, its execution state name and its C++ name
 * are three separate things and do not always agree.
 */
#pragma once
// The procedure catalogue: the 33 procedure classes packages can use. Each
// class is constant data over VLTProcedureTyped: its registered name, its
// parameter table (kProcedure...ParamTypes), the exec state it creates and
// its traits. RegisterProcedureTypes (called by RegisterAIProcedureTypes)
// registers them in the procedure registry in the catalogue's order.

#include "QRNShared/AI/VLTProcedureTyped.h"
#include "QXSystem/QXTCreateFactoryManager.h"

using VLTProcedureFactory = QXTCreateFactoryManager<QXFixedString, IProcedure, 256>;
// The procedure registry, made on first use and kept until exit.
VLTProcedureFactory& GetProcedureFactory();
// A new procedure of the registered name (all fields zero, no slots, index
// mode; caller owns it), or null for an unknown name.
IProcedure* CreateProcedure(const QXFixedString& name);
// The 33 registered names in registration order.
constexpr uint32_t kProcedureCount = 33;
// Null for an index of 33 or more.
const char* GetProcedureNameAt(uint32_t index);
// Registers the 33 creators; done once by RegisterAIProcedureTypes.
void RegisterProcedureTypes();
// True for the names the package dialog's procedure chooser offers (all but
// "Dialogue", "Done" and "Pursue", which only data files and copies bring).
bool IsProcedureOfferedInChooser(const char* name);
// The chooser's preselected procedure.
constexpr const char* kDefaultChooserProcedure = "Travel";

// The extern keyword matters: a const array at namespace scope would otherwise be private to its
// source file and these declarations would not link. Each bound must equal the one in the
// definition, or the source file that includes this header fails to compile.
extern const VLTProcedureParamInfo kProcedureAcquireParamTypes[5];
extern const VLTProcedureParamInfo kProcedureActivateParamTypes[2];
extern const VLTProcedureParamInfo kProcedureDialogueParamTypes[5];
extern const VLTProcedureParamInfo kProcedureDialogueActivateParamTypes[3];
extern const VLTProcedureParamInfo kProcedureEatParamTypes[2];
extern const VLTProcedureParamInfo kProcedureEscortParamTypes[9];
extern const VLTProcedureParamInfo kProcedureFindParamTypes[5];
extern const VLTProcedureParamInfo kProcedureFleeParamTypes[10];
extern const VLTProcedureParamInfo kProcedureFlightGrabParamTypes[2];
extern const VLTProcedureParamInfo kProcedureFollowParamTypes[6];
extern const VLTProcedureParamInfo kProcedureFollowToParamTypes[7];
extern const VLTProcedureParamInfo kProcedureForceGreetParamTypes[3];
extern const VLTProcedureParamInfo kProcedureGuardParamTypes[4];
extern const VLTProcedureParamInfo kProcedureHoldPositionParamTypes[1];
extern const VLTProcedureParamInfo kProcedureHoverParamTypes[2];
extern const VLTProcedureParamInfo kProcedureKeepAnEyeOnParamTypes[3];
extern const VLTProcedureParamInfo kProcedureLockParamTypes[2];
extern const VLTProcedureParamInfo kProcedureOrbitParamTypes[4];
extern const VLTProcedureParamInfo kProcedurePatrolParamTypes[6];
extern const VLTProcedureParamInfo kProcedurePursueParamTypes[4];
extern const VLTProcedureParamInfo kProcedureSandboxParamTypes[11];
extern const VLTProcedureParamInfo kProcedureSayParamTypes[5];
extern const VLTProcedureParamInfo kProcedureShoutParamTypes[5];
extern const VLTProcedureParamInfo kProcedureSitParamTypes[1];
extern const VLTProcedureParamInfo kProcedureSleepParamTypes[1];
extern const VLTProcedureParamInfo kProcedureTravelParamTypes[3];
extern const VLTProcedureParamInfo kProcedureUnlockParamTypes[1];
extern const VLTProcedureParamInfo kProcedureUseIdleMarkerParamTypes[1];
extern const VLTProcedureParamInfo kProcedureUseMagicParamTypes[11];
extern const VLTProcedureParamInfo kProcedureUseWeaponParamTypes[19];
extern const VLTProcedureParamInfo kProcedureWanderParamTypes[4];
extern const VLTProcedureParamInfo kProcedureWaitParamTypes[2];

// The pattern for the classes below: the class hands itself to VLTProcedureTyped as the template
// argument, and a constant declared here hides the default of the same name.
class VLTProcedureAcquire final : public VLTProcedureTyped<VLTProcedureAcquire>, public VLTProcedureDefaultTraits {
 public:
  // The name is the registry key, so changing it makes CreateProcedure return null for data that
  // still holds the old one.
  static constexpr const char* kName = "Acquire";
  static constexpr const char* kExecStateName = "Acquire";
  // Written separately from the array bound above and has to be kept equal to it. Load makes this
  // many slots, so a larger number would index past the table and a smaller one would drop the
  // last parameters as obsolete.
  static constexpr uint32_t kParamCount = 5;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureAcquireParamTypes;
};

// Two slots: the target first, then the integer count.
class VLTProcedureActivate final : public VLTProcedureTyped<VLTProcedureActivate>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Activate";
  static constexpr const char* kExecStateName = "Activate";
  static constexpr uint32_t kParamCount = 2;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureActivateParamTypes;
};

// Registered and creatable by name, but held back from the chooser.
class VLTProcedureDialogue final : public VLTProcedureTyped<VLTProcedureDialogue>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Dialogue";
  static constexpr const char* kExecStateName = "Dialogue";
  static constexpr uint32_t kParamCount = 5;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureDialogueParamTypes;
};

// Its execution state name is also used by ForceGreet, so a change to that state affects both.
class VLTProcedureDialogueActivate final : public VLTProcedureTyped<VLTProcedureDialogueActivate>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "DialogueActivate";
  static constexpr const char* kExecStateName = "DialogueActivate";
  static constexpr uint32_t kParamCount = 3;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureDialogueActivateParamTypes;
};

// The only procedure without parameters and with its own completion hook; also left out of the
// chooser.
class VLTProcedureDone final : public VLTProcedureTyped<VLTProcedureDone>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Done";
  static constexpr const char* kExecStateName = "Done";
  // With zero slots the null table below is never indexed: Load's loops run no times, and any
  // parameter chunk in the file is skipped with a warning.
  static constexpr uint32_t kParamCount = 0;
  static constexpr const VLTProcedureParamInfo* kParamTypes = nullptr;
  // Marks the current procedure and the package complete.
  void RuntimeHookD(ProcedureRunContext* context) override;
};

class VLTProcedureEat final : public VLTProcedureTyped<VLTProcedureEat>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Eat";
  static constexpr const char* kExecStateName = "Eat";
  static constexpr uint32_t kParamCount = 2;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureEatParamTypes;
  // Overrides the default trait; Follow is the other class that does so.
  static constexpr bool kOffersSuccessCompletesPackage = false;
};

// Nine slots, the state for which lives in the run context and is reached through the override
// below.
class VLTProcedureEscort final : public VLTProcedureTyped<VLTProcedureEscort>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Escort";
  static constexpr const char* kExecStateName = "Escort";
  static constexpr uint32_t kParamCount = 9;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureEscortParamTypes;
  // Returns the address of the context's escort state, or null without a context. It is untyped,
  // so the caller has to know what it points to.
  void* RuntimeQueryB(ProcedureRunContext* context) override;
};

// Sets trait D, and keeps the other defaults.
class VLTProcedureFind final : public VLTProcedureTyped<VLTProcedureFind>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Find";
  static constexpr const char* kExecStateName = "Find";
  static constexpr uint32_t kParamCount = 5;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureFindParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};

// Ten slots, and no trait or method beyond the defaults.
class VLTProcedureFlee final : public VLTProcedureTyped<VLTProcedureFlee>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Flee";
  static constexpr const char* kExecStateName = "Flee";
  static constexpr uint32_t kParamCount = 10;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureFleeParamTypes;
};

// Two slots, of which the first is the target reference.
class VLTProcedureFlightGrab final : public VLTProcedureTyped<VLTProcedureFlightGrab>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "FlightGrab";
  static constexpr const char* kExecStateName = "FlightGrab";
  static constexpr uint32_t kParamCount = 2;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureFlightGrabParamTypes;
};

// Shares the "Follow" execution state with FollowTo and Pursue, but is the only one of the three
// that overrides RuntimeQueryD.
class VLTProcedureFollow final : public VLTProcedureTyped<VLTProcedureFollow>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Follow";
  static constexpr const char* kExecStateName = "Follow";
  static constexpr uint32_t kParamCount = 6;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureFollowParamTypes;
  static constexpr bool kOffersSuccessCompletesPackage = false;
  // The target held in the run context (refreshed first when it no longer resolves).
  void GetTargetHandle(QXPointerHandle<QRNObjectREFR>& out, ProcedureRunContext* context) override;
  // True when the context's follow flag is nonzero; false for a null context.
  bool RuntimeQueryD(ProcedureRunContext* context) override;
};

class VLTProcedureFollowTo final : public VLTProcedureTyped<VLTProcedureFollowTo>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "FollowTo";
  // Deliberately not the same as kName: FollowTo is registered under its own name but runs on the
  // "Follow" state. Its slots are numbered differently from Follow's, so that state cannot assume
  // one fixed layout.
  static constexpr const char* kExecStateName = "Follow";
  static constexpr uint32_t kParamCount = 7;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureFollowToParamTypes;
  // The target held in the run context (refreshed first when it no longer resolves).
  void GetTargetHandle(QXPointerHandle<QRNObjectREFR>& out, ProcedureRunContext* context) override;
};

// The only class that sets kIsForceGreet, which tells it apart from DialogueActivate although both
// name the same execution state.
class VLTProcedureForceGreet final : public VLTProcedureTyped<VLTProcedureForceGreet>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "ForceGreet";
  static constexpr const char* kExecStateName = "DialogueActivate";
  static constexpr uint32_t kParamCount = 3;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureForceGreetParamTypes;
  static constexpr bool kIsForceGreet = true;
};

// Four slots, the first being the restricted area; trait D is set.
class VLTProcedureGuard final : public VLTProcedureTyped<VLTProcedureGuard>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Guard";
  static constexpr const char* kExecStateName = "Guard";
  static constexpr uint32_t kParamCount = 4;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureGuardParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};

// The only class that sets trait C; it sets trait D as well.
class VLTProcedureHoldPosition final : public VLTProcedureTyped<VLTProcedureHoldPosition>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "HoldPosition";
  static constexpr const char* kExecStateName = "HoldPosition";
  static constexpr uint32_t kParamCount = 1;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureHoldPositionParamTypes;
  static constexpr bool kRuntimeTraitC = true;
  static constexpr bool kRuntimeTraitD = true;
};

// Two slots, location then height, with trait A set as in Orbit.
class VLTProcedureHover final : public VLTProcedureTyped<VLTProcedureHover>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Hover";
  static constexpr const char* kExecStateName = "Hover";
  static constexpr uint32_t kParamCount = 2;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureHoverParamTypes;
  static constexpr bool kRuntimeTraitA = true;
};

// Trait D is set. The observed target is slot 0 and the observation area slot 1.
class VLTProcedureKeepAnEyeOn final : public VLTProcedureTyped<VLTProcedureKeepAnEyeOn>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "KeepAnEyeOn";
  static constexpr const char* kExecStateName = "KeepAnEyeOn";
  static constexpr uint32_t kParamCount = 3;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureKeepAnEyeOnParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};

// Registered as "LockDoors", so looking it up as "Lock" finds nothing. The "LockUnlock" state is
// shared with VLTProcedureUnlock.
class VLTProcedureLock final : public VLTProcedureTyped<VLTProcedureLock>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "LockDoors";
  static constexpr const char* kExecStateName = "LockUnlock";
  static constexpr uint32_t kParamCount = 2;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureLockParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};

// Four slots: a location followed by three floats, with Height last at slot 3, where Hover has it
// at slot 1.
class VLTProcedureOrbit final : public VLTProcedureTyped<VLTProcedureOrbit>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Orbit";
  static constexpr const char* kExecStateName = "Orbit";
  static constexpr uint32_t kParamCount = 4;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureOrbitParamTypes;
  static constexpr bool kRuntimeTraitA = true;
};

// Six slots; the path start is a target reference, not a location.
class VLTProcedurePatrol final : public VLTProcedureTyped<VLTProcedurePatrol>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Patrol";
  static constexpr const char* kExecStateName = "Patrol";
  static constexpr uint32_t kParamCount = 6;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedurePatrolParamTypes;
};

// Runs on the "Follow" state, yet overrides neither GetTargetHandle nor RuntimeQueryD, so both
// keep their inherited behaviour. It is not offered in the chooser.
class VLTProcedurePursue final : public VLTProcedureTyped<VLTProcedurePursue>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Pursue";
  static constexpr const char* kExecStateName = "Follow";
  static constexpr uint32_t kParamCount = 4;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedurePursueParamTypes;
};

// The only class that sets trait B.
class VLTProcedureSandbox final : public VLTProcedureTyped<VLTProcedureSandbox>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Sandbox";
  static constexpr const char* kExecStateName = "Sandbox";
  static constexpr uint32_t kParamCount = 11;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureSandboxParamTypes;
  static constexpr bool kRuntimeTraitB = true;
};

// Has the same slot layout as Dialogue but its own execution state, and sets trait D.
class VLTProcedureSay final : public VLTProcedureTyped<VLTProcedureSay>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Say";
  static constexpr const char* kExecStateName = "Say";
  static constexpr uint32_t kParamCount = 5;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureSayParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};

// Five slots, with trait A set; UseMagic, whose first four slots have the same types, leaves that
// trait at its default.
class VLTProcedureShout final : public VLTProcedureTyped<VLTProcedureShout>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Shout";
  static constexpr const char* kExecStateName = "Shout";
  static constexpr uint32_t kParamCount = 5;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureShoutParamTypes;
  static constexpr bool kRuntimeTraitA = true;
};

// Shares the "SitSleep" state with Sleep. Table contents and traits are equal too, so only the
// registered name separates them.
class VLTProcedureSit final : public VLTProcedureTyped<VLTProcedureSit>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Sit";
  static constexpr const char* kExecStateName = "SitSleep";
  static constexpr uint32_t kParamCount = 1;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureSitParamTypes;
  static constexpr bool kRuntimeTraitA = true;
};

// Kept as a class of its own so that "Sleep" has its own registry entry; a trait changed here
// usually needs the same change in Sit.
class VLTProcedureSleep final : public VLTProcedureTyped<VLTProcedureSleep>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Sleep";
  static constexpr const char* kExecStateName = "SitSleep";
  static constexpr uint32_t kParamCount = 1;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureSleepParamTypes;
  static constexpr bool kRuntimeTraitA = true;
};

// The chooser's default selection, so its name has to stay equal to kDefaultChooserProcedure.
class VLTProcedureTravel final : public VLTProcedureTyped<VLTProcedureTravel>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Travel";
  static constexpr const char* kExecStateName = "Travel";
  static constexpr uint32_t kParamCount = 3;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureTravelParamTypes;
  static constexpr bool kRuntimeTraitA = true;
};

// Registered as "UnlockDoors". Its single slot is the location, without the warning switch that
// VLTProcedureLock has in slot 1.
class VLTProcedureUnlock final : public VLTProcedureTyped<VLTProcedureUnlock>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "UnlockDoors";
  static constexpr const char* kExecStateName = "LockUnlock";
  static constexpr uint32_t kParamCount = 1;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureUnlockParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};

// One slot, the marker, checked as a target reference like the one in Sit and Sleep.
class VLTProcedureUseIdleMarker final : public VLTProcedureTyped<VLTProcedureUseIdleMarker>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "UseIdleMarker";
  static constexpr const char* kExecStateName = "UseIdleMarker";
  static constexpr uint32_t kParamCount = 1;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureUseIdleMarkerParamTypes;
};

// Eleven slots and default traits throughout.
class VLTProcedureUseMagic final : public VLTProcedureTyped<VLTProcedureUseMagic>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "UseMagic";
  static constexpr const char* kExecStateName = "UseMagic";
  static constexpr uint32_t kParamCount = 11;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureUseMagicParamTypes;
};

// At 19 slots this is the largest table, so a procedure of this class writes 19 parameter chunks
// even when most are unbound.
class VLTProcedureUseWeapon final : public VLTProcedureTyped<VLTProcedureUseWeapon>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "UseWeapon";
  static constexpr const char* kExecStateName = "UseWeapon";
  static constexpr uint32_t kParamCount = 19;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureUseWeaponParamTypes;
};

// Four slots and default traits; the location is slot 0, as in Sandbox.
class VLTProcedureWander final : public VLTProcedureTyped<VLTProcedureWander>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Wander";
  static constexpr const char* kExecStateName = "Wander";
  static constexpr uint32_t kParamCount = 4;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureWanderParamTypes;
};

// The last entry in registration order, at index 32. Trait D is set.
class VLTProcedureWait final : public VLTProcedureTyped<VLTProcedureWait>, public VLTProcedureDefaultTraits {
 public:
  static constexpr const char* kName = "Wait";
  static constexpr const char* kExecStateName = "Wait";
  static constexpr uint32_t kParamCount = 2;
  static constexpr const VLTProcedureParamInfo* kParamTypes = kProcedureWaitParamTypes;
  static constexpr bool kRuntimeTraitD = true;
};
