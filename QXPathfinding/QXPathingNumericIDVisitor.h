#pragma once
// QXPathingNumericIDVisitor: offered every form identifier that pathing data
// holds (navmesh IDs, cell and door identifiers) so that the game can rewrite
// them in place when form IDs are renumbered. The caller's thread.

#include <cstdint>

class QXPathingNumericIDVisitor {
 public:
  virtual ~QXPathingNumericIDVisitor() = default;
  // May rewrite id.
  virtual void Visit(uint32_t& id) = 0;
};
