#pragma once
// IPathBuilderFactoryBase: the builder of one request kind, a static object
// registered under the kind's type key at start-up and only read afterwards.

#include "QXSystem/QXTSmartPointer.h"

class QXPathingRequest;
class QXPathingSolution;

class IPathBuilderFactoryBase {
 public:
  virtual ~IPathBuilderFactoryBase() = default;
  // Fills solution with the request's path; whether it was built completely.
  virtual bool Build(QXTSmartPointer<QXPathingRequest> request, QXTSmartPointer<QXPathingSolution> solution) const = 0;
};
