/*
 * Declares one final class for each procedure kind, mostly plain data with default values set in
 * the class. Raw pointers marked as owned are released by Clear and by the destructor, while
 * counted pointers, arrays and handles clean up after themselves. That is why a class without
 * owned raw pointers declares no destructor. Clear is a partial reset: it frees the owned objects
 * and resets only the fields it names, so code that uses a state again has to set the rest itself.
 * Shout and UseMagic add a second base class through which cast events reach them.
 */
#pragma once
// The exec states of the 28 procedure kinds (the catalogue of run-time
// states; several procedures share one: Follow serves FollowTo and Pursue,
// LockUnlock both door procedures, SitSleep Sit and Sleep). Their members
// are run-time state of the game's package runtime: this program gives them
// their initial values, releases what they own on Clear and destruction, and
// never interprets them otherwise. World locations are freed through
// DestroyAIWorldLocation, child states through DestroyExecState. The Shout
// and UseMagic states listen for spell casts on entry 41 of the AI event
// source table for their whole lifetime. UI thread, except ProcessEvent.

#include "QRNShared/AI/IProcedureTreeExecState.h"
#include "QRNShared/AI/QRNSpellCastEvent.h"
#include "QRNShared/AI/TopicOrSubtype.h"
#include "QRNShared/AI/VLTPackageDataRef.h"
#include "QRNShared/AI/VLTTypedItem.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXCore/QXTEventSink.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXPointerHandle.h"
#include "QXSystem/QXTSmartPointer.h"

#include <cfloat>
#include <cstdint>

// Forward declarations are enough here, since the classes below only hold pointers and handles to
// these types.
class IAIWorldLocation;
class QRNForm;
class QRNObjectREFR;

// A counted run-time object a state holds (released with the state).
using CountedMember = QXTSmartPointer<QXIntrusiveRefCounted>;

// Registers the exec states of the tree items and procedures in their
// order; done once by RegisterAIProcedureTypes.
void RegisterExecStateTypes();
// The 32 registered exec state names in registration order.
constexpr uint32_t kExecStateCount = 32;
// Returns null for an index of kExecStateCount or above. The names are string constants, so the
// caller must not free them.
const char* GetExecStateNameAt(uint32_t index);

// Like the classes that follow, it passes itself to VLTTypedItem as a template argument, and its
// kName has to equal its entry in the name table.
class VLTProcedureAcquireExecState final : public VLTTypedItem<VLTProcedureAcquireExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Acquire";
  ~VLTProcedureAcquireExecState() override;
  void Clear() override;

  // Starts at 2147483647, the largest signed 32-bit value, although the field is unsigned. Clear
  // does not restore it.
  uint32_t m_value0 = 0x7FFFFFFF;
  QXPointerHandle<QRNObjectREFR> m_handle;
  uint32_t m_value1 = 0;
  uint32_t m_value2 = 0;
  // Set it only to a state that no one else will free. Replacing a non-null child without
  // destroying it first would leak the old one.
  IProcedureTreeExecState* m_child = nullptr;  // owned
  VLTPackageDataRef m_packageRef;
};

// Clear zeroes m_value0 and m_value1 and frees the location; the fields from m_counted on keep
// what they hold.
class VLTProcedureActivateExecState final : public VLTTypedItem<VLTProcedureActivateExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Activate";
  ~VLTProcedureActivateExecState() override;
  void Clear() override;

  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
  IAIWorldLocation* m_location = nullptr;  // owned
  CountedMember m_counted;
  // Signed, and -1 at the start, unlike its neighbours, which start at 0. Clear leaves it alone.
  int32_t m_value2 = -1;
  uint32_t m_value3 = 0;
  uint8_t m_byte0 = 0;
  uint8_t m_byte1 = 0;
};

// Has nothing to free by hand, so Clear is empty and the values stay until they are overwritten or
// the state is destroyed.
class VLTProcedureDialogueActivateExecState final : public VLTTypedItem<VLTProcedureDialogueActivateExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "DialogueActivate";
  void Clear() override {}
  // Points into this object, so the result is never null but is valid only while the state lives.
  // Callers borrow it and must not free it.
  const TopicOrSubtype* GetTopicOrSubtype() const override { return &m_topic; }

  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
  CountedMember m_counted;
  uint32_t m_value2 = 0;
  float m_time = -1.0f;
  TopicOrSubtype m_topic;
  uint8_t m_bytes[7] = {};
};

// Clear does nothing here either: the topic and both handles outlast it. Its topic is also exposed
// through GetTopicOrSubtype.
class VLTProcedureDialogueExecState final : public VLTTypedItem<VLTProcedureDialogueExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Dialogue";
  void Clear() override {}
  const TopicOrSubtype* GetTopicOrSubtype() const override { return &m_topic; }

  uint32_t m_value0 = 0;
  QXPointerHandle<QRNObjectREFR> m_handle0;
  QXPointerHandle<QRNObjectREFR> m_handle1;
  TopicOrSubtype m_topic;
  uint32_t m_value1 = 0;
};

// Carries no data of its own, so creating and destroying it by name is all there is to it.
class VLTProcedureDoneExecState final : public VLTTypedItem<VLTProcedureDoneExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Done";
  void Clear() override {}

};

// Clear forgets the food and nothing else, so m_value0 and the two bytes carry over.
class VLTProcedureEatExecState final : public VLTTypedItem<VLTProcedureEatExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Eat";
  void Clear() override;

  const QRNForm* m_food = nullptr;  // not owned
  uint32_t m_value0 = 0;
  uint8_t m_byte0 = 0;
  // Starts at 1 while m_byte0 starts at 0, so zeroing the whole object would not give the initial
  // state.
  uint8_t m_byte1 = 1;
};

// Only the location is released by Clear. The array contents and the counted object stay until the
// state is destroyed.
class VLTProcedureEscortExecState final : public VLTTypedItem<VLTProcedureEscortExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Escort";
  ~VLTProcedureEscortExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  QXTArray<uint32_t> m_array;
  CountedMember m_counted;
  uint32_t m_value0 = 0;
  uint8_t m_bytes[3] = {};
  uint32_t m_value1 = 0;
  uint32_t m_value2 = 0;
};

// After Clear the location is null, while m_value0 and m_value1 keep their last values.
class VLTProcedureFindExecState final : public VLTTypedItem<VLTProcedureFindExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Find";
  ~VLTProcedureFindExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
};

// Owns both a location and a child state. Clear also resets the two handles and the array, which
// makes it one of the wider resets among these classes.
class VLTProcedureFleeExecState final : public VLTTypedItem<VLTProcedureFleeExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Flee";
  ~VLTProcedureFleeExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  IProcedureTreeExecState* m_child = nullptr;  // owned
  CountedMember m_counted;
  QRNPoint3 m_point{0.0f, 0.0f, 0.0f};
  // The three distances start at 512, 256 and 256. Clear does not restore them, so a changed
  // distance stays in force for the next use of the same object.
  float m_distance0 = 512.0f;
  float m_distance1 = 256.0f;
  float m_time = -1.0f;
  float m_distance2 = 256.0f;
  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
  QXTArray<uint32_t> m_array{4};
  QXPointerHandle<QRNObjectREFR> m_handle0;
  QXPointerHandle<QRNObjectREFR> m_handle1;
  uint8_t m_byte0 = 0;
  // This flag and the next two start at 1, the others at 0. Clear touches none of the six.
  uint8_t m_byte1 = 1;
  uint8_t m_byte2 = 1;
  uint8_t m_byte3 = 1;
  uint8_t m_byte4 = 0;
  uint8_t m_byte5 = 0;
};

// The counted object is held until destruction or reassignment, because Clear is empty. Its smart
// pointer gives up the count without a destructor written here.
class VLTProcedureFlightGrabExecState final : public VLTTypedItem<VLTProcedureFlightGrabExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "FlightGrab";
  void Clear() override {}

  uint32_t m_value0 = 0;
  CountedMember m_counted;
  uint8_t m_byte0 = 0;
  uint8_t m_byte1 = 0;
};

// Up to three locations are owned at a time, each in its own slot. The same location must not be
// put in two slots, since each slot is freed separately.
class VLTProcedureFollowExecState final : public VLTTypedItem<VLTProcedureFollowExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Follow";
  ~VLTProcedureFollowExecState() override;
  void Clear() override;

  QXPointerHandle<QRNObjectREFR> m_handle;
  IAIWorldLocation* m_location0 = nullptr;  // owned
  IAIWorldLocation* m_location1 = nullptr;  // owned
  IAIWorldLocation* m_location2 = nullptr;  // owned
  CountedMember m_counted;
  uint32_t m_value0 = 0;
  // The default pair is 128 and 256, with the minimum below the maximum. Nothing in this class
  // enforces that order, so code that sets one should look at the other.
  float m_minRadius = 128.0f;
  float m_maxRadius = 256.0f;
  uint32_t m_value1 = 0;
  uint8_t m_byte0 = 0;
};

// Clear frees the location and leaves m_value0 as it is.
class VLTProcedureGuardExecState final : public VLTTypedItem<VLTProcedureGuardExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Guard";
  ~VLTProcedureGuardExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  uint32_t m_value0 = 0;
};

class VLTProcedureHoldPositionExecState final : public VLTTypedItem<VLTProcedureHoldPositionExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "HoldPosition";
  ~VLTProcedureHoldPositionExecState() override;
  void Clear() override;
  // Lends out the owned pointer. It is null before a location is set and after Clear, and a result
  // fetched earlier dangles once Clear or the destructor has run.
  const IAIWorldLocation* GetLocation() const override { return m_location; }

  IAIWorldLocation* m_location = nullptr;  // owned
};

// The counted object and m_value0 are untouched by Clear; only the location goes.
class VLTProcedureHoverExecState final : public VLTTypedItem<VLTProcedureHoverExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Hover";
  ~VLTProcedureHoverExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  CountedMember m_counted;
  uint32_t m_value0 = 0;
};

// The two locations are freed one after the other and either may be null. They must be separate
// objects, as both are destroyed.
class VLTProcedureKeepAnEyeOnExecState final : public VLTTypedItem<VLTProcedureKeepAnEyeOnExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "KeepAnEyeOn";
  ~VLTProcedureKeepAnEyeOnExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location0 = nullptr;  // owned
  IAIWorldLocation* m_location1 = nullptr;  // owned
};

// The three flags start as 1, 0, 1 and are not put back by Clear, so a state that is used again
// keeps the last settings.
class VLTProcedureLockUnlockExecState final : public VLTTypedItem<VLTProcedureLockUnlockExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "LockUnlock";
  ~VLTProcedureLockUnlockExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  uint8_t m_byte0 = 1;
  uint8_t m_byte1 = 0;
  uint8_t m_byte2 = 1;
};

// Clear ends ownership of the location only; the counted object is released when the state is
// destroyed.
class VLTProcedureOrbitExecState final : public VLTTypedItem<VLTProcedureOrbitExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Orbit";
  ~VLTProcedureOrbitExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  CountedMember m_counted;
  uint8_t m_bytes[2] = {};
};

// The two children are independent, and destroying the state takes both branches with it. The
// factory makes this type with its own creator, so a new state should come from
// CreateExecStateByName.
class VLTProcedurePatrolExecState final : public VLTTypedItem<VLTProcedurePatrolExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Patrol";
  ~VLTProcedurePatrolExecState() override;
  void Clear() override;

  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
  IProcedureTreeExecState* m_child0 = nullptr;  // owned
  IProcedureTreeExecState* m_child1 = nullptr;  // owned
  VLTPackageDataRef m_packageRef;
  CountedMember m_counted;
  uint8_t m_bytes[3] = {};
};

// The largest of these states. Clear covers the array, the child and the location, and every other
// default below applies only to a newly made object.
class VLTProcedureSandboxExecState final : public VLTTypedItem<VLTProcedureSandboxExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Sandbox";
  ~VLTProcedureSandboxExecState() override;
  void Clear() override;

  uint32_t m_value0 = 1;
  QXTArray<uint32_t> m_array;
  IAIWorldLocation* m_location = nullptr;  // owned
  CountedMember m_counted;
  uint32_t m_value1 = 0;
  int32_t m_value2 = -1;
  IProcedureTreeExecState* m_child = nullptr;  // owned
  VLTPackageDataRef m_packageRef;
  uint32_t m_value3 = 0;
  QXPointerHandle<QRNObjectREFR> m_handle0;
  uint32_t m_value4 = 0;
  // -FLT_MAX is the lowest finite float, so any ordinary time, 0 or negative ones included,
  // compares as later than this starting value.
  float m_time0 = -FLT_MAX;
  float m_time1 = -FLT_MAX;
  uint32_t m_value5 = 0;
  QXPointerHandle<QRNObjectREFR> m_handle1;
  uint8_t m_byte0 = 255;
  QXPointerHandle<QRNObjectREFR> m_handle2;
  uint8_t m_bytes[20] = {};
  int32_t m_value6 = -1;
  // Seven equal values, so no entry stands out at the start. The list has to be spelled out,
  // because a shorter one would fill the remaining entries with 0.
  uint8_t m_weights[7] = {128, 128, 128, 128, 128, 128, 128};
  // Of the seven entries only those at index 1 and 5 start at 1.
  uint8_t m_switches[7] = {0, 1, 0, 0, 0, 1, 0};
};

// A single byte and nothing to release, so Clear has no work.
class VLTProcedureSayExecState final : public VLTTypedItem<VLTProcedureSayExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Say";
  void Clear() override {}

  uint8_t m_byte0 = 0;
};

// Its address is held by the event source from constructor to destructor, so the object must not
// be moved or copied byte by byte in memory.
class VLTProcedureShoutExecState final : public VLTTypedItem<VLTProcedureShoutExecState, IProcedureTreeExecState>, public QXTEventSink<QRNSpellCastEvent> {
 public:
  static constexpr const char* kName = "Shout";
  // Registers with entry 41 (making the table on first use).
  VLTProcedureShoutExecState();
  ~VLTProcedureShoutExecState() override;
  void Clear() override;
  // A cast by the actor of one of the shout's word spells while the state is 2 or 3 moves it to 4.
  QXEventResult ProcessEvent(const QRNSpellCastEvent* event, QXTEventSource<QRNSpellCastEvent>* source) override;

  uint32_t m_value0 = 3;
  // ProcessEvent acts only on 2 and 3. The starting value 0 makes a new state ignore casts until
  // it is moved on.
  uint32_t m_state = 0;
  IAIWorldLocation* m_location = nullptr;  // owned
  IProcedureTreeExecState* m_child = nullptr;  // owned
  // Null switches the cast check off. The form has to stay alive as long as it is set here, since
  // no count is held.
  const QRNForm* m_shout = nullptr;  // not owned
  uint32_t m_value1 = 0;
  QXPointerHandle<QRNObjectREFR> m_handle;
  uint32_t m_value2 = 0;
  uint32_t m_value3 = 0;
  // Kept as a handle, not a pointer, so that an event can find that the reference no longer
  // resolves and leave early.
  QXPointerHandle<QRNObjectREFR> m_actor;
  uint32_t m_value4 = 0;
  uint32_t m_value5 = 0;
};

// Clear puts m_value0 and m_byte0 back to their defaults and destroys the child, but keeps the
// counted object.
class VLTProcedureSitSleepExecState final : public VLTTypedItem<VLTProcedureSitSleepExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "SitSleep";
  ~VLTProcedureSitSleepExecState() override;
  void Clear() override;

  uint32_t m_value0 = 0;
  IProcedureTreeExecState* m_child = nullptr;  // owned
  CountedMember m_counted;
  uint8_t m_byte0 = 1;
};

// Clear frees just the location. Unlike in SitSleep, the byte that starts at 1 is not restored.
class VLTProcedureTravelExecState final : public VLTTypedItem<VLTProcedureTravelExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Travel";
  ~VLTProcedureTravelExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  uint32_t m_value0 = 0;
  CountedMember m_counted;
  uint8_t m_byte0 = 1;
  uint8_t m_bytes[3] = {};
};

// Clear is empty, so the handle, the counted object and the numbers all carry over until they are
// set again.
class VLTProcedureUseIdleMarkerExecState final : public VLTTypedItem<VLTProcedureUseIdleMarkerExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "UseIdleMarker";
  void Clear() override {}

  uint32_t m_value0 = 1;
  QXPointerHandle<QRNObjectREFR> m_handle;
  uint32_t m_value1 = 0;
  int32_t m_value2 = -1;
  CountedMember m_counted;
  uint32_t m_value3 = 0;
};

class VLTProcedureUseMagicExecState final : public VLTTypedItem<VLTProcedureUseMagicExecState, IProcedureTreeExecState>, public QXTEventSink<QRNSpellCastEvent> {
 public:
  static constexpr const char* kName = "UseMagic";
  // Registers with entry 41 (making the table on first use).
  VLTProcedureUseMagicExecState();
  ~VLTProcedureUseMagicExecState() override;
  void Clear() override;
  // A cast of the spell by the actor while the state is 6 uses one cast and moves it to 5.
  QXEventResult ProcessEvent(const QRNSpellCastEvent* event, QXTEventSource<QRNSpellCastEvent>* source) override;

  uint32_t m_value0 = 3;
  // Starts at 2, while a cast counts only in state 6, so casts before that point leave m_castsLeft
  // alone.
  uint32_t m_state = 2;
  uint32_t m_value1 = 0;
  IAIWorldLocation* m_location0 = nullptr;  // owned
  IAIWorldLocation* m_location1 = nullptr;  // owned
  IProcedureTreeExecState* m_child = nullptr;  // owned
  const QRNForm* m_spell = nullptr;  // not owned
  uint32_t m_value2 = 0;
  QXPointerHandle<QRNObjectREFR> m_actor;
  QXPointerHandle<QRNObjectREFR> m_handle;
  // Lowered by ProcessEvent, at most once per stay in state 6. Clear does not reset it, so it has
  // to be set for each new run.
  uint32_t m_castsLeft = 0;
  uint32_t m_value3 = 0;
  uint32_t m_value4 = 0;
};

// Two locations and one child are owned, as in UseMagic, but there is no event base, so the
// constructor and destructor involve no registration.
class VLTProcedureUseWeaponExecState final : public VLTTypedItem<VLTProcedureUseWeaponExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "UseWeapon";
  ~VLTProcedureUseWeaponExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location0 = nullptr;  // owned
  IAIWorldLocation* m_location1 = nullptr;  // owned
  IProcedureTreeExecState* m_child = nullptr;  // owned
  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
  QXPointerHandle<QRNObjectREFR> m_handle;
  uint8_t m_bytes[10] = {};
  uint32_t m_value2 = 0;
};

// Since Clear does nothing, a time set once remains; returning to the initial -1 takes an explicit
// assignment.
class VLTProcedureWaitExecState final : public VLTTypedItem<VLTProcedureWaitExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Wait";
  void Clear() override {}

  float m_time = -1.0f;
};

// Clear frees the location and also drops the counted object, but m_value0, m_value1 and the byte
// keep their values.
class VLTProcedureWanderExecState final : public VLTTypedItem<VLTProcedureWanderExecState, IProcedureTreeExecState> {
 public:
  static constexpr const char* kName = "Wander";
  ~VLTProcedureWanderExecState() override;
  void Clear() override;

  IAIWorldLocation* m_location = nullptr;  // owned
  uint32_t m_value0 = 0;
  uint32_t m_value1 = 0;
  CountedMember m_counted;
  uint8_t m_byte0 = 0;
};
