#include "QXPathfinding/QXPathingRaycastSearch.h"

#include <atomic>

#include "QXPathfinding/QXPathingRequest.h"

namespace {

std::atomic<QXPathingRaycastSearch::Creator> g_creator{nullptr};

}  // namespace

int QXPathingRaycastSearch::Step() { return kFailed; }

QXPathingRaycastSearch* QXPathingRaycastSearch::Create(const QXPathingRaycastSearchRecord& record) {
  const Creator creator = g_creator.load();
  return creator != nullptr ? creator(record) : new QXPathingRaycastSearch(record);
}

QXPathingRaycastSearch::Creator QXPathingRaycastSearch::SetCreator(Creator creator) {
  return g_creator.exchange(creator);
}
