#pragma once
// QXPathingRequestBuilderFactory: the engine's builder for the base request
// kind: the path builder pipeline over the request and the solution.

#include "QXPathfinding/IPathBuilderFactoryBase.h"

class QXPathingRequestBuilderFactory final : public IPathBuilderFactoryBase {
 public:
  // False, with a warning, for no request or a request of another kind.
  bool Build(QXTSmartPointer<QXPathingRequest> request, QXTSmartPointer<QXPathingSolution> solution) const override;
};
