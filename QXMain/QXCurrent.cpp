/*
 * Computes the push that a field of flow actions gives to a sample at some position. Actions lie
 * end to end in one buffer of 16-byte units, and the type stored in each gives its size, so they
 * can only be found by walking from the first. Adding appends behind the used units and removing
 * closes the gap; the used units and the action count must change together. Evaluate blends the
 * actions in stored order into a total flow and spin, then turns these into differences from the
 * sample's own velocities, scaled by its gain.
 */
#include "QXMain/QXCurrent.h"

#include <cmath>
#include <cstring>

#include "QXCore/IAssertionHandler.h"
#include "QXCore/Memory/MemoryManager.h"

namespace {

constexpr const char* kSourceFile = "QXMain\\QXCurrent";
constexpr uint32_t kUnitBytes = sizeof(QXCurrentVector);
// Units per action, indexed by type. The types with 4 store a region end behind the three units of
// the struct itself.
constexpr uint32_t kActionUnits[QXCurrentAction::kTypeCount] = {3, 3, 4, 4};

// The walk counts in units and casts between units and actions, so both sizes must hold exactly.
static_assert(sizeof(QXCurrentVector) == 16, "a unit is four floats");
static_assert(sizeof(QXCurrentAction) == 48, "an action starts with three units");

QXCurrentVector Scale(const QXCurrentVector& v, float factor) {
  return {v.x * factor, v.y * factor, v.z * factor, v.w * factor};
}

QXCurrentVector Add(const QXCurrentVector& a, const QXCurrentVector& b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
}

// The horizontal unit direction of (x, y) and its length; a zero direction
// where the distance is 0 (no direction defined) or infinite.
void Direction(float x, float y, float& distance, float& dx, float& dy) {
  // The square overflows for very distant points: 1e20 squared exceeds the float range and becomes
  // infinite. The distance is then infinite too, which puts the point outside any finite radius.
  const float squared = x * x + y * y;
  distance = std::sqrt(squared);
  if (std::isinf(squared) || distance == 0.0f) {
    dx = 0.0f;
    dy = 0.0f;
    return;
  }
  dx = x / distance;
  dy = y / distance;
}

}  // namespace

// The target's w is kept, so a value stored there survives the copy.
QXCurrentVector& CopyXYZ(const QXCurrentVector& source, QXCurrentVector& target) {
  target.x = source.x;
  target.y = source.y;
  target.z = source.z;
  return target;
}

// --- QXCurrentAction ---------------------------------------------------------

uint32_t QXCurrentAction::GetUnitCount(int32_t type) {
  // An unknown type yields 0 units, which callers take as a sign to refuse the action or stop the
  // walk.
  return type >= 0 && type < kTypeCount ? kActionUnits[type] : 0;
}

int32_t QXCurrentAction::GetType() const {
  int32_t type = 0;
  // The integer's bits sit in a float slot and are copied, not converted. Reading region.w as a
  // number gives no usable type.
  std::memcpy(&type, &region.w, sizeof(type));
  return type;
}

void QXCurrentAction::SetType(int32_t type) { std::memcpy(&region.w, &type, sizeof(type)); }

void QXCurrentAction::Init(const QXCurrentVector& newFlow, const QXCurrentVector& newSpin, const QXCurrentVector& a,
                           const QXCurrentVector& b, int32_t type) {
  flow = newFlow;
  spin = newSpin;
  if (type == UNIFORM) {
    region = QXCurrentVector();
  } else {
    region = a;
    // Writes a fourth unit behind the struct, so the action must have been allocated with the unit
    // count of its type.
    if (type == SEGMENT || type == HALF_CIRCLE) GetRegionEnd() = b;
  }
  // Has to come last, because assigning region overwrites the w that holds the type.
  SetType(type);
}

bool QXCurrentAction::Apply(const QXCurrentVector& position, QXCurrentVector& totalFlow,
                            QXCurrentVector& totalSpin) const {
  const int32_t type = GetType();
  float radius = 0.0f;
  float distance = 0.0f;
  float dx = 0.0f;
  float dy = 0.0f;
  switch (type) {
    case CIRCLE:
      // For circles and segments region.z is the radius, not a height, and the test is purely
      // horizontal. A half circle uses region.z as a real coordinate and keeps its radius in the w
      // of its normal.
      radius = region.z;
      Direction(position.x - region.x, position.y - region.y, distance, dx, dy);
      break;
    case SEGMENT: {
      const QXCurrentVector& end = GetRegionEnd();
      const float segX = end.x - region.x;
      const float segY = end.y - region.y;
      const float length2 = segX * segX + segY * segY;
      const float projection = (position.x - region.x) * segX + (position.y - region.y) * segY;
      float nearestX = region.x;
      float nearestY = region.y;
      // The projection is scaled by the squared length, so it is compared with length2 instead of
      // 1. For a segment from (0,0) to (10,0) and a point (4,3), length2 is 100 and the projection
      // 40, giving the nearest point (4,0) and distance 3. Negative projections and zero-length
      // segments keep the start point, which also avoids dividing by zero.
      if (length2 < projection) {
        nearestX = end.x;
        nearestY = end.y;
      } else if (projection >= 0.0f && length2 != 0.0f) {
        nearestX += projection / length2 * segX;
        nearestY += projection / length2 * segY;
      }
      radius = region.z;
      Direction(position.x - nearestX, position.y - nearestY, distance, dx, dy);
      break;
    }
    case HALF_CIRCLE: {
      const QXCurrentVector& normal = GetRegionEnd();
      const float side = (position.x - region.x) * normal.x + (position.y - region.y) * normal.y +
                         (position.z - region.z) * normal.z;
      // The normal points away from the covered half; points exactly on the dividing plane still
      // count as inside.
      if (side > 0.0f) return false;
      radius = normal.w;
      Direction(position.x - region.x, position.y - region.y, distance, dx, dy);
      break;
    }
    default:
      // An action without a region is added at full strength and does not weaken what earlier
      // actions contributed.
      totalFlow = Add(totalFlow, flow);
      totalSpin = Add(totalSpin, spin);
      return true;
  }
  // NaN needs its own check because it compares false with 0; it arises when radius and distance
  // are both infinite.
  if (radius - distance < 0.0f || std::isnan(radius - distance)) return false;
  // Radius 10 and distance 4 give 0.6. A zero radius gets here only at distance 0, where the
  // division would be 0/0.
  const float falloff = radius != 0.0f ? (radius - distance) / radius : 0.0f;

  // Blend: at least the minimum strength anywhere inside the region.
  const float minimum = spin.w;
  // With a minimum of 0.25 and a falloff of 0.6 this gives 0.75 * 0.6 + 0.25 = 0.7; at the rim it
  // gives 0.25.
  const float t = (1.0f - minimum) * falloff + minimum;
  QXCurrentVector contribution;
  if (flow.w == 0.0f) {
    contribution = Scale(flow, t);
  } else {
    // A nonzero flow.w makes the flow relative to the centre: y pushes outward and x runs around
    // it. For direction (1,0) and flow (2,3) the result is (3,-2) times t. At the centre the
    // direction is zero, so only z remains.
    contribution.x = t * flow.x * dy + t * flow.y * dx;
    contribution.y = -t * flow.x * dx + t * flow.y * dy;
    contribution.z = t * flow.z;
    contribution.w = 0.0f;
  }
  // Later actions cover earlier ones: t = 1 replaces the total and t = 0.7 keeps 0.3 of it. The
  // order of actions in the buffer therefore changes the result.
  totalFlow = Add(contribution, Scale(totalFlow, 1.0f - t));
  totalSpin = Add(Scale(totalSpin, 1.0f - t), Scale(spin, t));
  return true;
}

// --- QXCurrentSample ---------------------------------------------------------

QXCurrentSample::QXCurrentSample(const QXCurrentVector& samplePosition, const QXCurrentVector& linearWithGain,
                                 const QXCurrentVector& angularVelocity)
    : position(samplePosition), linear(linearWithGain), angular(angularVelocity) {
  position.w = 0.0f;
}

// --- QXCurrent ---------------------------------------------------------------

QXCurrent::QXCurrent(uint32_t capacity) : m_uiCapacity(capacity + kExtraUnits) { AllocateBuffer(false); }

QXCurrent::QXCurrent(const QXCurrentVector* units, uint32_t used, uint32_t capacity)
    : m_uiCapacity(capacity + kExtraUnits) {
  if (!AllocateBuffer(true)) return;
  // The limit already includes the extra units added to the requested capacity.
  if (used > m_uiCapacity || (used > 0 && !units)) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Index out of range");
    return;
  }
  if (used > 0) std::memcpy(m_pBuffer, units, static_cast<size_t>(used) * kUnitBytes);
  m_uiUsed = used;
  CountActions();
  // Actions must tile the used units exactly; anything else is corrupt data.
  uint32_t covered = 0;
  // The walk ends early at an unknown type or an action that would pass the end, so the sum misses
  // the target. Two actions of 3 and 4 units fit 7 used units; with 8 used the sum stays 7 and the
  // data is discarded.
  for (QXCurrentAction* action = GetFirstAction(); action; action = GetNextAction(action)) {
    covered += QXCurrentAction::GetUnitCount(action->GetType());
  }
  if (covered != m_uiUsed) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Action out of array bounds.");
    std::memset(static_cast<void*>(m_pBuffer), 0, static_cast<size_t>(m_uiCapacity) * kUnitBytes);
    m_uiUsed = 0;
    m_iActionCount = 0;
  }
}

QXCurrent::~QXCurrent() {
  if (m_pBuffer) MemoryManager::GetSingleton().Deallocate(m_pBuffer, true);
}

bool QXCurrent::AllocateBuffer(bool clear) {
  // Widened before multiplying, so a large capacity does not wrap in 32 bits.
  const size_t bytes = static_cast<size_t>(m_uiCapacity) * kUnitBytes;
  m_pBuffer = static_cast<QXCurrentVector*>(MemoryManager::GetSingleton().Allocate(bytes, 16, true));
  if (!m_pBuffer) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Buffer allocation failed.");
    // Zero capacity is what makes GetFirstAction, GetRow and Evaluate turn away before touching
    // the null buffer.
    m_uiCapacity = 0;
    return false;
  }
  if (clear) std::memset(static_cast<void*>(m_pBuffer), 0, bytes);
  return true;
}

bool QXCurrent::LiesInUsedUnits(const void* address) const {
  if (!m_pBuffer || !address) return false;
  const auto* unit = static_cast<const QXCurrentVector*>(address);
  // Checks the range only; an address in the middle of an action passes too.
  return unit >= m_pBuffer && unit < m_pBuffer + m_uiUsed;
}

QXCurrentVector* QXCurrent::AllocateAction(uint32_t units) {
  // Written as a subtraction so that the sum cannot overflow; the first comparison keeps the
  // subtraction from wrapping. With capacity 10 and 7 used, 3 units still fit and 4 do not.
  if (!m_pBuffer || units > m_uiCapacity || m_uiUsed > m_uiCapacity - units) return nullptr;
  QXCurrentVector* start = m_pBuffer + m_uiUsed;
  m_uiUsed += units;
  ++m_iActionCount;
  return start;
}

QXCurrentAction* QXCurrent::AddUniformAction(const QXCurrentVector& flow, const QXCurrentVector& spin) {
  return AddAction(flow, spin, QXCurrentVector(), QXCurrentVector(), QXCurrentAction::UNIFORM);
}

QXCurrentAction* QXCurrent::AddCircleAction(const QXCurrentVector& flow, const QXCurrentVector& spin,
                                            const QXCurrentVector& circle) {
  return AddAction(flow, spin, circle, QXCurrentVector(), QXCurrentAction::CIRCLE);
}

QXCurrentAction* QXCurrent::AddAction(const QXCurrentVector& flow, const QXCurrentVector& spin,
                                      const QXCurrentVector& a, const QXCurrentVector& b, int32_t type) {
  const uint32_t units = QXCurrentAction::GetUnitCount(type);
  // An unknown type is refused before any units are reserved.
  if (units == 0) return nullptr;
  auto* action = reinterpret_cast<QXCurrentAction*>(AllocateAction(units));
  if (action) action->Init(flow, spin, a, b, type);
  return action;
}

QXCurrentVector* QXCurrent::GetRow(uint32_t index) const {
  // Bounded by capacity, not by the used units, so rows behind the last action can be reached as
  // well.
  if (index >= m_uiCapacity || !m_pBuffer) {
    ReportAssertionFailure(kSourceFile, 298, "Index out of range");
    return nullptr;
  }
  return m_pBuffer + index;
}

QXCurrentAction* QXCurrent::GetFirstAction() const {
  if (m_uiCapacity == 0) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Index out of range");
    return nullptr;
  }
  return m_uiUsed > 0 ? reinterpret_cast<QXCurrentAction*>(m_pBuffer) : nullptr;
}

QXCurrentAction* QXCurrent::GetNextAction(const QXCurrentAction* action) const {
  if (!LiesInUsedUnits(action)) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Action out of array bounds.");
    return nullptr;
  }
  const uint32_t units = QXCurrentAction::GetUnitCount(action->GetType());
  const auto* start = reinterpret_cast<const QXCurrentVector*>(action);
  const uint32_t next = static_cast<uint32_t>(start - m_pBuffer) + units;
  // A stored action of an unknown type has no size: the walk stops there.
  if (units == 0 || next + 3 > m_uiUsed) return nullptr;
  auto* candidate = reinterpret_cast<QXCurrentAction*>(m_pBuffer + next);
  if (next + QXCurrentAction::GetUnitCount(candidate->GetType()) > m_uiUsed) return nullptr;
  return candidate;
}

int32_t QXCurrent::GetActionIndex(const QXCurrentAction* action) const {
  if (m_uiUsed == 0 || !LiesInUsedUnits(action)) return -1;
  int32_t index = 0;
  for (QXCurrentAction* walk = GetFirstAction(); walk; walk = GetNextAction(walk), ++index) {
    // An address inside an action but not at its start never matches and ends in -1.
    if (walk == action) return index;
  }
  return -1;
}

QXCurrentAction* QXCurrent::FindAction(int32_t type, const QXCurrentAction* start) const {
  if (m_uiUsed == 0) return nullptr;
  QXCurrentAction* walk = GetFirstAction();
  // The search includes start itself, so continuing after a match means passing the action that
  // follows it. A start that is not in the list gives null.
  if (start) {
    while (walk && walk != start) walk = GetNextAction(walk);
  }
  for (; walk; walk = GetNextAction(walk)) {
    if (walk->GetType() == type) return walk;
  }
  return nullptr;
}

void QXCurrent::RemoveAction(QXCurrentAction* action) {
  if (!LiesInUsedUnits(action)) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Action out of array bounds.");
    return;
  }
  auto* start = reinterpret_cast<QXCurrentVector*>(action);
  const uint32_t offset = static_cast<uint32_t>(start - m_pBuffer);
  uint32_t units = QXCurrentAction::GetUnitCount(action->GetType());
  if (units == 0 || offset + units > m_uiUsed) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Action out of array bounds.");
    return;
  }
  const uint32_t following = m_uiUsed - offset - units;
  // The ranges may overlap, hence memmove. Removing the middle of actions sized 3, 4 and 3 moves
  // units 7-9 to 3-5, clears 6-9 and leaves 7 used. Pointers to later actions no longer point at
  // the same action afterwards.
  std::memmove(start, start + units, static_cast<size_t>(following) * kUnitBytes);
  std::memset(static_cast<void*>(m_pBuffer + m_uiUsed - units), 0, static_cast<size_t>(units) * kUnitBytes);
  m_uiUsed -= units;
  --m_iActionCount;
}

void QXCurrent::CountActions() {
  // Adds to the existing count, which must therefore be zero before the call.
  for (QXCurrentAction* action = GetFirstAction(); action; action = GetNextAction(action)) ++m_iActionCount;
}

bool QXCurrent::Evaluate(QXCurrentSample& sample) const {
  QXCurrentVector totalFlow;
  QXCurrentVector totalSpin;
  bool applied = false;
  if (m_uiCapacity == 0) {
    ReportAssertionFailure(kSourceFile, __LINE__, "Index out of range");
  } else {
    const QXCurrentAction* action = m_uiUsed > 0 ? reinterpret_cast<const QXCurrentAction*>(m_pBuffer) : nullptr;
    for (int32_t i = 0; i < m_iActionCount && action; ++i) {
      applied |= action->Apply(sample.position, totalFlow, totalSpin);
      action = GetNextAction(action);
    }
  }
  if (!applied) {
    // This clears the gain in linear.w as well, so it must be set again before the sample is
    // reused.
    sample.linear = QXCurrentVector();
    sample.angular = QXCurrentVector();
    return false;
  }
  // Read before the loop, because lane 3 overwrites linear.w.
  const float gain = sample.linear.w;
  const float* flow = &totalFlow.x;
  const float* spin = &totalSpin.x;
  float* linear = &sample.linear.x;
  float* angular = &sample.angular.x;
  for (int lane = 0; lane < 4; ++lane) {
    // A lane with no flow gives 0 and does not brake the sample. Flow 5, velocity 2 and gain 0.5
    // give 1.5, while flow 0 gives 0 and not -1.
    linear[lane] = flow[lane] == 0.0f ? 0.0f : (flow[lane] - linear[lane]) * gain;
    angular[lane] = spin[lane] == 0.0f ? 0.0f : (spin[lane] - angular[lane]) * gain;
  }
  return true;
}
