#include "QRNShared/Pathfinding/Pathing/GamePathingFactories.h"

#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QXPathfinding/QXTPathingFactory.h"

void RegisterGamePathingFactories() {
  static const QXTDerivedCreator<PathingCell, QXPathingCell> cellCreator;
  static const QXTDerivedCreator<PathingDoor, QXPathingDoor> doorCreator;
  QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton().Register(PathingCell::GetClassTypeKey(),
                                                                                &cellCreator);
  QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton().Register(PathingDoor::GetClassTypeKey(),
                                                                                &doorCreator);
}
