#include "Mondrel/Pathfinding/NavMeshRender.h"

#include <utility>
#include <vector>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshNodeExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXPathfinding/QXNavmeshRender.h"

namespace {

std::vector<std::pair<const NavMesh*, NiPointer<NiNode>>>& NavmeshNodes() {
  static std::vector<std::pair<const NavMesh*, NiPointer<NiNode>>> nodes;
  return nodes;
}

void CreateObjectRender(NavMeshEditObject& object, const char* name) {
  NiNode* parent = NavMeshRender::GetNavmeshNode(object.GetNavMesh(), 0);
  if (parent == nullptr) return;
  NiPointer<NiNode> node = new NiNode();
  node->SetName(name);
  node->AddExtraData(new NavMeshNodeExtraData(&object));
  parent->AttachChild(node);
  object.SetDrawing(node);
}

}  // namespace

NiNode* NavMeshRender::GetNavmeshNode(NavMesh* navMesh, uint32_t) {
  QXNavmeshRender* render = QXNavmeshRender::GetSingletonOrNull();
  if (render == nullptr || render->GetRoot() == nullptr || navMesh == nullptr) return nullptr;
  for (auto& entry : NavmeshNodes()) {
    if (entry.first == navMesh) return entry.second;
  }
  NiPointer<NiNode> node = new NiNode();
  node->SetName("NavMesh");
  render->GetRoot()->AttachChild(node);
  NavmeshNodes().emplace_back(navMesh, node);
  return node;
}

void NavMeshRender::CreateVertexRender(NavMeshEditVertex& vertex, bool) { CreateObjectRender(vertex, "Vertex"); }
void NavMeshRender::CreateEdgeRender(NavMeshEditEdge& edge, bool) { CreateObjectRender(edge, "Edge"); }
void NavMeshRender::CreateTriangleRender(NavMeshEditTriangle& triangle, bool) {
  CreateObjectRender(triangle, "Triangle");
}

// The state colours belong to the highlight geometry, which is not made yet.
void NavMeshRender::UpdateVertexRender(NavMeshEditVertex&) {}
void NavMeshRender::UpdateEdgeRender(NavMeshEditEdge&) {}
void NavMeshRender::UpdateTriangleRender(NavMeshEditTriangle&) {}
void NavMeshRender::UpdateRoot() {}

void NavMeshRender::SetShown(bool shown) {
  if (shown) return;
  for (auto& entry : NavmeshNodes()) {
    if (NiNode* parent = entry.second->GetParent()) parent->DetachChild(entry.second);
  }
  NavmeshNodes().clear();
}

NavMeshEditObject* NavMeshRender::GetObjectOfNode(const NiAVObject* node) {
  if (node == nullptr) return nullptr;
  const auto* data = NiDynamicCast<NavMeshNodeExtraData>(node->FindExtraData(NavMeshNodeExtraData::kName));
  return data != nullptr ? data->GetObject() : nullptr;
}

uint32_t NavMeshRender::GetNavmeshNodeCount() { return uint32_t(NavmeshNodes().size()); }
