/*
 * Builds a flat list of ops with group brackets, turns it into direct jumps and walks it to decide
 * visibility. Building calls fill the op and plane-set arrays, where only the slots below the two
 * counts are in use; Prethread then writes the jump targets, and the queries run Evaluate with a
 * sphere or shape tester. Prethread belongs after the last building call and before the first
 * query. Sphere queries switch off passed planes in the sets, so callers save and restore the
 * masks around a subtree.
 */
#include "QXMain/QXCompoundFrustum.h"
#define QX_COMPOUND_FRUSTUM_FILE "QXMain\\QXCompoundFrustum"
#include "QXMain/QXCompoundFrustumEvaluate.h"

#include <new>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXNonReentrantSpinLock.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXMultiBoundShape.h"


namespace {

constexpr uint32_t kPoolSize = 32;

// Guards the in-use marks of the pool. It is not reentrant, so nothing run while it is held may
// call Acquire or ReleaseToPool.
QXNonReentrantSpinLock g_poolLock;

// The static pool: frustums built on first use and their in-use marks.
struct FrustumPool {
  QXCompoundFrustum m_frustums[kPoolSize];
  bool m_inUse[kPoolSize] = {};
};

FrustumPool& GetPool() {
  static FrustumPool* pool = new FrustumPool;  // lives for the process
  return *pool;
}

// A test's next slot is its operand, a raw plane-set index. Loops over the list must step over it:
// set index 7 would otherwise read as OP_TEST_INSIDE and index 6 as OP_END_GROUP.
bool IsTest(int32_t code) {
  return code == QXCompoundFrustum::OP_TEST_INSIDE || code == QXCompoundFrustum::OP_TEST_NOT_OCCLUDED;
}

// OP_END is left out on purpose of the jump threading: a jump that reaches End is carried on to
// Accept or Reject.
bool IsTerminalOrTest(int32_t code) {
  return code == QXCompoundFrustum::OP_ACCEPT || code == QXCompoundFrustum::OP_REJECT || IsTest(code);
}

// Sphere tests of IsObjectVisible.
struct SphereTester {
  NiBound m_bound;
  bool Inside(NiFrustumPlanes& planes) { return QXCompoundFrustum::BoundWithin(m_bound, planes); }
  bool NotOccluded(NiFrustumPlanes& planes) { return QXCompoundFrustum::BoundNotEnclosed(m_bound, planes); }
};

// Shape tests of IsMultiBoundVisible / IsShapeVisible.
struct ShapeTester {
  const QXMultiBoundShape* m_shape;
  bool Inside(NiFrustumPlanes& planes) {
    // An empty mask means an enclosing bound already lay inside all the planes, so the shape does
    // too. For an occluder the same state means wholly hidden, hence the opposite answer in
    // NotOccluded.
    if (!planes.IsAnyPlaneActive()) return true;
    return m_shape->WithinFrustum(planes);
  }
  bool NotOccluded(NiFrustumPlanes& planes) {
    if (!planes.IsAnyPlaneActive()) return false;
    return !m_shape->CompletelyWithin(planes);
  }
};

}  // namespace

QXCompoundFrustum::QXCompoundFrustum() {
  InitPlaneSets(0, 4);
  m_kOps.SetAllocSize(10);
}

QXCompoundFrustum* QXCompoundFrustum::Acquire() {
  g_poolLock.Lock();
  FrustumPool& pool = GetPool();
  QXCompoundFrustum* frustum = nullptr;
  for (uint32_t i = 0; i < kPoolSize; ++i) {
    if (!pool.m_inUse[i]) {
      pool.m_inUse[i] = true;
      frustum = &pool.m_frustums[i];
      break;
    }
  }
  // With all 32 slots taken the frustum comes from the heap; nothrow turns a failed allocation
  // into null, so the lock is still released below.
  if (!frustum) frustum = new (std::nothrow) QXCompoundFrustum;
  g_poolLock.Unlock();
  // Done outside the lock, since the slot is already marked and belongs to this caller. It clears
  // what the previous user left behind.
  if (frustum) frustum->Reset();
  return frustum;
}

void QXCompoundFrustum::ReleaseToPool(QXCompoundFrustum* frustum) {
  if (!frustum) return;
  g_poolLock.Lock();
  FrustumPool& pool = GetPool();
  // The address alone tells a pool frustum from a heap one: inside the array only the mark is
  // cleared, outside it the object is deleted.
  if (frustum >= &pool.m_frustums[0] && frustum < &pool.m_frustums[kPoolSize]) {
    pool.m_inUse[frustum - &pool.m_frustums[0]] = false;
  } else {
    delete frustum;
  }
  g_poolLock.Unlock();
}

void QXCompoundFrustum::Reset() {
  m_iPlaneSetCount = 0;
  m_iOpCount = 0;
  m_iFirstOp = 0;
  m_bSkipBaseTest = false;
  m_bPrethreaded = false;
  m_kViewpoint = NiPoint3::ZERO;
  m_pkCamera = nullptr;
  m_kPlaneSets.SetSize(0);
  m_kOps.SetSize(0);
}

void QXCompoundFrustum::Reset(const NiCamera* camera) {
  if (camera) {
    m_kBasePlanes.m_kPlanes.Set(*camera);
    m_kViewpoint = camera->GetWorldLocation();
  }
  // Unlike the plain Reset, this one leaves both arrays at their size, so old ops and plane sets
  // remain in the slots above the zeroed counts until they are overwritten.
  m_pkCamera = camera;
  m_iPlaneSetCount = 0;
  m_iOpCount = 0;
  m_iFirstOp = 0;
  m_bPrethreaded = false;
  m_bSkipBaseTest = false;
}

// --- Plane sets ---------------------------------------------------------------

void QXCompoundFrustum::InitPlaneSets(uint32_t first, uint32_t count) {
  if (m_kPlaneSets.GetSize() < first + count) m_kPlaneSets.SetSize(first + count);
  // Prepares slots without putting them in use; m_iPlaneSetCount is left to the caller. The array
  // grows here but never shrinks.
  for (uint32_t i = first; i < first + count && i < m_kPlaneSets.GetSize(); ++i) m_kPlaneSets[i] = PlaneSet();
}

int32_t QXCompoundFrustum::NewPlaneSet() {
  if (static_cast<uint32_t>(m_iPlaneSetCount) >= m_kPlaneSets.GetSize()) {
    InitPlaneSets(m_kPlaneSets.GetSize(), 4);
  }
  // The slot may hold a set from an earlier build, so it goes back to the defaults before use.
  m_kPlaneSets[static_cast<uint32_t>(m_iPlaneSetCount)] = PlaneSet();
  return m_iPlaneSetCount++;
}

uint32_t QXCompoundFrustum::GetActivePlaneState(uint32_t* buffer, uint32_t capacity) const {
  if (!buffer || capacity == 0) return 0;
  buffer[0] = m_kBasePlanes.m_kPlanes.GetActivePlaneState();
  uint32_t count = static_cast<uint32_t>(m_iPlaneSetCount);
  if (m_kPlaneSets.GetSize() < count) count = m_kPlaneSets.GetSize();
  // Entry 0 is taken by the base mask, so capacity 3 leaves room for two sets: with five in use,
  // two are written and 3 is returned.
  if (count > capacity - 1) {
    ReportWarning(WarningCategory::InGame, "The buffer given to QXCompoundFrustum::GetActivePlaneState is too small.");
    count = capacity - 1;
  }
  for (uint32_t i = 0; i < count; ++i) buffer[i + 1] = m_kPlaneSets[i].m_kPlanes.GetActivePlaneState();
  return count + 1;
}

// Masks are matched to sets by position alone, so the sets must be the same, in the same order, as
// when the buffer was filled.
void QXCompoundFrustum::SetActivePlaneState(const uint32_t* buffer, uint32_t capacity) {
  if (!buffer || capacity == 0) return;
  m_kBasePlanes.m_kPlanes.SetActivePlaneState(buffer[0]);
  uint32_t count = static_cast<uint32_t>(m_iPlaneSetCount);
  if (m_kPlaneSets.GetSize() < count) count = m_kPlaneSets.GetSize();
  if (count > capacity - 1) count = capacity - 1;
  for (uint32_t i = 0; i < count; ++i) m_kPlaneSets[i].m_kPlanes.SetActivePlaneState(buffer[i + 1]);
}

bool QXCompoundFrustum::BoundWithin(const NiBound& bound, NiFrustumPlanes& planes) {
  if (planes.GetActivePlaneState() == 0) return true;
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    if (!planes.IsPlaneActive(i)) continue;
    const int side = planes.GetPlane(i).WhichSide(bound);
    if (side == NiPlane::NEGATIVE_SIDE) return false;
    // Wholly on the inner side, so anything within this bound can skip the plane. If planes 0 and
    // 1 pass and the others are crossed, mask 63 becomes 60. Planes cleared before a later plane
    // rejects the bound stay cleared.
    if (side == NiPlane::POSITIVE_SIDE) planes.DisablePlane(i);
  }
  return true;
}

bool QXCompoundFrustum::BoundNotEnclosed(const NiBound& bound, NiFrustumPlanes& planes) {
  if (planes.GetActivePlaneState() == 0) return false;
  for (uint32_t i = 0; i < NiFrustumPlanes::MAX_PLANES; ++i) {
    if (!planes.IsPlaneActive(i)) continue;
    // One plane that the bound crosses or lies outside is enough to leave part of it unhidden.
    // Only a bound inside every active plane counts as occluded.
    if (planes.GetPlane(i).WhichSide(bound) != NiPlane::POSITIVE_SIDE) return true;
    planes.DisablePlane(i);
  }
  return false;
}

// --- Building -------------------------------------------------------------------

void QXCompoundFrustum::ReserveOps(int32_t count, int32_t minimumGrowth) {
  const uint32_t needed = static_cast<uint32_t>(m_iOpCount + count);
  if (needed <= m_kOps.GetSize()) return;
  // Grows in steps to avoid a resize for each op: with 10 slots full, one more op gives 20 slots.
  // A request larger than the step gets exactly what it needs.
  uint32_t grown = m_kOps.GetSize() + static_cast<uint32_t>(minimumGrowth);
  if (grown < needed) grown = needed;
  m_kOps.SetSize(grown);
}

void QXCompoundFrustum::AppendOp(int32_t code) {
  ReserveOps(1);
  m_kOps[static_cast<uint32_t>(m_iOpCount)] = Op{code, 0, 0};
  ++m_iOpCount;
}

void QXCompoundFrustum::BeginAllGroup() { AppendOp(OP_BEGIN_ALL); }

void QXCompoundFrustum::BeginAnyGroup() {
  AppendOp(OP_BEGIN_ANY);
  m_bPrethreaded = false;
}

void QXCompoundFrustum::EndGroup() {
  AppendOp(OP_END_GROUP);
  m_bPrethreaded = false;
}

int32_t QXCompoundFrustum::AddTest(int32_t code, const NiFrustumPlanes& planes) {
  const int32_t set = NewPlaneSet();
  m_kPlaneSets[static_cast<uint32_t>(set)].m_kPlanes = planes;
  // Both slots are reserved together, because the test and its operand must stay next to each
  // other.
  ReserveOps(2);
  m_kOps[static_cast<uint32_t>(m_iOpCount)] = Op{code, 0, 0};
  m_kOps[static_cast<uint32_t>(m_iOpCount + 1)] = Op{set, 0, 0};
  m_iOpCount += 2;
  return set;
}

void QXCompoundFrustum::Append(const QXCompoundFrustum& other) {
  const int32_t oldSetCount = m_iPlaneSetCount;
  ReserveOps(other.m_iOpCount, other.m_iOpCount + 1 > 10 ? other.m_iOpCount + 1 : 10);
  const uint32_t setsNeeded = static_cast<uint32_t>(m_iPlaneSetCount + other.m_iPlaneSetCount);
  if (setsNeeded > m_kPlaneSets.GetSize()) {
    const uint32_t growth = static_cast<uint32_t>(other.m_iPlaneSetCount + 1 > 4 ? other.m_iPlaneSetCount + 1 : 4);
    const uint32_t size = m_kPlaneSets.GetSize() + growth > setsNeeded ? m_kPlaneSets.GetSize() + growth : setsNeeded;
    InitPlaneSets(m_kPlaneSets.GetSize(), size - m_kPlaneSets.GetSize());
  }
  for (int32_t i = 0; i < other.m_iOpCount; ++i) {
    const int32_t code = other.m_kOps[static_cast<uint32_t>(i)].m_iCode;
    // Jump targets are dropped because they are slot numbers in the other list; Prethread works
    // them out anew.
    m_kOps[static_cast<uint32_t>(m_iOpCount++)] = Op{code, 0, 0};
    if (IsTest(code) && i + 1 < other.m_iOpCount) {
      ++i;
      // The other's sets land behind the ones already here, so its indexes move up by the old
      // count: with three sets here, its set 1 becomes set 4.
      m_kOps[static_cast<uint32_t>(m_iOpCount++)] = Op{other.m_kOps[static_cast<uint32_t>(i)].m_iCode + oldSetCount, 0, 0};
    }
  }
  for (int32_t i = 0; i < other.m_iPlaneSetCount && static_cast<uint32_t>(i) < other.m_kPlaneSets.GetSize(); ++i) {
    m_kPlaneSets[static_cast<uint32_t>(m_iPlaneSetCount++)] = other.m_kPlaneSets[static_cast<uint32_t>(i)];
  }
  m_bPrethreaded = false;
}

void QXCompoundFrustum::ShiftOps(int32_t count) {
  if (count <= 0) return;
  ReserveOps(count, count > 10 ? count : 10);
  // Runs from the top down because the ranges overlap; going upwards would overwrite codes not yet
  // moved. The lowest slots keep their old codes for the caller to replace, and only codes move,
  // not jump targets.
  for (int32_t i = m_iOpCount - 1; i >= 0; --i) {
    m_kOps[static_cast<uint32_t>(i + count)].m_iCode = m_kOps[static_cast<uint32_t>(i)].m_iCode;
  }
  m_iOpCount += count;
}

void QXCompoundFrustum::OpenAnyGroup() {
  if (m_iOpCount > 0 && m_kOps[0].m_iCode == OP_BEGIN_ANY) {
    // Find where the leading group closes.
    int32_t depth = 0;
    int32_t close = -1;
    for (int32_t i = 0; i < m_iOpCount; ++i) {
      const int32_t code = m_kOps[static_cast<uint32_t>(i)].m_iCode;
      if (IsTest(code)) {
        ++i;
      } else if (code == OP_BEGIN_ALL || code == OP_BEGIN_ANY) {
        ++depth;
      } else if (code == OP_END_GROUP && --depth == 0) {
        close = i;
        break;
      }
    }
    // The leading group spans the whole list, so dropping its EndGroup is enough to let further
    // ops join it. In BeginAny, test, operand, EndGroup the close is slot 3 and the count falls
    // from 4 to 3. With anything after the close, the list is wrapped instead. Either way the
    // caller must close the group again.
    if (close == m_iOpCount - 1) {
      --m_iOpCount;
      return;
    }
  }
  ShiftOps(1);
  m_kOps[0] = Op{OP_BEGIN_ANY, 0, 0};
}

void QXCompoundFrustum::RemoveEmptyGroups() {
  int32_t write = 0;
  // Compacts in place, which works because write never passes read. A group that becomes empty
  // only through this pass stays: BeginAll, BeginAny, EndGroup, EndGroup leaves BeginAll,
  // EndGroup.
  for (int32_t read = 0; read < m_iOpCount; ++read) {
    const Op op = m_kOps[static_cast<uint32_t>(read)];
    if ((op.m_iCode == OP_BEGIN_ALL || op.m_iCode == OP_BEGIN_ANY) && read + 1 < m_iOpCount &&
        m_kOps[static_cast<uint32_t>(read + 1)].m_iCode == OP_END_GROUP) {
      ++read;
      continue;
    }
    m_kOps[static_cast<uint32_t>(write++)] = op;
    if (IsTest(op.m_iCode) && read + 1 < m_iOpCount) {
      m_kOps[static_cast<uint32_t>(write++)] = m_kOps[static_cast<uint32_t>(++read)];
    }
  }
  m_iOpCount = write;
}

void QXCompoundFrustum::CopyTo(QXCompoundFrustum& target) const {
  if (&target == this) return;
  target.m_iOpCount = m_iOpCount;
  target.m_iPlaneSetCount = m_iPlaneSetCount;
  target.m_iFirstOp = m_iFirstOp;
  target.m_kViewpoint = m_kViewpoint;
  target.m_kBasePlanes = m_kBasePlanes;
  // The flag can go along with the ops because jump targets are slot numbers, not pointers. The
  // target keeps its own camera, skip-base-test flag and visible flag.
  target.m_bPrethreaded = m_bPrethreaded;
  target.m_kOps = m_kOps;
  target.m_kPlaneSets = m_kPlaneSets;
}

// --- Prethreading -----------------------------------------------------------------
//
// The list gets End, Accept and Reject after its last op. Every test then
// jumps, on each outcome, to the next test, Accept or Reject directly: a test
// in an "all" group continues with the next op on success and leaves the
// group (through its EndGroup) on failure; in an "any" group the other way
// round; at top level both outcomes end the program.

void QXCompoundFrustum::Prethread() {
  if (m_bPrethreaded) return;
  if (m_iOpCount == 0) {
    m_bPrethreaded = true;
    return;
  }
  const int32_t n = m_iOpCount;
  ReserveOps(3);
  // These three sit past m_iOpCount, which is not raised, so an op appended later overwrites them
  // and the list needs prethreading again.
  m_kOps[static_cast<uint32_t>(n)] = Op{OP_END, n + 1, n + 2};
  m_kOps[static_cast<uint32_t>(n + 1)] = Op{OP_ACCEPT, 0, 0};
  m_kOps[static_cast<uint32_t>(n + 2)] = Op{OP_REJECT, 0, 0};

  auto effectivelyEmpty = [&]() {
    ReportWarning(WarningCategory::Default, "QXCompoundFrustum : prethreading an effectively empty op list");
    // Starting at the Accept op makes every query on a list without tests answer visible.
    m_iFirstOp = n + 1;
    m_bPrethreaded = true;
  };
  if (n < 2) {
    effectivelyEmpty();
    return;
  }

  // Group ends: groupEnd[id] is the slot of the op closing group id (0 = End).
  std::vector<int32_t> groupEnd(1, n);
  {
    std::vector<int32_t> open;
    int32_t nextId = 1;
    for (int32_t i = 0; i <= n; ++i) {
      const int32_t code = m_kOps[static_cast<uint32_t>(i)].m_iCode;
      if (IsTest(code)) {
        ++i;
      } else if (code == OP_BEGIN_ALL || code == OP_BEGIN_ANY) {
        open.push_back(nextId++);
        // Slot n, the End op, stands in until the group's own EndGroup is found.
        groupEnd.push_back(n);
      } else if (code == OP_END_GROUP) {
        if (!open.empty()) {
          groupEnd[static_cast<size_t>(open.back())] = i;
          open.pop_back();
        }
      } else if (code == OP_END) {
        if (!open.empty()) {
          ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__,
                                 "QXCompoundFrustum : prethread : failed, mismatched groups");
          // With the count at zero Evaluate returns true at once, so a badly bracketed list hides
          // nothing.
          m_iOpCount = 0;
          return;
        }
        groupEnd[0] = i;
      }
    }
  }

  // Targets of every op.
  struct Entry {
    int32_t m_kind;  // 0 none, OP_BEGIN_ALL or OP_BEGIN_ANY
    int32_t m_id;
  };
  std::vector<Entry> stack{{0, 0}};
  bool testMet = false;
  // Ids are handed out in opening order, exactly as in the first pass; groupEnd lookups depend on
  // the two numberings agreeing.
  int32_t nextId = 1;
  for (int32_t i = 0; i <= n; ++i) {
    Op& op = m_kOps[static_cast<uint32_t>(i)];
    if (op.m_iCode == OP_END) {
      op.m_iTrue = n + 1;
      op.m_iFalse = n + 2;
    } else if (op.m_iCode == OP_BEGIN_ALL || op.m_iCode == OP_BEGIN_ANY) {
      op.m_iTrue = op.m_iFalse = i + 1;
      // The bottom entry counts in the size, so 18 nested groups pass and the 19th is reported.
      if (static_cast<int32_t>(stack.size()) > kMaxGroupDepth) {
        ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__,
                               "QXCompoundFrustum : group stack overflow prethreading ops");
      }
      stack.push_back({op.m_iCode, nextId++});
    } else if (op.m_iCode == OP_END_GROUP) {
      if (stack.size() < 2) {
        ReportAssertionFailure(QX_COMPOUND_FRUSTUM_FILE, __LINE__,
                               "QXCompoundFrustum : group stack underflow prethreading ops");
        op.m_iTrue = op.m_iFalse = i + 1;
        continue;
      }
      // A closed group acts as a single test of the group around it, so its exits follow the
      // parent's kind, not its own.
      const Entry& parent = stack[stack.size() - 2];
      const int32_t parentEnd = groupEnd[static_cast<size_t>(parent.m_id)];
      if (parent.m_kind == OP_BEGIN_ALL) {
        op.m_iTrue = i + 1;
        op.m_iFalse = parentEnd;
      } else if (parent.m_kind == OP_BEGIN_ANY) {
        op.m_iTrue = parentEnd;
        op.m_iFalse = i + 1;
      } else {
        op.m_iTrue = op.m_iFalse = i + 1;
      }
      stack.pop_back();
    } else if (IsTest(op.m_iCode)) {
      if (!testMet) {
        testMet = true;
        m_iFirstOp = i;
      }
      const Entry& current = stack.back();
      const int32_t currentEnd = groupEnd[static_cast<size_t>(current.m_id)];
      if (current.m_kind == OP_BEGIN_ALL) {
        op.m_iTrue = i + 2;
        op.m_iFalse = currentEnd;
      } else if (current.m_kind == OP_BEGIN_ANY) {
        op.m_iTrue = currentEnd;
        op.m_iFalse = i + 2;
      } else {
        op.m_iTrue = op.m_iFalse = groupEnd[0];
      }
      ++i;  // the operand
    }
  }
  if (!testMet) {
    effectivelyEmpty();
    return;
  }

  // Jumps threaded through the group ops.
  auto follow = [&](int32_t target, bool outcome) {
    for (int32_t steps = 0; steps <= n + 3 && target >= 0 && target <= n + 2; ++steps) {
      const Op& next = m_kOps[static_cast<uint32_t>(target)];
      if (IsTerminalOrTest(next.m_iCode)) break;
      target = outcome ? next.m_iTrue : next.m_iFalse;
    }
    return target;
  };
  for (int32_t i = m_iFirstOp; i < n; ++i) {
    Op& op = m_kOps[static_cast<uint32_t>(i)];
    if (!IsTest(op.m_iCode)) continue;
    op.m_iTrue = follow(op.m_iTrue, true);
    op.m_iFalse = follow(op.m_iFalse, false);
    ++i;
  }
  m_bPrethreaded = true;
}

// --- Evaluation -------------------------------------------------------------------

bool QXCompoundFrustum::IsBoundVisible(const NiBound& bound) {
  // Exactly zero is refused before any test, so even an empty program, which accepts everything
  // else, reports such a bound as not visible.
  if (bound.GetRadius() == 0.0f) return false;
  SphereTester tester{bound};
  return Evaluate(tester, true);
}

bool QXCompoundFrustum::IsObjectVisible(const NiAVObject& object) { return IsBoundVisible(object.GetWorldBound()); }

bool QXCompoundFrustum::IsShapeVisible(const QXMultiBoundShape& shape) {
  ShapeTester tester{&shape};
  // Passing false keeps a jump out of the list unreported here; the answer is still visible.
  return Evaluate(tester, false);
}
