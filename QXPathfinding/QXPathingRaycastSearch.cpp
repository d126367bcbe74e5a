/*
 * Makes ray-cast searches through one replaceable, process-wide creator and steps them to an
 * answer.
 */
#include "QXPathfinding/QXPathingRaycastSearch.h"

#include <atomic>

#include "QXPathfinding/QXPathingRequest.h"

namespace {

std::atomic<QXPathingRaycastSearch::Creator> g_raycastCreator{nullptr};

}  // namespace

int QXPathingRaycastSearch::Step() { return kFailed; }

QXPathingRaycastSearch* QXPathingRaycastSearch::Create(const QXPathingRaycastSearchRecord& record) {
  // Loaded once, so that the test and the call use the same pointer even if SetCreator runs in
  // between.
  const Creator creator = g_raycastCreator.load();
  return creator != nullptr ? creator(record) : new QXPathingRaycastSearch(record);
}

// Owns the search and deletes it, so an answer of kNotFinished cannot be resumed. Only kFound adds
// to out.
int QXPathingRaycastSearch::Run(const QXPathingRaycastSearchRecord& record, bool untilFinished, LocationArray& out) {
  QXPathingRaycastSearch* search = Create(record);
  int code = search->Step();
  while (untilFinished && code == kNotFinished) code = search->Step();
  if (code == kFound) {
    for (uint32_t i = 0; i < search->m_result.GetSize(); ++i) out.Add(search->m_result[i]);
  }
  delete search;
  return code;
}

QXPathingRaycastSearch::Creator QXPathingRaycastSearch::SetCreator(Creator creator) {
  return g_raycastCreator.exchange(creator);
}
