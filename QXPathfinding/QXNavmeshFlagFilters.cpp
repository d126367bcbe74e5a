/*
 * Decides whether a step from one triangle to another is allowed by their flags, and scales its
 * cost. Setup sorts each flag into one of three kinds: required, forbidden or priced, and
 * m_allFlags records the ones taken so that none is added twice. PassesFlags then applies the two
 * masks first and multiplies in the priced entries after.
 */
#include "QXPathfinding/QXNavmeshFlagFilters.h"

#include "QXCore/QXAssert.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

#define QX_FLAG_FILTERS_FILE "qxpathfinding\\QXNavmeshFlagFilters"

namespace {
constexpr uint32_t kMaxCostEntries = 32;
}  // namespace

QXNavmeshFlagFilters::QXNavmeshFlagFilters(float preferredCost, float preferredChangeCost, bool canWalk, bool canSwim,
                                           bool canFly, float waterCost, float waterChangeCost, bool largeActor) {
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, preferredCost > 0.0f, "Invalid HAS flag cost");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, preferredChangeCost > 0.0f, "Invalid CHANGE flag cost");
  CheckNewFlag(QXNavmeshTriangle::kPreferred);
  m_allFlags |= QXNavmeshTriangle::kPreferred;
  m_entries.Add({QXNavmeshTriangle::kPreferred, preferredCost, 1.0f, preferredChangeCost});
  // An actor that can't walk must stay in water, one that can neither swim nor fly must keep out,
  // and for the others water is priced. An actor with none of the three abilities would make the
  // flag both required and forbidden, which AddFlag asserts against.
  AddFlag(QXNavmeshTriangle::kWater, !canWalk, !canSwim && !canFly, waterCost, 1.0f, waterChangeCost);
  if (largeActor) AddCantHaveFlag(QXNavmeshTriangle::kLargeActor);
}

void QXNavmeshFlagFilters::CheckNewFlag(uint32_t flag) const {
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, flag != 0, "Invalid flag (0)");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, m_entries.GetSize() < kMaxCostEntries, "Too many flags already set");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, (m_allFlags & flag) == 0, "Flag already added");
}

void QXNavmeshFlagFilters::AddFlag(uint32_t flag, bool mustHave, bool cantHave, float hasCost, float hasNotCost,
                                   float changeCost) {
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, flag != 0, "Invalid flag (0)");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, !(mustHave && cantHave),
                 "A flag can't be both marked as MUST HAVE and CAN'T HAVE");
  // Written as a positive test so that NaN fails it too.
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, hasCost > 0.0f, "Invalid HAS flag cost");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, hasNotCost > 0.0f, "Invalid DOESN'T HAVE flag cost");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, changeCost > 0.0f, "Invalid CHANGE flag cost");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, m_entries.GetSize() < kMaxCostEntries, "Too many flags already set");
  QX_ASSERT_FILE(QX_FLAG_FILTERS_FILE, (m_allFlags & flag) == 0, "Flag already added");
  m_allFlags |= flag;
  if (mustHave) m_mustHave |= flag;
  if (cantHave) m_cantHave |= flag;
  // Required and forbidden flags get no cost entry, so the costs passed for them have no effect
  // beyond the asserts above.
  if (!mustHave && !cantHave) m_entries.Add({flag, hasCost, hasNotCost, changeCost});
}

void QXNavmeshFlagFilters::AddCantHaveFlag(uint32_t flag) {
  CheckNewFlag(flag);
  m_allFlags |= flag;
  m_cantHave |= flag;
}

bool QXNavmeshFlagFilters::PassesFlags(uint32_t from, uint32_t to, float& cost) const {
  // Only the triangle being entered is tested, so a step out of a forbidden triangle can pass. All
  // required bits must be present, and a refusal leaves cost untouched.
  if ((to & m_cantHave) != 0 || (to & m_mustHave) != m_mustHave) return false;
  for (const CostEntry& entry : m_entries) {
    // The factors multiply the caller's cost, which must therefore hold a starting value. With a
    // cost of 1, hasCost 2, hasNotCost 1 and changeCost 3, entering the flag gives 6, staying in
    // it 2 and leaving it 3.
    if (((from ^ to) & entry.flag) != 0) cost *= entry.changeCost;
    cost *= (to & entry.flag) != 0 ? entry.hasCost : entry.hasNotCost;
  }
  return true;
}
