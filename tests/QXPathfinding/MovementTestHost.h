/*
 * Each fake keeps its answers or records in public fields, which a test sets before the call and
 * reads after it. The state, path and facing fakes return stored values, whereas the idle, message
 * and registry fakes store what they are handed. ScriptedSelectIdle also calls back into the
 * filter it receives, so the code under test makes its real choice over the test's list. The
 * stream adds string support to the plain memory stream.
 */
#pragma once
// Test stand-ins for the owner side of the movement code: a movement state
// whose every answer the test sets, an interface registry, an idle selection
// that runs the filter over scripted candidates, and a straight path along a
// line x = offset, heading +Y from y = 0.

#include <map>
#include <string>
#include <vector>

#include "NavmeshTestSupport.h"
#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementMessageInterface.h"
#include "QXPathfinding/MovementControllerRegistry.h"
#include "QXPathfinding/MovementMessage.h"
#include "QXPathfinding/IMovementQueryState.h"
#include "QXPathfinding/MovementFaceTarget.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementSelectIdle.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementIdlePlacement.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/QXPathingLocation.h"

// The values are independent of one another: setting m_speed, for example, does not move
// m_position or change m_speedData. The scaled speeds and world angles come from the base class,
// which works from these getters.
class TestMovementState : public IMovementState {
 public:
  uint32_t GetOwnerID() const override { return m_ownerID; }
  void GetLocation(QXPathingLocation& out) const override { out = m_location; }
  NiPoint3& GetPosition(NiPoint3& out) const override { return out = m_position; }
  NiPoint3& GetAngles(NiPoint3& out) const override { return out = m_angles; }
  float GetSpeed() const override { return m_speed; }
  float GetRotationSpeed() const override { return m_rotationSpeed; }
  void GetMovementAngles(NiPoint3& out) const override { out = m_movementAngles; }
  bool GetMovementSpeedData(MovementSpeedRecord& out) const override {
    // On refusal the caller's record is left as it was, so the result must be checked first.
    if (m_hasSpeedData) out = m_speedData;
    return m_hasSpeedData;
  }
  float GetRadius() const override { return m_radius; }
  float GetWidth() const override { return m_width; }
  float GetLength() const override { return m_length; }
  float GetSpareValue() const override { return 0.0f; }
  float GetAimHeight() const override { return m_aimHeight; }
  // Without parameters this hands back an empty pointer and false, whereas GetMovementParameters
  // falls back to the shared ones and so still has something to return.
  bool GetDefaultMovementParameters(QXTSmartPointer<MovementParameters>& out) const override {
    out = m_parameters.Get();
    return m_parameters.Get() != nullptr;
  }
  // Returns a raw pointer; m_parameters keeps the reference, so the result is good only while that
  // field holds the same object.
  MovementParameters* GetMovementParameters() const override {
    return m_parameters.Get() != nullptr ? m_parameters.Get() : MovementParameters::GetShared();
  }
  bool SetSpareFlag(uint32_t) override { return false; }
  uint32_t GetMovementMode() const override { return m_mode; }
  bool IsAvoidanceEnabled() const override { return m_avoidance; }

  uint32_t m_ownerID = 0x14;
  QXPathingLocation m_location;
  NiPoint3 m_position{0.0f, 0.0f, 0.0f};
  NiPoint3 m_angles{0.0f, 0.0f, 0.0f};
  NiPoint3 m_movementAngles{0.0f, 0.0f, 0.0f};
  float m_speed = 0.0f;
  float m_rotationSpeed = 0.0f;
  bool m_hasSpeedData = true;
  MovementSpeedRecord m_speedData;
  float m_radius = 20.0f;
  float m_width = 40.0f;
  float m_length = 40.0f;
  float m_aimHeight = 0.0f;
  QXTSmartPointer<MovementParameters> m_parameters;
  uint32_t m_mode = 0;
  bool m_avoidance = false;
};

// Entries are keyed by the name's characters, so equal names meet in one entry and a second
// registration replaces the first. The pointers are not owned: an interface has to be unregistered
// before it is destroyed.
class TestInterfaceRegistry : public IMovementInterfaceRegistry {
 public:
  void RegisterInterface(const QXFixedString& name, IMovementInterface* movementInterface) override {
    m_interfaces[name.c_str()] = movementInterface;
  }
  IMovementInterface* QueryInterface(const QXFixedString& name) override {
    const auto found = m_interfaces.find(name.c_str());
    // An unknown name answers null and, unlike operator[], find adds no entry for it.
    return found != m_interfaces.end() ? found->second : nullptr;
  }
  void UnregisterInterface(const QXFixedString& name) override { m_interfaces.erase(name.c_str()); }

  std::map<std::string, IMovementInterface*> m_interfaces;
};

class ScriptedSelectIdle : public IMovementSelectIdle {
 public:
  // The context and the count are recorded before the filter runs, so they are there even if it
  // rejects everything. A negative index means no idle and leaves out untouched; other indices
  // must lie within m_candidates, whose order the array copies.
  bool SelectIdle(const Context& context, IIdleFilter& filter, MovementIdleInfo& out) override {
    m_context = context;
    ++m_selects;
    QXTArray<MovementIdleInfo> candidates;
    for (const MovementIdleInfo& idle : m_candidates) candidates.Add(idle);
    const int32_t chosen = filter.ChooseIdle(candidates);
    m_chosen = chosen;
    if (chosen < 0) return false;
    out = m_candidates[size_t(chosen)];
    return true;
  }
  bool GetIdleRotation(const MovementIdleInfo& idle, NiPoint3& angles) override {
    angles = {0.0f, 0.0f, idle.values[20]};  // the test keeps each idle's yaw there
    return true;
  }
  // Nothing is played: name, placement and listener are kept so that a test can inspect them.
  // Names pile up in call order, while the placement and listener are those of the latest call.
  void PlayIdle(const QXFixedString& eventName, const MovementIdlePlacement& placement,
                const MovementIdleListenerPointer& listener) override {
    m_played.push_back(eventName.c_str());
    m_playedPlacement = placement;
    m_listener = listener;
  }
  void CancelIdle() override { ++m_cancels; }

  std::vector<MovementIdleInfo> m_candidates;
  Context m_context;
  int m_selects = 0;
  int m_cancels = 0;
  // -2 means the filter has not been asked yet, as distinct from its own answer of -1 for no
  // choice.
  int32_t m_chosen = -2;
  std::vector<std::string> m_played;
  MovementIdlePlacement m_playedPlacement;
  MovementIdleListenerPointer m_listener;
};

// The path parameter is simply y, and distance equals y too unless m_lengthScale stretches it.
// Queries the idle code does not need here answer false and leave their outputs alone.
class StraightPathQuery : public IMovementQueryPathFollowing {
 public:
  bool IsFinished() const override { return false; }
  bool IsComplete() const override { return false; }
  bool IsActive() const override { return true; }
  bool IsMovingOnPath() const override { return true; }
  // Point and radius are written even when the answer is false, so a caller that ignores the
  // result would still see an end point.
  bool GetPathEndPoint(NiPoint3& point, float& radius) const override {
    point = m_endPoint;
    radius = m_endRadius;
    return m_hasEnd;
  }
  bool GetDistanceToEnd(float& distance) const override {
    // Measured from the path's start at y = 0, not from the actor; 10 by default.
    distance = m_endPoint.y;
    return true;
  }
  bool GetEndTurnTarget(NiPoint3& angles) const override {
    angles = m_turnTarget;
    return m_hasTurnTarget;
  }
  bool HasEndFacing() const override { return m_hasTurnTarget; }
  bool GetPointAhead(float, NiPoint3&) const override { return false; }
  bool GetPointAheadWithTangent(float, NiPoint3&, NiPoint3&) const override { return false; }
  bool GetSlowdownSpeed(float, float, float, float, float&) const override { return false; }
  bool GetPointAtDistanceWithTangent(float distance, NiPoint3& point, NiPoint3& tangent) const override {
    // The height of 7 differs from the 0 of GetPointAtDistance, so a result that took its z from
    // the path would show it.
    point = {m_offset, distance, 7.0f};
    tangent = {0.0f, 1.0f, 0.0f};
    return true;
  }
  bool GetPointAtDistance(float distance, NiPoint3& point) const override {
    point = {m_offset, distance, 0.0f};
    return true;
  }
  // Projects straight across onto the line: with offset 1, position (0, 5, 3) gives parameter 5
  // and point (1, 5, 0).
  bool GetDirectionToPath(const NiPoint3& position, float& parameter, NiPoint3& point,
                          NiPoint3& direction) const override {
    parameter = position.y;
    point = {m_offset, position.y, 0.0f};
    direction = {0.0f, 1.0f, 0.0f};
    return true;
  }
  bool GetDistanceToParameter(float parameter, float& distance) const override {
    // Parameters at or before the start give distance 0; beyond it, 5 with a scale of 3 gives 15.
    distance = parameter > 0.0f ? parameter * m_lengthScale : 0.0f;
    return true;
  }
  bool GetDistanceToRadius(float&) const override { return false; }
  bool GetRadiusPoint(NiPoint3&, float&) const override { return false; }
  bool GetNextAction(float&, QXTSmartPointer<MovementMessage>&) const override { return false; }
  bool VisitNodesAhead(INodeVisitor&) const override { return false; }
  bool GetDirectionAlongPath(NiPoint3&) const override { return false; }

  float m_offset = 0.0f;
  // How much longer than straight the path runs.
  float m_lengthScale = 1.0f;
  NiPoint3 m_endPoint{0.0f, 10.0f, 0.0f};
  float m_endRadius = 2.0f;
  bool m_hasEnd = true;
  NiPoint3 m_turnTarget{0.0f, 0.0f, 1.0f};
  bool m_hasTurnTarget = true;
};

// The owner's facing service: a face target and whether the actor faces its movement.
class TestQueryState : public IMovementQueryState {
 public:
  // Points at the member, so it is never null and lives as long as this object.
  const MovementFaceTarget* GetFaceTarget() const override { return &m_target; }
  bool ShouldFaceMovementDirection() const override { return m_faceMovement; }

  MovementFaceTarget m_target;
  bool m_faceMovement = true;
};

// The memory stream with strings (a 16-bit length, then the characters).
class StringMemoryStream : public MemoryStream {
 public:
  bool WriteString(const QXFixedString& value) override {
    // A null string is written as length 0, since std::string cannot be built from null.
    const std::string text = value.c_str() != nullptr ? value.c_str() : "";
    // The characters are appended only if the length went out; the comma then makes the result
    // true. The length must fit 16 bits, so at most 65535 characters.
    return WriteUInt16(uint16_t(text.size())) && (m_bytes.append(text), true);
  }
  // A live pointer: nothing is kept, and a load does not ask for it.
  bool WriteTypedValue3(const void*) override { return true; }
  bool ReadString(QXFixedString* value) override {
    uint16_t length = 0;
    // The length is checked against what remains before anything is cut out, so a short stream
    // fails and leaves value unchanged.
    if (!ReadUInt16(&length) || length > GetBytesLeft()) return false;
    *value = QXFixedString(m_bytes.substr(m_read, length).c_str());
    // Moves past the characters; without it the next read would start inside this string.
    m_read += length;
    return true;
  }
};

// The owner's message service: keeps every message sent, by type key.
class RecordingMessages : public IMovementMessageInterface {
 public:
  void SendMessage(const QXTSmartPointer<MovementMessage>& message) override {
    // A null message is recorded under key 0, which keeps m_keys and m_messages in step index by
    // index.
    m_keys.push_back(message ? message.Get()->GetTypeKey() : 0u);
    m_messages.push_back(message);
  }
  size_t Count(uint32_t key) const {
    size_t count = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (uint32_t sent : m_keys) count += sent == key;
    return count;
  }

  std::vector<uint32_t> m_keys;
  std::vector<QXTSmartPointer<MovementMessage>> m_messages;
};

// Installed for its scope: every actor's controller has the one movement state.
class InstalledControllerRegistry : public MovementControllerRegistry {
 public:
  explicit InstalledControllerRegistry(IMovementState* state) : m_state(state) {}
  void VisitController(uint32_t, IVisitor&) override {}
  void VisitAllControllers(IVisitor&) override {}
  // The actor's ID is ignored. The state is not owned and has to outlive its use through this
  // registry.
  IMovementState* GetMovementState(uint32_t) override { return m_state; }

  IMovementState* m_state;
};
