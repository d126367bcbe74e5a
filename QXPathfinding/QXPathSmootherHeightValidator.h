#pragma once
// QXPathSmootherHeightValidator: the ground pieces' validator. A link may
// climb fSmoothingStepHeight (25 units), or the goal tolerance when it ends
// at the goal, or 1.2 times its horizontal length; a cast must end within
// 180 units of its node's height.

#include "QXPathfinding/QXPathSmootherValidator.h"

class QXPathSmootherHeightValidator : public QXPathSmootherValidator {
 public:
  static constexpr float kLocationHeightLimit = 180.0f;
  static constexpr float kClimbPerLength = 1.2f;

  // goalTolerance: the request's goal parameter (180 by default).
  explicit QXPathSmootherHeightValidator(float goalTolerance) : m_goalTolerance(goalTolerance) {}

  bool ValidateLink(const POVNode& from, const POVNode& to) const override;
  bool ValidateLocation(const POVNode& node, const QXFastNavmeshEdgeLocation& location) const override;

 private:
  float m_goalTolerance;
};
