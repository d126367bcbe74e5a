#pragma once
// Test stand-ins for the owner side of the movement code: a movement state
// whose every answer the test sets, and an interface registry.

#include <map>
#include <string>

#include "QXPathfinding/IMovementInterfaceRegistry.h"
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
