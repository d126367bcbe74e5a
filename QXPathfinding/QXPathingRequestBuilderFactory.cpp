/*
 * Runs a path build for plain requests only: a null request, or one whose type key differs from
 * the base class's, is refused with a warning.
 */
#include "QXPathfinding/QXPathingRequestBuilderFactory.h"

#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXPathBuilder.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXPathingStreamWrite.h"

bool QXPathingRequestBuilderFactory::Build(QXTSmartPointer<QXPathingRequest> request,
                                           QXTSmartPointer<QXPathingSolution> solution) const {
  static const uint32_t baseKey = CalculatePathingTypeKey("QXPathingRequest");
  if (!request || request.Get()->GetTypeKey() != baseKey) {
    ReportWarning(WarningCategory::Pathfinding, "Wrong request passed in to path builder");
    return false;
  }
  // The builder lives for this one build; its result is returned unchanged.
  QXPathBuilder builder(request, solution);
  return builder.Build();
}
