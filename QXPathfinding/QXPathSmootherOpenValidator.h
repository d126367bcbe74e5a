#pragma once
// QXPathSmootherOpenValidator: the water pieces' validator: every link and
// every location is accepted.

#include "QXPathfinding/QXPathSmootherValidator.h"

class QXPathSmootherOpenValidator : public QXPathSmootherValidator {
 public:
  bool ValidateLink(const POVNode&, const POVNode&) const override { return true; }
  bool ValidateLocation(const POVNode&, const QXFastNavmeshEdgeLocation&) const override { return true; }
};
