#pragma once
// MovementArbiter: runs one stage of an actor's movement update over the
// agents added to it. Counted; made by name through the arbiter factory
// manager and stored by its save type. Until its owner sets one it sees the
// null movement state.

#include <cstdint>

#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTCreateFactoryManager.h"

class IMovementDebugGeometry;
class IMovementInterfaceRegistry;
class IMovementState;
class MovementAgent;
class QXPathingStreamRead;
class QXPathingStreamWrite;
struct MovementDirectUpdateData;
struct MovementUpdateData;

class MovementArbiter : public QXIntrusiveRefCounted {
 public:
  using FactoryManager = QXTCreateFactoryManager<QXFixedString, MovementArbiter, 8>;
  // Save types up to this are valid.
  static constexpr int8_t kLastSaveType = 5;

  MovementArbiter();
  // Reports "Bad refcount" when destroyed while still held.
  ~MovementArbiter() override;

  virtual QXFixedString GetStageName() const = 0;
  virtual QXFixedString GetName() const = 0;
  virtual int8_t GetSaveType() const = 0;
  virtual void RegisterInterfaces(IMovementInterfaceRegistry& registry);
  virtual IMovementDebugGeometry* GetDebugGeometryInterface();
  virtual void Initialize();
  virtual void LoadSettings(QXPathingStreamRead& stream);
  virtual void Update(MovementUpdateData& data) = 0;
  virtual void UpdateDirect(MovementDirectUpdateData& data) = 0;
  virtual void Activate();
  virtual void Deactivate();
  virtual void UnregisterInterfaces();
  virtual void Save(QXPathingStreamWrite& stream);
  virtual void Load(QXPathingStreamRead& stream);
  // Whether the agent was taken (or dropped); an arbiter without agents says no.
  virtual bool AddAgent(MovementAgent* agent);
  virtual bool RemoveAgent(MovementAgent* agent);
  virtual void ClearAgents();

  IMovementState* GetMovementState() const { return m_movementState; }
  void SetMovementState(IMovementState* state) { m_movementState = state; }

  static FactoryManager& GetFactoryManager();
  // Reports a save type above 5 and one already registered; the pair is
  // stored all the same.
  static void RegisterSaveType(int8_t saveType, const QXFixedString& name);
  static QXFixedString GetSaveTypeName(int8_t saveType);
  static bool UnregisterSaveType(int8_t saveType);

 protected:
  IMovementState* m_movementState;
};
