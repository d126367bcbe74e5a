#pragma once
// QXPathingGroundCheck: whether an actor can walk a straight line off the
// navmesh, by ray casts in the physics world of the request's cell: at every
// step a ray at knee height must pass and a ray down must find the ground,
// and the ground at the end must meet the goal's height. Checks a line
// between two locations, or picks from candidate points on navmesh edges
// the first that the fixed location reaches (or that reaches it). Run on the
// caller's stack; tasklet workers ask the path manager instead. Tests may
// install their own creator.

#include <cstdint>

#include "Platform/Gamebryo/NiPoint3.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshInfoEdgeLocation.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;
class phxWorldBoxQuery;

// What a ground check is asked.
struct QXPathingGroundCheckTask {
  // From the second location to a candidate, from a candidate to the second
  // location, or the line between the two locations.
  enum Mode : int32_t { kStartSide = 0, kGoalSide = 1, kBetween = 2 };
  int32_t mode = kBetween;
  QXTSmartPointer<QXPathingRequest> request;
  QXPathingLocation first;
  QXPathingLocation second;
  // Candidate mode: taken from the front as they are tried.
  QXTArray<QXNavmeshInfoEdgeLocation> candidates;
};

struct QXPathingGroundCheckResult {
  int32_t mode = QXPathingGroundCheckTask::kBetween;
  int32_t code = 0;
  QXTArray<QXPathingLocation> locations;
};

class QXPathingGroundCheck {
 public:
  enum Code : int32_t { kNotFinished = 0, kFound = 1, kFailed = 2 };
  using LocationArray = QXTArray<QXPathingLocation>;
  using Creator = QXPathingGroundCheck* (*)();

  static constexpr float kMinStep = 32.0f;
  static constexpr float kUpOffset = 32.0f;
  static constexpr float kDownDistance = 256.0f;
  static constexpr float kMaxEndHeight = 64.0f;
  static constexpr int32_t kRayBudget = 10;
  static constexpr uint32_t kCollisionFilter = 0x3002A;

  QXPathingGroundCheck() = default;
  // Ends a query still running.
  virtual ~QXPathingGroundCheck();
  QXPathingGroundCheck(const QXPathingGroundCheck&) = delete;
  QXPathingGroundCheck& operator=(const QXPathingGroundCheck&) = delete;

  // One run: the result code (also in result): not finished (candidates
  // left after the ray budget), found (result holds the path) or failed.
  virtual int32_t Run(QXPathingGroundCheckTask& task, QXPathingGroundCheckResult& result);
  int32_t GetRayCount() const { return m_rayCount; }
  // The scratch bytes the last physics query took (a multiple of 128; 0 before one).
  uint32_t GetLastScratchBytes() const { return m_lastScratchBytes; }
  float GetStepLength() const { return m_stepLength; }

  // Runs a check for task (again while not finished, when untilFinished)
  // and appends its path to out when found; the last run's code.
  static int32_t Check(const QXPathingGroundCheckTask& task, bool untilFinished, LocationArray& out);
  // The creator in use; a plain ground check when none is installed.
  static QXPathingGroundCheck* Create();
  // Installs creator (null: the plain one); the previous one.
  static Creator SetCreator(Creator creator);

 private:
  bool BeginQuery();
  void EndQuery();
  bool Walk(const NiPoint3& from, const NiPoint3& to);
  bool Probe(const NiPoint3& from, const NiPoint3& to, NiPoint3& ground);
  bool CastRay(const NiPoint3& from, const NiPoint3& to, float& fraction);
  void SetBox(const NiPoint3& a, const NiPoint3& b);
  void GrowBox(const NiPoint3& point);

  QXPathingLocation m_first;
  QXPathingLocation m_second;
  QXTSmartPointer<QXPathingRequest> m_request;
  int32_t m_mode = QXPathingGroundCheckTask::kBetween;
  NiPoint3 m_boxMin{0, 0, 0};
  NiPoint3 m_boxMax{0, 0, 0};
  float m_stepLength = kMinStep;
  // The physics query over the box, between BeginQuery and EndQuery.
  phxWorldBoxQuery* m_query = nullptr;
  uint32_t m_lastScratchBytes = 0;
  int32_t m_rayCount = 0;
  float m_downDistance = kDownDistance;
  float m_upOffset = kUpOffset;
};
