/*
 * Checks how flag filters decide whether a step between two triangles is allowed and what it
 * costs. Each filter multiplies the cost passed in, using one factor for having a flag and another
 * for a flag that changes between the two triangles. The first test runs the standard movement
 * rules through a table of steps; the second adds faulty flags to an empty filter set and shows
 * that they are reported, yet still take effect where they can.
 */
#include "QXPathfinding/QXNavmeshFlagFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "NavmeshTestSupport.h"

namespace {

// The standard costs: preferred 0.01 (change 1), water 4 (change 5).
QXNavmeshFlagFilters Standard(bool walk, bool swim, bool fly, bool large = false) {
  return QXNavmeshFlagFilters(0.01f, 1.0f, walk, swim, fly, 4.0f, 5.0f, large);
}

TEST(QXNavmeshFlagFilters, MovementAndFlagsDecideEachStepAndItsCost) {
  PathingReportCapture capture;
  // Factors multiply: entering water costs 4 * 5 = 20, staying in it 4, and leaving it only the
  // change factor 5. Preferred water entered from plain ground costs 0.01 * 1 * 4 * 5 = 0.2. The
  // cost of a refused step is not compared, so its 0 is only a filler.
  struct Case {
    const char* name;
    bool walk, swim, fly, large;
    uint32_t from, to;
    bool passes;
    float cost;  // from 1
  };
  const Case cases[] = {
      {"plain ground", true, true, true, false, 0, 0, true, 1.0f},
      {"into preferred", true, false, false, false, 0, 0x40, true, 0.01f},
      {"within preferred", true, false, false, false, 0x40, 0x40, true, 0.01f},
      {"into water", true, true, false, false, 0, 0x200, true, 20.0f},
      {"within water", true, true, false, false, 0x200, 0x200, true, 4.0f},
      {"out of water", true, true, false, false, 0x200, 0, true, 5.0f},
      {"preferred water", true, true, true, false, 0, 0x240, true, 0.2f},
      {"walker into water", true, false, false, false, 0, 0x200, false, 0.0f},
      {"flying walker into water", true, false, true, false, 0, 0x200, true, 20.0f},
      {"swimmer onto ground", false, true, false, false, 0x200, 0, false, 0.0f},
      {"swimmer in water: no water cost", false, true, false, false, 0, 0x200, true, 1.0f},
      {"flyer onto ground", false, false, true, false, 0x200, 0, false, 0.0f},
      {"large actor into no-large triangle", true, false, false, true, 0, 0x10, false, 0.0f},
      {"small actor into no-large triangle", true, false, false, false, 0, 0x10, true, 1.0f},
      {"other flags cost nothing", true, false, false, false, 0x1000, 0x20000, true, 1.0f},
  };
  for (const Case& c : cases) {
    const QXNavmeshFlagFilters filters = Standard(c.walk, c.swim, c.fly, c.large);
    float cost = 1.0f;
    EXPECT_EQ(filters.PassesFlags(c.from, c.to, cost), c.passes) << c.name;
    if (c.passes) {
      EXPECT_NEAR(cost, c.cost, 1e-5f) << c.name;
    }
  }
  // Refusing a step is an ordinary result and must not raise a report.
  EXPECT_TRUE(capture.m_reports.empty());
}

TEST(QXNavmeshFlagFilters, BadFlagsAndCostsAreReportedAndTakenAllTheSame) {
  // The last three arguments of AddFlag are the costs for having the flag, for lacking it and for
  // a change. Each step starts from flags 0, so a set bit in `to` brings in both the has cost and
  // the change cost: 3 * -1 = -3 for the negative change.
  struct Case {
    const char* name;
    std::function<void(QXNavmeshFlagFilters&)> add;
    std::vector<std::string> reports;
    uint32_t to;
    bool passes;
    float cost;
  };
  // The NaN case steps to flags 0, where only the cost for lacking the flag applies; a NaN result
  // could never compare equal.
  const float nan = std::nanf("");
  const Case cases[] = {
      {"zero flag", [](QXNavmeshFlagFilters& f) { f.AddFlag(0, false, false, 2, 1, 1); }, {"Invalid flag (0)"}, 0, true, 1},
      {"must and can't",
       [](QXNavmeshFlagFilters& f) { f.AddFlag(0x1, true, true, 2, 1, 1); },
       {"A flag can't be both marked as MUST HAVE and CAN'T HAVE"}, 0x1, false, 0},
      {"has cost 0", [](QXNavmeshFlagFilters& f) { f.AddFlag(0x2, false, false, 0, 1, 1); }, {"Invalid HAS flag cost"}, 0x2,
       true, 0},
      {"has cost NaN", [&](QXNavmeshFlagFilters& f) { f.AddFlag(0x2, false, false, nan, 1, 1); },
       {"Invalid HAS flag cost"}, 0, true, 1},
      {"doesn't-have cost 0", [](QXNavmeshFlagFilters& f) { f.AddFlag(0x2, false, false, 1, 0, 1); },
       {"Invalid DOESN'T HAVE flag cost"}, 0, true, 0},
      {"change cost below 0", [](QXNavmeshFlagFilters& f) { f.AddFlag(0x2, false, false, 3, 1, -1); },
       {"Invalid CHANGE flag cost"}, 0x2, true, -3},
      {"flag twice",
       [](QXNavmeshFlagFilters& f) {
         // Both entries stay in force, so the step costs 2 * 3 = 6.
         f.AddFlag(0x4, false, false, 2, 1, 1);
         f.AddFlag(0x4, false, false, 3, 1, 1);
       },
       {"Flag already added"}, 0x4, true, 6},
      {"can't-have zero", [](QXNavmeshFlagFilters& f) { f.AddCantHaveFlag(0); }, {"Invalid flag (0)"}, 0, true, 1},
      {"can't-have twice",
       [](QXNavmeshFlagFilters& f) {
         f.AddCantHaveFlag(0x8);
         f.AddCantHaveFlag(0x8);
       },
       {"Flag already added"}, 0x8, false, 0},
      {"a 33rd cost",
       [](QXNavmeshFlagFilters& f) {
         // The loop fills all 32 bits at cost 1. The extra entry repeats bit 0, so it draws two
         // reports, in this order, and still doubles the cost.
         for (uint32_t bit = 0; bit < 32; ++bit) f.AddFlag(1u << bit, false, false, 1, 1, 1);
         f.AddFlag(0x1, false, false, 2, 1, 1);
       },
       {"Too many flags already set", "Flag already added"}, 0x1, true, 2},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps earlier reports out of the exact comparison below.
    PathingReportCapture capture;
    QXNavmeshFlagFilters filters;
    c.add(filters);
    EXPECT_EQ(capture.m_reports, c.reports) << c.name;
    float cost = 1.0f;
    EXPECT_EQ(filters.PassesFlags(0, c.to, cost), c.passes) << c.name;
    if (c.passes) {
      EXPECT_FLOAT_EQ(cost, c.cost) << c.name;
    }
  }
}

}  // namespace
