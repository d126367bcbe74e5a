#include "QXPathfinding/QXPathingFactories.h"

#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXTPathingFactory.h"

void RegisterPathingFactories() {
  // The cell and door families' managers exist before the game adds its
  // creators; the engine registers no class of its own in them.
  QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton();
  QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton();
}
