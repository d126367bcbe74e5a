/*
 * Keeps one factory that maps names to creators of run-time state objects, and holds the cleanup
 * and event code of those states. RegisterExecStateTypes fills the factory, so it has to run
 * before states are created or destroyed by name. A state owns raw pointers to child states and
 * world locations. Clear and the destructors pass these to two helpers that free the object
 * through its factory and null the pointer, so destroying one state walks down through its
 * children. Two of the states also listen for spell casts and change their state number when their
 * own actor casts a matching spell.
 */
#include "QRNShared/AI/VLTProcedureExecStates.h"

#include "QRNShared/AI/AIEventSourceTable.h"
#include "QRNShared/AI/IAIWorldLocation.h"
#include "QRNShared/AI/VLTAIWorldLocationFactory.h"
#include "QRNShared/AI/VLTProcedureTreeBranchExecStates.h"
#include "QRNShared/QRNForms/Gameplay/QRNShout.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXSystem/QXTCreateFactoryManager.h"

namespace {
using VLTProcedureTreeExecStateFactory = QXTCreateFactoryManager<QXFixedString, IProcedureTreeExecState, 256>;

// Built on the first call, so the factory exists whichever function asks for it first. Creation,
// destruction and registration share this one object, which is why a state can be given back by
// name alone.
VLTProcedureTreeExecStateFactory& GetExecStateFactory() {
  static VLTProcedureTreeExecStateFactory factory;
  return factory;
}

// Each T gets its own static creator, and repeated calls for the same T return the same address.
// Being static, the creator outlives the registration call that hands its pointer to the factory.
template <class T>
const IQXTCreator<IProcedureTreeExecState>* ExecStateCreator() {
  static const QXTDerivedCreator<T, IProcedureTreeExecState> creator;
  return &creator;
}

// Patrol states are made in the AI memory context.
class PatrolExecStateCreator final : public IQXTCreator<IProcedureTreeExecState> {
 public:
  IProcedureTreeExecState* Create() const override {
    // Has to be a named local: it stays alive until the new expression in the return statement has
    // finished, so the allocation and the constructor both run inside the context.
    MemoryContextTracker context(111, true, "QRN Shared\\AI\\VLTProcedurePatrol", 728);
    return new VLTProcedurePatrolExecState();
  }
};

// Takes the pointer by reference so that the owner's member itself becomes null. A destructor that
// runs after Clear then passes null, and DestroyAIWorldLocation returns at once instead of freeing
// the object twice.
void DestroyLocation(IAIWorldLocation*& location) {
  DestroyAIWorldLocation(location);
  location = nullptr;
}

// The same pattern for child states. Destroying the child runs its destructor, which calls this
// helper for its own children, so a whole branch goes with its root. A child must therefore have a
// single owner.
void DestroyChild(IProcedureTreeExecState*& child) {
  DestroyExecState(child);
  child = nullptr;
}

// The reference behind an actor handle, counted while the event is handled.
bool ResolveActor(QXPointerHandle<QRNObjectREFR>& handle, QXHandleRefPointer<QRNObjectREFR>& out) {
  // False means that there is no reference to work with, and callers leave without touching out.
  // On success out keeps its count until the caller's local variable goes out of scope.
  return QXPointerHandleManagerInterface<QRNObjectREFR>::GetSmartPointer(handle, out);
}

// Index order has to match the Register calls in RegisterExecStateTypes: four tree items first,
// then the 28 procedures, 32 in all. Too many names would not compile, but too few would leave
// null entries at the end.
const char* const kExecStateNames[kExecStateCount] = {
    "Sequence", "Stacked", "Simultaneous", "Random",
    "Acquire", "Activate", "DialogueActivate", "Dialogue", "Done", "Eat", "Escort", "Find", "Flee", "FlightGrab", "Follow", "Guard", "HoldPosition", "Hover", "KeepAnEyeOn", "LockUnlock", "Orbit", "Patrol", "Sandbox", "Say", "Shout", "SitSleep", "Travel", "UseIdleMarker", "UseMagic", "UseWeapon", "Wait", "Wander"};
}  // namespace

// The caller owns the returned state and gives it back through DestroyExecState, not with a plain
// delete.
IProcedureTreeExecState* CreateExecStateByName(const QXFixedString& name) { return GetExecStateFactory().Create(name); }

// Null is accepted, so owners need no check of their own. The state's own name selects the factory
// entry, so GetName has to yield the name the type was registered under. The caller's pointer is
// passed by value and still holds the old address afterwards; DestroyChild is what nulls it.
void DestroyExecState(IProcedureTreeExecState* state) {
  if (state == nullptr) return;
  GetExecStateFactory().Destroy(state->GetName(), state);
}

// Works like DestroyExecState but on the location factory, whose key is a QXFixedString built from
// the type name while the object is still alive.
void DestroyAIWorldLocation(IAIWorldLocation* location) {
  if (location == nullptr) return;
  GetAIWorldLocationFactory().Destroy(QXFixedString(location->GetTypeName()), location);
}

// Index 0 gives "Sequence" and 31 gives "Wander"; 32 or more gives null, so a caller can loop
// until null without knowing the count.
const char* GetExecStateNameAt(uint32_t index) { return index < kExecStateCount ? kExecStateNames[index] : nullptr; }

// A new state type needs a Register call here, its name at the same position in kExecStateNames
// and a higher kExecStateCount.
void RegisterExecStateTypes() {
  static const PatrolExecStateCreator patrolCreator;
  VLTProcedureTreeExecStateFactory& factory = GetExecStateFactory();
  factory.Register(VLTProcedureTreeSequenceExecState::GetStaticName(), ExecStateCreator<VLTProcedureTreeSequenceExecState>());
  factory.Register(VLTProcedureTreeStackedExecState::GetStaticName(), ExecStateCreator<VLTProcedureTreeStackedExecState>());
  factory.Register(VLTProcedureTreeSimultaneousExecState::GetStaticName(),
                   ExecStateCreator<VLTProcedureTreeSimultaneousExecState>());
  factory.Register(VLTProcedureTreeRandomExecState::GetStaticName(), ExecStateCreator<VLTProcedureTreeRandomExecState>());
  factory.Register(VLTProcedureAcquireExecState::GetStaticName(), ExecStateCreator<VLTProcedureAcquireExecState>());
  factory.Register(VLTProcedureActivateExecState::GetStaticName(), ExecStateCreator<VLTProcedureActivateExecState>());
  factory.Register(VLTProcedureDialogueActivateExecState::GetStaticName(), ExecStateCreator<VLTProcedureDialogueActivateExecState>());
  factory.Register(VLTProcedureDialogueExecState::GetStaticName(), ExecStateCreator<VLTProcedureDialogueExecState>());
  factory.Register(VLTProcedureDoneExecState::GetStaticName(), ExecStateCreator<VLTProcedureDoneExecState>());
  factory.Register(VLTProcedureEatExecState::GetStaticName(), ExecStateCreator<VLTProcedureEatExecState>());
  factory.Register(VLTProcedureEscortExecState::GetStaticName(), ExecStateCreator<VLTProcedureEscortExecState>());
  factory.Register(VLTProcedureFindExecState::GetStaticName(), ExecStateCreator<VLTProcedureFindExecState>());
  factory.Register(VLTProcedureFleeExecState::GetStaticName(), ExecStateCreator<VLTProcedureFleeExecState>());
  factory.Register(VLTProcedureFlightGrabExecState::GetStaticName(), ExecStateCreator<VLTProcedureFlightGrabExecState>());
  factory.Register(VLTProcedureFollowExecState::GetStaticName(), ExecStateCreator<VLTProcedureFollowExecState>());
  factory.Register(VLTProcedureGuardExecState::GetStaticName(), ExecStateCreator<VLTProcedureGuardExecState>());
  factory.Register(VLTProcedureHoldPositionExecState::GetStaticName(), ExecStateCreator<VLTProcedureHoldPositionExecState>());
  factory.Register(VLTProcedureHoverExecState::GetStaticName(), ExecStateCreator<VLTProcedureHoverExecState>());
  factory.Register(VLTProcedureKeepAnEyeOnExecState::GetStaticName(), ExecStateCreator<VLTProcedureKeepAnEyeOnExecState>());
  factory.Register(VLTProcedureLockUnlockExecState::GetStaticName(), ExecStateCreator<VLTProcedureLockUnlockExecState>());
  factory.Register(VLTProcedureOrbitExecState::GetStaticName(), ExecStateCreator<VLTProcedureOrbitExecState>());
  // Patrol is the one type that does not use the ExecStateCreator template, because its allocation
  // needs the memory context set by PatrolExecStateCreator.
  factory.Register(VLTProcedurePatrolExecState::GetStaticName(), &patrolCreator);
  factory.Register(VLTProcedureSandboxExecState::GetStaticName(), ExecStateCreator<VLTProcedureSandboxExecState>());
  factory.Register(VLTProcedureSayExecState::GetStaticName(), ExecStateCreator<VLTProcedureSayExecState>());
  factory.Register(VLTProcedureShoutExecState::GetStaticName(), ExecStateCreator<VLTProcedureShoutExecState>());
  factory.Register(VLTProcedureSitSleepExecState::GetStaticName(), ExecStateCreator<VLTProcedureSitSleepExecState>());
  factory.Register(VLTProcedureTravelExecState::GetStaticName(), ExecStateCreator<VLTProcedureTravelExecState>());
  factory.Register(VLTProcedureUseIdleMarkerExecState::GetStaticName(), ExecStateCreator<VLTProcedureUseIdleMarkerExecState>());
  factory.Register(VLTProcedureUseMagicExecState::GetStaticName(), ExecStateCreator<VLTProcedureUseMagicExecState>());
  factory.Register(VLTProcedureUseWeaponExecState::GetStaticName(), ExecStateCreator<VLTProcedureUseWeaponExecState>());
  factory.Register(VLTProcedureWaitExecState::GetStaticName(), ExecStateCreator<VLTProcedureWaitExecState>());
  factory.Register(VLTProcedureWanderExecState::GetStaticName(), ExecStateCreator<VLTProcedureWanderExecState>());
}

VLTProcedureAcquireExecState::~VLTProcedureAcquireExecState() {
  DestroyChild(m_child);
}

// Resets only m_value2 and the child. The other numbers, the handle and the package reference keep
// their values.
void VLTProcedureAcquireExecState::Clear() {
  m_value2 = 0;
  DestroyChild(m_child);
}

VLTProcedureActivateExecState::~VLTProcedureActivateExecState() {
  DestroyLocation(m_location);
}

// m_value2 keeps its value here, as do m_value3, the two bytes and the counted object.
void VLTProcedureActivateExecState::Clear() {
  m_value0 = 0;
  m_value1 = 0;
  DestroyLocation(m_location);
}

// The form is not owned, so dropping the pointer is enough and nothing is freed.
void VLTProcedureEatExecState::Clear() {
  m_food = nullptr;
}

VLTProcedureEscortExecState::~VLTProcedureEscortExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureEscortExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureFindExecState::~VLTProcedureFindExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureFindExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureFleeExecState::~VLTProcedureFleeExecState() {
  DestroyLocation(m_location);
  DestroyChild(m_child);
}

// Besides freeing the owned objects, this forgets both references and empties the array. The
// point, distances, time and flags keep their current values and do not return to their defaults.
void VLTProcedureFleeExecState::Clear() {
  DestroyLocation(m_location);
  DestroyChild(m_child);
  m_handle0 = QXPointerHandle<QRNObjectREFR>();
  m_handle1 = QXPointerHandle<QRNObjectREFR>();
  m_array.Clear(true);
}

VLTProcedureFollowExecState::~VLTProcedureFollowExecState() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
  DestroyLocation(m_location2);
}

// The three locations are independent, and any of them may be null. The handle is reset too, while
// the radii stay as they were.
void VLTProcedureFollowExecState::Clear() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
  DestroyLocation(m_location2);
  m_handle = QXPointerHandle<QRNObjectREFR>();
}

VLTProcedureGuardExecState::~VLTProcedureGuardExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureGuardExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureHoldPositionExecState::~VLTProcedureHoldPositionExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureHoldPositionExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureHoverExecState::~VLTProcedureHoverExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureHoverExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureKeepAnEyeOnExecState::~VLTProcedureKeepAnEyeOnExecState() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
}

void VLTProcedureKeepAnEyeOnExecState::Clear() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
}

VLTProcedureLockUnlockExecState::~VLTProcedureLockUnlockExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureLockUnlockExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureOrbitExecState::~VLTProcedureOrbitExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureOrbitExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedurePatrolExecState::~VLTProcedurePatrolExecState() {
  DestroyChild(m_child0);
  DestroyChild(m_child1);
}

// Either child may be null. The package reference and the counted object are kept.
void VLTProcedurePatrolExecState::Clear() {
  DestroyChild(m_child0);
  DestroyChild(m_child1);
}

VLTProcedureSandboxExecState::~VLTProcedureSandboxExecState() {
  DestroyLocation(m_location);
  DestroyChild(m_child);
}

// Leaves the three handles, the times, the weights and the switches untouched, so a cleared state
// is not equal to a newly made one.
void VLTProcedureSandboxExecState::Clear() {
  m_array.Clear(true);
  DestroyChild(m_child);
  DestroyLocation(m_location);
}

// Member initializers have run before this body, so an event that arrives straight after
// registration finds m_state at 0 and is ignored.
VLTProcedureShoutExecState::VLTProcedureShoutExecState() { AIEventSourceTable::GetSpellCastSource().AddEventSink(this); }

VLTProcedureShoutExecState::~VLTProcedureShoutExecState() {
  Clear();
  // Has to happen before the object is gone, or the source would keep a pointer to a destroyed
  // sink.
  AIEventSourceTable::GetSpellCastSource().UnregisterSink(this);
}

// Does not end the event registration, and m_state, m_shout and m_actor are kept. Casts are still
// checked against them after a Clear.
void VLTProcedureShoutExecState::Clear() {
  DestroyLocation(m_location);
  DestroyChild(m_child);
}

VLTProcedureSitSleepExecState::~VLTProcedureSitSleepExecState() {
  DestroyChild(m_child);
}

void VLTProcedureSitSleepExecState::Clear() {
  m_value0 = 0;
  // Goes back to 1, the initial value of this flag, not to 0.
  m_byte0 = 1;
  DestroyChild(m_child);
}

VLTProcedureTravelExecState::~VLTProcedureTravelExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureTravelExecState::Clear() {
  DestroyLocation(m_location);
}

VLTProcedureUseMagicExecState::VLTProcedureUseMagicExecState() { AIEventSourceTable::GetSpellCastSource().AddEventSink(this); }

VLTProcedureUseMagicExecState::~VLTProcedureUseMagicExecState() {
  Clear();
  AIEventSourceTable::GetSpellCastSource().UnregisterSink(this);
}

// Frees the two locations and the child only. The spell, the actor, m_state and m_castsLeft
// survive, and the sink stays registered.
void VLTProcedureUseMagicExecState::Clear() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
  DestroyChild(m_child);
}

VLTProcedureUseWeaponExecState::~VLTProcedureUseWeaponExecState() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
  DestroyChild(m_child);
}

void VLTProcedureUseWeaponExecState::Clear() {
  DestroyLocation(m_location0);
  DestroyLocation(m_location1);
  DestroyChild(m_child);
}

VLTProcedureWanderExecState::~VLTProcedureWanderExecState() {
  DestroyLocation(m_location);
}

void VLTProcedureWanderExecState::Clear() {
  DestroyLocation(m_location);
  // Assigning an empty pointer drops this state's count now. The other Clear methods in these
  // classes leave their m_counted held until destruction.
  m_counted = CountedMember();
}

QXEventResult VLTProcedureShoutExecState::ProcessEvent(const QRNSpellCastEvent* event,
                                                      QXTEventSource<QRNSpellCastEvent>* /*source*/) {
  QXHandleRefPointer<QRNObjectREFR> actor;
  // The null test comes first so that the handle is not resolved for nothing. Every path returns
  // Continue, whether or not the cast matched.
  if (event == nullptr || !ResolveActor(m_actor, actor)) return QXEventResult::Continue;
  // The cheap tests come first, so the form lookup and the search through the shout run only for a
  // cast by this actor in state 2 or 3. Once m_state is 4, a further cast fails the test and
  // changes nothing.
  if (m_shout != nullptr && event->m_caster == actor.Get() && (m_state == 2 || m_state == 3) &&
      QRNShout::HasSpell(m_shout, QRNForm::LookupByID(event->m_spellFormID))) {
    m_state = 4;
  }
  return QXEventResult::Continue;
}

QXEventResult VLTProcedureUseMagicExecState::ProcessEvent(const QRNSpellCastEvent* event,
                                                         QXTEventSource<QRNSpellCastEvent>* /*source*/) {
  QXHandleRefPointer<QRNObjectREFR> actor;
  if (event == nullptr || !ResolveActor(m_actor, actor)) return QXEventResult::Continue;
  // Unlike the shout, which accepts several spells, this compares one form ID directly. The null
  // test on m_spell must stay in front of the GetFormID call.
  if (m_spell != nullptr && event->m_caster == actor.Get() && event->m_spellFormID == m_spell->GetFormID() &&
      m_state == 6) {
    // Leaving state 6 in the same step means one decrement for each time the state is entered:
    // with 3 casts left, a match gives 2 and state 5, and a second event in state 5 leaves it at
    // 2.
    --m_castsLeft;
    m_state = 5;
  }
  return QXEventResult::Continue;
}
