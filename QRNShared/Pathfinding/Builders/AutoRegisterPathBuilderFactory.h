#pragma once
// AutoRegisterPathBuilderFactory: the registered form of a path builder: the
// common entry that checks the request's kind before the builder sees it.
// One static object per request kind, registered from start-up under the
// kind's type key; only read afterwards.

#include "QXMain/MessageHandler.h"
#include "QXPathfinding/IPathBuilderFactoryBase.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXSystem/QXTSmartPointer.h"

template <class Request, class Builder>
class AutoRegisterPathBuilderFactory final : public Builder, public IPathBuilderFactoryBase {
 public:
  // A missing request or one of another kind is warned about and refused.
  bool Build(QXTSmartPointer<QXPathingRequest> request, QXTSmartPointer<QXPathingSolution> solution) const override {
    if (!request || request.Get()->GetTypeKey() != Request::GetClassTypeKey()) {
      ReportWarning(WarningCategory::Pathfinding, "Wrong request passed in to path builder");
      return false;
    }
    return Builder::BuildPath(QXTSmartPointer<Request>(static_cast<Request*>(request.Get())), solution);
  }
};
