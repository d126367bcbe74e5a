/*
 * Sets up a cover request's actor size and copies its fields; with no Save or Load of its own, the
 * search settings stay out of the stream.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestCover.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestCover::PathingRequestCover() {
  // Inherited members, so they are assigned here and not in an initializer list.
  m_actorRadius = kDefaultActorRadius;
  m_actorSize = 128.0f;
}

PathingRequestCover::~PathingRequestCover() = default;

uint32_t PathingRequestCover::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestCover");
  return key;
}

uint32_t PathingRequestCover::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestCover::CopyTo(QXPathingRequest* destination) const {
  PathingRequest::CopyTo(destination);
  // Null for a null destination or another kind, which then gets no cover fields.
  auto* to = dynamic_cast<PathingRequestCover*>(destination);
  if (to == nullptr) return;
  to->m_threatPosition = m_threatPosition;
  to->m_coverSearchRadius = m_coverSearchRadius;
  to->m_coverHeight = m_coverHeight;
  to->m_heightDifferenceLimit = m_heightDifferenceLimit;
  to->m_maxResults = m_maxResults;
  to->m_useCoverHeight = m_useCoverHeight;
  for (uint32_t i = 0; i < kOptionCount; ++i) to->m_options[i] = m_options[i];
  to->m_secondPoint = m_secondPoint;
  to->m_thirdPoint = m_thirdPoint;
}
