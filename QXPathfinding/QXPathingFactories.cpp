#include "QXPathfinding/QXPathingFactories.h"

#include "QXPathfinding/IPathingDoorFilter.h"
#include "QXPathfinding/MovementMessageFactory.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXPathingCell.h"
#include "QXPathfinding/QXPathingDoor.h"
#include "QXPathfinding/QXPathingRequest.h"
#include "QXPathfinding/QXPathingRequestBuilderFactory.h"
#include "QXPathfinding/QXPathingSolution.h"
#include "QXPathfinding/QXTPathingFactory.h"

void RegisterPathingFactories() {
  // The cell, door and door-filter families' managers exist before the game
  // adds its creators; the engine registers no class of its own in them.
  QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton();
  QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton();
  QXTSmartPointerPathingFactoryManager<IPathingDoorFilter>::GetSingleton();
  // The base request and the solution are made again from their keys like
  // any request kind.
  static const QXTDerivedCreator<QXPathingRequest, QXPathingRequest> requestCreator;
  QXTSmartPointerPathingFactoryManager<QXPathingRequest>::GetSingleton().Register(
      CalculatePathingTypeKey("QXPathingRequest"), &requestCreator);
  static const QXTDerivedCreator<QXPathingSolution, QXPathingSolution> solutionCreator;
  QXTSmartPointerPathingFactoryManager<QXPathingSolution>::GetSingleton().Register(
      CalculatePathingTypeKey("QXPathingSolution"), &solutionCreator);
  // The engine builds its own request kind with the path builder pipeline.
  static const QXPathingRequestBuilderFactory requestBuilder;
  GetPathBuilderRegistry().RegisterFactory(CalculatePathingTypeKey("QXPathingRequest"), &requestBuilder);
  // Movement messages are made again from their type names.
  MovementMessageFactory::RegisterEngineMessages();
}
