#include "Mondrel/Pathfinding/NavMeshRender.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshNodeExtraData.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/SettingT.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

using NavMeshINI = SettingT<INISettingCollection>;
NavMeshINI fPointSize(2.5f, "fPointSize: NavMesh");
NavMeshINI fEdgeThickness(10.0f, "fEdgeThickness: NavMesh");
NavMeshINI fEdgeDistFromVert(10.0f, "fEdgeDistFromVert: NavMesh");
NavMeshINI fLedgeBoxHalfHeight(25.0f, "fLedgeBoxHalfHeight: NavMesh");
NavMeshINI fTriangleLowAlpha(0.2f, "fTriangleLowAlpha: NavMesh");
NavMeshINI fTriangleHighAlpha(0.35f, "fTriangleHighAlpha: NavMesh");
NavMeshINI fTriangleFullAlpha(0.7f, "fTriangleFullAlpha: NavMesh");
NavMeshINI fEdgeLowAlpha(0.5f, "fEdgeLowAlpha: NavMesh");
NavMeshINI fEdgeHighAlpha(0.75f, "fEdgeHighAlpha: NavMesh");
NavMeshINI fEdgeFullAlpha(1.0f, "fEdgeFullAlpha: NavMesh");
NavMeshINI fCoverSideLowAlpha(0.65f, "fCoverSideLowAlpha: NavMesh");
NavMeshINI fCoverSideHighAlpha(0.8f, "fCoverSideHighAlpha: NavMesh");
NavMeshINI fObstacleAlpha(0.5f, "fObstacleAlpha: NavMesh");

constexpr uint16_t kAlphaFlags = 237;
constexpr float kCoverHalfWidth = 5.0f;
constexpr float kCoverUnitHeight = 16.0f;
constexpr float kSideHalfWidth = 7.5f;
constexpr float kSideLength = 25.0f;
constexpr float kSideOverhang = 1.5f;
constexpr float kSideRaise = 0.5f;

const NiColorA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

const NiPoint3 kCategoryColours[NavMeshRender::kCategoryCount] = {
    {1, 0, 0},     {1, 0.1f, 0.1f}, {0, 1, 0},        {0, 1, 0}, {0, 1, 0.5f}, {0, 0.5f, 1},
    {1, 1, 0},     {0, 0, 1},       {0, 1, 1},        {1, 1, 1}, {0, 0, 0},    {1, 0, 1},
    {0.75f, 0.25f, 1}, {1, 0.5f, 0}, {1, 0.5f, 0.5f}, {1, 0, 1}, {0.75f, 0, 0}};

// Which alpha setting each category starts with.
enum class Alpha { TriLow, TriHigh, TriFull, EdgeLow, EdgeHigh, EdgeFull, CoverLow, CoverHigh, Obstacle };
const Alpha kStartEdgeAlpha[NavMeshRender::kCategoryCount] = {
    Alpha::EdgeHigh, Alpha::EdgeFull, Alpha::EdgeHigh, Alpha::EdgeFull, Alpha::EdgeFull,  Alpha::EdgeFull,
    Alpha::EdgeHigh, Alpha::EdgeHigh, Alpha::EdgeHigh, Alpha::EdgeHigh, Alpha::CoverHigh, Alpha::Obstacle,
    Alpha::Obstacle, Alpha::EdgeHigh, Alpha::EdgeHigh, Alpha::EdgeHigh, Alpha::EdgeHigh};
const Alpha kStartTriangleAlpha[NavMeshRender::kCategoryCount] = {
    Alpha::TriHigh, Alpha::TriFull, Alpha::TriHigh,  Alpha::TriFull,  Alpha::TriHigh, Alpha::TriHigh,
    Alpha::TriHigh, Alpha::TriHigh, Alpha::TriHigh,  Alpha::EdgeFull, Alpha::TriHigh, Alpha::Obstacle,
    Alpha::Obstacle, Alpha::TriHigh, Alpha::TriHigh, Alpha::TriHigh,  Alpha::TriHigh};

float AlphaValue(Alpha alpha) {
  switch (alpha) {
    case Alpha::TriLow: return fTriangleLowAlpha.GetFloat();
    case Alpha::TriHigh: return fTriangleHighAlpha.GetFloat();
    case Alpha::TriFull: return fTriangleFullAlpha.GetFloat();
    case Alpha::EdgeLow: return fEdgeLowAlpha.GetFloat();
    case Alpha::EdgeHigh: return fEdgeHighAlpha.GetFloat();
    case Alpha::EdgeFull: return fEdgeFullAlpha.GetFloat();
    case Alpha::CoverLow: return fCoverSideLowAlpha.GetFloat();
    case Alpha::CoverHigh: return fCoverSideHighAlpha.GetFloat();
    case Alpha::Obstacle: return fObstacleAlpha.GetFloat();
  }
  return 1.0f;
}

// The alpha mode's current choice per category (settings are read at use).
struct AlphaTable {
  Alpha edge[NavMeshRender::kCategoryCount];
  Alpha triangle[NavMeshRender::kCategoryCount];
  AlphaTable() {
    for (uint32_t i = 0; i < NavMeshRender::kCategoryCount; ++i) {
      edge[i] = kStartEdgeAlpha[i];
      triangle[i] = kStartTriangleAlpha[i];
    }
  }
};
AlphaTable& Alphas() {
  static AlphaTable table;
  return table;
}
bool s_coverShown = true;

NiColorA WithAlpha(uint32_t category, float alpha) {
  const NiPoint3& c = kCategoryColours[category < NavMeshRender::kCategoryCount ? category : 0];
  return {c.x, c.y, c.z, alpha};
}

void AddAlpha(NiAVObject* object) {
  auto* alpha = new NiAlphaProperty;
  alpha->SetFlags(kAlphaFlags);
  object->AttachProperty(alpha);
}

// A box over the eight corners, placed at position in the edge frame with
// the inverse of the edge's rotation so that the corners keep world axes.
NiTriShape* AddWorldBox(NiNode* edgeNode, const NiPoint3 (&corners)[8], const NiColorA& colour,
                        const NiPoint3& position, const NiMatrix3& inverse) {
  NiTriShape* box = CreateBoxGeometryFromCorners(corners, colour, false);
  box->SetTranslate(position);
  box->SetRotate(inverse);
  AddAlpha(box);
  edgeNode->AttachChild(box);
  return box;
}

// Corners in CreateBoxGeometryFromCorners' order (top -x +y, +x +y, +x -y,
// -x -y, then the bottom) of a slab from the origin along `along`, half
// width `side` across and height up.
void SlabCorners(const NiPoint3& along, const NiPoint3& side, float height, NiPoint3 (&corners)[8]) {
  const NiPoint3 up(0.0f, 0.0f, height);
  const NiPoint3 bottom[4] = {along - side, along + side, side, NiPoint3() - side};
  for (int i = 0; i < 4; ++i) {
    corners[i] = bottom[i] + up;
    corners[4 + i] = bottom[i];
  }
}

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
void NavMeshRender::CreateEdgeRender(NavMeshEditEdge& edge, bool) {
  NiNode* parent = GetNavmeshNode(edge.GetNavMesh(), 0);
  if (parent == nullptr) return;
  NiPointer<NiNode> node = BuildEdgeNode(GetEdgeShape(edge));
  node->SetName("Edge");
  node->AddExtraData(new NavMeshNodeExtraData(&edge));
  parent->AttachChild(node);
  edge.SetDrawing(node);
}
// A triangle is drawn as one face over its three vertices, white, blended.
void NavMeshRender::CreateTriangleRender(NavMeshEditTriangle& triangle, bool) {
  NiNode* parent = GetNavmeshNode(triangle.GetNavMesh(), 0);
  if (parent == nullptr) return;
  NiPoint3 corners[3];
  for (uint32_t k = 0; k < 3; ++k) {
    if (const NavMeshEditVertex* vertex = triangle.GetVertex(k)) corners[k] = vertex->GetPosition();
  }
  const NiColorA colours[3] = {kWhite, kWhite, kWhite};
  static constexpr uint16_t kFace[3] = {0, 1, 2};
  NiPointer<NiTriShape> shape = new NiTriShape(new NiTriShapeData);
  SetDebugTriangleData(*shape, 3, corners, colours, 1, kFace);
  shape->SetName("Triangle");
  shape->AddExtraData(new NavMeshNodeExtraData(&triangle));
  AddAlpha(shape);
  parent->AttachChild(shape);
  triangle.SetDrawing(shape);
}

// The state colours of vertices belong to their highlight geometry, which is not made yet.
void NavMeshRender::UpdateVertexRender(NavMeshEditVertex&) {}
// An edge's drawing is built again from what its navmesh holds now, so a
// moved edge follows its vertices and cover follows the cover display.
void NavMeshRender::UpdateEdgeRender(NavMeshEditEdge& edge) {
  NiAVObject* drawing = edge.GetDrawing();
  if (drawing == nullptr) return;
  NiNode* parent = drawing->GetParent();
  if (parent != nullptr) parent->DetachChild(drawing);
  edge.SetDrawing(nullptr);
  CreateEdgeRender(edge, true);
  if (parent != nullptr) parent->Update(0.0f);
}
void NavMeshRender::UpdateTriangleRender(NavMeshEditTriangle& triangle) {
  auto* geometry = NiDynamicCast<NiGeometry>(triangle.GetDrawing());
  if (geometry == nullptr) return;
  NiGeometryData* data = geometry->GetModelData();
  if (data == nullptr || data->GetVertexCount() != 3) {
    QX_ASSERT(false, "Not a triange");
    return;
  }
  NiPoint3* vertices = data->GetVertices();
  for (uint32_t k = 0; k < 3; ++k) {
    if (const NavMeshEditVertex* vertex = triangle.GetVertex(k)) vertices[k] = vertex->GetPosition();
  }
  data->MarkAsChanged();
}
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

uint32_t NavMeshRender::GetTriangleCategory(uint32_t flags) {
  if ((flags & 0xE000) != 0) return (flags & QXNavmeshTriangle::kCutter) != 0 ? 12 : 11;
  if ((flags & QXNavmeshTriangle::kPreferred) != 0) {
    if ((flags & 0x400) != 0) return 5;
    if ((flags & QXNavmeshTriangle::kWater) != 0) return 8;
    return 13;
  }
  if ((flags & QXNavmeshTriangle::kWater) != 0) return 7;
  if ((flags & QXNavmeshTriangle::kLargeActor) != 0) return 14;
  if ((flags & 0x400) != 0) return 4;
  if ((flags & QXNavmeshTriangle::kClosedDoor) != 0) return 9;
  if ((flags & 0x80000000u) != 0) return 16;
  return 0;
}

uint32_t NavMeshRender::GetVertexCategory(uint32_t flags, int32_t state, bool hasTriangles) {
  if ((flags & 2) != 0) return state == 2 ? 9 : 8;
  if ((flags & 1) != 0) return state == 2 ? 5 : 15;
  if (state == 0 && !hasTriangles) return 6;
  return state >= 0 && state <= 2 ? uint32_t(state) : 0;
}

uint32_t NavMeshRender::GetEdgeCategory(uint32_t edgeInfo, int32_t ledgeKind) {
  const uint32_t value = edgeInfo & 0xF;
  if (value > 14) return 9;
  if (value > 3 || ledgeKind == 3) return 7;
  if (value == 2) return 5;
  if (value == 1) return 10;
  if (ledgeKind == 0) return 2;
  if (ledgeKind == 1 || ledgeKind == 2) return 15;
  return 6;
}

NiColorA NavMeshRender::GetEdgeColour(uint32_t category) {
  return WithAlpha(category, AlphaValue(Alphas().edge[category < kCategoryCount ? category : 0]));
}

NiColorA NavMeshRender::GetTriangleColour(uint32_t category) {
  return WithAlpha(category, AlphaValue(Alphas().triangle[category < kCategoryCount ? category : 0]));
}

void NavMeshRender::SetLowAlphaMode(bool low) {
  AlphaTable& table = Alphas();
  for (uint32_t i : {0u, 7u, 8u}) table.triangle[i] = low ? Alpha::TriLow : Alpha::TriHigh;
  for (uint32_t i : {4u, 5u}) table.triangle[i] = low ? Alpha::TriHigh : Alpha::EdgeFull;
  for (uint32_t i : {0u, 2u, 6u, 7u, 9u}) table.edge[i] = low ? Alpha::EdgeLow : Alpha::EdgeHigh;
  table.edge[kCoverSideCategory] = low ? Alpha::CoverLow : Alpha::CoverHigh;
}

void NavMeshRender::SetCoverShown(bool shown) { s_coverShown = shown; }
bool NavMeshRender::IsCoverShown() { return s_coverShown; }

NiNode* NavMeshRender::BuildEdgeNode(const EdgeShape& shape) {
  const NiPoint3 span = shape.b - shape.a;
  const float length = span.Length();
  const float across = std::sqrt(span.x * span.x + span.y * span.y);
  // A zero-length or vertical edge has no direction across it: the frame
  // falls back to +Y along and +X across.
  NiPoint3 d(0.0f, 1.0f, 0.0f);
  NiPoint3 p(1.0f, 0.0f, 0.0f);
  if (length > 0.0f && across > 0.0f && std::isfinite(length)) {
    d = span * (1.0f / length);
    p = NiPoint3(d.y, -d.x, 0.0f) * (1.0f / std::sqrt(d.x * d.x + d.y * d.y));
  }
  const NiPoint3 z = p.Cross(d);
  NiMatrix3 rotation;
  for (int r = 0; r < 3; ++r) {
    rotation.SetEntry(r, 0, (&p.x)[r]);
    rotation.SetEntry(r, 1, (&d.x)[r]);
    rotation.SetEntry(r, 2, (&z.x)[r]);
  }
  const NiMatrix3 inverse(p, d, z);
  auto* node = new NiNode;
  node->SetTranslate((shape.a + shape.b) * 0.5f);
  node->SetRotate(rotation);

  const float half = length * 0.5f;
  const uint32_t category =
      shape.border ? GetEdgeCategory(shape.edgeInfo, shape.ledgeKind) : GetEdgeCategory(0, shape.ledgeKind);
  NiLines* line = CreateLineGeometry(NiPoint3(0.0f, -half, 0.0f), kWhite, NiPoint3(0.0f, half, 0.0f), kWhite, false);
  AddAlpha(line);
  node->AttachChild(line);

  const float thickness = fEdgeThickness.GetFloat();
  const float gap = fEdgeDistFromVert.GetFloat();
  const float boxLength = length > 3.0f * gap ? length - 2.0f * gap : length;
  float height = thickness;
  if (shape.ledgeKind == 1) height = fLedgeBoxHalfHeight.GetFloat();
  if (shape.ledgeKind == 2) height = -fLedgeBoxHalfHeight.GetFloat();
  const float centre = height > thickness ? height - thickness : height < 0.0f ? height + thickness : 0.0f;
  NiTriShape* ledge = CreateBoxGeometry(thickness, boxLength, std::fabs(height), kWhite, false);
  ledge->SetTranslate(NiPoint3(0.0f, 0.0f, centre));
  ledge->SetAppCulled(shape.ledgeKind == -1);
  AddAlpha(ledge);
  node->AttachChild(ledge);

  const uint32_t value = shape.edgeInfo & 0xF;
  if (!shape.border || value == 0 || !s_coverShown) return node;
  const float coverHeight = kCoverUnitHeight * float(value);
  NiPoint3 corners[8];
  SlabCorners(span, p * kCoverHalfWidth, coverHeight, corners);
  NiPoint3 slabAt(0.0f, -half, 0.0f);
  // A cover value of 2 hangs below the edge.
  if (value == 2) slabAt.z -= coverHeight;
  AddWorldBox(node, corners, GetEdgeColour(category), slabAt, inverse);

  const bool b4 = (shape.edgeInfo & 0x10) != 0;
  const bool b5 = (shape.edgeInfo & 0x20) != 0;
  SlabCorners(d * kSideLength, p * kSideHalfWidth, coverHeight, corners);
  const NiColorA black = GetEdgeColour(kCoverSideCategory);
  if ((b4 && shape.against) || (b5 && !shape.against)) {
    AddWorldBox(node, corners, black, NiPoint3(0.0f, -half - kSideOverhang, kSideRaise), inverse);
  }
  if ((b5 && shape.against) || (b4 && !shape.against)) {
    AddWorldBox(node, corners, black, NiPoint3(0.0f, half + kSideOverhang - kSideLength, kSideRaise), inverse);
  }
  return node;
}

NavMeshRender::EdgeShape NavMeshRender::GetEdgeShape(const NavMeshEditEdge& edge) {
  EdgeShape shape;
  if (const NavMeshEditVertex* a = edge.GetVertex(0)) shape.a = a->GetPosition();
  if (const NavMeshEditVertex* b = edge.GetVertex(1)) shape.b = b->GetPosition();
  if (const QXNavmeshEdgeExtraInfo* info = edge.GetExtraInfo(0)) shape.ledgeKind = int32_t(info->type);
  const NavMeshEditTriangle* triangle = edge.GetTriangle(0);
  if (edge.GetTriangles().GetSize() != 1 || triangle == nullptr || triangle->GetIndex() == 0xFFFF) return shape;
  const int32_t slot = triangle->FindEdgeIndex(&edge);
  const QXNavmeshTriangle* data = edge.GetNavMesh()->GetTriangle(triangle->GetIndex());
  if (slot < 0 || data == nullptr) return shape;
  shape.border = true;
  shape.edgeInfo = data->GetEdgeInfoField(uint32_t(slot));
  shape.against = triangle->GetVertex(uint32_t(slot + 1) % 3) == edge.GetVertex(0);
  return shape;
}
