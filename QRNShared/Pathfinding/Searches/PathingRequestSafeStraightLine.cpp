/*
 * Gives the request its own type key and narrows what is copied and streamed. The three overrides
 * call QXPathingRequest directly, passing over the versions of the classes in between.
 */
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"

#include "QXPathfinding/QXPathingStreamRead.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

PathingRequestSafeStraightLine::PathingRequestSafeStraightLine() = default;

PathingRequestSafeStraightLine::~PathingRequestSafeStraightLine() = default;

uint32_t PathingRequestSafeStraightLine::GetClassTypeKey() {
  static const uint32_t key = CalculatePathingTypeKey("PathingRequestSafeStraightLine");
  return key;
}

uint32_t PathingRequestSafeStraightLine::GetTypeKey() const { return GetClassTypeKey(); }

void PathingRequestSafeStraightLine::CopyTo(QXPathingRequest* destination) const {
  // The close-point fields stay as the destination has them.
  QXPathingRequest::CopyTo(destination);
  // A destination of another type gives null here; it then keeps just the engine part copied
  // above.
  auto* to = dynamic_cast<PathingRequestSafeStraightLine*>(destination);
  if (to != nullptr) to->m_safeLineFlag = m_safeLineFlag;
}

// m_safeLineFlag is not written, so after Load it still has the value it had before.
bool PathingRequestSafeStraightLine::Save(QXPathingStreamWrite& stream) const { return QXPathingRequest::Save(stream); }

bool PathingRequestSafeStraightLine::Load(QXPathingStreamRead& stream) { return QXPathingRequest::Load(stream); }
