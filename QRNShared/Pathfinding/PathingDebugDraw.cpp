#include "QRNShared/Pathfinding/PathingDebugDraw.h"

#include <memory>

namespace {

std::unique_ptr<PathingDebugDraw> s_pathingDebugDraw;

}  // namespace

PathingDebugDraw* PathingDebugDraw::GetSingleton() {
  if (s_pathingDebugDraw == nullptr) s_pathingDebugDraw = std::make_unique<PathingDebugDraw>();
  return s_pathingDebugDraw.get();
}

PathingDebugDraw* PathingDebugDraw::GetSingletonOrNull() { return s_pathingDebugDraw.get(); }

void PathingDebugDraw::DestroySingleton() { s_pathingDebugDraw.reset(); }

PathingDebugDraw::PathingDebugDraw() : m_debugNode(new NiNode) { m_debugNode->SetName("PathingDebugDraw"); }
