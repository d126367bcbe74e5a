#pragma once
// QXNavmeshFlagFilters: rules over triangle flags for the triangle searches:
// flags a triangle must have, flags it must not have, and per-flag costs
// (one for entering a triangle with the flag, one without, one for a change
// of the flag between the two triangles). Plain value; one search's thread.

#include <cstdint>

#include "QXCore/QXTSmallArray.h"

class QXNavmeshFlagFilters {
 public:
  QXNavmeshFlagFilters() = default;
  // The preferred-triangle costs (0x40), the water rule (0x200: must have it
  // without walking, must not have it without swimming or flying) at the
  // water costs, and for a large actor no large-actor triangles (0x10).
  QXNavmeshFlagFilters(float preferredCost, float preferredChangeCost, bool canWalk, bool canSwim, bool canFly,
                       float waterCost, float waterChangeCost, bool largeActor);

  // Registers one flag. Bad arguments (a zero flag, both must and can't,
  // a cost not above 0, a flag given twice, more than 32 costs) are reported
  // and the flag is taken all the same.
  void AddFlag(uint32_t flag, bool mustHave, bool cantHave, float hasCost, float hasNotCost, float changeCost);
  // A flag the destination triangle must not have, with no cost.
  void AddCantHaveFlag(uint32_t flag);
  // Whether a search may go from a triangle with flags from into one with
  // flags to; cost is multiplied by each rule's costs.
  bool PassesFlags(uint32_t from, uint32_t to, float& cost) const;

 private:
  // Reports a zero flag, a full cost list or a flag given before.
  void CheckNewFlag(uint32_t flag) const;

  struct CostEntry {
    uint32_t flag = 0;
    float hasCost = 1.0f;
    float hasNotCost = 1.0f;
    float changeCost = 1.0f;
  };

  QXTSmallArray<CostEntry, 4 * sizeof(CostEntry)> m_entries;
  uint32_t m_mustHave = 0;
  uint32_t m_cantHave = 0;
  uint32_t m_allFlags = 0;
};
