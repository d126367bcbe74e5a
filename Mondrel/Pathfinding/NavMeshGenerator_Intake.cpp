// Raw geometry intake: existing navmeshes append to the raw arrays, the raw
// arrays become the working mesh through the weld grid, other raw arrays
// become loose cutting triangles, references' collision and primitives
// enter the raw arrays, and a cell is made ready for generation.

#include <algorithm>
#include <cfloat>

#include "Mondrel/Pathfinding/NavGenMesh.h"
#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavGenParams.h"
#include "Mondrel/Pathfinding/NavGenTriangle.h"
#include "Mondrel/Pathfinding/NavGenVertex.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/Pathfinding/NavGenStatus.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

// Moves outside geometry into the generator through the shared raw vertex and triangle arrays.
// Navmeshes, reference collision and placed primitives are appended there; BuildWorkingMesh then
// welds the arrays into a fresh mesh, while the selection and primitive imports use them to cut
// the mesh that exists. Both routes empty the arrays afterwards, because triangles refer to
// vertices by index and leftovers would mix with the next import. AddCuttingTriangles does the
// same welding for arrays passed in by the caller and hands back loose triangles.
bool SortedHas(const QXTArray<uint32_t>& indices, uint32_t index) {
  const uint32_t* begin = indices.GetData();
  const uint32_t* end = begin + indices.GetSize();
  // Binary search needs the indices in ascending order. AppendNavMeshToRaw keeps them so by adding
  // base + i with i rising and base at the end of the raw vertices.
  return std::binary_search(begin, end, index);
}

// The box around the points.
void Bounds(const QXTArray<NiPoint3>& points, NiPoint3& low, NiPoint3& high) {
  // Starting inverted lets the first point set both corners; with no points the box stays
  // inverted, so callers check for empty arrays first.
  low = NiPoint3(FLT_MAX, FLT_MAX, FLT_MAX);
  high = NiPoint3(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (const NiPoint3& p : points) {
    low = NiPoint3(std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z));
    high = NiPoint3(std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z));
  }
}

}  // namespace

void NavMeshGenerator::AppendNavMeshToRaw(const QXTSmartPointer<NavMesh>& navMesh) {
  // 1.
  const NavMesh* mesh = navMesh.Get();
  // Leaving before anything is appended keeps the raw arrays free of vertices from hidden, deleted
  // or empty navmeshes.
  if (mesh == nullptr || mesh->GetVertexCount() == 0 || mesh->IsHidden() || mesh->IsDeleted()) return;
  // 2. Its vertices after the raw ones; its wide-weld (PNAM) and no-weld (NNAM) lists carry over.
  const uint32_t base = RawVertices.GetSize();
  const uint32_t count = mesh->GetVertexCount();
  for (uint32_t i = 0; i < count; ++i) {
    RawVertices.Add(*mesh->GetVertex(i));
    // The flag queries take 16-bit indices, so the range check stops vertex 65536 from being read
    // as vertex 0. A vertex on both lists counts as wide-weld only.
    if (i <= 0xFFFF && mesh->IsVertexP(uint16_t(i))) {
      WideWeldVertexIndices.Add(base + i);
    } else if (i <= 0xFFFF && mesh->IsVertexN(uint16_t(i))) {
      NoWeldVertexIndices.Add(base + i);
    }
  }
  // 3. Triangles over three distinct vertices of the navmesh, with their flag words.
  for (uint32_t t = 0; t < mesh->GetTriangleCount(); ++t) {
    const QXNavmeshTriangle* triangle = mesh->GetTriangle(t);
    if (triangle == nullptr) continue;
    const uint16_t* v = triangle->vertices;
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) continue;
    // A damaged record naming a vertex past the array is skipped like a degenerate one.
    if (v[0] >= count || v[1] >= count || v[2] >= count) continue;
    NavGenRawTriangle raw;
    // Navmesh indices start at zero and are shifted past the vertices already present: with 200
    // raw vertices, index 7 becomes 207. This holds because every vertex is appended, even one no
    // triangle uses.
    for (int k = 0; k < 3; ++k) raw.indices[k] = base + v[k];
    raw.flags = triangle->flags;
    RawTriangles.Add(raw);
  }
}

// Replaces the working mesh with the welded raw arrays. The grid must be bounded before any vertex
// is welded, and all vertices must be in the table before triangles are made.
void NavMeshGenerator::BuildWorkingMesh() {
  NavGenMesh& mesh = NavGenMesh::Get();
  // Taken before welding, so it also counts raw triangles that collapse and never reach the mesh.
  ImportedTriangles = RawTriangles.GetSize();
  EmptiedBy = nullptr;
  // 1.
  mesh.Clear();
  // 2. Wide welds widen the grid's buckets ten times.
  float weld = NavGenParams::Get().WieldVertexDistance;
  // A single wide-weld vertex enlarges the buckets for the whole grid; the flags passed with each
  // vertex below still tell the wide ones apart.
  if (!WideWeldVertexIndices.IsEmpty()) weld *= 10.0f;
  if (RawVertices.IsEmpty() || RawTriangles.IsEmpty()) return;
  // 3.
  NiPoint3 low;
  NiPoint3 high;
  Bounds(RawVertices, low, high);
  mesh.grid.SetBounds(low, high, weld);
  // 4. Each raw vertex welds through the grid.
  QXTArray<NavGenVertex*> table(RawVertices.GetSize());
  for (uint32_t i = 0; i < RawVertices.GetSize(); ++i) {
    NavGenStatus::Tick();
    const bool wide = SortedHas(WideWeldVertexIndices, i);
    const bool noWeld = SortedHas(NoWeldVertexIndices, i);
    // One entry per raw vertex keeps the raw indices valid as table positions. If raw vertices 3
    // and 9 weld together, both entries hold the same vertex, and a triangle using both is
    // dropped.
    table.Add(mesh.grid.FindOrCreateVertex(RawVertices[i], wide, noWeld));
  }
  // 5. Triangles over three distinct welded vertices, with their marks.
  for (const NavGenRawTriangle& raw : RawTriangles) {
    NavGenTriangle* triangle = mesh.FindOrCreateTriangleAt(table, raw.indices);
    if (triangle == nullptr) continue;
    if ((raw.flags & NavGenRawTriangle::kKeepAsIs) != 0) triangle->locked = 1;
    // Kept triangles are locked here as well as flagged; ClipToCellBounds releases the lock at its
    // end and leaves the flag.
    if (raw.keep != 0) {
      triangle->flags |= NavGenTriangle::NGT_KEEP;
      triangle->locked = 1;
    }
    if ((raw.flags & NavGenRawTriangle::kPreferred) != 0) {
      // This assigns the whole mask, so it has to come before the loop below adds its edge bits.
      triangle->edgeInfoMask = NavGenTriangle::kPreferredInherited;
      triangle->preferred = 1;
    }
    const uint32_t info = raw.flags & NavGenTriangle::kEdgeInfoBits;
    if (info != 0) {
      triangle->edgeInfo = info;
      for (uint32_t edge = 0; edge < 2; ++edge) {
        // Isolates one edge's field from the packed word. A nonzero field adds that edge's code to
        // the mask, which records where the information applies.
        const uint32_t field = (info >> QXNavmeshTriangle::kEdgeInfoShift[edge]) & QXNavmeshTriangle::kEdgeInfoMask;
        if (field != 0) triangle->edgeInfoMask |= uint8_t(NavGenTriangle::EdgeCode(int(edge)));
      }
    }
  }
  // 6.
  RawVertices.Clear(true);
  RawTriangles.Clear(true);
  // The weld lists hold positions in the raw vertex array and must be emptied with it, or old
  // indices would mark unrelated vertices of the next import.
  NoWeldVertexIndices.Clear(true);
  WideWeldVertexIndices.Clear(true);
}

// Welds the given geometry and appends one loose cutter to out per usable triangle. The working
// grid is taken over for this, so afterwards it holds the cutters' vertices instead of the mesh's.
void NavMeshGenerator::AddCuttingTriangles(QXTArray<NavGenTriangle*>& out, const QXTArray<NiPoint3>& vertices,
                                           const QXTArray<NavGenRawTriangle>& triangles) {
  // 1.
  if (vertices.IsEmpty() || triangles.IsEmpty()) return;
  NavGenMesh& mesh = NavGenMesh::Get();
  // 2. The grid's box when it has one; it is emptied so cutters weld only among themselves.
  NiPoint3 low = mesh.grid.minimum;
  NiPoint3 high = mesh.grid.maximum;
  // A zero bucket size means the grid has no bounds yet, so the box comes from the vertices
  // themselves.
  if (mesh.grid.bucketSize == NiPoint3(0, 0, 0)) Bounds(vertices, low, high);
  mesh.grid.Clear();
  mesh.grid.SetBounds(low, high, NavGenParams::Get().WieldVertexDistance);
  // 3.
  QXTArray<NavGenVertex*> table(vertices.GetSize());
  for (const NiPoint3& position : vertices) {
    NavGenStatus::Tick();
    // Null results are stored too, which keeps each table position equal to its vertex index; the
    // triangle loop filters them out.
    table.Add(mesh.grid.FindOrCreateVertex(position, false, false));
  }
  // 4.
  const uint32_t count = table.GetSize();
  for (const NavGenRawTriangle& raw : triangles) {
    if (raw.indices[0] >= count || raw.indices[1] >= count || raw.indices[2] >= count) continue;
    NavGenVertex* a = table[raw.indices[0]];
    NavGenVertex* b = table[raw.indices[1]];
    NavGenVertex* c = table[raw.indices[2]];
    // Welding can merge corners that were distinct in the input, so equality is tested on the
    // welded vertices and not on the indices.
    if (a == nullptr || b == nullptr || c == nullptr || a == b || b == c || a == c) continue;
    NavGenTriangle* cutter = mesh.CreateLooseTriangle(a, b, c, NavGenTriangle::NGT_CUTTER, nullptr);
    if (cutter != nullptr) out.Add(cutter);
  }
}

namespace {

constexpr uint32_t kCollisionRecordReserve = 128;
// The built-in base object of placed primitives.
constexpr uint32_t kPrimitiveBaseFormID = 0x21;

// A null list accepts every reference, while an empty one accepts none.
bool Accepts(const QXTArray<uint32_t>* accepted, uint32_t formID) {
  if (accepted == nullptr) return true;
  for (uint32_t id : *accepted) {
    if (id == formID) return true;
  }
  return false;
}

}  // namespace

// Gathers collision from the cell's accepted references into records first and converts them
// together at the end. The geometry is appended, so earlier raw contents remain.
void NavMeshGenerator::ImportReferenceGeometry(QRNObjectCELL* cell, const QXTArray<uint32_t>* accepted,
                                               uint32_t noSort) {
  ReferenceCollector collector(cell);
  if (!collector.Collect()) return;
  QXTArray<NavGenCollisionRecord> records(kCollisionRecordReserve);
  for (QRNObjectREFR* reference : collector.GetReferences()) {
    if (!Accepts(accepted, reference->GetFormID())) continue;
    const HavokImportData importData(reference);
    if (NiAVObject* node = reference->Get3D()) CollectCollision(records, node, importData, noSort != 0);
  }
  AddCollisionRecords(RawVertices, RawTriangles, records);
}

// Replaces the raw geometry with that of the render window's selection. The arrays are emptied
// before the window is looked up, so without a window the caller finds them empty.
void NavMeshGenerator::ImportSelectedReferences() {
  // 1.
  if (!RawTriangles.IsEmpty() || !RawVertices.IsEmpty()) {
    RawTriangles.Clear(true);
    RawVertices.Clear(true);
  }
  VLTRenderWindow* window = VLTRenderWindow::Get();
  if (window == nullptr) return;
  // 2.
  QXTArray<NavGenCollisionRecord> records(kCollisionRecordReserve);
  VLTRenderWindowSelection& selection = window->GetSelection();
  uint32_t iterator = selection.Begin();
  VLTRenderWindowSelection::Handle handle;
  while (selection.Next(iterator, handle)) {
    QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
    // A selected handle may no longer resolve to a reference; such entries are passed over.
    if (!reference) continue;
    const QRNForm* base = reference->GetBaseObject();
    const VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
    if (base != nullptr && base->GetFormID() == kPrimitiveBaseFormID && primitive != nullptr) {
      if (const NiNode* node = primitive->GetNode()) {
        AddNodeGeometryTriangles(RawVertices, RawTriangles, node, node->GetWorldTransform());
      }
      // A placed primitive ends here even without a node, so it is never also read as a collision
      // object.
      continue;
    }
    if (IsExcludedFromNavMeshGeneration(reference.Get())) continue;
    const HavokImportData importData(reference.Get());
    if (NiAVObject* node = reference->Get3D()) CollectCollision(records, node, importData, false);
  }
  // 3.
  if (!records.IsEmpty()) AddCollisionRecords(RawVertices, RawTriangles, records);
}

// Cuts the mesh by the given primitives alone, which is why earlier raw contents are dropped
// first. Primitives without a node or built geometry are passed over.
void NavMeshGenerator::ImportCollectedReferences(const QXTArray<VLTPrimitive*>& primitives) {
  // 1.
  if (!RawVertices.IsEmpty() || !RawTriangles.IsEmpty()) FreeRawArrays();
  // 2. Each primitive's built geometry where the node stands.
  for (const VLTPrimitive* primitive : primitives) {
    const NiNode* node = primitive != nullptr ? primitive->GetNode() : nullptr;
    if (node == nullptr || primitive->GetGeometry() == nullptr) continue;
    AddNodeGeometryTriangles(RawVertices, RawTriangles, node, node->GetWorldTransform());
  }
  // 3.
  CutByRawTriangles();
  // Once the cut is done the arrays are of no further use, and leaving them filled would feed the
  // primitives into a later build.
  FreeRawArrays();
}

// The order is fixed: the import fills the raw arrays, the cut reads them, and only then may they
// be freed.
void NavMeshGenerator::ImportSelection() {
  ImportSelectedReferences();
  CutByRawTriangles();
  FreeRawArrays();
}

// A null cell gives false without attempting a checkout; otherwise the checkout's own result is
// the answer.
bool PrepareCellForGeneration(QRNObjectCELL* cell) {
  // The cell's navmesh array is part of the cell; every navmesh must be ours to change.
  return cell != nullptr && cell->TryCheckOutNavMeshes(true);
}
