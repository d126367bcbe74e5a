/*
 * Holds the Pathfind debug switches and manages the lifetime of the one PathingDebugDraw object.
 * GetSingleton creates it on demand, GetSingletonOrNull only looks, and DestroySingleton frees it;
 * all three work on the same file-local pointer.
 */
#include "QRNShared/Pathfinding/PathingDebugDraw.h"

#include <memory>

#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

// The pathing debug switches of the game (section "Pathfind"), all off.
SettingT<INISettingCollection> bDebugPathingRequest(false, "bDebugPathingRequest:Pathfind");
SettingT<INISettingCollection> bDebugPathingSolution(false, "bDebugPathingSolution:Pathfind");
SettingT<INISettingCollection> bDebugHighPathingSolution(false, "bDebugHighPathingSolution:Pathfind");
SettingT<INISettingCollection> bDebugTangents(false, "bDebugTangents:Pathfind");
SettingT<INISettingCollection> bDebugPathingLookAtPoint(false, "bDebugPathingLookAtPoint:Pathfind");
SettingT<INISettingCollection> bDebugPathingTether(false, "bDebugPathingTether:Pathfind");
SettingT<INISettingCollection> bDebugPathingRotateGoal(false, "bDebugPathingRotateGoal:Pathfind");
SettingT<INISettingCollection> bDebugPathingActorRotation(false, "bDebugPathingActorRotation:Pathfind");
SettingT<INISettingCollection> bDebugPathingCost(false, "bDebugPathingCost:Pathfind");
SettingT<INISettingCollection> bDebugPathingHeuristic(false, "bDebugPathingHeuristic:Pathfind");
SettingT<INISettingCollection> bDebugFailedPath(false, "bDebugFailedPath:Pathfind");
SettingT<INISettingCollection> bDebugPathingAvoidNodes(false, "bDebugPathingAvoidNodes:Pathfind");
SettingT<INISettingCollection> bDebugSmoothingData(false, "bDebugSmoothingData:Pathfind");
SettingT<INISettingCollection> bDebugHighPathingCost(false, "bDebugHighPathingCost:Pathfind");
SettingT<INISettingCollection> bDebugHighPathingHeuristic(false, "bDebugHighPathingHeuristic:Pathfind");

// Sole owner of the object; the accessors hand out plain pointers that callers must not delete.
std::unique_ptr<PathingDebugDraw> s_pathingDebugDraw;

}  // namespace

PathingDebugDraw* PathingDebugDraw::GetSingleton() {
  // The test and the creation take no lock, so calls have to stay on one thread. After
  // DestroySingleton the next call makes a new object, with the view off and mode 0 again.
  if (s_pathingDebugDraw == nullptr) s_pathingDebugDraw = std::make_unique<PathingDebugDraw>();
  return s_pathingDebugDraw.get();
}

// Never creates the object, so code that runs during shutdown can ask for it without bringing it
// back.
PathingDebugDraw* PathingDebugDraw::GetSingletonOrNull() { return s_pathingDebugDraw.get(); }

// Pointers obtained earlier from either getter dangle after this.
void PathingDebugDraw::DestroySingleton() { s_pathingDebugDraw.reset(); }

PathingDebugDraw::PathingDebugDraw() : m_debugNode(new NiNode) { m_debugNode->SetName("PathingDebugDraw"); }
