#pragma once
// INavmeshSearchFilterSet: what a triangle search asks before each crossing:
// whether it may cross and what it costs. One set serves one search on its thread.

struct QXNavmeshEdgeCrossing;

class INavmeshSearchFilterSet {
 public:
  virtual ~INavmeshSearchFilterSet() = default;
  // cost: in the step's raw cost, out as the filters priced it.
  virtual bool PassesFilter(const QXNavmeshEdgeCrossing& crossing, float& cost) const = 0;
};
