#pragma once
// Test stand-ins for the owner side of the movement code: a movement state
// whose every answer the test sets, an interface registry, an idle selection
// that runs the filter over scripted candidates, and a straight path along a
// line x = offset, heading +Y from y = 0.

#include <map>
#include <string>
#include <vector>

#include "QXPathfinding/IMovementInterfaceRegistry.h"
#include "QXPathfinding/IMovementQueryPathFollowing.h"
#include "QXPathfinding/IMovementSelectIdle.h"
#include "QXPathfinding/IMovementState.h"
#include "QXPathfinding/MovementSpeedRecord.h"
#include "QXPathfinding/QXPathingLocation.h"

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
    if (m_hasSpeedData) out = m_speedData;
    return m_hasSpeedData;
  }
  float GetRadius() const override { return m_radius; }
  float GetWidth() const override { return m_width; }
  float GetLength() const override { return m_length; }
  float GetSpareValue() const override { return 0.0f; }
  float GetAimHeight() const override { return m_aimHeight; }
  bool GetDefaultMovementParameters(QXTSmartPointer<MovementParameters>& out) const override {
    out = m_parameters.Get();
    return m_parameters.Get() != nullptr;
  }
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

class TestInterfaceRegistry : public IMovementInterfaceRegistry {
 public:
  void RegisterInterface(const QXFixedString& name, IMovementInterface* movementInterface) override {
    m_interfaces[name.c_str()] = movementInterface;
  }
  IMovementInterface* QueryInterface(const QXFixedString& name) override {
    const auto found = m_interfaces.find(name.c_str());
    return found != m_interfaces.end() ? found->second : nullptr;
  }
  void UnregisterInterface(const QXFixedString& name) override { m_interfaces.erase(name.c_str()); }

  std::map<std::string, IMovementInterface*> m_interfaces;
};

class ScriptedSelectIdle : public IMovementSelectIdle {
 public:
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
  void Reserved() override {}
  void CancelIdle() override { ++m_cancels; }

  std::vector<MovementIdleInfo> m_candidates;
  Context m_context;
  int m_selects = 0;
  int m_cancels = 0;
  int32_t m_chosen = -2;
};

class StraightPathQuery : public IMovementQueryPathFollowing {
 public:
  bool IsFinished() const override { return false; }
  bool IsComplete() const override { return false; }
  bool IsActive() const override { return true; }
  bool IsMovingOnPath() const override { return true; }
  bool GetPathEndPoint(NiPoint3& point, float& radius) const override {
    point = m_endPoint;
    radius = m_endRadius;
    return m_hasEnd;
  }
  bool GetDistanceToEnd(float& distance) const override {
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
    point = {m_offset, distance, 7.0f};
    tangent = {0.0f, 1.0f, 0.0f};
    return true;
  }
  bool GetPointAtDistance(float distance, NiPoint3& point) const override {
    point = {m_offset, distance, 0.0f};
    return true;
  }
  bool GetDirectionToPath(const NiPoint3& position, float& parameter, NiPoint3& point,
                          NiPoint3& direction) const override {
    parameter = position.y;
    point = {m_offset, position.y, 0.0f};
    direction = {0.0f, 1.0f, 0.0f};
    return true;
  }
  bool GetDistanceToParameter(float parameter, float& distance) const override {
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
