// The navmesh edit module's editing operations: vertices added, edges split,
// triangles and quads made from selected vertices, vertices dragged, snapped,
// clamped, dropped and merged, deletions, edge swaps, flood fills, the pair
// rotation along a border, the triangle flags, ledge portals and moving
// triangles into a new navmesh. Each pushes its undo step before it changes
// anything; the geometry goes through EditorNavMesh.

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <vector>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditObject.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QXCore/IAssertionHandler.h"
#include "QXPathfinding/QXNavmeshMath.h"
#include "QXPathfinding/QXNavmeshTriangle.h"

namespace {

constexpr const char* kOperationsFile = "Mondrel\\misc\\NavMesh\\VLTRenderWindowNavMeshEditModule";
constexpr uint32_t kSnapToGridFlag = 0x1;
constexpr float kExteriorCellSize = 4096.0f;
constexpr uint32_t kEdgeInfoFieldBits = 0x0FFF0000u;

MovementSettings& NavMovement() { return EditorPreferences::Get().movement; }
bool SnapsToGrid() { return (NavMovement().uFlags.GetUnsigned() & kSnapToGridFlag) != 0; }
bool NavKeyHeld(int key) { return (GetKeyState(key) & 0x8000) != 0; }

float SnapNavCoordinate(float c, float g) {
  return c > 0.0f ? g * std::trunc((c + g / 2.0f) / g) : g * std::trunc((c - g / 2.0f) / g);
}

// A triangle's geometry changed: the navmesh goes to the save and is no longer as generated.
void MarkGeometryChanged(NavMesh* navMesh) {
  if (navMesh == nullptr) return;
  navMesh->SetAltered(true);
  navMesh->SetFinalized(false);
}

bool IsBorderEdge(const NavMeshEditEdge* edge) { return edge != nullptr && edge->GetTriangles().GetSize() == 1; }

NiPoint3 NavCross(const NiPoint3& u, const NiPoint3& v) {
  return NiPoint3(u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
}

// The z of the unit cross product; 0 for a degenerate one.
float UnitNavCrossZ(const NiPoint3& u, const NiPoint3& v) {
  const NiPoint3 cross = NavCross(u, v);
  const float length = std::sqrt(cross.x * cross.x + cross.y * cross.y + cross.z * cross.z);
  return length > 0.0f ? cross.z / length : 0.0f;
}

float PointDistance(const NiPoint3& a, const NiPoint3& b) {
  const NiPoint3 d = a - b;
  return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

template <class T>
bool AllInOneParentCell(const QXTArray<T*>& objects) {
  const QRNObjectCELL* cell = nullptr;
  for (uint32_t i = 0; i < objects.GetSize(); ++i) {
    NavMesh* navMesh = objects[i]->GetNavMesh();
    const QRNObjectCELL* each = navMesh != nullptr ? navMesh->GetParentCell() : nullptr;
    if (i == 0) {
      cell = each;
    } else if (each != cell) {
      return false;
    }
  }
  return true;
}

// The cell a new vertex at point belongs to: the current interior, else the
// current worldspace's cell at the point.
QRNObjectCELL* CellForNewVertex(const NiPoint3& point) {
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr) return nullptr;
  if (QRNObjectCELL* interior = world->GetCurrentInteriorCell()) return interior;
  QRNWorldSpace* worldSpace = world->GetCurrentWorldSpace();
  return worldSpace != nullptr ? worldSpace->GetCellAtPosition(QRNPoint3{point.x, point.y, point.z}) : nullptr;
}

// A new navmesh of the cell appended to its array; null without a form ID.
QXTSmartPointer<NavMesh> NewNavMeshFor(QRNObjectCELL& cell, QRNForm* objectBase) {
  QXTSmartPointer<NavMesh> made(new NavMesh());
  if (made->GetFormID() == 0) return QXTSmartPointer<NavMesh>();
  if (objectBase != nullptr) {
    made->SetFlags(made->GetFlags() | NavMesh::kFlagGenerationCell);
    made->AddGenerationID(objectBase->GetFormID());
  }
  made->SetPathingCellFromCell(&cell);
  cell.GetNavMeshArray().AddNavMesh(made, true);
  made->SetAltered(true);
  return made;
}

// The distinct navmeshes the objects lie in, for a navmesh undo step.
template <class T>
void AddNavMeshesOf(const QXTArray<T*>& objects, QXTArray<QXTSmartPointer<NavMesh>>& navMeshes) {
  for (uint32_t i = 0; i < objects.GetSize(); ++i) {
    NavMesh* navMesh = objects[i] != nullptr ? objects[i]->GetNavMesh() : nullptr;
    if (navMesh == nullptr) continue;
    bool listed = false;
    for (uint32_t j = 0; j < navMeshes.GetSize() && !listed; ++j) listed = navMeshes[j].Get() == navMesh;
    if (!listed) navMeshes.Add(QXTSmartPointer<NavMesh>(navMesh));
  }
}

}  // namespace

// ---- Vertices ----

NiPoint3 VLTRenderWindowNavMeshEditModule::SnapPointToGrid(const NiPoint3& point, bool zOnly) {
  const float g = static_cast<float>(NavMovement().iSnapGrid.GetInt());
  // A spacing of 0 or less has no multiples to snap to.
  if (!(g > 0.0f)) return point;
  NiPoint3 snapped = point;
  if (zOnly) {
    snapped.z = SnapNavCoordinate(point.z, g);
  } else {
    snapped.x = SnapNavCoordinate(point.x, g);
    snapped.y = SnapNavCoordinate(point.y, g);
  }
  return snapped;
}

NiPoint3 VLTRenderWindowNavMeshEditModule::ClampToCell(const NiPoint3& point, const QRNObjectCELL* cell) {
  if (cell == nullptr || cell->IsInterior()) return point;
  const float x = float(cell->GetGridX()) * kExteriorCellSize;
  const float y = float(cell->GetGridY()) * kExteriorCellSize;
  return NiPoint3(std::clamp(point.x, x, x + kExteriorCellSize), std::clamp(point.y, y, y + kExteriorCellSize), point.z);
}

void VLTRenderWindowNavMeshEditModule::MoveCursorToPoint(const NiPoint3* point) {
  VLTRenderWindow* window = GetWindow();
  const NiCamera* camera = window != nullptr ? window->GetViewCamera() : nullptr;
  HWND handle = window != nullptr ? window->GetWindow() : nullptr;
  if (camera == nullptr || handle == nullptr) return;
  float u = 0.0f, v = 0.0f;
  if (!camera->WorldPtToScreenPt(point != nullptr ? *point : m_moveLast, u, v, 0.00001f)) return;
  RECT rect{};
  GetWindowRect(handle, &rect);
  SetCursorPos(rect.left + static_cast<int>(u * float(rect.right - rect.left)),
               rect.top + static_cast<int>((1.0f - v) * float(rect.bottom - rect.top)));
}

bool VLTRenderWindowNavMeshEditModule::AddVertexAt(NiPoint3& point) {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (editor == nullptr) return false;
  NiPoint3 at = SnapsToGrid() ? SnapPointToGrid(point, false) : point;
  QXTSmartPointer<NavMesh> target;
  bool made = false;
  if (m_selection.GetVertices().GetSize() != 0) {
    target = m_selection.GetVertices()[0]->GetNavMesh();
  } else {
    QRNObjectCELL* cell = CellForNewVertex(at);
    if (cell == nullptr) return false;
    NavMeshArray& array = cell->GetNavMeshArray();
    for (uint32_t i = 0; i < array.GetCount() && !target; ++i) {
      QXTSmartPointer<NavMesh> each = array.GetNavMesh(i);
      if (each && !each->IsHidden() && !each->IsDeleted() && each->GetVertexCount() != 0) target = each;
    }
    if (!target) {
      const bool objectNavMesh = array.GetCount() == 0 && m_mode == kModeObjectNavMesh && m_objectBase != nullptr;
      target = NewNavMeshFor(*cell, objectNavMesh ? m_objectBase : nullptr);
      made = target.Get() != nullptr;
    }
  }
  if (!target || !CanEditNavMesh(target.Get(), true)) return false;
  m_undoStack.PushNavMesh(target.Get());
  // A navmesh made for this vertex goes again with its undo.
  if (made) {
    QXTArray<QXTSmartPointer<NavMesh>> created;
    created.Add(target);
    m_undoStack.AddCreatedNavMeshes(created);
  }
  const NiPoint3 clamped = ClampToCell(at, target->GetParentCell());
  if (clamped.x != at.x || clamped.y != at.y) MoveCursorToPoint(&clamped);
  at = clamped;
  NavMeshEditVertex* vertex = editor->AddVertex(at, target.Get(), true);
  if (vertex == nullptr) return false;
  m_lastCreatedObject = vertex;
  MarkGeometryChanged(target.Get());
  point = at;
  return true;
}

void VLTRenderWindowNavMeshEditModule::SplitEdge(const NiPoint3& point, NavMeshEditEdge* edge) {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (editor == nullptr || edge == nullptr) return;
  NavMeshEditVertex* added = editor->SplitEdge(point, edge, nullptr, nullptr, nullptr, true);
  m_lastCreatedObject = added;
  if (added != nullptr) MarkGeometryChanged(added->GetNavMesh());
}

void VLTRenderWindowNavMeshEditModule::RefreshVertex(NavMeshEditVertex* vertex) {
  if (vertex == nullptr) return;
  vertex->Refresh();
  if (NavMesh* navMesh = vertex->GetNavMesh()) navMesh->SetFinalized(false);
  for (NavMeshEditTriangle* triangle : vertex->GetTriangles()) triangle->Refresh();
  for (NavMeshEditEdge* edge : vertex->GetEdges()) edge->Refresh();
}

void VLTRenderWindowNavMeshEditModule::MoveVertexBy(NavMeshEditVertex* vertex, const NiPoint3& delta, bool zOnly) {
  if (vertex == nullptr || vertex->GetNavMesh() == nullptr) return;
  NiPoint3 p = vertex->GetPosition() + delta;
  if (SnapsToGrid()) p = SnapPointToGrid(p, zOnly);
  p = ClampToCell(p, vertex->GetNavMesh()->GetParentCell());
  vertex->SetPosition(p);
  RefreshVertex(vertex);
  vertex->GetNavMesh()->SetAltered(true);
}

void VLTRenderWindowNavMeshEditModule::OnMove(int, int, int dx, int dy, const NiPoint3&, bool, bool) {
  // 1. The vertices to move, each once.
  std::vector<NavMeshEditVertex*> moving;
  const auto take = [&moving](NavMeshEditVertex* vertex) {
    if (vertex != nullptr && std::find(moving.begin(), moving.end(), vertex) == moving.end()) moving.push_back(vertex);
  };
  if (AreVerticesSelectable()) {
    for (NavMeshEditVertex* vertex : m_selection.GetVertices()) take(vertex);
  }
  if (AreTrianglesSelectable()) {
    for (NavMeshEditTriangle* triangle : m_selection.GetTriangles()) {
      for (uint32_t slot = 0; slot < 3; ++slot) take(triangle->GetVertex(slot));
    }
  }
  if (IsEdgeSelectMode()) {
    for (NavMeshEditEdge* edge : m_selection.GetEdges()) {
      take(edge->GetVertex(0));
      take(edge->GetVertex(1));
    }
  }
  if (moving.empty()) return;
  // 2. The speed grows with the distance from the camera.
  VLTRenderWindow* window = GetWindow();
  const NiCamera* camera = window != nullptr ? window->GetViewCamera() : nullptr;
  NiPoint3 centre(0.0f, 0.0f, 0.0f);
  m_selection.GetCentre(window != nullptr ? window->GetCurrentCell() : nullptr, centre);
  const NiPoint3 eye = camera != nullptr ? camera->GetWorldTranslate() : centre;
  const float scale = PointDistance(centre, eye) * NavMovement().fObjMove.GetFloat() / 300.0f;
  // 3. Z moves up and down only; otherwise along the camera's right and forward on the ground.
  const bool zHeld = NavKeyHeld('Z');
  NiPoint3 delta(0.0f, 0.0f, 0.0f);
  if (zHeld) {
    delta.z = -float(dy) * scale;
  } else {
    float rx = 0.0f, ry = 0.0f;
    if (camera != nullptr) {
      const NiMatrix3& rotation = camera->GetWorldRotate();
      rx = rotation.GetEntry(0, 0);
      ry = rotation.GetEntry(1, 0);
    }
    const float length = std::sqrt(rx * rx + ry * ry);
    if (length > 1e-6f) {
      rx /= length;
      ry /= length;
    } else {
      rx = ry = 0.0f;
    }
    delta.x = scale * (float(dx) * rx + float(dy) * ry);
    delta.y = scale * (float(dx) * ry - float(dy) * rx);
    const bool xHeld = NavKeyHeld('X'), yHeld = NavKeyHeld('Y');
    if (xHeld && !yHeld) delta.y = 0.0f;
    if (yHeld && !xHeld) delta.x = 0.0f;
  }
  // 4.
  for (NavMeshEditVertex* vertex : moving) MoveVertexBy(vertex, delta, zHeld);
  NavMeshRender::UpdateRoot();
}

void VLTRenderWindowNavMeshEditModule::DropVertex(NavMeshEditVertex* vertex) {
  VLTRenderWindow* window = GetWindow();
  if (vertex == nullptr || window == nullptr) return;
  const NiPoint3 position = vertex->GetPosition();
  float dz = FLT_MAX;
  float hitZ = position.z;
  NiPick pick(0, 8);
  if (window->PickAlongRay(NiPoint3(position.x, position.y, position.z + 32.0f), NiPoint3(0.0f, 0.0f, -1.0f), pick)) {
    const NiPick::Results& results = pick.GetResults();
    for (uint32_t i = 0; i < results.GetValidCount(); ++i) {
      NiPick::Record* record = results.GetAt(i);
      // The edit objects' own drawings are not ground.
      if (record == nullptr || NavMeshRender::HasEditObject(record->GetAVObject())) continue;
      hitZ = record->GetIntersection().z;
      dz = hitZ - position.z;
      break;
    }
  }
  if (std::fabs(dz) < 0.01f || dz == FLT_MAX) return;
  float height = hitZ;
  QRN* world = QRN::GetSingletonOrNull();
  if (world != nullptr && world->GetCurrentInteriorCell() == nullptr) {
    const float at[3] = {position.x, position.y, position.z};
    float landZ = 0.0f;
    if (world->GetLandHeight(at, landZ) && std::fabs(dz) > std::fabs(landZ - position.z)) height = landZ;
  }
  vertex->SetPosition(NiPoint3(position.x, position.y, height));
  RefreshVertex(vertex);
  vertex->GetNavMesh()->SetAltered(true);
}

void VLTRenderWindowNavMeshEditModule::DropSelectedVertices() {
  if (m_selection.GetVertices().GetSize() == 0) return;
  m_undoStack.PushMoveStart(m_selection);
  const QXTArray<NavMeshEditVertex*> vertices = m_selection.GetVertices();
  for (uint32_t i = 0; i < vertices.GetSize(); ++i) DropVertex(vertices[i]);
}

// ---- Triangles and quads ----

NavMeshEditTriangle* VLTRenderWindowNavMeshEditModule::MakeTriangle(NavMeshEditVertex* first,
                                                                    NavMeshEditVertex* second,
                                                                    NavMeshEditVertex* third) {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (editor == nullptr) return nullptr;
  NavMeshEditTriangle* triangle = editor->CreateTriangle(first, second, third, nullptr, true);
  if (triangle != nullptr) MarkGeometryChanged(triangle->GetNavMesh());
  return triangle;
}

void VLTRenderWindowNavMeshEditModule::PushNavMeshesOfSelection() {
  // Triangles and vertices come and go: only whole copies of their navmeshes
  // bring them back, whatever indices the edit shifted.
  QXTArray<QXTSmartPointer<NavMesh>> navMeshes;
  AddNavMeshesOf(m_selection.GetVertices(), navMeshes);
  AddNavMeshesOf(m_selection.GetTriangles(), navMeshes);
  m_undoStack.PushNavMeshes(navMeshes);
}

bool VLTRenderWindowNavMeshEditModule::SelectionInOneCell() const {
  return AllInOneParentCell(m_selection.GetVertices()) && AllInOneParentCell(m_selection.GetTriangles()) &&
         AllInOneParentCell(m_selection.GetEdges());
}

void VLTRenderWindowNavMeshEditModule::AddTriangleFromSelection() {
  if (m_mode != kModeEditing && m_mode != kModeObjectNavMesh) return;
  if (m_selection.GetVertices().GetSize() != 3 || m_selection.GetTriangles().GetSize() != 0) return;
  NavMeshEditVertex* v[3] = {m_selection.GetVertices()[0], m_selection.GetVertices()[1],
                             m_selection.GetVertices()[2]};
  if (!SelectionInOneCell() || NavMeshEditVertex::FindTriangle(v[0], v[1], v[2]) != nullptr) {
    ClearSelection(true);
    return;
  }
  PushNavMeshesOfSelection();
  MakeTriangle(v[0], v[1], v[2]);
  // The two vertices left selected are the ends of a border edge.
  for (uint32_t i = 0; i < 3; ++i) {
    if (!IsBorderEdge(NavMeshEditVertex::FindCommonEdge(v[(i + 1) % 3], v[(i + 2) % 3]))) continue;
    if (m_selection.Contains(v[i])) {
      m_selection.Remove(v[i]);
    } else {
      ReportAssertionFailure(kOperationsFile, __LINE__, "Outside edge found, but vert to remove is missing");
    }
    break;
  }
  m_selection.ClearEdges(true);
}

void VLTRenderWindowNavMeshEditModule::AddQuadFromSelection(bool firstPairingOnly) {
  if (m_mode != kModeEditing && m_mode != kModeObjectNavMesh) return;
  if (m_selection.GetVertices().GetSize() != 4 || m_selection.GetTriangles().GetSize() != 0 || !SelectionInOneCell()) {
    ClearSelection(true);
    return;
  }
  PushNavMeshesOfSelection();
  NavMeshEditVertex* s[4];
  for (uint32_t i = 0; i < 4; ++i) s[i] = m_selection.GetVertices()[i];
  // The pairs whose edges become the quad's opposite sides.
  const int pairings[3][4] = {{0, 1, 2, 3}, {0, 2, 1, 3}, {0, 3, 1, 2}};
  const auto edgeOf = [&s](int a, int b) { return NavMeshEditVertex::FindCommonEdge(s[a], s[b]); };
  int chosen = 0;
  if (!firstPairingOnly && edgeOf(0, 1) == nullptr && edgeOf(2, 3) == nullptr) {
    chosen = (edgeOf(0, 2) != nullptr || edgeOf(1, 3) != nullptr) ? 1 : 2;
  }
  const int* pairing = pairings[chosen];
  NavMeshEditEdge* edgeA = edgeOf(pairing[0], pairing[1]);
  NavMeshEditEdge* edgeB = edgeOf(pairing[2], pairing[3]);
  m_selection.Clear(true);
  if (!IsBorderEdge(edgeA) || !IsBorderEdge(edgeB)) return;
  // Each pair in the winding of the triangle on its edge; B read backwards.
  NavMeshEditVertex *a0 = nullptr, *a1 = nullptr, *b0 = nullptr, *b1 = nullptr;
  edgeA->GetOrderedVertices(0, a0, a1);
  edgeB->GetOrderedVertices(0, b1, b0);
  if (a0 == nullptr || a1 == nullptr || b0 == nullptr || b1 == nullptr) return;
  const NiPoint3 pa0 = a0->GetPosition(), pa1 = a1->GetPosition(), pb0 = b0->GetPosition(), pb1 = b1->GetPosition();
  const auto left = [](const NiPoint3& p, const NiPoint3& q, const NiPoint3& r) {
    return QXNavmeshMath::IsLeftXY3(p, q, r);
  };
  const bool validX = left(pb0, pa1, pa0) && !left(pb0, pa1, pb1);
  const bool validY = left(pb1, pa0, pb0) && !left(pb1, pa0, pa1);
  const auto makeX = [&]() {
    MakeTriangle(a1, a0, b0);
    MakeTriangle(b0, b1, a1);
  };
  const auto makeY = [&]() {
    MakeTriangle(b1, a1, a0);
    MakeTriangle(a0, b0, b1);
  };
  if (PointDistance(pa1, pb0) < PointDistance(pa0, pb1)) {
    if (validX) {
      makeX();
    } else if (validY) {
      makeY();
    }
  } else if (validY) {
    makeY();
  } else if (validX) {
    makeX();
  }
}

// ---- Merges, deletions and swaps ----

void VLTRenderWindowNavMeshEditModule::MergeSelectedVertices() {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (editor == nullptr || !SelectionInOneCell() || m_selection.GetVertices().GetSize() == 0) {
    m_hoveredObject = nullptr;
    ClearSelection(false);
    return;
  }
  PushNavMeshesOfSelection();
  const QXTArray<NavMeshEditVertex*> vertices = m_selection.GetVertices();
  NavMeshEditVertex* target = vertices[0];
  NavMeshEditObjectSet removed;
  for (uint32_t i = 1; i < vertices.GetSize(); ++i) {
    NavMeshEditVertex* vertex = vertices[i];
    const QXTArray<NavMeshEditTriangle*> triangles = vertex->GetTriangles();
    for (uint32_t t = 0; t < triangles.GetSize(); ++t) {
      NavMeshEditTriangle* triangle = triangles[t];
      // A triangle that has the target too would collapse.
      if (triangle->GetVertexSlot(target) >= 0) continue;
      NavMeshEditVertex* corners[3] = {triangle->GetVertex(0), triangle->GetVertex(1), triangle->GetVertex(2)};
      const int32_t slot = triangle->GetVertexSlot(vertex);
      if (slot < 0) continue;
      corners[slot] = target;
      MakeTriangle(corners[0], corners[1], corners[2]);
    }
    removed.AddUnique(vertex);
  }
  NavMeshEditObjectSet dependants;
  for (uint32_t i = 0; i < removed.GetSize(); ++i) EditorNavMesh::AddObjectToSet(removed[i], dependants);
  const bool targetGoes = NavMeshEditObject::IsInSet(dependants, target);
  m_hoveredObject = nullptr;
  ClearSelection(false);
  editor->DeleteObjects(removed, true, false);
  if (!targetGoes) AddToSelection(target);
}

namespace {

// Mode 1 without selected navmesh parts: the selected references with
// primitives (the object's cutters and markers) are deleted, with main undo.
void DeleteSelectedPrimitiveReferences(VLTRenderWindow& window) {
  VLTRenderWindowSelection& selection = window.GetSelection();
  std::vector<QXPointerHandle<QRNObjectREFR>> plain;
  selection.Visit([&plain](QRNObjectREFR* reference) {
    if (reference->GetExtraDataList().GetPrimitive() != nullptr) return;
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    plain.push_back(handle);
  });
  for (const QXPointerHandle<QRNObjectREFR>& handle : plain) window.DeselectReference(handle, true, true);
  selection.KeepOnlyEditable();
  if (selection.IsEmpty()) return;
  if (UndoStack* undo = UndoStack::Get()) undo->AddReferenceChange(kUndoReferencesDeleted, selection);
  selection.Visit([](QRNObjectREFR* reference) {
    reference->SetDeleted(true);
    if (reference->IsDeleted()) {
      reference->SetAltered(true);
      if (QRNObjectCELL* cell = reference->GetParentCell()) cell->RemoveReference(reference);
    }
  });
  window.ClearSelection(true);
  window.UpdateSceneGraph();
}

}  // namespace

void VLTRenderWindowNavMeshEditModule::DeleteNavMeshSelection() {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (m_selection.IsEmpty()) {
    VLTRenderWindow* window = GetWindow();
    if (m_mode == kModeObjectNavMesh && window != nullptr && !window->IsSelectionEmpty()) {
      DeleteSelectedPrimitiveReferences(*window);
    }
    return;
  }
  if (editor == nullptr) return;
  PushNavMeshesOfSelection();
  NavMeshEditObjectSet listed;
  for (NavMeshEditTriangle* triangle : m_selection.GetTriangles()) {
    listed.AddUnique(triangle);
    MarkGeometryChanged(triangle->GetNavMesh());
  }
  for (NavMeshEditVertex* vertex : m_selection.GetVertices()) {
    listed.AddUnique(vertex);
    MarkGeometryChanged(vertex->GetNavMesh());
  }
  editor->DeleteObjects(listed, true, false);
  m_hoveredObject = nullptr;
  m_selection.Clear(false);
}

void VLTRenderWindowNavMeshEditModule::SwapEdge() {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  NavMeshEditEdge* edge = m_selection.GetEdges().GetSize() == 1 ? m_selection.GetEdges()[0] : nullptr;
  if (editor == nullptr || edge == nullptr || edge->GetTriangles().GetSize() != 2) {
    ClearSelection(true);
    return;
  }
  NavMeshEditTriangle* t1 = edge->GetTriangle(0);
  NavMeshEditTriangle* t2 = edge->GetTriangle(1);
  const int32_t i = t1->FindEdgeIndex(edge);
  const int32_t j = t2->FindEdgeIndex(edge);
  if (i < 0 || j < 0) {
    ClearSelection(true);
    return;
  }
  NavMeshEditVertex* b = t1->GetVertex(uint32_t(i));
  NavMeshEditVertex* a = t1->GetVertex(uint32_t(i + 1) % 3);
  NavMeshEditVertex* c = t1->GetVertex(uint32_t(i + 2) % 3);
  NavMeshEditVertex* d = t2->GetVertex(uint32_t(j + 2) % 3);
  const NiPoint3 pa = a->GetPosition(), pb = b->GetPosition(), pc = c->GetPosition(), pd = d->GetPosition();
  // The new diagonal c-d must lie inside the quad seen from above.
  if (!(UnitNavCrossZ(pb - pc, pd - pc) > 0.0f) || !(UnitNavCrossZ(pd - pc, pa - pc) > 0.0f)) {
    ClearSelection(true);
    return;
  }
  m_undoStack.PushNavMesh(edge->GetNavMesh());
  const QXNavmeshTriangle old1 = *t1->GetNavMeshTriangle();
  const QXNavmeshTriangle old2 = *t2->GetNavMeshTriangle();
  NavMeshEditTriangle* h = MakeTriangle(d, a, c);
  NavMeshEditTriangle* in = MakeTriangle(c, b, d);
  NavMeshEditEdge* swapped = NavMeshEditVertex::FindCommonEdge(c, d);
  if (h != nullptr && in != nullptr) {
    QXNavmeshTriangle& recordH = *h->GetNavMeshTriangle();
    QXNavmeshTriangle& recordI = *in->GetNavMeshTriangle();
    if ((old1.flags & QXNavmeshTriangle::kPreferred) != 0 && (old2.flags & QXNavmeshTriangle::kPreferred) != 0) {
      recordH.flags ^= QXNavmeshTriangle::kPreferred;
      recordI.flags ^= QXNavmeshTriangle::kPreferred;
      h->Refresh();
      in->Refresh();
    }
    // The outer sides' edge information follows them to the new triangles.
    const auto carry = [](const QXNavmeshTriangle& from, uint32_t edgeFrom, QXNavmeshTriangle& to, uint32_t edgeTo) {
      if ((from.flags & kEdgeInfoFieldBits) == 0 || edgeFrom > 1) return;
      QXNavmeshTriangle::SetEdgeInfo(to, edgeTo, from.GetCoverValue(edgeFrom), from.HasLeftCover(edgeFrom),
                                     from.HasRightCover(edgeFrom));
    };
    carry(old1, uint32_t(i + 2) % 3, recordI, 0);
    carry(old1, uint32_t(i + 1) % 3, recordH, 1);
    carry(old2, uint32_t(j + 1) % 3, recordI, 1);
    carry(old2, uint32_t(j + 2) % 3, recordH, 0);
  }
  m_hoveredObject = nullptr;
  ClearSelection(false);
  NavMeshEditObjectSet old;
  old.Add(t1);
  old.Add(t2);
  editor->DeleteObjects(old, true, false);
  if (swapped != nullptr) AddToSelection(swapped);
}

// ---- Selections that walk ----

void VLTRenderWindowNavMeshEditModule::FloodFill(bool inverse) {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (editor == nullptr || m_selection.GetTriangles().GetSize() == 0) return;
  for (NavMeshEditTriangle* triangle : editor->GetTriangles()) triangle->SetIsland(-1);
  QXTArray<NavMeshEditTriangle*> gathered;
  const QXTArray<NavMeshEditTriangle*> selected = m_selection.GetTriangles();
  for (uint32_t i = 0; i < selected.GetSize(); ++i) EditorNavMesh::FloodFillIsland(selected[i], gathered, 0);
  NavMesh* first = selected[0]->GetNavMesh();
  const QRNObjectCELL* cell = first != nullptr ? first->GetParentCell() : nullptr;
  m_hoveredObject = nullptr;
  ClearSelection(false);
  if (!inverse) {
    for (uint32_t i = 0; i < gathered.GetSize(); ++i) m_selection.Add(gathered[i]);
    return;
  }
  for (NavMeshEditTriangle* triangle : editor->GetTriangles()) {
    NavMesh* navMesh = triangle->GetNavMesh();
    if (navMesh == nullptr || navMesh->GetParentCell() != cell) continue;
    bool listed = false;
    for (uint32_t i = 0; i < gathered.GetSize() && !listed; ++i) listed = gathered[i] == triangle;
    if (!listed) m_selection.Add(triangle);
  }
}

void VLTRenderWindowNavMeshEditModule::RotateDoubleVertexSelection() {
  if (m_mode != kModeEditing && m_mode != kModeObjectNavMesh) return;
  if (m_selection.GetVertices().GetSize() != 2 || m_selection.GetEdges().GetSize() != 0 ||
      m_selection.GetTriangles().GetSize() != 0 || !SelectionInOneCell()) {
    return;
  }
  NavMeshEditVertex* p = m_selection.GetVertices()[0];
  NavMeshEditVertex* q = m_selection.GetVertices()[1];
  NavMeshEditEdge* edge = NavMeshEditVertex::FindCommonEdge(p, q);
  NavMeshEditTriangle* t = edge != nullptr ? edge->GetTriangle(0) : nullptr;
  if (t == nullptr) return;
  const int32_t slotP = t->GetVertexSlot(p), slotQ = t->GetVertexSlot(q);
  if (slotP < 0 || slotQ < 0) return;
  NavMeshEditVertex* s = t->GetVertex(uint32_t(3 - slotP - slotQ));
  NavMeshEditVertex* next[2] = {nullptr, nullptr};
  if (IsBorderEdge(NavMeshEditVertex::FindCommonEdge(q, s))) {
    next[0] = q;
    next[1] = s;
  } else if (IsBorderEdge(NavMeshEditVertex::FindCommonEdge(s, p))) {
    next[0] = s;
    next[1] = p;
  } else {
    return;
  }
  RemoveFromSelection(p);
  RemoveFromSelection(q);
  AddToSelection(next[0]);
  AddToSelection(next[1]);
}

// ---- Triangle flags and portals ----

namespace {

// Inverts bit in every selected triangle's record.
void ToggleTriangleFlag(VLTRenderWindowNavMeshEditModule& module, uint32_t bit) {
  NavMeshSelection& selection = module.GetSelection();
  if (selection.GetTriangles().GetSize() == 0) return;
  module.GetUndoStack().PushSelection(selection, NavMeshUndoStack::kMaskTrianglesOnly);
  for (NavMeshEditTriangle* triangle : selection.GetTriangles()) {
    if (QXNavmeshTriangle* record = triangle->GetNavMeshTriangle()) record->flags ^= bit;
    triangle->Refresh();
    // The flag is part of the record: the save must write it.
    if (NavMesh* navMesh = triangle->GetNavMesh()) navMesh->SetAltered(true);
  }
}

}  // namespace

void VLTRenderWindowNavMeshEditModule::TogglePreferred() {
  if (m_selection.GetTriangles().GetSize() == 0) return;
  ToggleTriangleFlag(*this, QXNavmeshTriangle::kPreferred);
  m_hoveredObject = nullptr;
  ClearSelection(false);
}

void VLTRenderWindowNavMeshEditModule::ToggleWater() {
  if (m_selection.GetTriangles().GetSize() == 0) return;
  ToggleTriangleFlag(*this, QXNavmeshTriangle::kWater);
  m_hoveredObject = nullptr;
  ClearSelection(false);
}

void VLTRenderWindowNavMeshEditModule::ToggleNoLargeCreature() {
  if (m_selection.GetTriangles().GetSize() == 0) return;
  ToggleTriangleFlag(*this, QXNavmeshTriangle::kLargeActor);
  m_hoveredObject = nullptr;
  ClearSelection(false);
}

void VLTRenderWindowNavMeshEditModule::CreateLedgePortal() {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  const QXTArray<NavMeshEditEdge*>& edges = m_selection.GetEdges();
  if (editor == nullptr || edges.GetSize() != 2 || !IsBorderEdge(edges[0]) || !IsBorderEdge(edges[1])) return;
  m_undoStack.PushSelection(m_selection, NavMeshUndoStack::kMaskNothing);
  editor->ToggleLedgePortal(edges[0], edges[1], true, true);
  m_hoveredObject = nullptr;
  ClearSelection(false);
}

void VLTRenderWindowNavMeshEditModule::TogglePreferredOrCreateLedgePortal() {
  if (m_selection.GetTriangles().GetSize() != 0) {
    TogglePreferred();
  } else {
    CreateLedgePortal();
  }
}

void VLTRenderWindowNavMeshEditModule::MoveSelectionToNewNavMesh() {
  EditorNavMesh* editor = EditorNavMesh::GetSingletonOrNull();
  if (editor == nullptr || m_selection.GetTriangles().GetSize() == 0) return;
  const QXTArray<NavMeshEditTriangle*> triangles = m_selection.GetTriangles();
  // Triangles of one navmesh move (the editor refuses others): its copy
  // brings them back, and the undo deletes the navmesh they moved to.
  QXTArray<QXTSmartPointer<NavMesh>> sources;
  AddNavMeshesOf(triangles, sources);
  if (sources.GetSize() == 1) m_undoStack.PushNavMeshes(sources);
  m_hoveredObject = nullptr;
  ClearSelection(false);
  const QXTSmartPointer<NavMesh> made = editor->MoveTrianglesToNewNavMesh(triangles);
  if (made && sources.GetSize() == 1) {
    QXTArray<QXTSmartPointer<NavMesh>> created;
    created.Add(made);
    m_undoStack.AddCreatedNavMeshes(created);
  }
  UpdateChangedNavMeshInfos();
}

void VLTRenderWindowNavMeshEditModule::UpdateChangedNavMeshInfos() {
  const QRNFormList* altered = QRNForm::GetAlteredForms();
  if (altered == nullptr) return;
  std::vector<QRNObjectCELL*> cells;
  for (uint32_t i = 0; i < altered->GetSize(); ++i) {
    auto* navMesh = dynamic_cast<NavMesh*>((*altered)[i]);
    if (navMesh == nullptr || navMesh->IsDeleted()) continue;
    navMesh->BuildGrid();
    navMesh->BuildFlaggedTriangleList();
    navMesh->EnsureNavMeshInfo();
    if (QRNObjectCELL* cell = navMesh->GetParentCell()) cells.push_back(cell);
  }
  std::sort(cells.begin(), cells.end());
  cells.erase(std::unique(cells.begin(), cells.end()), cells.end());
  NavMeshInfoMap* map = QRN::GetNavMeshInfoMapIfExists();
  if (map == nullptr) return;
  for (QRNObjectCELL* cell : cells) map->RecomputeBoundsForCell(cell);
}

// ---- The hotkey operations ----

void VLTRenderWindowNavMeshEditModule::DropVerticesOrFloodFill() {
  if (m_selection.GetVertices().GetSize() != 0) {
    DropSelectedVertices();
  } else {
    FloodFill(false);
  }
}

void VLTRenderWindowNavMeshEditModule::InverseFloodFill() { FloodFill(true); }

void VLTRenderWindowNavMeshEditModule::AddPolygon() {
  if (m_selection.GetVertices().GetSize() == 3) {
    AddTriangleFromSelection();
  } else if (m_selection.GetVertices().GetSize() == 4) {
    AddQuadFromSelection(false);
  }
}
