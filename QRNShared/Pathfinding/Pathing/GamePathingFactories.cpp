/*
 * Fills the pathing registries that turn a type key into an object. Cells, doors and request kinds
 * each get a creator in the factory manager of their base class, and request kinds get path
 * builders in a separate registry. A request's creator and its builder are filed under the same
 * key, the request kind's own, which is what ties the two together. The registries are handed
 * addresses of function-local statics, so the entries stay valid after the registering function
 * returns.
 */
#include "QRNShared/Pathfinding/Pathing/GamePathingFactories.h"

#include "QRNShared/Pathfinding/Builders/AutoRegisterPathBuilderFactory.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderClosePoint.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderCommonRequests.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderFlee.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderFlight.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderHide.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderLOS.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderOptimalLocation.h"
#include "QRNShared/Pathfinding/Builders/PathBuilderSafeStraightLine.h"
#include "QRNShared/Pathfinding/Pathing/PathingCell.h"
#include "QRNShared/Pathfinding/Pathing/PathingDoor.h"
#include "QRNShared/Pathfinding/Searches/PathingRequest.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosePoint.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestClosestGoal.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestCover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlee.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFly.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyAction.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyHover.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyLand.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyOrbit.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestFlyTakeOff.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestHide.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestLOS.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestOptimalLocation.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestRotate.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestSafeStraightLine.h"
#include "QRNShared/Pathfinding/Searches/PathingRequestStopMoving.h"
#include "QXPathfinding/QXPathBuilderRegistry.h"
#include "QXPathfinding/QXTPathingFactory.h"

namespace {

// One creator per request kind, registered under the kind's type key.
template <class Kind>
void RegisterRequestKind() {
  // Each Kind has its own template instance and so its own static creator. It is built on the
  // first call and lives until the program exits, which it must, because Register is given its
  // address. An automatic variable here would leave that address dangling.
  static const QXTDerivedCreator<Kind, QXPathingRequest> creator;
  QXTSmartPointerPathingFactoryManager<QXPathingRequest>::GetSingleton().Register(Kind::GetClassTypeKey(), &creator);
}

// The builder of one request kind, registered under the kind's type key.
template <class Kind, class Builder>
void RegisterBuilder() {
  // One static per pair of Kind and Builder, kept for the same reason as the creators: the
  // registry is given a pointer to it.
  static const AutoRegisterPathBuilderFactory<Kind, Builder> builder;
  // The key is the request's and not the builder's. PathBuilderFleePath, for example, is filed
  // under PathingRequestFlee's key, the one its creator was registered with.
  GetPathBuilderRegistry().RegisterFactory(Kind::GetClassTypeKey(), &builder);
}

}  // namespace

// Goes from creators to builders. To add a request kind, give it a RegisterRequestKind line, and a
// RegisterBuilder line if a path builder is to be found under its key. Neither call implies the
// other.
void RegisterGamePathingFactories() {
  static const QXTDerivedCreator<PathingCell, QXPathingCell> cellCreator;
  static const QXTDerivedCreator<PathingDoor, QXPathingDoor> doorCreator;
  // The manager is chosen by the base class and the key by the game's class, so code that knows
  // only QXPathingCell and a key can get a PathingCell.
  QXTSmartPointerPathingFactoryManager<QXPathingCell>::GetSingleton().Register(PathingCell::GetClassTypeKey(),
                                                                                &cellCreator);
  // Doors go to a manager of their own, a different template instance from the one for cells.
  QXTSmartPointerPathingFactoryManager<QXPathingDoor>::GetSingleton().Register(PathingDoor::GetClassTypeKey(),
                                                                                &doorCreator);
  // The game's request kinds (the engine registers its own base request).
  RegisterRequestKind<PathingRequest>();
  // A derived kind needs its own line, since registering PathingRequest files only
  // PathingRequest's key.
  RegisterRequestKind<PathingRequestClosePoint>();
  RegisterRequestKind<PathingRequestClosestGoal>();
  // This kind gets a creator here and no builder entry of its own below.
  RegisterRequestKind<PathingRequestCover>();
  RegisterRequestKind<PathingRequestFlee>();
  RegisterRequestKind<PathingRequestFly>();
  RegisterRequestKind<PathingRequestFlyAction>();
  RegisterRequestKind<PathingRequestFlyHover>();
  RegisterRequestKind<PathingRequestFlyLand>();
  RegisterRequestKind<PathingRequestFlyOrbit>();
  RegisterRequestKind<PathingRequestFlyTakeOff>();
  RegisterRequestKind<PathingRequestHide>();
  RegisterRequestKind<PathingRequestLOS>();
  RegisterRequestKind<PathingRequestOptimalLocation>();
  RegisterRequestKind<PathingRequestRotate>();
  RegisterRequestKind<PathingRequestSafeStraightLine>();
  RegisterRequestKind<PathingRequestStopMoving>();
  // The game's path builders (the engine registers its base request's).
  RegisterBuilder<PathingRequest, PathBuilderPathingRequest>();
  // The builder lines follow another order than the creators above. Each line names its kind
  // explicitly, so match them by kind and not by position.
  RegisterBuilder<PathingRequestStopMoving, PathBuilderStopMovingPath>();
  RegisterBuilder<PathingRequestRotate, PathBuilderRotatePath>();
  RegisterBuilder<PathingRequestClosePoint, PathBuilderClosePointPath>();
  // This builder is nested in the request class itself, so it comes with the request's header.
  RegisterBuilder<PathingRequestClosestGoal, PathingRequestClosestGoal::PathBuilder>();
  // Here the builder is a class nested in PathBuilderFlee, and that inner class is the one to
  // register; the hide, line-of-sight, optimal location and safe straight line kinds below follow
  // the same pattern.
  RegisterBuilder<PathingRequestFlee, PathBuilderFlee::PathBuilderFleePath>();
  RegisterBuilder<PathingRequestHide, PathBuilderHide::PathBuilderHidePath>();
  RegisterBuilder<PathingRequestLOS, PathBuilderLOS::PathBuilderLOSPath>();
  RegisterBuilder<PathingRequestOptimalLocation, PathBuilderOptimalLocation::PathBuilderOptimalLocationPath>();
  RegisterBuilder<PathingRequestSafeStraightLine, PathBuilderSafeStraightLine::PathBuilderSafeStraightLinePath>();
  // The six flight kinds share the outer class PathBuilderFlight, but each has its own nested
  // builder. A new flight kind therefore needs its own pairing here.
  RegisterBuilder<PathingRequestFly, PathBuilderFlight::PathBuilderFlyPath>();
  RegisterBuilder<PathingRequestFlyAction, PathBuilderFlight::PathBuilderFlyActionPath>();
  RegisterBuilder<PathingRequestFlyOrbit, PathBuilderFlight::PathBuilderFlyOrbitPath>();
  RegisterBuilder<PathingRequestFlyTakeOff, PathBuilderFlight::PathBuilderFlyTakeOffPath>();
  RegisterBuilder<PathingRequestFlyLand, PathBuilderFlight::PathBuilderFlyLandPath>();
  RegisterBuilder<PathingRequestFlyHover, PathBuilderFlight::PathBuilderFlyHoverPath>();
}
