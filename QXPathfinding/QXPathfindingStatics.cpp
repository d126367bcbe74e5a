#include "QXPathfinding/QXPathfindingStatics.h"

#include "QXPathfinding/MovementFactories.h"
#include "QXPathfinding/QXPathingFactories.h"

void RegisterQXPathfindingStatics() {
  // A second registration of a key is refused with an assertion: once only.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterPathingFactories();
  RegisterMovementFactories();
}
