/*
 * Draws the vertices, edges and triangles of edited navmeshes as scene nodes and leads a picked
 * node back to its edit object. The drawings hang in one node per navmesh under a common root,
 * which SetShown puts under the debug renderer's root. Flags and display state give a category
 * number, and the category gives the colour and the one material its drawings share, so an alpha
 * change needs no redraw. Creating a drawing does nothing while the singleton or the debug root is
 * missing. An edge's shape and cover are read when its node is built, so later changes need
 * UpdateEdgeRender.
 */
#include "Mondrel/Pathfinding/NavMeshRender.h"

#include <cmath>
#include <utility>
#include <vector>

#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshNodeExtraData.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/SettingT.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshObstacle.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXPathfinding/QXPathingDebugRenderer.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// The drawing preferences, saved per user; their section is " NavMesh" (leading blank).
using NavMeshPref = SettingT<INIPrefSettingCollection>;
// The first argument is the default. The point size is read only when NavMeshRender is constructed
// and the edge sizes each time an edge node is built, so a changed setting reaches existing
// drawings only when those are made again.
NavMeshPref fPointSize(2.5f, "fPointSize: NavMesh");
NavMeshPref fEdgeThickness(10.0f, "fEdgeThickness: NavMesh");
NavMeshPref fEdgeDistFromVert(10.0f, "fEdgeDistFromVert: NavMesh");
NavMeshPref fLedgeBoxHalfHeight(25.0f, "fLedgeBoxHalfHeight: NavMesh");
// The alphas are copied into the materials by the constructor and by WriteMaterialAlphas; a
// changed setting shows after the next of these.
NavMeshPref fTriangleLowAlpha(0.2f, "fTriangleLowAlpha: NavMesh");
NavMeshPref fTriangleHighAlpha(0.35f, "fTriangleHighAlpha: NavMesh");
NavMeshPref fTriangleFullAlpha(0.7f, "fTriangleFullAlpha: NavMesh");
NavMeshPref fEdgeLowAlpha(0.5f, "fEdgeLowAlpha: NavMesh");
NavMeshPref fEdgeHighAlpha(0.75f, "fEdgeHighAlpha: NavMesh");
NavMeshPref fEdgeFullAlpha(1.0f, "fEdgeFullAlpha: NavMesh");
NavMeshPref fCoverSideLowAlpha(0.65f, "fCoverSideLowAlpha: NavMesh");
NavMeshPref fCoverSideHighAlpha(0.8f, "fCoverSideHighAlpha: NavMesh");
NavMeshPref fObstacleAlpha(0.5f, "fObstacleAlpha: NavMesh");

constexpr uint16_t kAlphaFlags = 237;
constexpr float kCoverHalfWidth = 5.0f;
constexpr float kCoverUnitHeight = 16.0f;
// The side panels are wider than the cover slab (15 against 10), stick out 1.5 past its end and
// are raised by 0.5, so that their faces do not coincide with the slab's.
constexpr float kSideHalfWidth = 7.5f;
constexpr float kSideLength = 25.0f;
constexpr float kSideOverhang = 1.5f;
constexpr float kSideRaise = 0.5f;

const NiColorA kWhite(1.0f, 1.0f, 1.0f, 1.0f);

// Indexed by the category numbers that the three category methods return. Some colours repeat,
// such as 2 and 3, or 11 and 15.
const NiPoint3 kCategoryColours[NavMeshRender::kCategoryCount] = {
    {1, 0, 0},     {1, 0.1f, 0.1f}, {0, 1, 0},        {0, 1, 0}, {0, 1, 0.5f}, {0, 0.5f, 1},
    {1, 1, 0},     {0, 0, 1},       {0, 1, 1},        {1, 1, 1}, {0, 0, 0},    {1, 0, 1},
    {0.75f, 0.25f, 1}, {1, 0.5f, 0}, {1, 0.5f, 0.5f}, {1, 0, 1}, {0.75f, 0, 0}};

// Which alpha setting each category starts with.
enum class Alpha { TriLow, TriHigh, TriFull, EdgeLow, EdgeHigh, EdgeFull, CoverLow, CoverHigh, Obstacle };
// A new category needs an entry here, in the triangle table and in the colours, at the same index.
// A forgotten last entry compiles and is silently zero, which means TriLow here.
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
  // Built on first use and independent of the singleton: an alpha mode set before NavMeshRender
  // exists is kept, and the constructor picks it up.
  static AlphaTable table;
  return table;
}
// Read when an edge node is built, so switching it changes no drawing by itself.
bool s_coverShown = true;

// Shader flags: 31 is set on the drawings in the normal alpha mode and
// cleared in the low one and in render mode 1; the templates clear 32.
constexpr uint32_t kModeShaderFlag = 31;
constexpr uint32_t kTemplateShaderFlag = 32;
// Everything floats one unit above the navmesh.
const NiPoint3 kRootOffset(0.0f, 0.0f, 1.0f);

NiColorA WithAlpha(uint32_t category, float alpha) {
  const NiPoint3& c = kCategoryColours[category < NavMeshRender::kCategoryCount ? category : 0];
  return {c.x, c.y, c.z, alpha};
}

NavMeshRender* Render() { return NavMeshRender::GetSingletonOrNull(); }

// The pathing draw mode 1 draws the navmesh without shader flag 31.
bool IsRenderModeOne() {
  const Pathing* pathing = Pathing::GetSingletonOrNull();
  return pathing != nullptr && pathing->GetNavMeshDrawMode() == 1;
}

void SetShaderFlagBelow(NiAVObject* object, uint32_t bit, bool on) {
  // Also covers empty child slots, which the recursion below passes in as null.
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->SetFlag(bit, on);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) SetShaderFlagBelow(node->GetAt(i), bit, on);
  }
}

// The drawing takes the material itself (the category's one instance, whose
// alpha the alpha modes change in place); a geometry without an effect
// shader property gets a default one first.
void ApplyMaterial(NiGeometry* geometry, QXEffectShaderMaterial* material) {
  if (geometry == nullptr || material == nullptr) return;
  auto* property = NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty());
  if (property == nullptr) {
    property = QXEffectShaderProperty::CreateDefault(nullptr, 0);
    geometry->SetShaderProperty(property);
  }
  property->SetMaterialDirect(material);
}

QXEffectShaderMaterial* EdgeMaterial(uint32_t category) {
  NavMeshRender* render = Render();
  return render != nullptr ? render->GetEdgeMaterial(category) : nullptr;
}

QXEffectShaderMaterial* TriangleMaterial(uint32_t category) {
  NavMeshRender* render = Render();
  return render != nullptr ? render->GetTriangleMaterial(category) : nullptr;
}

// The alpha property the drawings share, or a new one without the singleton.
void AddAlpha(NiAVObject* object) {
  NiAlphaProperty* alpha = nullptr;
  if (NavMeshRender* render = Render()) alpha = render->GetAlphaProperty();
  if (alpha == nullptr) {
    alpha = new NiAlphaProperty;
    alpha->SetFlags(kAlphaFlags);
  }
  object->AttachProperty(alpha);
}

// A box over the eight corners, placed at position in the edge frame with
// the inverse of the edge's rotation so that the corners keep world axes.
NiTriShape* AddWorldBox(NiNode* edgeNode, const NiPoint3 (&corners)[8], const NiColorA& colour,
                        QXEffectShaderMaterial* material, const NiPoint3& position, const NiMatrix3& inverse) {
  NiTriShape* box = CreateBoxGeometryFromCorners(corners, colour, true);
  box->SetTranslate(position);
  // The edge node turns its children; turning the box by the inverse cancels that, so corners
  // given in world directions stay so. The position is still in the edge frame: (0, -half, 0) is
  // the edge's first end.
  box->SetRotate(inverse);
  AddAlpha(box);
  ApplyMaterial(box, material);
  edgeNode->AttachChild(box);
  return box;
}

// Corners in CreateBoxGeometryFromCorners' order (top -x +y, +x +y, +x -y,
// -x -y, then the bottom) of a slab from the origin along `along`, half
// width `side` across and height up.
void SlabCorners(const NiPoint3& along, const NiPoint3& side, float height, NiPoint3 (&corners)[8]) {
  const NiPoint3 up(0.0f, 0.0f, height);
  // For along (0, 25, 0) and side (7.5, 0, 0) this gives (-7.5, 25), (7.5, 25), (7.5, 0) and
  // (-7.5, 0), the order wanted. Reversing just one of the two vectors would turn the corner order
  // round.
  const NiPoint3 bottom[4] = {along - side, along + side, side, NiPoint3() - side};
  for (int i = 0; i < 4; ++i) {
    corners[i] = bottom[i] + up;
    corners[4 + i] = bottom[i];
  }
}

// The object's drawing is replaced by drawing, which hangs under parent;
// the previous one is detached.
void SetObjectDrawing(NavMeshEditObject& object, NiAVObject* drawing, NiNode* parent) {
  NiPointer<NiAVObject> keep = drawing;
  if (NiAVObject* previous = object.GetDrawing()) {
    if (previous != drawing) {
      if (NiNode* previousParent = previous->GetParent()) previousParent->DetachChild(previous);
    }
  }
  if (IsRenderModeOne()) SetShaderFlagBelow(drawing, kModeShaderFlag, false);
  parent->AttachChild(drawing);
  object.SetDrawing(drawing);
}

// The display state of an edit object: 1 hovered, 2 selected, else 0.
int32_t DisplayState(const NavMeshEditObject& object) {
  switch (object.GetState()) {
    case NavMeshEditObject::kStateHovered: return 1;
    case NavMeshEditObject::kStateSelected:
    case NavMeshEditObject::kStateSelectedHovered: return 2;
    default: return 0;
  }
}

uint32_t VertexCategory(const NavMeshEditVertex& vertex) {
  return NavMeshRender::GetVertexCategory(vertex.GetFlags(), DisplayState(vertex), vertex.GetTriangles().GetSize() > 0);
}

uint32_t TriangleCategory(const NavMeshEditTriangle& triangle) {
  // Index 0xFFFF marks a triangle without a counterpart in the navmesh; it counts as having no
  // flags and gets category 0.
  const QXNavmeshTriangle* data = triangle.GetIndex() != 0xFFFF ? triangle.GetNavMeshTriangle() : nullptr;
  return NavMeshRender::GetTriangleCategory(data != nullptr ? data->flags : 0);
}

}  // namespace

NavMeshRender::NavMeshRender() {
  m_alpha = new NiAlphaProperty;
  m_alpha->SetFlags(kAlphaFlags);
  for (uint32_t i = 0; i < kCategoryCount; ++i) {
    // The tiny offsets keep the materials of repeated colours apart.
    const NiPoint3& c = kCategoryColours[i];
    QXEffectShaderMaterial edge;
    // Edges shift red and triangles green. For edges, categories 2 and 3, both plain green, get
    // red -0.0002 and -0.0003, and 11 and 15, both magenta, get 0.9989 and 0.9985.
    edge.m_afBaseColor[0] = c.x - 0.0001f * float(i);
    edge.m_afBaseColor[1] = c.y;
    edge.m_afBaseColor[2] = c.z;
    edge.m_afBaseColor[3] = AlphaValue(Alphas().edge[i]);
    QXEffectShaderMaterial triangle;
    triangle.m_afBaseColor[0] = c.x;
    triangle.m_afBaseColor[1] = c.y - 0.0001f * float(i);
    triangle.m_afBaseColor[2] = c.z;
    triangle.m_afBaseColor[3] = AlphaValue(Alphas().triangle[i]);
    // Each category owns its two instances, so an alpha change reaches every drawing at once.
    m_edgeMaterials[i] = static_cast<QXEffectShaderMaterial*>(QXShaderMaterialCache::Acquire(&edge, true, false));
    m_triangleMaterials[i] =
        static_cast<QXEffectShaderMaterial*>(QXShaderMaterialCache::Acquire(&triangle, true, false));

    NiTriShape* vertex = CreateOctahedronGeometry(fPointSize.GetFloat(), kWhite, true);
    vertex->AttachProperty(m_alpha);
    ApplyMaterial(vertex, m_edgeMaterials[i]);
    SetShaderFlagBelow(vertex, kTemplateShaderFlag, false);
    m_templates[i] = vertex;
  }
}

NavMeshRender::~NavMeshRender() {
  HideObstacles();
  HideCutters();
  DetachNavmeshNodes();
  for (uint32_t i = 0; i < kCategoryCount; ++i) {
    // The templates use the edge materials, so they go before the materials are released. Each
    // Release answers one Acquire in the constructor.
    m_templates[i] = nullptr;
    QXShaderMaterialCache::Release(m_edgeMaterials[i]);
    QXShaderMaterialCache::Release(m_triangleMaterials[i]);
    m_edgeMaterials[i] = nullptr;
    m_triangleMaterials[i] = nullptr;
  }
  if (m_root != nullptr) {
    if (NiNode* parent = m_root->GetParent()) parent->DetachChild(m_root);
  }
  m_root = nullptr;
  m_alpha = nullptr;
}

NiTriShape* NavMeshRender::GetVertexTemplate(uint32_t category) const {
  return category < kCategoryCount ? static_cast<NiTriShape*>(m_templates[category]) : nullptr;
}
QXEffectShaderMaterial* NavMeshRender::GetEdgeMaterial(uint32_t category) const {
  return category < kCategoryCount ? m_edgeMaterials[category] : nullptr;
}
QXEffectShaderMaterial* NavMeshRender::GetTriangleMaterial(uint32_t category) const {
  return category < kCategoryCount ? m_triangleMaterials[category] : nullptr;
}
NiAlphaProperty* NavMeshRender::GetAlphaProperty() const { return m_alpha; }

// Only makes the root; SetShown puts it under the debug root. Until then drawings can be built
// beneath it without being seen.
NiNode* NavMeshRender::GetOrCreateRoot() {
  if (m_root == nullptr) {
    m_root = new NiNode();
    m_root->SetName("NavMeshRender");
    m_root->SetTranslate(kRootOffset);
    m_root->AttachProperty(m_alpha);
  }
  return m_root;
}

void NavMeshRender::WriteMaterialAlphas() {
  for (uint32_t i = 0; i < kCategoryCount; ++i) {
    if (m_edgeMaterials[i] != nullptr) m_edgeMaterials[i]->m_afBaseColor[3] = AlphaValue(Alphas().edge[i]);
    if (m_triangleMaterials[i] != nullptr) m_triangleMaterials[i]->m_afBaseColor[3] = AlphaValue(Alphas().triangle[i]);
  }
}

NiNode* NavMeshRender::GetNavmeshNode(NavMesh* navMesh, uint32_t) {
  NavMeshRender* render = Render();
  QXNavmeshRender* debug = QXNavmeshRender::GetSingletonOrNull();
  // The debug root is required although the node goes under this class's own root. The methods
  // that create drawings take null as the sign to draw nothing.
  if (render == nullptr || debug == nullptr || debug->GetRoot() == nullptr || navMesh == nullptr) return nullptr;
  for (auto& entry : render->m_navmeshNodes) {
    if (entry.first == navMesh) return entry.second;
  }
  NiPointer<NiNode> node = new NiNode();
  node->SetName("NavMesh");
  render->GetOrCreateRoot()->AttachChild(node);
  render->m_navmeshNodes.emplace_back(navMesh, node);
  return node;
}

void NavMeshRender::CreateVertexRender(NavMeshEditVertex& vertex, bool update) {
  NavMeshRender* render = Render();
  NiNode* parent = GetNavmeshNode(vertex.GetNavMesh(), 0);
  if (render == nullptr || parent == nullptr) return;
  const uint32_t category = VertexCategory(vertex);
  NiCloningProcess process;
  // VertexCategory yields only 0, 1, 2, 5, 6, 8, 9 and 15, all within the template array, so the
  // index needs no test.
  NiPointer<NiTriShape> marker = static_cast<NiTriShape*>(render->m_templates[category]->Clone(process));
  marker->SetName("Vertex");
  marker->AddExtraData(new NavMeshNodeExtraData(&vertex));
  marker->SetTranslate(vertex.GetPosition());
  ApplyMaterial(marker, render->m_edgeMaterials[category]);
  if (update) marker->Update(0.0f);
  SetObjectDrawing(vertex, marker, parent);
}

void NavMeshRender::CreateEdgeRender(NavMeshEditEdge& edge, bool update) {
  NiNode* parent = GetNavmeshNode(edge.GetNavMesh(), 0);
  if (parent == nullptr) return;
  NiPointer<NiNode> node = BuildEdgeNode(GetEdgeShape(edge));
  node->SetName("Edge");
  node->AddExtraData(new NavMeshNodeExtraData(&edge));
  if (update) node->Update(0.0f);
  SetObjectDrawing(edge, node, parent);
}

// A triangle is drawn as one face over its three vertices, white, blended,
// in the material of its flags' category.
void NavMeshRender::CreateTriangleRender(NavMeshEditTriangle& triangle, bool update) {
  NiNode* parent = GetNavmeshNode(triangle.GetNavMesh(), 0);
  if (parent == nullptr) return;
  NiPoint3 corners[3];
  for (uint32_t k = 0; k < 3; ++k) {
    if (const NavMeshEditVertex* vertex = triangle.GetVertex(k)) corners[k] = vertex->GetPosition();
  }
  NiPointer<NiTriShape> shape = CreateTriangleGeometry(corners[0].x, corners[0].y, corners[0].z, corners[1].x,
                                                       corners[1].y, corners[1].z, corners[2].x, corners[2].y,
                                                       corners[2].z, kWhite, true);
  shape->SetName("Triangle");
  shape->AddExtraData(new NavMeshNodeExtraData(&triangle));
  AddAlpha(shape);
  ApplyMaterial(shape, TriangleMaterial(TriangleCategory(triangle)));
  if (update) shape->Update(0.0f);
  SetObjectDrawing(triangle, shape, parent);
}

void NavMeshRender::UpdateVertexRender(NavMeshEditVertex& vertex) {
  auto* geometry = NiDynamicCast<NiGeometry>(vertex.GetDrawing());
  if (geometry == nullptr) return;
  geometry->SetTranslate(vertex.GetPosition());
  ApplyMaterial(geometry, EdgeMaterial(VertexCategory(vertex)));
}

// An edge's drawing is built again from what its navmesh holds now, so a
// moved edge follows its vertices and cover follows the cover display.
void NavMeshRender::UpdateEdgeRender(NavMeshEditEdge& edge) {
  NiAVObject* drawing = edge.GetDrawing();
  if (drawing == nullptr) return;
  // Fetched before the detach, which clears it, as the update at the end still needs it.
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
  // The loop below writes three positions straight into the array, so a geometry with another
  // vertex count is turned away.
  if (data == nullptr || data->GetVertexCount() != 3) {
    QX_ASSERT(false, "Not a triange");
    return;
  }
  NiPoint3* vertices = data->GetVertices();
  for (uint32_t k = 0; k < 3; ++k) {
    if (const NavMeshEditVertex* vertex = triangle.GetVertex(k)) vertices[k] = vertex->GetPosition();
  }
  // The positions were written directly into the array; without this call the renderer could go on
  // drawing the old triangle.
  data->MarkAsChanged();
  ApplyMaterial(geometry, TriangleMaterial(TriangleCategory(triangle)));
}

void NavMeshRender::UpdateRoot() {
  if (QXNavmeshRender* debug = QXNavmeshRender::GetSingletonOrNull()) {
    if (debug->GetRoot() != nullptr) debug->GetRoot()->Update(0.0f);
  }
}

void NavMeshRender::SetShown(bool shown) {
  NavMeshRender* render = Render();
  QXNavmeshRender* debug = QXNavmeshRender::GetSingletonOrNull();
  NiNode* debugRoot = debug != nullptr ? debug->GetRoot() : nullptr;
  // Records the wish even when there is no debug root to attach to, so IsShown can be true with
  // nothing on screen.
  if (render != nullptr) render->m_shown = shown;
  if (shown) {
    if (render == nullptr || debugRoot == nullptr) return;
    NiNode* root = render->GetOrCreateRoot();
    if (root->GetParent() != debugRoot) debugRoot->AttachChild(root);
    debugRoot->Update(0.0f);
    return;
  }
  if (debugRoot != nullptr) {
    // DetachChildAt empties the slot and leaves the count as it is, which lets the index run
    // straight through; the trim then drops the empty slots.
    for (uint32_t i = 0; i < debugRoot->GetArrayCount(); ++i) debugRoot->DetachChildAt(i);
    debugRoot->TrimChildArray();
  }
  if (render != nullptr) {
    // Showing again does not bring the navmesh nodes back, so the drawings have to be created
    // anew. The cutter node is not touched here: it hangs under the root and returns with it.
    render->DetachNavmeshNodes();
    render->m_obstacleNode = nullptr;
  }
  // The pathing debug renderer's roots belong to no display here: they go back.
  if (debugRoot != nullptr) {
    if (QXPathingDebugRenderer* pathing = QXPathingDebugRenderer::GetSingletonOrNull()) {
      for (NiNode* root : {pathing->GetRootA(), pathing->GetRootB()}) {
        if (root != nullptr) debugRoot->AttachChild(root);
      }
    }
    debugRoot->Update(0.0f);
  }
}

void NavMeshRender::DetachNavmeshNodes() {
  for (auto& entry : m_navmeshNodes) {
    if (NiNode* parent = entry.second->GetParent()) parent->DetachChild(entry.second);
  }
  m_navmeshNodes.clear();
}

void NavMeshRender::DropDrawings() {
  NavMeshRender* render = Render();
  if (render == nullptr) return;
  // Unlike SetShown(false), this leaves the root, the obstacles and the cutters in place.
  render->DetachNavmeshNodes();
  UpdateRoot();
}

bool NavMeshRender::IsShown() {
  const NavMeshRender* render = Render();
  return render != nullptr && render->m_shown;
}

void NavMeshRender::ShowObstacles(const QXTArray<QXTSmartPointer<QXNavmeshObstacle>>& obstacles) {
  NavMeshRender* render = Render();
  QXNavmeshRender* debug = QXNavmeshRender::GetSingletonOrNull();
  if (render == nullptr || debug == nullptr || debug->GetRoot() == nullptr) return;
  if (render->m_obstacleNode == nullptr) {
    render->m_obstacleNode = new NiNode();
    render->m_obstacleNode->SetName("Obstacles");
  }
  NiNode* node = render->m_obstacleNode;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) node->DetachChildAt(i);
  node->TrimChildArray();
  // Directly under the debug root, so the one-unit lift of the navmesh root does not apply to
  // obstacles.
  if (node->GetParent() != debug->GetRoot()) debug->GetRoot()->AttachChild(node);
  constexpr uint32_t kObstacleCategory = 11;
  for (uint32_t i = 0; i < obstacles.GetSize(); ++i) {
    const QXNavmeshObstacle* obstacle = obstacles[i].Get();
    if (obstacle == nullptr) continue;
    // The obstacle's own box: its local box placed by its rows and position.
    const NiPoint3& lo = obstacle->m_localMinimum;
    const NiPoint3& hi = obstacle->m_localMaximum;
    const NiPoint3 local[8] = {{lo.x, hi.y, hi.z}, {hi.x, hi.y, hi.z}, {hi.x, lo.y, hi.z}, {lo.x, lo.y, hi.z},
                               {lo.x, hi.y, lo.z}, {hi.x, hi.y, lo.z}, {hi.x, lo.y, lo.z}, {lo.x, lo.y, lo.z}};
    NiPoint3 corners[8];
    for (int k = 0; k < 8; ++k) {
      const float (&r)[3][3] = obstacle->m_rotation;
      // Each row times the local corner, then the position. With rows (0, -1, 0), (1, 0, 0) and
      // (0, 0, 1), the corner (2, 1, 0) lands at (-1, 2, 0) from the obstacle's position.
      corners[k] = obstacle->m_position + NiPoint3(r[0][0] * local[k].x + r[0][1] * local[k].y + r[0][2] * local[k].z,
                                                   r[1][0] * local[k].x + r[1][1] * local[k].y + r[1][2] * local[k].z,
                                                   r[2][0] * local[k].x + r[2][1] * local[k].y + r[2][2] * local[k].z);
    }
    NiTriShape* box = CreateBoxGeometryFromCorners(corners, kWhite, true);
    box->SetName("Obstacle");
    AddAlpha(box);
    ApplyMaterial(box, render->m_triangleMaterials[kObstacleCategory]);
    if (IsRenderModeOne()) SetShaderFlagBelow(box, kModeShaderFlag, false);
    node->AttachChild(box);
  }
  node->Update(0.0f);
}

void NavMeshRender::HideObstacles() {
  NavMeshRender* render = Render();
  if (render == nullptr || render->m_obstacleNode == nullptr) return;
  if (NiNode* parent = render->m_obstacleNode->GetParent()) parent->DetachChild(render->m_obstacleNode);
  render->m_obstacleNode = nullptr;
}

void NavMeshRender::ShowCutters(const QXTArray<QRNObjectREFR*>& references) {
  NavMeshRender* render = Render();
  if (render == nullptr) return;
  if (render->m_cutterNode == nullptr) {
    render->m_cutterNode = new NiNode();
    render->m_cutterNode->SetName("NavCutters");
  }
  NiNode* node = render->m_cutterNode;
  for (uint32_t i = 0; i < node->GetArrayCount(); ++i) node->DetachChildAt(i);
  node->TrimChildArray();
  NiNode* root = render->GetOrCreateRoot();
  // No debug root is needed here: cutters can be set up while the display is hidden and appear
  // with the root.
  if (node->GetParent() != root) root->AttachChild(node);
  for (uint32_t i = 0; i < references.GetSize(); ++i) {
    QRNObjectREFR* reference = references[i];
    const VLTPrimitive* primitive = reference != nullptr ? reference->GetExtraDataList().GetPrimitive() : nullptr;
    if (primitive == nullptr) continue;
    // A copy of the shape of its own: the reference keeps its 3D.
    std::unique_ptr<VLTPrimitive> copy = VLTPrimitive::CreateCopy(*primitive);
    NiPointer<NiNode> shape = copy != nullptr ? copy->Build3D() : nullptr;
    if (shape == nullptr) continue;
    // A reference at height 100 gets 99 below, and the root's lift of 1 brings the shape back to
    // 100.
    const QRNPoint3& position = reference->GetPosition();
    // The root is raised by its offset; the shapes stand where their references do.
    shape->SetTranslate(NiPoint3(position.x, position.y, position.z) - kRootOffset);
    shape->SetRotate(reference->GetRotationMatrix());
    shape->SetScale(reference->GetScale());
    shape->SetName("NavCutter");
    node->AttachChild(shape);
  }
  node->Update(0.0f);
}

void NavMeshRender::HideCutters() {
  NavMeshRender* render = Render();
  if (render == nullptr || render->m_cutterNode == nullptr) return;
  if (NiNode* parent = render->m_cutterNode->GetParent()) parent->DetachChild(render->m_cutterNode);
  render->m_cutterNode = nullptr;
}

// Tells whether the cutter node exists. That is so after ShowCutters even when no reference had a
// shape, or while the display is hidden.
bool NavMeshRender::AreCuttersShown() {
  const NavMeshRender* render = Render();
  return render != nullptr && render->m_cutterNode != nullptr;
}

void NavMeshRender::Compact() {
  NavMeshRender* render = Render();
  if (render == nullptr) return;
  if (render->m_root != nullptr) render->m_root->TrimChildArray();
  for (auto& entry : render->m_navmeshNodes) entry.second->TrimChildArray();
}

// Looks at this node alone, not at its parents. For an edge the data sits on the node named Edge,
// so a pick that hits its line or one of its boxes has to climb to the parent before asking here.
NavMeshEditObject* NavMeshRender::GetObjectOfNode(const NiAVObject* node) {
  if (node == nullptr) return nullptr;
  const auto* data = NiDynamicCast<NavMeshNodeExtraData>(node->FindExtraData(NavMeshNodeExtraData::kName));
  return data != nullptr ? data->GetObject() : nullptr;
}

bool NavMeshRender::HasEditObject(const NiAVObject* node) {
  return node != nullptr && NiDynamicCast<NavMeshNodeExtraData>(node->FindExtraData(NavMeshNodeExtraData::kName)) != nullptr;
}

uint32_t NavMeshRender::GetNavmeshNodeCount() {
  const NavMeshRender* render = Render();
  return render != nullptr ? uint32_t(render->m_navmeshNodes.size()) : 0u;
}

// The first match wins, so the order is the priority. The bits of 0xE000 beat the rest; preferred
// with water gives 8, preferred alone 13, water alone 7. Bit 0x400 comes before water under
// preferred but after it otherwise: water with 0x400 gives 7, and the same with preferred gives 5.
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

// Flag 2 beats flag 1, and under either of them only selection (state 2) still changes the
// category. A vertex with neither flag uses its state as the category, except that an idle one
// without triangles gets 6; hovering that one gives 1.
uint32_t NavMeshRender::GetVertexCategory(uint32_t flags, int32_t state, bool hasTriangles) {
  if ((flags & 2) != 0) return state == 2 ? 9 : 8;
  if ((flags & 1) != 0) return state == 2 ? 5 : 15;
  if (state == 0 && !hasTriangles) return 6;
  return state >= 0 && state <= 2 ? uint32_t(state) : 0;
}

// The low four bits come first: 15 gives 9 and 4 to 14 give 7. Ledge kind 3 then gives 7 before 2
// can give 5 or 1 give 10. Only 0 and 3 reach the other ledge tests, so a value of 3 gives 2 with
// ledge kind 0 and 6 with kind -1.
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

// Swaps which setting the listed categories use, then copies the alphas into the materials. With
// the default settings, triangle category 0 goes from 0.35 to 0.2 and edge category 0 from 0.75 to
// 0.5 in the low mode.
void NavMeshRender::SetLowAlphaMode(bool low) {
  AlphaTable& table = Alphas();
  for (uint32_t i : {0u, 7u, 8u}) table.triangle[i] = low ? Alpha::TriLow : Alpha::TriHigh;
  for (uint32_t i : {4u, 5u}) table.triangle[i] = low ? Alpha::TriHigh : Alpha::EdgeFull;
  for (uint32_t i : {0u, 2u, 6u, 7u, 9u}) table.edge[i] = low ? Alpha::EdgeLow : Alpha::EdgeHigh;
  table.edge[kCoverSideCategory] = low ? Alpha::CoverLow : Alpha::CoverHigh;
  NavMeshRender* render = Render();
  if (render == nullptr) return;
  render->WriteMaterialAlphas();
  SetShaderFlagBelow(render->m_root, kModeShaderFlag, !low);
}

void NavMeshRender::SetCoverShown(bool shown) { s_coverShown = shown; }
bool NavMeshRender::IsCoverShown() { return s_coverShown; }

// Builds the edge in a frame of its own: the origin at the middle, local +Y from a to b, +X level
// across it, +Z completing the two. The node holds a line, a ledge box and, for a border edge with
// cover, up to three more boxes. It is returned without a parent, name or edit object;
// CreateEdgeRender adds those.
NiNode* NavMeshRender::BuildEdgeNode(const EdgeShape& shape) {
  const NiPoint3 span = shape.b - shape.a;
  const float length = span.Length();
  const float across = std::sqrt(span.x * span.x + span.y * span.y);
  // A zero-length or vertical edge has no direction across it: the frame
  // falls back to +Y along and +X across.
  NiPoint3 d(0.0f, 1.0f, 0.0f);
  NiPoint3 p(1.0f, 0.0f, 0.0f);
  if (length > 0.0f && across > 0.0f && std::isfinite(length)) {
    // From (0, 0, 0) to (30, 40, 0) the length is 50, d is (0.6, 0.8, 0) and p is (0.8, -0.6, 0),
    // to the right of the way from a to b. On a slope d tilts with the edge while p stays level.
    d = span * (1.0f / length);
    p = NiPoint3(d.y, -d.x, 0.0f) * (1.0f / std::sqrt(d.x * d.x + d.y * d.y));
  }
  // p and d are perpendicular and of unit length, so z is too, and it points straight up for a
  // level edge. Taking d first would turn it down.
  const NiPoint3 z = p.Cross(d);
  NiMatrix3 rotation;
  for (int r = 0; r < 3; ++r) {
    // The local axes go in as columns, which is how a rotation carries +X, +Y and +Z onto p, d and
    // z. The index on &p.x counts on x, y and z lying next to each other.
    rotation.SetEntry(r, 0, (&p.x)[r]);
    rotation.SetEntry(r, 1, (&d.x)[r]);
    rotation.SetEntry(r, 2, (&z.x)[r]);
  }
  const NiMatrix3 inverse(p, d, z);
  auto* node = new NiNode;
  // With the node at the middle, a lies at local (0, -half, 0) and b at (0, half, 0); the
  // positions below build on that.
  node->SetTranslate((shape.a + shape.b) * 0.5f);
  node->SetRotate(rotation);

  const float half = length * 0.5f;
  // An edge that is no border ignores its edge info, so only the ledge kind can colour it.
  const uint32_t category =
      shape.border ? GetEdgeCategory(shape.edgeInfo, shape.ledgeKind) : GetEdgeCategory(0, shape.ledgeKind);
  QXEffectShaderMaterial* material = EdgeMaterial(category);
  NiLines* line = CreateLineGeometry(NiPoint3(0.0f, -half, 0.0f), kWhite, NiPoint3(0.0f, half, 0.0f), kWhite, true);
  AddAlpha(line);
  ApplyMaterial(line, material);
  node->AttachChild(line);

  const float thickness = fEdgeThickness.GetFloat();
  const float gap = fEdgeDistFromVert.GetFloat();
  // Keeps the ledge box clear of the vertices when there is room. With the default gap of 10, an
  // edge of 50 gets a box of 30, while one of 30 keeps its full length, since trimming a short
  // edge could leave little or nothing.
  const float boxLength = length > 3.0f * gap ? length - 2.0f * gap : length;
  float height = thickness;
  if (shape.ledgeKind == 1) height = fLedgeBoxHalfHeight.GetFloat();
  if (shape.ledgeKind == 2) height = -fLedgeBoxHalfHeight.GetFloat();
  // The sign of height only carries the direction; the box gets the absolute value. With the
  // defaults 10 and 25, kind 1 shifts the box up by 15, kind 2 down by 15, and the other kinds
  // stay centred.
  const float centre = height > thickness ? height - thickness : height < 0.0f ? height + thickness : 0.0f;
  NiTriShape* ledge = CreateBoxGeometry(thickness, boxLength, std::fabs(height), kWhite, true);
  ledge->SetTranslate(NiPoint3(0.0f, 0.0f, centre));
  // Kind -1 means no ledge: the box is made but culled and gets no category material, so the line
  // and the box are the node's first two children either way.
  ledge->SetAppCulled(shape.ledgeKind == -1);
  AddAlpha(ledge);
  if (shape.ledgeKind != -1) ApplyMaterial(ledge, material);
  node->AttachChild(ledge);

  const uint32_t value = shape.edgeInfo & 0xF;
  // Cover needs a border edge, a nonzero value in the low four bits and the cover display switched
  // on; otherwise the node is finished here.
  if (!shape.border || value == 0 || !s_coverShown) return node;
  const float coverHeight = kCoverUnitHeight * float(value);
  NiPoint3 corners[8];
  SlabCorners(span, p * kCoverHalfWidth, coverHeight, corners);
  // The local position of a, from which the slab runs along the whole span. For a value of 2 the
  // slab is 32 high and starts 32 lower, so on a level edge its top meets the edge.
  NiPoint3 slabAt(0.0f, -half, 0.0f);
  // A cover value of 2 hangs below the edge.
  if (value == 2) slabAt.z -= coverHeight;
  AddWorldBox(node, corners, GetEdgeColour(category), material, slabAt, inverse);

  const bool b4 = (shape.edgeInfo & 0x10) != 0;
  const bool b5 = (shape.edgeInfo & 0x20) != 0;
  SlabCorners(d * kSideLength, p * kSideHalfWidth, coverHeight, corners);
  const NiColorA black = GetEdgeColour(kCoverSideCategory);
  QXEffectShaderMaterial* sideMaterial = EdgeMaterial(kCoverSideCategory);
  // The bits follow the triangle's own direction along the edge, so the ends swap when that runs
  // from b to a. Bit 0x10 marks end b, or end a when against is set, and 0x20 marks the opposite
  // end. On an edge of 100, the panel at a covers local y -51.5 to -26.5 and the one at b 26.5 to
  // 51.5.
  if ((b4 && shape.against) || (b5 && !shape.against)) {
    AddWorldBox(node, corners, black, sideMaterial, NiPoint3(0.0f, -half - kSideOverhang, kSideRaise), inverse);
  }
  if ((b5 && shape.against) || (b4 && !shape.against)) {
    AddWorldBox(node, corners, black, sideMaterial, NiPoint3(0.0f, half + kSideOverhang - kSideLength, kSideRaise),
                inverse);
  }
  return node;
}

// Fills in what it can and returns early: the ends and the ledge kind are read for any edge, the
// cover part only for a border edge. What is not found keeps EdgeShape's defaults.
NavMeshRender::EdgeShape NavMeshRender::GetEdgeShape(const NavMeshEditEdge& edge) {
  EdgeShape shape;
  if (const NavMeshEditVertex* a = edge.GetVertex(0)) shape.a = a->GetPosition();
  if (const NavMeshEditVertex* b = edge.GetVertex(1)) shape.b = b->GetPosition();
  if (const QXNavmeshEdgeExtraInfo* info = edge.GetExtraInfo(0)) shape.ledgeKind = int32_t(info->type);
  const NavMeshEditTriangle* triangle = edge.GetTriangle(0);
  // Cover is read from the one triangle at a border. An edge between two triangles, or one whose
  // triangle has no navmesh index, is not treated as a border.
  if (edge.GetTriangles().GetSize() != 1 || triangle == nullptr || triangle->GetIndex() == 0xFFFF) return shape;
  const int32_t slot = triangle->FindEdgeIndex(&edge);
  const QXNavmeshTriangle* data = edge.GetNavMesh()->GetTriangle(triangle->GetIndex());
  if (slot < 0 || data == nullptr) return shape;
  shape.border = true;
  shape.edgeInfo = data->GetEdgeInfoField(uint32_t(slot));
  // Side k of a triangle runs from its corner k to corner (k + 1) % 3. If that last corner is the
  // edge's vertex 0, the triangle runs from b to a. For slot 2 the corner looked at is (2 + 1) % 3
  // = 0.
  shape.against = triangle->GetVertex(uint32_t(slot + 1) % 3) == edge.GetVertex(0);
  return shape;
}
