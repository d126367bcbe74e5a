#pragma once
// MovementAgent: one contributor to an actor's movement (a path follower, an
// avoider ...), offering an interface per update stage it takes part in.
// Counted; made by name through the agent factory manager and stored by its
// save type. Until its owner sets one it sees the null movement state.

#include <cstdint>

#include "QXPathfinding/IMovementInterface.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTCreateFactoryManager.h"

class IMovementDebugGeometry;
class IMovementInterfaceRegistry;
class IMovementState;
class QXPathingStreamRead;
class QXPathingStreamWrite;

class MovementAgent : public QXIntrusiveRefCounted {
 public:
  using FactoryManager = QXTCreateFactoryManager<QXFixedString, MovementAgent, 32>;
  // Save types below this are valid.
  static constexpr int8_t kSaveTypeLimit = 20;

  MovementAgent();
  // Reports "Bad refcount" when destroyed while still held.
  ~MovementAgent() override;

  virtual QXFixedString GetName() const = 0;
  virtual int8_t GetSaveType() const = 0;
  // The agent's interface for the stage of this name, or null.
  virtual IMovementInterface* QueryStageInterface(const QXFixedString& stageName) = 0;
  virtual void RegisterInterfaces(IMovementInterfaceRegistry& registry);
  virtual IMovementDebugGeometry* GetDebugGeometryInterface();
  virtual void Initialize();
  virtual void LoadSettings(QXPathingStreamRead& stream);
  virtual void Activate();
  virtual void Deactivate();
  virtual void UnregisterInterfaces();
  virtual void Save(QXPathingStreamWrite& stream);
  virtual void Load(QXPathingStreamRead& stream);

  IMovementState* GetMovementState() const { return m_movementState; }
  void SetMovementState(IMovementState* state) { m_movementState = state; }

  static FactoryManager& GetFactoryManager();
  // Reports a save type of 20 or more and one already registered; the pair
  // is stored all the same.
  static void RegisterSaveType(int8_t saveType, const QXFixedString& name);
  static QXFixedString GetSaveTypeName(int8_t saveType);
  static bool UnregisterSaveType(int8_t saveType);

 protected:
  IMovementState* m_movementState;
};
