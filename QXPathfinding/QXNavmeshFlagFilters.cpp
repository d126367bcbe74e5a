#include "QXPathfinding/QXNavmeshFlagFilters.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

#define QX_FLAG_FILTERS_FILE "qxpathfinding\\QXNavmeshFlagFilters"

QXNavmeshFlagFilters::QXNavmeshFlagFilters(float preferredCost, float preferredChangeCost, bool canWalk, bool canSwim,
                                           bool canFly, float waterCost, float waterChangeCost, bool largeActor) {
  AddFlag(QXNavmeshTriangle::kPreferred, false, false, preferredCost, 1.0f, preferredChangeCost);
  AddFlag(QXNavmeshTriangle::kWater, !canWalk, !canSwim && !canFly, waterCost, 1.0f, waterChangeCost);
  if (largeActor) AddCantHaveFlag(QXNavmeshTriangle::kLargeActor);
}

void QXNavmeshFlagFilters::AddFlag(uint32_t flag, bool mustHave, bool cantHave, float hasCost, float hasNotCost,
                                   float changeCost) {
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, hasCost > 0.0f, "Invalid HAS flag cost");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, changeCost > 0.0f, "Invalid CHANGE flag cost");
  m_allFlags |= flag;
  if (mustHave) m_mustHave |= flag;
  if (cantHave) m_cantHave |= flag;
  if (!mustHave && !cantHave) m_entries.Add({flag, hasCost, hasNotCost, changeCost});
}

void QXNavmeshFlagFilters::AddCantHaveFlag(uint32_t flag) {
  m_allFlags |= flag;
  m_cantHave |= flag;
}

bool QXNavmeshFlagFilters::Filter(uint32_t from, uint32_t to, float& cost) const {
  if ((to & m_cantHave) != 0 || (to & m_mustHave) != m_mustHave) return false;
  for (const CostEntry& entry : m_entries) {
    if (((from ^ to) & entry.flag) != 0) cost *= entry.changeCost;
    cost *= (to & entry.flag) != 0 ? entry.hasCost : entry.hasNotCost;
  }
  return true;
}
