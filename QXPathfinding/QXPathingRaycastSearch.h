#pragma once
// QXPathingRaycastSearch: the path search by ray casts through the physics
// world, for ends beside the navmesh and stretches the navmesh search cannot
// join. Stepped until it answers. The engine has no physics world of its
// own, so its search answers "no path" at once; the movement code installs
// the real one at start-up. Never run on a tasklet worker thread.

#include <cstdint>

#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshInfoEdgeLocation.h"
#include "QXPathfinding/QXPathingLocation.h"
#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;

// What a ray-cast search is asked.
struct QXPathingRaycastSearchRecord {
  // Get onto the navmesh at the start side, at the goal side, or a path between the two locations.
  enum Kind : int32_t { kStartSide = 0, kGoalSide = 1, kBetween = 2 };
  int32_t kind = kBetween;
  QXTSmartPointer<QXPathingRequest> request;
  QXPathingLocation first;
  QXPathingLocation second;
  QXTArray<QXNavmeshInfoEdgeLocation> records;
};

class QXPathingRaycastSearch {
 public:
  enum Result { kNotFinished = 0, kFound = 1, kFailed = 2 };
  using LocationArray = QXTArray<QXPathingLocation>;
  // Makes the search for a record; the caller deletes it.
  using Creator = QXPathingRaycastSearch* (*)(const QXPathingRaycastSearchRecord& record);

  explicit QXPathingRaycastSearch(const QXPathingRaycastSearchRecord& record) : m_record(record) {}
  virtual ~QXPathingRaycastSearch() = default;
  QXPathingRaycastSearch(const QXPathingRaycastSearch&) = delete;
  QXPathingRaycastSearch& operator=(const QXPathingRaycastSearch&) = delete;

  // One step: not finished, found (the result holds the path) or failed.
  virtual int Step();
  const LocationArray& GetResult() const { return m_result; }

  // Makes and steps a search for record (while not finished, when
  // untilFinished; else once) and appends its path to out when found; the
  // last step's answer.
  static int Run(const QXPathingRaycastSearchRecord& record, bool untilFinished, LocationArray& out);
  // The creator in use; the engine's own when none is installed.
  static QXPathingRaycastSearch* Create(const QXPathingRaycastSearchRecord& record);
  // Installs creator (null: the engine's own); the previous one.
  static Creator SetCreator(Creator creator);

 protected:
  QXPathingRaycastSearchRecord m_record;
  LocationArray m_result;
};
