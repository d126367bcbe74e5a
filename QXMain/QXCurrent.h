#pragma once
// QXCurrent: how the water of one placed water reference moves. A packed list
// of flow actions in one 16-byte aligned buffer of units (four floats each);
// each action names a region (everywhere, a circle, a band around a segment,
// half of a circle) and the linear and angular velocity the water gives to
// what floats there. The buffer is also the stored form, and action indices
// (buffer order) are stored by current-zone references.
//
// A current has no lock; an evaluation only reads the actions.

#include <cstdint>

// Four lanes of single precision; one unit of a current's buffer.
struct alignas(16) QXCurrentVector {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;
};

// The target's first three lanes take the source's; its fourth stays. Returns target.
QXCurrentVector& CopyXYZ(const QXCurrentVector& source, QXCurrentVector& target);

// One action: three units (types 0 and 1) or four (types 2 and 3).
//   flow   x, y, z velocity; w the flow mode (0 world axes, else relative to the region)
//   spin   target angular velocity x, y, z; w the minimum strength (0 to 1)
//   region the region's first three lanes; w the type as a 32-bit integer
//   end    types 2 and 3 only: the rest of the region
struct QXCurrentAction {
  enum Type : int32_t { UNIFORM = 0, CIRCLE = 1, SEGMENT = 2, HALF_CIRCLE = 3 };
  static constexpr int32_t kTypeCount = 4;

  QXCurrentVector flow;
  QXCurrentVector spin;
  QXCurrentVector region;

  // The size of an action of type in units; 0 for a type outside 0-3.
  static uint32_t GetUnitCount(int32_t type);

  int32_t GetType() const;
  void SetType(int32_t type);
  // The fourth unit (types 2 and 3); lies behind the three above in the buffer.
  QXCurrentVector& GetRegionEnd() { return reinterpret_cast<QXCurrentVector*>(this)[3]; }
  const QXCurrentVector& GetRegionEnd() const { return reinterpret_cast<const QXCurrentVector*>(this)[3]; }
  // The address just behind the action (no check).
  QXCurrentVector* GetEnd() { return reinterpret_cast<QXCurrentVector*>(this) + GetUnitCount(GetType()); }
  const QXCurrentVector* GetEnd() const {
    return reinterpret_cast<const QXCurrentVector*>(this) + GetUnitCount(GetType());
  }

  // Fills the action (its units must already be allocated for type).
  void Init(const QXCurrentVector& flow, const QXCurrentVector& spin, const QXCurrentVector& a,
            const QXCurrentVector& b, int32_t type);
  // Blends this action into the accumulated flow and spin when position lies
  // in its region; true when it applied.
  bool Apply(const QXCurrentVector& position, QXCurrentVector& totalFlow, QXCurrentVector& totalSpin) const;
};

// What the water collision asks about one body. After an evaluation linear
// and angular hold the velocity changes instead of the velocities.
struct QXCurrentSample {
  QXCurrentVector position;  // w cleared
  QXCurrentVector linear;    // w: the gain that scales the result
  QXCurrentVector angular;   // w carried along

  QXCurrentSample(const QXCurrentVector& position, const QXCurrentVector& linearWithGain,
                  const QXCurrentVector& angular);
};

class QXCurrent {
 public:
  // Room every current has beyond the requested capacity: the size of a uniform action.
  static constexpr uint32_t kExtraUnits = 3;
  // The capacity every current of the system is built with (1027 units in all).
  static constexpr uint32_t kDefaultCapacity = 1024;

  // An empty current of capacity + 3 units (buffer not cleared).
  explicit QXCurrent(uint32_t capacity = kDefaultCapacity);
  // A current from stored units (used of them); the rest of the buffer is
  // zero. Stored data that does not fit, or whose actions do not tile the
  // used units, is refused: the current is left empty.
  QXCurrent(const QXCurrentVector* units, uint32_t used, uint32_t capacity = kDefaultCapacity);
  ~QXCurrent();
  QXCurrent(const QXCurrent&) = delete;
  QXCurrent& operator=(const QXCurrent&) = delete;

  uint32_t GetCapacity() const { return m_uiCapacity; }
  uint32_t GetUsed() const { return m_uiUsed; }
  int32_t GetActionCount() const { return m_iActionCount; }
  // The buffer (the used units are the stored form); null when allocation failed.
  const QXCurrentVector* GetBuffer() const { return m_pBuffer; }
  // The 16-byte row index of the buffer; an index at or past the capacity
  // (in rows) is reported ("Index out of range") and gives null.
  QXCurrentVector* GetRow(uint32_t index) const;

  // Room for units at the end of the used area, or null when it does not fit.
  QXCurrentVector* AllocateAction(uint32_t units);
  QXCurrentAction* AddUniformAction(const QXCurrentVector& flow, const QXCurrentVector& spin);
  QXCurrentAction* AddCircleAction(const QXCurrentVector& flow, const QXCurrentVector& spin,
                                   const QXCurrentVector& circle);
  // type 0-3; null for another type or when it does not fit.
  QXCurrentAction* AddAction(const QXCurrentVector& flow, const QXCurrentVector& spin, const QXCurrentVector& a,
                             const QXCurrentVector& b, int32_t type);

  // The first action, or null when the current is empty.
  QXCurrentAction* GetFirstAction() const;
  // The action behind action, or null when it is the last one (or not in the used units).
  QXCurrentAction* GetNextAction(const QXCurrentAction* action) const;
  // 0-based position in buffer order; -1 when empty or not the start of an action.
  int32_t GetActionIndex(const QXCurrentAction* action) const;
  // The first action of type at or after start (null start: the first action).
  QXCurrentAction* FindAction(int32_t type, const QXCurrentAction* start) const;
  // Removes action, moving the following ones down and clearing the freed units.
  void RemoveAction(QXCurrentAction* action);
  // Adds one to the action count for each action found from the first.
  void CountActions();

  // Rewrites sample's linear and angular vectors with the velocity changes
  // the water imposes; true when at least one action applied.
  bool Evaluate(QXCurrentSample& sample) const;

 private:
  bool AllocateBuffer(bool clear);
  // Whether address is the start of a unit inside the used units.
  bool LiesInUsedUnits(const void* address) const;
  QXCurrentVector* m_pBuffer = nullptr;
  uint32_t m_uiCapacity = 0;
  uint32_t m_uiUsed = 0;
  int32_t m_iActionCount = 0;
};
