/*
 * Tests whether an actor can walk over the physics ground between two points, or between one point
 * and the first of several navmesh edge candidates that works. Check makes a checker and calls
 * Run, which opens a box query, has Walk step along the line and closes the query again. Walk
 * advances by Probe, which casts up to two rays a step. Run removes failed candidates from the
 * task, so after kNotFinished another Run on the same task goes on with the rest.
 */
#include "QXPathfinding/QXPathingGroundCheck.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxWorld.h"
#include "QXHavok/phxWorldBoxQuery.h"
#include "QXPathfinding/QXNavmesh.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingRequest.h"

namespace {

std::atomic<QXPathingGroundCheck::Creator> g_groundCheckCreator{nullptr};

bool IsFinite(const NiPoint3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

phxWorld* PhysicsWorldOf(const QXPathingLocation& location) {
  return location.m_cell ? location.m_cell.Get()->GetPhysicsWorld() : nullptr;
}

}  // namespace

void QXPathingGroundCheck::SetBox(const NiPoint3& a, const NiPoint3& b) {
  m_boxMin = {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
  m_boxMax = {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

void QXPathingGroundCheck::GrowBox(const NiPoint3& p) {
  m_boxMin = {std::min(m_boxMin.x, p.x), std::min(m_boxMin.y, p.y), std::min(m_boxMin.z, p.z)};
  m_boxMax = {std::max(m_boxMax.x, p.x), std::max(m_boxMax.y, p.y), std::max(m_boxMax.z, p.z)};
}

QXPathingGroundCheck::~QXPathingGroundCheck() { EndQuery(); }

// Replaces an open query. The start cell's physics world is preferred and the goal's is the
// fallback; without either, or without a request, no query is made.
bool QXPathingGroundCheck::BeginQuery() {
  EndQuery();
  if (!m_request) return false;
  const QXPathingRequest& request = *m_request.Get();
  phxWorld* world = PhysicsWorldOf(request.m_start.m_location);
  if (world == nullptr) world = PhysicsWorldOf(request.m_goal.m_location);
  if (world == nullptr) return false;
  // The world prepares its query over the box in physics scale.
  const float scale = PhysicsGlue::kMetresPerGameUnit;
  m_query = new phxWorldBoxQuery();
  m_query->Begin(world, m_boxMin * scale, m_boxMax * scale);
  m_lastScratchBytes = m_query->GetScratchBytes();
  return true;
}

void QXPathingGroundCheck::EndQuery() {
  delete m_query;
  m_query = nullptr;
}

bool QXPathingGroundCheck::CastRay(const NiPoint3& from, const NiPoint3& to, float& fraction) {
  // Counted even without a query; Run compares the total with kRayBudget.
  ++m_rayCount;
  fraction = 1.0f;
  return m_query != nullptr && m_query->CastRay(from, to, kCollisionFilter, fraction);
}

bool QXPathingGroundCheck::Probe(const NiPoint3& from, const NiPoint3& to, NiPoint3& ground) {
  const NiPoint3 up(0, 0, 1);
  float fraction = 1.0f;
  // A hit at knee height blocks the way.
  if (CastRay(from + up * m_upOffset, to + up * m_upOffset, fraction)) return false;
  const NiPoint3 start = to + up * m_upOffset;
  const NiPoint3 end = to - up * m_downDistance;
  if (!CastRay(start, end, fraction)) return false;
  // For example, with an up offset of 30, a down distance of 70 and ground at 0, the ray runs from
  // 30 to -70 and hits at fraction 0.3: 30 - 100 * 0.3 = 0.
  ground = start + (end - start) * fraction;
  return true;
}

bool QXPathingGroundCheck::Walk(const NiPoint3& from, const NiPoint3& to) {
  // A NaN or infinite coordinate would make the conversion of the step count to an integer
  // undefined.
  if (!IsFinite(from) || !IsFinite(to)) return false;
  const NiPoint3 d = to - from;
  const float length = d.Length();
  const NiPoint3 u = length > 0.0f ? d * (1.0f / length) : NiPoint3(0, 0, 0);
  const int32_t steps = int32_t(length / m_stepLength);
  NiPoint3 current = from;
  for (int32_t i = 0; i < steps; ++i) {
    const NiPoint3 target(current.x + u.x * m_stepLength, current.y + u.y * m_stepLength, current.z);
    NiPoint3 ground;
    if (!Probe(current, target, ground)) return false;
    current = ground;
  }
  NiPoint3 ground;
  // Covers what the whole steps left over and ends exactly at the x and y of the target.
  if (!Probe(current, NiPoint3(to.x, to.y, current.z), ground)) return false;
  // Rejects a walk that ended on a floor well above or below the target.
  return std::fabs(ground.z - to.z) < kMaxEndHeight;
}

int32_t QXPathingGroundCheck::Run(QXPathingGroundCheckTask& task, QXPathingGroundCheckResult& result) {
  m_mode = task.mode;
  result.mode = task.mode;
  m_request = task.request;
  m_stepLength = m_request ? std::max(kMinStep, m_request.Get()->m_actorRadius) : kMinStep;
  m_rayCount = 0;
  int32_t code = kFailed;
  if (m_mode == QXPathingGroundCheckTask::kBetween) {
    m_first = task.first;
    m_second = task.second;
    const NiPoint3& a = m_first.m_position;
    const NiPoint3& b = m_second.m_position;
    // The box is a square in XY around the midpoint: for (0, 0) and (100, 40) half is 50, so x
    // spans 0 to 100 and y -30 to 70.
    const float half = 0.5f * std::max(std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    const NiPoint3 mid((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, 0.0f);
    m_boxMin = {mid.x - half, mid.y - half, std::min(a.z, b.z)};
    m_boxMax = {mid.x + half, mid.y + half, std::max(a.z, b.z)};
    if (BeginQuery()) {
      if (Walk(a, b)) {
        result.locations.Add(m_first);
        result.locations.Add(m_second);
        code = kFound;
      }
      EndQuery();
    }
    result.code = code;
    return code;
  }

  m_second = task.second;
  // One box over the point and all candidates, so a single query serves the whole loop.
  SetBox(m_second.m_position, m_second.m_position);
  for (uint32_t i = 0; i < task.candidates.GetSize(); ++i) GrowBox(task.candidates[i].point);
  if (!BeginQuery()) {
    result.code = kFailed;
    return kFailed;
  }
  code = kFailed;
  while (!task.candidates.IsEmpty()) {
    const QXNavmeshInfoEdgeLocation candidate = task.candidates[0];
    // The direction matters: a step can climb by at most m_upOffset but drop by as much as
    // m_downDistance.
    const bool walked = m_mode == QXPathingGroundCheckTask::kGoalSide ? Walk(candidate.point, m_second.m_position)
                                                                       : Walk(m_second.m_position, candidate.point);
    if (walked) {
      QXTSmartPointer<QXNavmesh> navmesh;
      if (candidate.info != nullptr && candidate.info->GetNavmesh(navmesh) && navmesh &&
          candidate.triangle < navmesh.Get()->GetTriangleCount()) {
        const NiPoint3 centre = navmesh.Get()->GetTriangleCenter(candidate.triangle);
        // Moved a tenth of the way from the edge point toward the triangle's centre.
        QXPathingLocation reached(candidate.point + (centre - candidate.point) * 0.1f, candidate.info,
                                  candidate.triangle);
        reached.ResolveTriangleDefault();
        result.locations.Add(m_second);
        result.locations.Add(reached);
        code = kFound;
      } else {
        // Without its navmesh the candidate leads nowhere.
        task.candidates.RemoveRange(0, 1);
        code = kFailed;
      }
      break;
    }
    task.candidates.RemoveRange(0, 1);
    if (task.candidates.IsEmpty()) {
      code = kFailed;
      break;
    }
    code = kNotFinished;
    // Tested after a candidate is removed, so each unfinished run shortens the list and repeated
    // runs come to an end.
    if (m_rayCount >= kRayBudget) break;
  }
  EndQuery();
  result.code = code;
  return code;
}

QXPathingGroundCheck* QXPathingGroundCheck::Create() {
  const Creator creator = g_groundCheckCreator.load();
  return creator != nullptr ? creator() : new QXPathingGroundCheck();
}

int32_t QXPathingGroundCheck::Check(const QXPathingGroundCheckTask& task, bool untilFinished, LocationArray& out) {
  // Run removes candidates from its task, so it gets a copy and the caller's task stays whole.
  QXPathingGroundCheckTask working = task;
  QXPathingGroundCheckResult result;
  QXPathingGroundCheck* check = Create();
  int32_t code = check->Run(working, result);
  while (untilFinished && code == kNotFinished) code = check->Run(working, result);
  if (code == kFound) {
    for (uint32_t i = 0; i < result.locations.GetSize(); ++i) out.Add(result.locations[i]);
  }
  delete check;
  return code;
}

QXPathingGroundCheck::Creator QXPathingGroundCheck::SetCreator(Creator creator) {
  // Returns the previous creator, so a caller can put it back.
  return g_groundCheckCreator.exchange(creator);
}
