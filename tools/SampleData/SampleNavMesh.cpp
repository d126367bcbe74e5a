/*
 * Makes navmeshes for the sample data in two ways: AddSampleCellNavMesh puts a square one into a
 * cell the caller owns, while SampleNavMesh builds a whole interior cell with a navmesh, a road
 * marker and a door. The constructor works on local owners and moves them into the members only at
 * its end, so a null m_cell means that the setup stopped early. The navmesh info map belongs to
 * QRN and not to the object, yet the destructor destroys it. Form IDs are set by hand, with the
 * thread's record mark raised while the forms are created.
 */
#include "tools/SampleData/SampleNavMesh.h"

#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/Gameplay/VLTCollisionLayer.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXTArray.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace SampleData {

namespace {

// Links every pair of triangles that share an edge.
void LinkSharedEdges(NavMesh& navMesh) {
  // Visits ordered pairs, so each of two neighbours gets its own link to the other. The cost grows
  // with the square of the triangle count, which suits only small meshes.
  for (uint32_t a = 0; a < navMesh.GetTriangleCount(); ++a) {
    for (uint32_t b = 0; b < navMesh.GetTriangleCount(); ++b) {
      if (a == b) continue;
      for (uint32_t edgeA = 0; edgeA < 3; ++edgeA) {
        for (uint32_t edgeB = 0; edgeB < 3; ++edgeB) {
          uint16_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
          if (!navMesh.GetEdgeVertexIndices(a, edgeA, a0, a1) || !navMesh.GetEdgeVertexIndices(b, edgeB, b0, b1)) continue;
          // Triangles wound the same way run along a shared edge in opposite directions, so the
          // ends are compared crosswise. Triangles {0, 2, 3} and {0, 3, 1} share 3 to 0 in the
          // first and 0 to 3 in the second. An edge that both run in the same direction is not
          // linked.
          if (a0 == b1 && a1 == b0) navMesh.GetTriangle(a)->edgeLinks[edgeA] = uint16_t(b);
        }
      }
    }
  }
}

}  // namespace

// The square has its lowest corner at (x, y), sides of the given size and a constant height z. The
// caller's cell gets the navmesh too.
QXTSmartPointer<NavMesh> AddSampleCellNavMesh(QRNObjectCELL& cell, uint32_t formID, float x, float y, float z,
                                              float size) {
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;  // the form takes the ID given here
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  // Puts back the earlier value instead of false, so a caller that had already raised the mark
  // keeps it.
  marks.m_constructingFromRecord = constructing;
  navMesh->SetFormID(formID, false);
  navMesh->AddVertex({x, y, z});
  navMesh->AddVertex({x + size, y, z});
  navMesh->AddVertex({x + size, y + size, z});
  navMesh->AddVertex({x, y + size, z});
  // Both triangles run counterclockwise seen from above and share the diagonal between vertices 0
  // and 2, the edge that LinkSharedEdges joins.
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(0, 2, 3);
  LinkSharedEdges(*navMesh);
  navMesh->BuildGrid();
  navMesh->BuildFlaggedTriangleList();
  navMesh->SetPathingCellFromCell(&cell);
  navMesh->SetFinalized(true);
  cell.AddNavMesh(navMesh);
  return navMesh;
}

// Every early return leaves the members null and lets the local owners free what was made.
SampleNavMesh::SampleNavMesh() {
  IFormFactory* cellFactory = IFormFactory::GetFormFactory(kFormTypeCELL);
  IFormFactory* staticFactory = IFormFactory::GetFormFactory(kFormTypeSTAT);
  IFormFactory* layerFactory = IFormFactory::GetFormFactory(kFormTypeCOLL);
  IFormFactory* doorFactory = IFormFactory::GetFormFactory(kFormTypeDOOR);
  // Checked before anything is created or the mark is raised, so this return has nothing to undo.
  if (cellFactory == nullptr || staticFactory == nullptr || layerFactory == nullptr || doorFactory == nullptr) return;
  FormThreadMarks& marks = FormThreadMarks::Get();
  const bool constructing = marks.m_constructingFromRecord;
  marks.m_constructingFromRecord = true;  // the forms take the IDs given here
  std::unique_ptr<QRNObjectCELL> cell(dynamic_cast<QRNObjectCELL*>(cellFactory->Create()));
  std::unique_ptr<QRNObjectSTAT> markerBase(dynamic_cast<QRNObjectSTAT*>(staticFactory->Create()));
  std::unique_ptr<VLTCollisionLayer> doorLayer(dynamic_cast<VLTCollisionLayer*>(layerFactory->Create()));
  std::unique_ptr<QRNForm> doorBase(doorFactory->Create());
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  NavMeshInfoMap* map = QRN::GetNavMeshInfoMap();
  // Restored before the null checks, so that a failed creation does not leave the mark raised for
  // later forms.
  marks.m_constructingFromRecord = constructing;
  if (cell == nullptr || markerBase == nullptr || doorLayer == nullptr || doorBase == nullptr) return;
  markerBase->SetFormID(kSampleRoadMarkerStaticFormID, false);
  cell->SetFormID(kSampleNavCellFormID, false);
  cell->SetEditorID(kSampleNavCellEditorID);
  cell->SetInterior(true);
  cell->AllocateCellData();
  map->SetFormID(kSampleNavMeshInfoMapFormID, false);

  navMesh->SetFormID(kSampleNavMeshFormID, false);
  // Each column adds its y = 0 vertex and then its y = 128 one, so column c holds indices 2c and
  // 2c + 1. Column 1 gives vertex 2 at (128, 0) and vertex 3 at (128, 128).
  for (int column = 0; column <= 2; ++column) {
    navMesh->AddVertex({float(column) * 128.0f, 0.0f, 0.0f});
    navMesh->AddVertex({float(column) * 128.0f, 128.0f, 0.0f});
  }
  // Two triangles for each 128-unit quad, all counterclockwise from above. The quads meet at the
  // edge between vertices 2 and 3, which the first triangle runs from 2 to 3 and the last from 3
  // to 2, so they get linked.
  const uint16_t corners[4][3] = {{0, 2, 3}, {0, 3, 1}, {2, 4, 5}, {2, 5, 3}};
  for (const auto& triangle : corners) {
    QXNavmeshTriangle added;
    for (int k = 0; k < 3; ++k) added.vertices[k] = triangle[k];
    navMesh->AddTriangle(added);
  }
  LinkSharedEdges(*navMesh);
  navMesh->BuildGrid();
  navMesh->BuildFlaggedTriangleList();
  navMesh->SetPathingCellFromCell(cell.get());
  cell->AddNavMesh(navMesh);
  // Comes after the form ID is set, as the map is asked for the info by that ID below.
  navMesh->EnsureNavMeshInfo();

  // The road marker over the first quad; its navmesh is the only road node,
  // so the road paths are the one path from the info to itself.
  QXPointerHandle<QRNObjectREFR> handle;
  QRNObjectREFR::CreateReference(handle, kFormTypeREFR);
  QXHandleRefPointer<QRNObjectREFR> marker;
  QXNavmeshInfo* info = map->GetNavmeshInfo(kSampleNavMeshFormID);
  // Without the marker or the info there is no road to build, and the object stays empty.
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, marker) || !marker || info == nullptr) {
    return;
  }
  marker->SetFormID(kSampleRoadMarkerFormID, false);
  marker->SetBaseObject(markerBase.get());
  marker->SetPosition({kSampleRoadMarkerPosition[0], kSampleRoadMarkerPosition[1], kSampleRoadMarkerPosition[2]});
  cell->AddReference(marker.Get());
  // Flagged before the map is built from the road list.
  info->m_flags |= QXNavmeshInfo::kFlagRoad;
  QXTArray<QXNavmeshInfo*> roads;
  roads.Add(info);
  map->Build(roads);

  // The door stands closed (not open by default) on the second quad.
  doorLayer->SetFormID(kSampleNavDoorLayerFormID, false);
  doorLayer->SetEditorID("SampleNavDoorCOLL");
  doorLayer->SetIndex(kSampleNavDoorLayerIndex);
  doorLayer->SetLayerName("L_SAMPLE_NAVDOOR");
  doorLayer->SetLayerFlags(VLTCollisionLayer::kFlagNavmeshObstacle);
  doorBase->SetFormID(kSampleNavDoorFormID, false);
  doorBase->SetEditorID(kSampleNavDoorEditorID);
  // The factory returns a plain form; the model path can be set only if it is a bound object.
  if (auto* bound = dynamic_cast<QRNBoundObject*>(doorBase.get())) bound->SetModelPath(kSampleNavDoorModel);
  QXPointerHandle<QRNObjectREFR> doorHandle;
  QRNObjectREFR::CreateReference(doorHandle, kFormTypeREFR);
  QXHandleRefPointer<QRNObjectREFR> door;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(doorHandle, door) || !door) return;
  door->SetFormID(kSampleNavDoorReferenceFormID, false);
  door->SetBaseObject(doorBase.get());
  door->SetPosition({kSampleNavDoorPosition[0], kSampleNavDoorPosition[1], kSampleNavDoorPosition[2]});
  cell->AddReference(door.Get());
  // Moving the owners keeps the objects at their addresses, so the base pointers given to the
  // marker and the door stay valid.
  m_markerBase = std::move(markerBase);
  m_doorLayer = std::move(doorLayer);
  m_doorBase = std::move(doorBase);
  m_cell = std::move(cell);
}

SampleNavMesh::~SampleNavMesh() {
  // The cell goes first, because its references were given raw pointers to the door and marker
  // bases. The info map goes last, after the cell whose navmesh it describes.
  m_cell.reset();
  m_doorBase.reset();
  m_doorLayer.reset();
  m_markerBase.reset();
  QRN::DestroyNavMeshInfoMap();
}

// Appends borrowed pointers, valid only while this object lives, and adds nothing after an
// incomplete setup. The marker's base is not among them.
void SampleNavMesh::AddForms(std::vector<QRNForm*>& forms) const {
  if (m_cell == nullptr) return;
  forms.push_back(m_doorLayer.get());
  forms.push_back(m_doorBase.get());
  forms.push_back(QRN::GetNavMeshInfoMap());
  forms.push_back(m_cell.get());
}

}  // namespace SampleData
