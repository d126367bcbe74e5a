// The working set of navmesh edit objects over quad strips built in code:
// builds and removals keep every object linked as its navmesh says (the
// five rules, and each object's index naming its element), the selection
// states, the deletion sets, the island flood fill, the vertex flags and
// the debug texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Mondrel/Pathfinding/EditorNavMesh.h"
#include "Mondrel/Pathfinding/NavMeshEditEdge.h"
#include "Mondrel/Pathfinding/NavMeshEditTriangle.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Pathfinding/NavMeshEditVertex.h"
#include "Mondrel/Pathfinding/NavMeshRender.h"
#include "Mondrel/Pathfinding/NavMeshRenderTestSupport.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QXHavok/PhysicsTestSupport.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMesh/NavMeshArray.h"
#include "QRNShared/Pathfinding/NavMeshEditingManager.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"
#include "QXPathfinding/QXNavmeshEdgeExtraInfo.h"
#include "QXPathfinding/QXNavmeshInfo.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiLines.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXPathfinding/QXNavmeshRender.h"
#include "QXPathfinding/QXNavmeshTriangle.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

namespace {

// A strip of `quads` squares of 100 along Y starting at (x, 0): vertices
// (x, 100 k) and (x + 100, 100 k), two upward triangles per square, linked.
QXTSmartPointer<NavMesh> MakeStrip(int quads, float x = 0.0f) {
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  for (int k = 0; k <= quads; ++k) {
    navMesh->AddVertex(NiPoint3(x, 100.0f * float(k), 0.0f));
    navMesh->AddVertex(NiPoint3(x + 100.0f, 100.0f * float(k), 0.0f));
  }
  // Square k starts at vertex a = 2k and uses a to a + 3. For k = 1 that is 2, 3, 4 and 5, giving
  // triangles 2 (2,3,5) and 3 (2,5,4). The shared diagonal is therefore edge 2 of the first
  // triangle of a square and edge 0 of the second. Many tests below name elements by these
  // numbers, so a change of the order here changes their expected values.
  for (int k = 0; k < quads; ++k) {
    const auto a = uint16_t(2 * k);
    navMesh->AddTriangleOriented(a, uint16_t(a + 1), uint16_t(a + 3));
    navMesh->AddTriangleOriented(a, uint16_t(a + 3), uint16_t(a + 2));
  }
  // Linking waits until the last triangle is added, because a triangle can be linked only to
  // neighbours that already exist.
  for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) navMesh->RelinkTriangle(uint16_t(t));
  return navMesh;
}

// The list lives in a function static, so it outlasts a single test. The recorder appends to it,
// the tests compare it, and the fixture empties it before each test so that reports of an earlier
// one don't count.
std::vector<std::string>& Assertions() {
  static std::vector<std::string> assertions;
  return assertions;
}

// Records the assertions reported while installed.
class RecordingAssertions : public IAssertionHandler {
 public:
  // The file and line of the report are dropped and just the text is kept. A null message is
  // stored as an empty string, since building a std::string from a null pointer is undefined, and
  // the report still counts as one entry.
  int ReportAssertion(const char*, int, const char* message) override {
    Assertions().push_back(message != nullptr ? message : "");
    return 0;
  }
};

// Checks the five rules and that every index names its element; "" when they hold.
std::string CheckInvariants(const EditorNavMesh& set) {
  // The first broken rule ends the check and its text is returned, so a failed EXPECT_EQ against
  // "" prints which rule broke. This pass reads the links from the vertex side; the next two read
  // them from the triangle and the edge side, so a link kept at one end alone is caught.
  for (uint32_t i = 0; i < set.GetVertices().GetSize(); ++i) {
    const NavMeshEditVertex* vertex = set.GetVertices()[i];
    if (vertex->GetIndex() >= vertex->GetNavMesh()->GetVertexCount()) return "vertex index out of range";
    for (uint32_t k = 0; k < vertex->GetTriangles().GetSize(); ++k) {
      const NavMeshEditTriangle* triangle = vertex->GetTriangles()[k];
      if (triangle->GetVertexSlot(vertex) < 0) return "vertex lists a triangle without it";
      if (triangle->GetNavMesh() != vertex->GetNavMesh()) return "triangle of another navmesh";
    }
    for (uint32_t k = 0; k < vertex->GetEdges().GetSize(); ++k) {
      const NavMeshEditEdge* edge = vertex->GetEdges()[k];
      if (edge->GetVertex(0) != vertex && edge->GetVertex(1) != vertex) return "vertex lists an edge without it";
    }
  }
  for (uint32_t i = 0; i < set.GetTriangles().GetSize(); ++i) {
    const NavMeshEditTriangle* triangle = set.GetTriangles()[i];
    const QXNavmeshTriangle* record = triangle->GetNavMeshTriangle();
    if (record == nullptr) return "triangle index out of range";
    for (uint32_t slot = 0; slot < 3; ++slot) {
      const NavMeshEditVertex* vertex = triangle->GetVertex(slot);
      const NavMeshEditEdge* edge = triangle->GetEdge(slot);
      if (vertex == nullptr || edge == nullptr) return "triangle slot empty";
      if (vertex->GetIndex() != record->vertices[slot]) return "triangle vertex does not match its record";
      // Find returns UINT32_MAX when the element is not in the list. The const_cast is there
      // because the list holds pointers to non-const objects; nothing is changed through it.
      if (vertex->GetTriangles().Find(const_cast<NavMeshEditTriangle*>(triangle), 0) == UINT32_MAX) {
        return "vertex does not list its triangle";
      }
      // Edge slot k joins vertex slots k and k + 1, and the modulo closes the ring, so slot 2
      // joins vertices 2 and 0. Both directions are accepted because two triangles walk a shared
      // edge in opposite ways: in a strip the diagonal runs 3 -> 0 in triangle 0 and 0 -> 3 in
      // triangle 1, yet it is one object.
      const NavMeshEditVertex* next = triangle->GetVertex((slot + 1) % 3);
      const bool joins = (edge->GetVertex(0) == vertex && edge->GetVertex(1) == next) ||
                         (edge->GetVertex(1) == vertex && edge->GetVertex(0) == next);
      if (!joins) return "edge slot does not join its vertex slots";
      if (edge->GetTriangles().Find(const_cast<NavMeshEditTriangle*>(triangle), 0) == UINT32_MAX) {
        return "edge does not list its triangle";
      }
    }
  }
  for (uint32_t i = 0; i < set.GetEdges().GetSize(); ++i) {
    const NavMeshEditEdge* edge = set.GetEdges()[i];
    if (edge->GetVertices().GetSize() != 2) return "edge without two vertices";
    // An edge object exists for the sake of its triangles: one on a border, two inside. An edge
    // with no triangle left should have gone with the last one, so a count of zero is an error
    // too.
    if (edge->GetTriangles().GetSize() < 1 || edge->GetTriangles().GetSize() > 2) return "edge triangle count";
    for (uint32_t k = 0; k < edge->GetTriangles().GetSize(); ++k) {
      if (edge->GetTriangles()[k]->GetEdgeSlot(edge) < 0) return "edge lists a triangle without it";
    }
  }
  return "";
}

// Gives each test an empty working set and a recorder for assertions, and puts the shared state
// back afterwards. The singletons, the info map and the flags for new vertices are global, so what
// a test leaves in them would reach the next one.
class EditorNavMeshTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both questions have to be asked before anything is created. After Create the manager exists
    // in either case, and the edits of a test may make the info map, so the answers would no
    // longer tell whether this fixture has to destroy them.
    m_hadInfoMap = QRN::GetNavMeshInfoMapIfExists() != nullptr;
    m_ownsManager = !NavMeshEditingManager::HasSingleton();
    NavMeshEditingManager::Create();
    m_manager = NavMeshEditingManager::GetSingleton();
    EditorNavMesh::Create();
    m_set = EditorNavMesh::GetSingleton();
    Assertions().clear();
    // The previous handler is kept so that TearDown can put it back. The installed recorder is a
    // member of the fixture and dies with it, so it must not stay installed after the test.
    m_previousHandler = InstallAssertionHandler(&m_recorder);
  }
  void TearDown() override {
    InstallAssertionHandler(m_previousHandler);
    EditorNavMesh::Shutdown();
    // A null info empties the whole pending list. This comes before the info map is destroyed
    // below, so that the list, which may belong to a manager that outlives this fixture, holds no
    // pointers into that map.
    m_manager->ForgetPendingInfo(nullptr);
    if (m_ownsManager) NavMeshEditingManager::Destroy();
    // One test sets the flags given to new vertices to 1. They are static, so they are set back to
    // 0 here for the tests that follow.
    VLTRenderWindowNavMeshEditModule::SetNewVertexFlags(0);
    // The navmesh infos that the edits made go with the map they made.
    if (!m_hadInfoMap) QRN::DestroyNavMeshInfoMap();
  }
  EditorNavMesh* m_set = nullptr;
  NavMeshEditingManager* m_manager = nullptr;
  // True when no manager existed before SetUp; a manager that was there already is left alive in
  // TearDown.
  bool m_ownsManager = false;
  bool m_hadInfoMap = false;
  RecordingAssertions m_recorder;
  IAssertionHandler* m_previousHandler = nullptr;
};

}  // namespace

TEST_F(EditorNavMeshTest, BuildsMakeOneObjectPerVertexTriangleAndSharedEdge) {
  struct Case {
    const char* name;
    int quads;
    uint32_t hiddenTriangleFlags;  // on the last triangle
    bool extraVertex;
    bool deleted;
    bool hidden;
    uint32_t vertices, triangles, edges;
  };
  // A strip of q squares has 2q + 2 vertices, 2q triangles and 4q + 1 edges, as each square adds
  // four edges to the first cross edge: 5 for one square, 9 for two. A triangle flagged as
  // disabled gets no object, and its two outer edges go with it, which leaves 3 edges. Its
  // vertices still get objects, as does a vertex without triangles, so the vertex count stays at 4
  // there.
  const Case cases[] = {
      {"one square", 1, 0, false, false, false, 4, 2, 5},
      {"two squares", 2, 0, false, false, false, 6, 4, 9},
      {"a vertex no triangle uses", 1, 0, true, false, false, 5, 2, 5},
      {"a triangle flagged 0x20", 1, QXNavmeshTriangle::kDisabled, false, false, false, 4, 1, 3},
      {"a deleted navmesh", 2, 0, false, true, false, 0, 0, 0},
      {"a hidden navmesh", 2, 0, false, false, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    NavMeshArray array;
    QXTSmartPointer<NavMesh> navMesh = MakeStrip(c.quads);
    if (c.extraVertex) navMesh->AddVertex(NiPoint3(500.0f, 500.0f, 0.0f));
    // The flag has to be on the record before the build, which decides then which triangles get
    // objects. For the other cases the value is 0 and the record stays as it was.
    navMesh->GetTriangle(navMesh->GetTriangleCount() - 1)->flags |= c.hiddenTriangleFlags;
    if (c.deleted) navMesh->SetDeleted(true);
    navMesh->SetHidden(c.hidden);
    // The hidden flag is bit 1 of the editor's flag word.
    EXPECT_EQ(navMesh->GetEditorFlags(), c.hidden ? 0x2u : 0u) << c.name;
    array.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(array, false);
    EXPECT_EQ(m_set->GetVertices().GetSize(), c.vertices) << c.name;
    EXPECT_EQ(m_set->GetTriangles().GetSize(), c.triangles) << c.name;
    EXPECT_EQ(m_set->GetEdges().GetSize(), c.edges) << c.name;
    EXPECT_EQ(CheckInvariants(*m_set), "") << c.name;
    // Vertex v of the navmesh is at position v; the shared diagonal lists both triangles.
    for (uint32_t v = 0; v < c.vertices; ++v) EXPECT_EQ(m_set->GetVertices()[v]->GetIndex(), v) << c.name;
    // The guard is needed because the result of FindCommonEdge is dereferenced and vertices 0 and
    // 3 are read by position. The deleted and the hidden navmesh leave an empty set, and with one
    // of two triangles disabled the diagonal lists a single triangle.
    if (c.triangles >= 2) {
      EXPECT_EQ(NavMeshEditVertex::FindCommonEdge(m_set->GetVertices()[0], m_set->GetVertices()[3])
                    ->GetTriangles()
                    .GetSize(),
                2u)
          << c.name;
    }
    // A build adds to what the set already holds, so the set is emptied before the next case;
    // otherwise its counts would include this one.
    m_set->Clear(false);
  }
  EXPECT_TRUE(Assertions().empty());
}

// Builds don't look for objects that exist already. The cell holds two strips of one square (8
// vertices, 4 triangles), the neighbour one strip of two squares (6 and 4). Building the cell
// twice therefore gives 22 vertices and 12 triangles.
TEST_F(EditorNavMeshTest, ASecondBuildDoublesTheSetAndRemovingOneCellLeavesTheOther) {
  NavMeshArray cell;
  NavMeshArray neighbour;
  cell.AddNavMesh(MakeStrip(1));
  cell.AddNavMesh(MakeStrip(1, 300.0f));
  neighbour.AddNavMesh(MakeStrip(2, 1000.0f));
  m_set->BuildFromNavMeshArray(cell, false);
  m_set->BuildFromNavMeshArray(neighbour, false);
  m_set->BuildFromNavMeshArray(cell, false);
  EXPECT_EQ(m_set->GetVertices().GetSize(), 8u + 6u + 8u);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u + 4u + 4u);
  EXPECT_EQ(CheckInvariants(*m_set), "");
  // One removal takes the objects of both builds of the cell, because it goes by the navmesh an
  // object belongs to. The neighbour's 6 vertices, 4 triangles and 9 edges stay.
  m_set->RemoveNavMeshArray(cell);
  EXPECT_EQ(m_set->GetVertices().GetSize(), 6u);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
  EXPECT_EQ(m_set->GetEdges().GetSize(), 9u);
  const NavMesh* kept = neighbour.PeekNavMesh(0);
  for (uint32_t i = 0; i < m_set->GetVertices().GetSize(); ++i) EXPECT_EQ(m_set->GetVertices()[i]->GetNavMesh(), kept);
  EXPECT_EQ(CheckInvariants(*m_set), "");
  // The search goes by navmesh and index together, so index 3 finds a triangle of the kept
  // navmesh. That navmesh has vertices 0 to 5, and asking for vertex 9 gives null rather than a
  // report.
  EXPECT_EQ(m_set->FindTriangleObject(kept, 3)->GetIndex(), 3u);
  EXPECT_EQ(m_set->FindVertexObject(kept, 9), nullptr);
  m_set->Clear(true);
  EXPECT_EQ(m_set->GetEdges().GetSize(), 0u);
}

TEST_F(EditorNavMeshTest, TheFloodFillStopsAtAVertexTwoFansShare) {
  // Two fans of two triangles around vertices 0 and 4, joined only at vertex 2.
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  // Points 0 to 3 are the corners of one square and points 2, 5, 4 and 6 those of the next, which
  // touches it at the corner (100, 100). Triangles 0 and 1 share the edge 0-2, triangles 2 and 3
  // the edge 4-2.
  const float points[][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {200, 200}, {100, 200}, {200, 100}};
  for (const auto& p : points) navMesh->AddVertex(NiPoint3(p[0], p[1], 0.0f));
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(0, 2, 3);
  navMesh->AddTriangleOriented(4, 5, 2);
  navMesh->AddTriangleOriented(4, 2, 6);
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  ASSERT_EQ(CheckInvariants(*m_set), "");
  QXTArray<NavMeshEditTriangle*> island;
  // The walk passes from triangle to triangle across shared edges and writes the given number, 7,
  // into those it reaches. A common vertex is no way across, so triangle 2 keeps -1, the value of
  // a triangle without an island. The start triangle is the first in the list.
  EditorNavMesh::FloodFillIsland(m_set->GetTriangles()[0], island, 7);
  ASSERT_EQ(island.GetSize(), 2u);
  EXPECT_EQ(island[0]->GetIndex(), 0u);
  EXPECT_EQ(island[1]->GetIndex(), 1u);
  EXPECT_EQ(m_set->GetTriangles()[1]->GetIsland(), 7);
  EXPECT_EQ(m_set->GetTriangles()[2]->GetIsland(), -1);
  // A numbered triangle stops the walk.
  island.Clear(true);
  // Triangle 1 got number 7 from the first walk, so a walk that starts there ends at once and
  // lists nothing, not even its start. A caller can therefore run over all triangles and fill just
  // the ones still at -1.
  EditorNavMesh::FloodFillIsland(m_set->GetTriangles()[1], island, 8);
  EXPECT_EQ(island.GetSize(), 0u);
}

// The states are 0 for plain, 1 for hovered, 2 for selected and 3 for both. Hovering adds or takes
// 1 and selecting adds 2, but deselecting from 3 goes to 0 and so ends the hover as well. From -1
// neither Select nor SetHover leads anywhere. Steps that ask for what already holds change
// nothing.
TEST_F(EditorNavMeshTest, SelectionStatesFollowTheTable) {
  NavMeshArray array;
  array.AddNavMesh(MakeStrip(1));
  m_set->BuildFromNavMeshArray(array, false);
  NavMeshEditObject* object = m_set->GetEdges()[0];
  struct Step {
    void (NavMeshEditObject::*change)();
    int32_t from, to;
  };
  const Step steps[] = {
      {&NavMeshEditObject::SetHover, 0, 1},   {&NavMeshEditObject::SetHover, 2, 3},
      {&NavMeshEditObject::SetHover, 1, 1},   {&NavMeshEditObject::ClearHover, 1, 0},
      {&NavMeshEditObject::ClearHover, 3, 2}, {&NavMeshEditObject::ClearHover, 2, 2},
      {&NavMeshEditObject::Select, 0, 2},     {&NavMeshEditObject::Select, 1, 3},
      {&NavMeshEditObject::Select, 2, 2},     {&NavMeshEditObject::Deselect, 2, 0},
      {&NavMeshEditObject::Deselect, 3, 0},   {&NavMeshEditObject::Deselect, 1, 1},
      {&NavMeshEditObject::Select, -1, -1},   {&NavMeshEditObject::SetHover, -1, -1},
  };
  for (const Step& step : steps) {
    // The start state is set directly, so a row doesn't depend on the result of the row before and
    // a failure points to a single transition.
    object->SetState(step.from);
    (object->*step.change)();
    EXPECT_EQ(object->GetState(), step.to) << step.from;
  }
  // The object is held by its base pointer here, so these checks show that the type chain names
  // both the edge class and the base class, but not a sibling class.
  EXPECT_TRUE(object->IsKindOf(NavMeshEditEdge::ms_RTTI));
  EXPECT_TRUE(object->IsKindOf(NavMeshEditObject::ms_RTTI));
  EXPECT_FALSE(object->IsKindOf(NavMeshEditVertex::ms_RTTI));
}

TEST_F(EditorNavMeshTest, DeletionSetsTakeWhatOnlyTheSetUses) {
  // Two squares: triangles 0 (0,1,3), 1 (0,3,2), 2 (2,3,5), 3 (2,5,4).
  NavMeshArray array;
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(2);
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  // The navmesh is taken from the first vertex object, which works because the set holds a single
  // navmesh here.
  const auto vertex = [this](uint16_t index) { return m_set->FindVertexObject(m_set->GetVertices()[0]->GetNavMesh(), index); };
  // The set mixes the three kinds behind base pointers, so the kinds are told apart by their RTTI.
  // None of the three derives from another, so no object is counted twice.
  const auto count = [](const NavMeshEditObjectSet& set, const NiRTTI& rtti) {
    uint32_t n = 0;
    for (uint32_t i = 0; i < set.GetSize(); ++i) n += set[i]->IsKindOf(rtti) ? 1u : 0u;
    return n;
  };
  struct Case {
    const char* name;
    NavMeshEditObject* start;
    uint32_t vertices, triangles, edges;
  };
  const Case cases[] = {
      // Vertex 1 is used by triangle 0 alone: it, its two edges, and nothing shared.
      {"a corner vertex", vertex(1), 1, 1, 2},
      // Vertex 3: triangles 0, 1, 2, its four edges, then vertices 1 and 0 and
      // the edges 0-1 and 0-2 left without a triangle outside; 2-5 stays with triangle 3.
      {"a vertex of three triangles", vertex(3), 3, 3, 6},
      // The diagonal 0-3: both its triangles, then vertices 1 and 0 with their outer edges; 2-3 stays with triangle 2.
      {"an inner edge", NavMeshEditVertex::FindCommonEdge(vertex(0), vertex(3)), 2, 2, 4},
      // Triangle 3: its two outer edges and vertex 4; vertices 2 and 5 and edge 2-5 stay with triangle 2.
      {"a triangle", m_set->FindTriangleObject(navMesh.Get(), 3), 1, 1, 2},
  };
  for (const Case& c : cases) {
    NavMeshEditObjectSet set;
    // The call is made on the class, not on the set object, and gathers without deleting: all four
    // cases run on the same built set. The start object goes in first, then whatever would be left
    // without a use once the gathered objects were gone.
    EditorNavMesh::AddObjectToSet(c.start, set);
    EXPECT_EQ(count(set, NavMeshEditVertex::ms_RTTI), c.vertices) << c.name;
    EXPECT_EQ(count(set, NavMeshEditTriangle::ms_RTTI), c.triangles) << c.name;
    EXPECT_EQ(count(set, NavMeshEditEdge::ms_RTTI), c.edges) << c.name;
    EXPECT_EQ(set[0], c.start) << c.name;
    // Adding again changes nothing.
    const uint32_t size = set.GetSize();
    EditorNavMesh::AddObjectToSet(c.start, set);
    EXPECT_EQ(set.GetSize(), size) << c.name;
  }
}

TEST_F(EditorNavMeshTest, UnlinkedObjectsLeaveTheirSurvivingNeighboursAndRemovalMovesTheLastIntoTheHole) {
  NavMeshArray array;
  array.AddNavMesh(MakeStrip(1));
  m_set->BuildFromNavMeshArray(array, false);
  NavMeshEditTriangle* first = m_set->GetTriangles()[0];
  NavMeshEditObjectSet set;
  set.Add(first);
  // The set names the objects that are about to go together. Unlink takes the triangle off the
  // lists of neighbours outside that set: the diagonal falls from two triangles to one and vertex
  // 1, which had no other triangle, to none. The triangle itself is still in the working set
  // afterwards, marked as deleted.
  first->Unlink(&set, false);
  EXPECT_EQ(first->GetState(), NavMeshEditObject::kStateDeleted);
  const NavMeshEditEdge* diagonal = NavMeshEditVertex::FindCommonEdge(m_set->GetVertices()[0], m_set->GetVertices()[3]);
  EXPECT_EQ(diagonal->GetTriangles().GetSize(), 1u);
  EXPECT_EQ(m_set->GetVertices()[1]->GetTriangles().GetSize(), 0u);
  // RemoveObject takes the object out of the working set but does not free it, so the delete is up
  // to the caller and must come second. The last triangle moves into the gap: position 0 now holds
  // the triangle with index 1. After a removal, position and index need not agree.
  m_set->RemoveObject(first);
  delete first;
  ASSERT_EQ(m_set->GetTriangles().GetSize(), 1u);
  EXPECT_EQ(m_set->GetTriangles()[0]->GetIndex(), 1u);
}

// For a navmesh with this form flag, vertex flag 1 stands for the N list and flag 2 for the P
// list. Vertex 1 is in the first and vertex 2 in the second. Vertices 0 and 3 are in neither and
// take the flags set for new vertices, here 1, which gives 1, 1, 2, 1.
TEST_F(EditorNavMeshTest, VertexFlagsComeFromAnObjectNavMeshsListsAndAreWrittenBack) {
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  navMesh->SetFlags(navMesh->GetFlags() | NavMesh::kFlagGenerationCell);
  navMesh->SetVertexN(1);
  navMesh->SetVertexP(2);
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  VLTRenderWindowNavMeshEditModule::SetNewVertexFlags(1);
  m_set->BuildFromNavMeshArray(array, false);
  const uint32_t expected[] = {1, 1, 2, 1};
  for (uint32_t v = 0; v < 4; ++v) EXPECT_EQ(m_set->GetVertices()[v]->GetFlags(), expected[v]) << v;
  // Flags that say what the lists say leave the form as it was.
  m_set->GetVertices()[0]->SetFlags(0);
  m_set->GetVertices()[3]->SetFlags(0);
  // The altered mark is cleared first so that the next check sees the write-back alone. All four
  // vertices now say what the lists say, and a write-back that changes nothing must not mark the
  // form.
  navMesh->SetAltered(false);
  m_set->WriteVertexFlags();
  EXPECT_FALSE(navMesh->IsAltered());
  m_set->GetVertices()[0]->SetFlags(0);
  // The value 3 has both bits set. The two lists exclude each other on the way back, so vertex 3
  // must end up in the P list and not in the N list.
  m_set->GetVertices()[3]->SetFlags(3);
  m_set->WriteVertexFlags();
  EXPECT_TRUE(navMesh->IsAltered());
  EXPECT_FALSE(navMesh->IsVertexN(0));
  EXPECT_TRUE(navMesh->IsVertexN(1));
  EXPECT_TRUE(navMesh->IsVertexP(2));
  EXPECT_TRUE(navMesh->IsVertexP(3));  // bit 1 wins
  EXPECT_FALSE(navMesh->IsVertexN(3));
}

TEST_F(EditorNavMeshTest, DebugTextsNameTheNeighboursAcrossEachEdge) {
  NavMeshArray array;
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  array.AddNavMesh(navMesh);
  // Edge 0 of triangle 1 (0 -> 3) is the diagonal; mark its open edge 2 as having extra info.
  m_set->BuildFromNavMeshArray(array, false);
  // Triangle 1 is (0,3,2). Its edge 0 leads to triangle 0, while edges 1 (3-2) and 2 (2-0) lie on
  // the border and read as "(none)".
  const NavMeshEditTriangle* second = m_set->FindTriangleObject(navMesh.Get(), 1);
  char text[256];
  second->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "Tri 1 : Vert1 0, Vert2 3, Vert3 2 : Edge 0: 0, Edge 1:(none), Edge 2:(none)");
  // Bit 2 of the flags says that edge 2 has an extra info record, and its link is then an index
  // into those records. The link 0xFFFF names no record, so the text has to fall back to
  // "(unknown)" for both the navmesh and the triangle instead of reading one.
  navMesh->GetTriangle(1)->flags |= 0x4;
  navMesh->GetTriangle(1)->edgeLinks[2] = 0xFFFF;
  second->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text,
               "Tri 1 : Vert1 0, Vert2 3, Vert3 2 : Edge 0: 0, Edge 1:(none), Edge 2:[Nav: (unknown), tri (unknown)");
  // An edge names its triangles in the order in which it lists them, 0 before 1, and a border edge
  // writes "(none)" for the second.
  second->GetEdge(0)->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "Edge: Tri1: 0, Tri2: 1");
  second->GetEdge(1)->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "Edge: Tri1: 1, Tri2: (none)");
  second->GetVertex(1)->GetDebugText(text, sizeof(text));
  EXPECT_STREQ(text, "Point: 3 X: 100.000000 Y: 100.000000 Z: 0.000000");
}

TEST_F(EditorNavMeshTest, TheEdgeIndexSearchReportsAnEdgeOfAnotherTriangle) {
  NavMeshArray array;
  array.AddNavMesh(MakeStrip(2));
  m_set->BuildFromNavMeshArray(array, false);
  const NavMeshEditTriangle* first = m_set->GetTriangles()[0];
  const NavMeshEditTriangle* last = m_set->GetTriangles()[3];
  // Edge 2 of triangle 0 is the diagonal, found at its own slot. Edge 1 of triangle 3 joins
  // vertices 5 and 4 and has nothing to do with triangle 0, so the search gives -1 and reports an
  // assertion. The list is compared whole, which also shows that the successful search reported
  // nothing.
  EXPECT_EQ(first->FindEdgeIndex(first->GetEdge(2)), 2);
  EXPECT_EQ(first->FindEdgeIndex(last->GetEdge(1)), -1);
  EXPECT_EQ(Assertions(), std::vector<std::string>{"Navmesh: did not find expected adjacent edge index."});
}

// The edge runs from (0,0) to (1000,0), and the neighbour border edge at its first vertex is
// turned away from the navmesh by the angle of the case. Angles just past 2.5 and just short of
// 130 degrees give mask 1; 2.4 and 131 give 0. At 200 degrees the sine is negative, so the
// neighbour lies on the other side and is no corner.
TEST_F(EditorNavMeshTest, TheCornerTestTakesAnglesFromTwoAndAHalfTo130DegreesOutsideTheNavMesh) {
  struct Case {
    bool startsAtEnd;
    double degrees;  // the turn from the edge to the neighbour at the first vertex, away from the navmesh
    uint32_t mask;
  };
  const Case cases[] = {{false, 2.4, 0},   {false, 2.5001, 1}, {false, 129.999, 1}, {false, 131.0, 0},
                        {true, 2.4, 0},    {true, 2.5001, 1},  {true, 129.999, 1},  {true, 131.0, 0},
                        {false, 200.0, 0}, {true, 90.0, 1}};
  for (const Case& c : cases) {
    // The navmesh lies on the +y side of the edge for a start at the first vertex, on the -y side otherwise.
    const double side = c.startsAtEnd ? 1.0 : -1.0;
    // For 129.999 degrees and a start at the first vertex, the neighbour ends near (-643, -766)
    // while vertex 2, inside the navmesh, is at (500, 500). With startsAtEnd both y values change
    // sign, so the outside stays on the side that the test then looks at.
    const double radians = c.degrees * 3.14159265358979323846 / 180.0;
    QXTSmartPointer<NavMesh> navMesh(new NavMesh());
    navMesh->AddVertex(NiPoint3(0.0f, 0.0f, 0.0f));                                     // 0: first vertex
    navMesh->AddVertex(NiPoint3(1000.0f, 0.0f, 0.0f));                                  // 1: second vertex
    navMesh->AddVertex(NiPoint3(500.0f, float(-side * 500.0), 0.0f));                   // 2: inside
    navMesh->AddVertex(NiPoint3(float(1000.0 * std::cos(radians)), float(side * 1000.0 * std::sin(radians)), 0.0f));
    navMesh->AddVertex(NiPoint3(2000.0f, 0.0f, 0.0f));                                  // 4: straight on
    NavMeshEditVertex* v[5];
    // The navmesh has five vertices and no triangle records; the objects are made directly, with
    // indices chosen by hand. CheckInvariants asks for a record behind each triangle and is
    // therefore not used in this loop.
    for (uint16_t i = 0; i < 5; ++i) v[i] = m_set->CreateVertexObject(navMesh.Get(), i, false);
    // The three triangles form a fan around vertex 2, so the edges 0-2 and 1-2 are inner ones.
    // That leaves one other border edge at each end of 0-1: 0-3 at the first vertex and 1-4 at the
    // second. The edge 1-4 goes straight on, a turn of zero, so the second vertex can't add a
    // corner of its own.
    m_set->CreateTriangleObject(navMesh.Get(), 0, v[0], v[1], v[2], nullptr, false);
    m_set->CreateTriangleObject(navMesh.Get(), 1, v[0], v[2], v[3], nullptr, false);
    m_set->CreateTriangleObject(navMesh.Get(), 2, v[1], v[4], v[2], nullptr, false);
    const NavMeshEditEdge* edge = NavMeshEditVertex::FindCommonEdge(v[0], v[1]);
    ASSERT_NE(edge, nullptr);
    // Both outputs start as true, so the checks below also show that the call writes false when
    // there is no corner. The same corner counts as the end corner when the walk starts at the end
    // and as the start corner otherwise; the mask is 1 either way.
    bool endCorner = true;
    bool startCorner = true;
    EXPECT_EQ(NavMeshEditEdge::TestCorners(*edge, c.startsAtEnd, endCorner, startCorner), c.mask)
        << c.startsAtEnd << " " << c.degrees;
    EXPECT_EQ(endCorner, c.mask != 0 && c.startsAtEnd) << c.degrees;
    EXPECT_EQ(startCorner, c.mask != 0 && !c.startsAtEnd) << c.degrees;
    m_set->Clear(false);
  }
  // An end with two other border edges is no corner test at all.
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  NavMeshEditEdge* atFirst = nullptr;
  NavMeshEditEdge* atSecond = nullptr;
  const NavMeshEditEdge* bottom = NavMeshEditVertex::FindCommonEdge(m_set->GetVertices()[0], m_set->GetVertices()[1]);
  // At vertex 0 the edges besides the bottom one are 0-2 and the diagonal 0-3. The diagonal has
  // two triangles and is passed over, so 0-2 is the neighbour there and, in the same way, 1-3 at
  // vertex 1.
  EXPECT_TRUE(NavMeshEditEdge::FindNeighbourBorderEdges(*bottom, atFirst, atSecond));
  EXPECT_EQ(atFirst, NavMeshEditVertex::FindCommonEdge(m_set->GetVertices()[0], m_set->GetVertices()[2]));
  EXPECT_EQ(atSecond, NavMeshEditVertex::FindCommonEdge(m_set->GetVertices()[1], m_set->GetVertices()[3]));
}

TEST_F(EditorNavMeshTest, DeletionsRenumberTheMovedElementsAndKeepTheSetLinked) {
  struct Case {
    const char* name;
    int quads;
    bool vertex;      // start from a vertex (else a triangle)
    uint16_t index;   // of that vertex or triangle
    uint32_t vertices, triangles, edges;
  };
  // Deleting the first triangle of two squares takes vertex 1 and the edges 0-1 and 1-3 with it:
  // 6, 4 and 9 become 5, 3 and 7. Vertex 3 takes triangles 0 to 2 and then vertices 0 and 1, which
  // nothing uses any more, so just triangle 3 with its three vertices and edges remains.
  const Case cases[] = {
      {"a corner vertex of one square", 1, true, 1, 3, 1, 3},
      {"the first triangle of two squares", 2, false, 0, 5, 3, 7},
      {"a vertex shared by three triangles", 2, true, 3, 3, 1, 3},
  };
  for (const Case& c : cases) {
    QXTSmartPointer<NavMesh> navMesh = MakeStrip(c.quads);
    NavMeshArray array;
    array.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(array, false);
    NavMeshEditObjectSet listed;
    // The two branches of the conditional have different pointer types. Casting one of them to the
    // base class gives the expression a type that both can convert to.
    listed.Add(c.vertex ? static_cast<NavMeshEditObject*>(m_set->FindVertexObject(navMesh.Get(), c.index))
                        : m_set->FindTriangleObject(navMesh.Get(), c.index));
    // The list holds a single object; DeleteObjects finds the dependent ones itself. The deletion
    // changes the navmesh as well as the set, and elements of the navmesh get new indices when
    // others go. CheckInvariants compares the vertex index of each corner with the triangle's
    // record, so an object left with its old index is caught.
    m_set->DeleteObjects(listed, true, false);
    EXPECT_EQ(m_set->GetVertices().GetSize(), c.vertices) << c.name;
    EXPECT_EQ(m_set->GetTriangles().GetSize(), c.triangles) << c.name;
    EXPECT_EQ(m_set->GetEdges().GetSize(), c.edges) << c.name;
    EXPECT_EQ(navMesh->GetVertexCount(), c.vertices) << c.name;
    EXPECT_EQ(navMesh->GetTriangleCount(), c.triangles) << c.name;
    EXPECT_EQ(CheckInvariants(*m_set), "") << c.name;
    m_set->Clear(false);
  }
  // A lone triangle goes whole with one of its vertices; a list of edges deletes nothing.
  QXTSmartPointer<NavMesh> lone(new NavMesh());
  // The height y = x * x / 200 puts the points at (0,0), (100,50) and (200,200). They are not on
  // one line, so the triangle has an area and a direction to orient by.
  for (float x : {0.0f, 100.0f, 200.0f}) lone->AddVertex(NiPoint3(x, x * x / 200.0f, 0.0f));
  lone->AddTriangleOriented(0, 1, 2);
  NavMeshArray array;
  array.AddNavMesh(lone);
  m_set->BuildFromNavMeshArray(array, false);
  NavMeshEditObjectSet edges;
  edges.Add(m_set->GetEdges()[0]);
  m_set->DeleteObjects(edges, true, false);
  EXPECT_EQ(m_set->GetEdges().GetSize(), 3u);
  NavMeshEditObjectSet vertex;
  // Vertex 2 takes the one triangle, and with it go the other two vertices and the three edges.
  // The sums below are of unsigned counts, so a total of 0 means that each count is 0.
  vertex.Add(m_set->GetVertices()[2]);
  m_set->DeleteObjects(vertex, true, false);
  EXPECT_EQ(m_set->GetVertices().GetSize() + m_set->GetTriangles().GetSize() + m_set->GetEdges().GetSize(), 0u);
  EXPECT_EQ(lone->GetVertexCount() + lone->GetTriangleCount(), 0u);
}

// Triangle 1 is (0,3,2) with edges 0-3, 3-2 and 2-0. Cover values are read for edge slots 0 and 1,
// so a rotation brings edge 2 into one of them. With cover on edge 0 that edge must land in slot
// 1, so edge 2 goes to slot 0 and the result is -1. Without cover edge 2 goes to slot 1 and the
// result is 1.
TEST_F(EditorNavMeshTest, RotationsBringEdgeTwoToACoverSlotAndKeepTheSetLinked) {
  for (bool coverOnEdge0 : {true, false}) {
    QXTSmartPointer<NavMesh> navMesh = MakeStrip(2);
    NavMeshArray array;
    array.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(array, false);
    if (coverOnEdge0) QXNavmeshTriangle::SetEdgeInfo(*navMesh->GetTriangle(1), 0, 5, false, false);
    NavMeshEditTriangle* triangle = m_set->FindTriangleObject(navMesh.Get(), 1);
    const NavMeshEditEdge* oldEdge2 = triangle->GetEdge(2);
    NavMeshEditTriangle* rotated = nullptr;
    const int32_t result = m_set->RotateTriangle(triangle, rotated, false);
    EXPECT_EQ(result, coverOnEdge0 ? -1 : 1);
    ASSERT_NE(rotated, nullptr);
    EXPECT_EQ(rotated->GetEdge(coverOnEdge0 ? 0 : 1), oldEdge2);
    // The rotated triangle takes the last index of the navmesh although it was triangle 1 before,
    // while the count stays at 4. Code that holds a triangle's index or object across a rotation
    // has to go on with the one handed back in `rotated`.
    EXPECT_EQ(rotated->GetIndex(), navMesh->GetTriangleCount() - 1);
    if (coverOnEdge0) {
      EXPECT_EQ(rotated->GetNavMeshTriangle()->GetCoverValue(1), 5u);
    }
    EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
    EXPECT_EQ(m_set->GetEdges().GetSize(), 9u);
    EXPECT_EQ(CheckInvariants(*m_set), "");
    // The rotated triangle keeps its neighbours.
    for (uint32_t edge = 0; edge < 3; ++edge) {
      // A triangle index in the record and a second triangle on the edge object are two accounts
      // of the same neighbour. They must agree after the rotation: 0xFFFF stands for no neighbour,
      // on an edge that lists one triangle.
      const uint32_t shared = rotated->GetEdge(edge)->GetTriangles().GetSize();
      EXPECT_EQ(rotated->GetNavMeshTriangle()->GetEdgeLink(edge) != 0xFFFF, shared == 2) << edge;
    }
    m_set->Clear(false);
  }
}

TEST_F(EditorNavMeshTest, ATriangleOverTwoNavMeshesMergesTheSecondIntoTheFirst) {
  NavMeshArray array;
  QXTSmartPointer<NavMesh> first = MakeStrip(1);
  QXTSmartPointer<NavMesh> second = MakeStrip(1, 200.0f);
  array.AddNavMesh(first);
  array.AddNavMesh(second);
  m_set->BuildFromNavMeshArray(array, false);
  NavMeshEditVertex* a = m_set->FindVertexObject(first.Get(), 1);
  NavMeshEditVertex* b = m_set->FindVertexObject(second.Get(), 0);
  NavMeshEditVertex* c = m_set->FindVertexObject(first.Get(), 3);
  QXTArray<NavMeshEditEdge*> newEdges;
  // The corners are at (100,0), (200,0) and (100,100), the middle one in the second navmesh. A
  // triangle lies in one navmesh, so the second is taken into the first before the triangle is
  // made, and is then marked as deleted.
  NavMeshEditTriangle* made = m_set->CreateTriangle(a, b, c, &newEdges, false);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(second->IsDeleted());
  // The vertex object survives the merge and the pointer stays good; its navmesh and index change.
  // The second navmesh's vertices follow the first's four, so its vertex 0 becomes 4. The
  // triangles add up to 2 + 2 and the new one makes 5, at index 4.
  EXPECT_EQ(b->GetNavMesh(), first.Get());
  EXPECT_EQ(b->GetIndex(), 4u);
  EXPECT_EQ(first->GetVertexCount(), 8u);
  EXPECT_EQ(first->GetTriangleCount(), 5u);
  EXPECT_EQ(made->GetIndex(), 4u);
  EXPECT_EQ(newEdges.GetSize(), 2u);  // 1-3 existed
  EXPECT_GT(first->GetTriangleNormal(4).z, 0.0f);
  EXPECT_EQ(CheckInvariants(*m_set), "");
  // A new vertex is appended with an object of its own.
  NavMeshEditVertex* added = m_set->AddVertex(NiPoint3(50.0f, 50.0f, 0.0f), first.Get(), false);
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetIndex(), 8u);
  EXPECT_EQ(m_set->GetVertices().GetSize(), 9u);
}

TEST_F(EditorNavMeshTest, SplittingAnEdgeReplacesItsTrianglesAndCarriesTheirFlagsAndCover) {
  struct Case {
    const char* name;
    uint16_t a, b;  // the edge's vertices
    NiPoint3 point;
    uint32_t triangles, edges;
  };
  // A split on the border replaces one triangle by two: 2 - 1 + 2 = 3. The split edge becomes two
  // and one edge runs to the opposite corner, so 5 edges become 7. On the diagonal both triangles
  // are replaced, giving 4, and two edges run to opposite corners, giving 8.
  const Case cases[] = {{"a border edge", 0, 1, NiPoint3(50.0f, 0.0f, 0.0f), 3, 7},
                        {"an inner edge", 0, 3, NiPoint3(50.0f, 50.0f, 0.0f), 4, 8}};
  for (const Case& c : cases) {
    QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
    // Triangle 0 gets its water flag and cover before the split because the split discards its
    // record. The new triangles can have these values just from a copy taken from the old one.
    QXNavmeshTriangle& old = *navMesh->GetTriangle(0);
    old.flags |= QXNavmeshTriangle::kWater;
    QXNavmeshTriangle::SetEdgeInfo(old, 0, 6, true, true);  // the bottom edge 0 -> 1, both corners
    NavMeshArray array;
    array.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(array, false);
    NavMeshEditEdge* edge = NavMeshEditVertex::FindCommonEdge(m_set->FindVertexObject(navMesh.Get(), c.a),
                                                              m_set->FindVertexObject(navMesh.Get(), c.b));
    QXTArray<NavMeshEditEdge*> newEdges;
    QXTArray<NavMeshEditTriangle*> newTriangles;
    QXTArray<NavMeshEditEdge*> halves;
    NavMeshEditVertex* added = m_set->SplitEdge(c.point, edge, &newEdges, &newTriangles, &halves, false);
    ASSERT_NE(added, nullptr) << c.name;
    EXPECT_EQ(added->GetIndex(), 4u) << c.name;
    EXPECT_EQ(m_set->GetTriangles().GetSize(), c.triangles) << c.name;
    EXPECT_EQ(navMesh->GetTriangleCount(), c.triangles) << c.name;
    EXPECT_EQ(m_set->GetEdges().GetSize(), c.edges) << c.name;
    EXPECT_EQ(CheckInvariants(*m_set), "") << c.name;
    // The new triangles must face upward like the ones they replace, so the split has to keep the
    // corner order whatever the direction of the edge.
    for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) EXPECT_GT(navMesh->GetTriangleNormal(t).z, 0.0f) << c.name;
    ASSERT_EQ(halves.GetSize(), 2u);
    ASSERT_NE(halves[0], nullptr);
    ASSERT_NE(halves[1], nullptr);
    EXPECT_TRUE(halves[0]->GetVertex(0) == added || halves[0]->GetVertex(1) == added) << c.name;
    ASSERT_GE(newTriangles.GetSize(), 2u);
    const QXNavmeshTriangle* first = newTriangles[0]->GetNavMeshTriangle();
    const QXNavmeshTriangle* second = newTriangles[1]->GetNavMeshTriangle();
    EXPECT_NE(first->flags & QXNavmeshTriangle::kWater, 0u) << c.name;
    EXPECT_NE(second->flags & QXNavmeshTriangle::kWater, 0u) << c.name;
    // Vertex 1 as the second end marks the border case, where the split edge is the one with
    // cover. Its halves lie in slot 1 of the first new triangle and slot 0 of the second. The new
    // vertex in the middle is no corner, so neither half has a corner flag on that side.
    if (c.b == 1) {
      // The split edge's halves keep its value, the first its start corner, the second its end corner.
      EXPECT_EQ(first->GetCoverValue(1), 6u);
      EXPECT_TRUE(first->HasRightCover(1));
      EXPECT_FALSE(first->HasLeftCover(1));
      EXPECT_EQ(second->GetCoverValue(0), 6u);
      EXPECT_TRUE(second->HasLeftCover(0));
      EXPECT_FALSE(second->HasRightCover(0));
    }
    m_set->Clear(false);
  }
}

namespace {

// A scripted world for the cover rays around a bottom edge along y = 0 whose
// outside is y < 0: a wall beyond it up to wallTop (none below 0) where x is
// below wallEndX, a ceiling at ceiling (none below 0), and a floor below
// everything except, without floor, beyond the edge.
struct CoverWorld {
  float wallTop = -1.0f;
  float wallEndX = 1e9f;
  float ceiling = -1.0f;
  bool floorBeyond = true;
};
// The ray function is installed as a plain function pointer and can't carry data of its own, so it
// reads the world from here. The tests set it before a search and put the default back at the end.
CoverWorld g_world;

// Returns the distance to the first hit, or -1 when the ray hits nothing. The kind of ray is told
// from its direction: straight up tests the ceiling, level tests the wall, and anything else is
// taken as a ray toward the floor. A ray going up from z = 20 under a ceiling at 100 gives 80; one
// that starts at or above the ceiling gives -1.
float ScriptedCoverRay(const QRNObjectCELL&, const NiPoint3& from, const NiPoint3& to) {
  if (from.x == to.x && from.y == to.y && to.z > from.z) {
    return g_world.ceiling >= 0.0f && from.z < g_world.ceiling ? g_world.ceiling - from.z : -1.0f;
  }
  if (from.z == to.z) {
    // The wall counts as hit when the ray reaches past y = -50, starts no higher than the wall's
    // top and starts left of its end. The distance is a fixed 10, so how far away the wall stands
    // plays no part in these tests.
    const bool wall = to.y < -50.0f && from.z <= g_world.wallTop && from.x < g_world.wallEndX;
    return wall ? 10.0f : -1.0f;
  }
  return g_world.floorBeyond || to.y > -50.0f ? 100.0f : -1.0f;
}

}  // namespace

TEST_F(EditorNavMeshTest, TheCoverSearchWritesWhatTheRaysFindInFrontOfABorderEdge) {
  // The setter hands back the function that was installed. It is put back at the end, so that
  // later tests, among them the one with a real physics world, don't run on the scripted rays.
  const EditorNavMesh::CoverRayFunction previous = EditorNavMesh::SetCoverRayFunction(&ScriptedCoverRay);
  struct Case {
    const char* name;
    float width;  // of the bottom edge
    CoverWorld world;
    std::vector<uint32_t> pieces;  // the cover along the bottom edge, piece by piece
  };
  // A wall of 1000 under a ceiling at 100 gives the same 6 as a wall of 100 under open sky, so the
  // open height limits the result. The wall that ends at x = 128 has the search cut the edge in
  // two, with values 6 and 0. An edge 40 long gets no cover although the wall of the first case
  // stands before it.
  const Case cases[] = {
      {"a wall 100 high under open sky", 256.0f, {100.0f, 1e9f, -1.0f, true}, {6}},
      {"a wall higher than 240", 256.0f, {300.0f, 1e9f, -1.0f, true}, {15}},
      {"a wall up to a ceiling 100 high", 256.0f, {1000.0f, 1e9f, 100.0f, true}, {6}},
      {"a wall between 32 and 64 high", 256.0f, {50.0f, 1e9f, -1.0f, true}, {0}},
      {"a drop with nothing below", 256.0f, {-1.0f, 1e9f, -1.0f, false}, {2}},
      {"open ground", 256.0f, {-1.0f, 1e9f, -1.0f, true}, {0}},
      {"a wall along the first half only", 256.0f, {100.0f, 128.0f, -1.0f, true}, {6, 0}},
      {"an edge 40 long", 40.0f, {100.0f, 1e9f, -1.0f, true}, {0}},
  };
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.SetFormID(0x910, false);
  for (const Case& c : cases) {
    g_world = c.world;
    QXTSmartPointer<NavMesh> navMesh(new NavMesh());
    navMesh->SetPathingCellFromCell(&cell);
    navMesh->AddVertex(NiPoint3(0.0f, 0.0f, 0.0f));
    navMesh->AddVertex(NiPoint3(c.width, 0.0f, 0.0f));
    // The tip of the triangle is at y = 200, so the navmesh lies above the bottom edge and its
    // outside is y < 0, where the scripted wall and drop are.
    navMesh->AddVertex(NiPoint3(c.width / 2.0f, 200.0f, 0.0f));
    navMesh->AddTriangleOriented(0, 1, 2);
    NavMeshArray array;
    array.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(array, false);
    m_set->FindCoverEdges(&cell);
    EXPECT_EQ(CheckInvariants(*m_set), "") << c.name;
    // The pieces along y = 0 from x = 0, each with its value; the search marks them all.
    std::vector<std::pair<float, uint32_t>> found;
    // The search may have split the bottom edge and replaced its triangle, so the pieces are
    // looked up by position among all edges of the set and not by an object or index from before
    // the search.
    for (uint32_t i = 0; i < m_set->GetEdges().GetSize(); ++i) {
      const NavMeshEditEdge* edge = m_set->GetEdges()[i];
      const NiPoint3 a = edge->GetVertex(0)->GetPosition();
      const NiPoint3 b = edge->GetVertex(1)->GetPosition();
      if (a.y != 0.0f || b.y != 0.0f) continue;
      const NavMeshEditTriangle* triangle = edge->GetTriangle(0);
      const int32_t slot = triangle->GetEdgeSlot(edge);
      const QXNavmeshTriangle* record = triangle->GetNavMeshTriangle();
      // A record has cover values for edge slots 0 and 1. A piece that lies in slot 2 counts as 0,
      // which would show as a wrong value where cover is expected.
      found.emplace_back(std::min(a.x, b.x), slot < 2 ? record->GetCoverValue(uint32_t(slot)) : 0u);
      if (c.pieces.size() > 1 || c.pieces[0] != 0) {
        EXPECT_NE(record->flags & QXNavmeshTriangle::kFlagBit30, 0u) << c.name;
      }
    }
    // The order of the edges in the set says nothing about their place. Pairs compare by their
    // first member, so sorting puts the pieces in order of their start along x, as the expected
    // lists have them.
    std::sort(found.begin(), found.end());
    std::vector<uint32_t> pieces;
    for (const auto& piece : found) pieces.push_back(piece.second);
    EXPECT_EQ(pieces, c.pieces) << c.name;
    m_set->Clear(false);
    navMesh->SetPathingCellFromCell(nullptr);
  }
  EditorNavMesh::SetCoverRayFunction(previous);
  g_world = CoverWorld{};
}

TEST_F(EditorNavMeshTest, AFullHeightEdgeSplitAtACornerAtItsEndMarksTheCornerOnTheLastPiece) {
  const EditorNavMesh::CoverRayFunction previous = EditorNavMesh::SetCoverRayFunction(&ScriptedCoverRay);
  g_world = CoverWorld{300.0f, 1e9f, -1.0f, true};
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.SetFormID(0x911, false);
  // An L-shaped border: the edge (0,0)-(200,0), then down along x = 200 from its end, a right angle outside.
  QXTSmartPointer<NavMesh> navMesh(new NavMesh());
  navMesh->SetPathingCellFromCell(&cell);
  for (const NiPoint3& point : {NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(200.0f, 0.0f, 0.0f), NiPoint3(100.0f, 200.0f, 0.0f),
                                NiPoint3(300.0f, 200.0f, 0.0f), NiPoint3(300.0f, -200.0f, 0.0f),
                                NiPoint3(200.0f, -200.0f, 0.0f)}) {
    navMesh->AddVertex(point);
  }
  navMesh->AddTriangleOriented(0, 1, 2);
  navMesh->AddTriangleOriented(1, 3, 2);
  navMesh->AddTriangleOriented(1, 4, 3);
  navMesh->AddTriangleOriented(1, 5, 4);
  // The four triangles meet at vertex 1, the inner corner of the L. Linking them makes the edges
  // between them inner ones, so the two border edges at that vertex are 0-1 and 1-5, which turns
  // 90 degrees away to the outside.
  for (uint32_t t = 0; t < navMesh->GetTriangleCount(); ++t) navMesh->RelinkTriangle(uint16_t(t));
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  m_set->FindCoverEdges(&cell);
  EXPECT_EQ(CheckInvariants(*m_set), "");
  // The pieces along y = 0 (from x, to x, value, end corner, start corner), in x order.
  std::vector<std::tuple<float, float, uint32_t, bool, bool>> pieces;
  for (uint32_t i = 0; i < m_set->GetEdges().GetSize(); ++i) {
    const NavMeshEditEdge* edge = m_set->GetEdges()[i];
    const NiPoint3 a = edge->GetVertex(0)->GetPosition();
    const NiPoint3 b = edge->GetVertex(1)->GetPosition();
    // Besides lying on y = 0, an edge must have a single triangle to be part of the border; a
    // shared edge would have no outside to search.
    if (a.y != 0.0f || b.y != 0.0f || edge->GetTriangles().GetSize() != 1) continue;
    const NavMeshEditTriangle* triangle = edge->GetTriangle(0);
    const int32_t slot = triangle->GetEdgeSlot(edge);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 2);
    const QXNavmeshTriangle* record = triangle->GetNavMeshTriangle();
    pieces.emplace_back(std::min(a.x, b.x), std::max(a.x, b.x), record->GetCoverValue(uint32_t(slot)),
                        record->HasLeftCover(uint32_t(slot)), record->HasRightCover(uint32_t(slot)));
  }
  std::sort(pieces.begin(), pieces.end());
  // The edge of 200 is cut at 72, which leaves a last piece of 128 at the corner. The wall of 300
  // gives both pieces 15, and the end corner is marked on the piece that touches vertex 1 and not
  // on the one before it.
  const std::vector<std::tuple<float, float, uint32_t, bool, bool>> expected = {
      {0.0f, 72.0f, 15u, false, false}, {72.0f, 200.0f, 15u, true, false}};
  EXPECT_EQ(pieces, expected);
  m_set->Clear(false);
  navMesh->SetPathingCellFromCell(nullptr);
  EditorNavMesh::SetCoverRayFunction(previous);
  g_world = CoverWorld{};
}

TEST_F(EditorNavMeshTest, ALedgeToggleLinksTwoBorderEdgesAndASecondOneUnlinksThem) {
  QXTSmartPointer<NavMesh> lower = MakeStrip(1);
  QXTSmartPointer<NavMesh> upper = MakeStrip(1, 0.0f);
  // The two navmeshes need different form IDs because a link names the other side by that ID: the
  // records below are told apart by 0x911 and 0x912.
  lower->SetFormID(0x911, false);
  upper->SetFormID(0x912, false);
  NavMeshArray array;
  array.AddNavMesh(lower);
  array.AddNavMesh(upper);
  m_set->BuildFromNavMeshArray(array, false);
  NavMeshEditEdge* edgeP = NavMeshEditVertex::FindCommonEdge(m_set->FindVertexObject(lower.Get(), 2),
                                                             m_set->FindVertexObject(lower.Get(), 3));
  NavMeshEditEdge* edgeQ = NavMeshEditVertex::FindCommonEdge(m_set->FindVertexObject(upper.Get(), 0),
                                                             m_set->FindVertexObject(upper.Get(), 1));
  ASSERT_NE(edgeP, nullptr);
  ASSERT_NE(edgeQ, nullptr);
  // A border edge lists one triangle, and extra info is looked up by that triangle's index and the
  // slot of the edge in it. Null means that the edge has no link.
  const auto extra = [](const NavMeshEditEdge* edge) {
    const NavMeshEditTriangle* triangle = edge->GetTriangle(0);
    return triangle->GetNavMesh()->GetEdgeExtraInfo(triangle->GetIndex(), uint32_t(triangle->GetEdgeSlot(edge)));
  };
  m_set->ToggleLedgePortal(edgeP, edgeQ, true, true);
  ASSERT_NE(extra(edgeP), nullptr);
  ASSERT_NE(extra(edgeQ), nullptr);
  // Level edges: P counts the other side as up or level, Q as down.
  EXPECT_EQ(extra(edgeP)->type, 1u);
  EXPECT_EQ(extra(edgeQ)->type, 2u);
  EXPECT_EQ(extra(edgeP)->navmeshID, 0x912u);
  EXPECT_EQ(extra(edgeQ)->navmeshID, 0x911u);
  EXPECT_EQ(extra(edgeQ)->triangle, edgeP->GetTriangle(0)->GetIndex());
  // The same call on a linked pair removes the records on both sides. A link left on one side
  // would point at a navmesh that doesn't point back.
  m_set->ToggleLedgePortal(edgeP, edgeQ, true, true);
  EXPECT_EQ(extra(edgeP), nullptr);
  EXPECT_EQ(extra(edgeQ), nullptr);
  EXPECT_EQ(CheckInvariants(*m_set), "");
}

TEST_F(EditorNavMeshTest, ARotationDropsALinkNoNavMeshAnswersAndASplitRefusesAnEdgeOfThreeTriangles) {
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  navMesh->SetFormID(0x913, false);
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  // Edge 2 of triangle 0 (3 -> 0) is the diagonal; edge 1 (1 -> 3) is made a link to a navmesh nobody has.
  if (QXNavmeshEdgeExtraInfo* record = navMesh->GetOrCreateEdgeExtraInfo(0, 1)) {
    record->type = 0;
    record->navmeshID = 0x99999;
    record->triangle = 4;
  }
  ASSERT_TRUE(navMesh->GetTriangle(0)->HasExtraInfo(1));
  // Installed before the rotation, and kept to the end of the test, so that it also catches the
  // message of the refused split.
  ReportCapture capture;
  NavMeshEditTriangle* rotated = nullptr;
  EXPECT_EQ(m_set->RotateTriangle(m_set->FindTriangleObject(navMesh.Get(), 0), rotated, false), 1);
  ASSERT_NE(rotated, nullptr);
  EXPECT_EQ(capture.Count("Rotate Triangle: Bad Edge 0 Data in Triangle 0 on Navmesh 913 in ",
                          int(WarningCategory::Pathfinding)),
            1);
  // The link is dropped for good and not moved to another slot: its old slot has changed with the
  // rotation, so all three are checked.
  for (uint32_t edge = 0; edge < 3; ++edge) EXPECT_FALSE(rotated->GetNavMeshTriangle()->HasExtraInfo(edge)) << edge;
  EXPECT_EQ(CheckInvariants(*m_set), "");
  // An edge listing a third triangle is not split.
  NavMeshEditEdge* diagonal = NavMeshEditVertex::FindCommonEdge(m_set->GetVertices()[0], m_set->GetVertices()[3]);
  ASSERT_EQ(diagonal->GetTriangles().GetSize(), 2u);
  // The same triangle is listed a second time, which brings the count to three; the split goes by
  // the count. It must refuse before it adds the new vertex, so the navmesh still has its four.
  diagonal->GetTriangles().Add(diagonal->GetTriangle(0));
  EXPECT_EQ(m_set->SplitEdge(NiPoint3(50.0f, 50.0f, 0.0f), diagonal, nullptr, nullptr, nullptr, false), nullptr);
  EXPECT_EQ(capture.Count("Attempting to split an edge that is connected to more than 2 triangles. ",
                          int(WarningCategory::Pathfinding)),
            1);
  EXPECT_EQ(navMesh->GetVertexCount(), 4u);
  // The extra entry was added at the end, so cutting the list to two takes exactly that one away
  // and the set is linked again as built.
  diagonal->GetTriangles().SetSize(2);
}

TEST_F(EditorNavMeshTest, PendingInfosAreRecomputedOnceAndForgottenWhenTheirMapDropsThem) {
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  navMesh->SetFormID(0x914, false);
  ASSERT_TRUE(navMesh->EnsureNavMeshInfo() || navMesh->GetNavmeshInfo() != nullptr);
  QXNavmeshInfo* info = navMesh->GetNavmeshInfo();
  ASSERT_NE(info, nullptr);
  // A local object with no navmesh behind it. The manager lists it by address, so it has to be off
  // the list before this test returns; the call with null further down sees to that.
  QXNavmeshInfo other;
  for (int i = 0; i < 3; ++i) m_manager->AddPendingInfo(info);
  m_manager->AddPendingInfo(&other);  // an info without a navmesh is passed over
  m_manager->UpdatePendingNavMeshInfos();
  EXPECT_EQ(m_manager->GetPendingInfos().GetSize(), 0u);
  // The info is filled again in place. The navmesh still has the same object, so pointers to it
  // that others hold stay good.
  EXPECT_EQ(navMesh->GetNavmeshInfo(), info);
  m_manager->AddPendingInfo(info);
  m_manager->AddPendingInfo(&other);
  m_manager->AddPendingInfo(info);
  // The info is listed on both sides of the other one. Forgetting it has to take out both entries
  // and leave the other, since one stale entry would be used after its info is gone.
  m_manager->ForgetPendingInfo(info);
  ASSERT_EQ(m_manager->GetPendingInfos().GetSize(), 1u);
  EXPECT_EQ(m_manager->GetPendingInfos()[0], &other);
  m_manager->ForgetPendingInfo(nullptr);
  EXPECT_EQ(m_manager->GetPendingInfos().GetSize(), 0u);
  // A deletion of the working set refills what is listed at its end.
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  m_manager->AddPendingInfo(info);
  NavMeshEditObjectSet listed;
  listed.Add(m_set->FindTriangleObject(navMesh.Get(), 0));
  // With the last argument true the deletion works off the pending list at its end, so the info
  // added just before is no longer listed. One of the two triangles is gone from the navmesh.
  m_set->DeleteObjects(listed, false, true);
  EXPECT_EQ(m_manager->GetPendingInfos().GetSize(), 0u);
  EXPECT_EQ(navMesh->GetTriangleCount(), 1u);
  m_set->Clear(false);
}

namespace {

// A fixed box of the cell's physics world between two world corners.
NiPointer<phxRigidBody> AddWallBox(phxWorld& world, const NiPoint3& low, const NiPoint3& high) {
  constexpr float kUnitsPerMetre = 69.99125f;
  // The shape wants half extents in metres. A wall from x = -50 to 300 is 350 units wide, so half
  // of it is 175 units or about 2.5 metres.
  const NiPoint3 half = (high - low) * (0.5f / kUnitsPerMetre);
  NiPointer<phxBoxShape> shape = new phxBoxShape({half.x, half.y, half.z, 0.0f}, 0.0f);
  NiPointer<phxRigidBody> body = new phxRigidBody(PhysicsTest::BodyInfo(
      shape->GetShape(), hkpMotionType::MOTION_FIXED, world.ToWorldPosition((low + high) * 0.5f), {}, 1));
  // The world may be changed only under its write lock, which is held for the one call that adds
  // the body.
  world.LockForWrite();
  world.GetWorld()->addEntity(body->GetBody());
  world.UnlockWrite();
  return body;
}

}  // namespace

TEST_F(EditorNavMeshTest, InACellWorldAWallOneHundredHighGivesSixUnderOpenSkyAndUnderACeiling) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  cell.SetFormID(0x915, false);
  // The cell has to be attached before it is asked for its physics world, into which the bodies
  // below are placed.
  cell.AttachCell(nullptr);
  cell.FinishAttach(true);
  phxWorld* world = cell.GetPhysicsWorld();
  ASSERT_NE(world, nullptr);
  // A floor everywhere and a wall beyond the bottom edge (y = 0, outside y < 0) up to 100.
  std::vector<NiPointer<phxRigidBody>> bodies;
  // The floor's top is at -10, a little below the navmesh at 0, and the wall begins there, 60
  // units out from the edge, and ends at 100. No ray function is set in this test, so the search
  // runs on the cell's own world.
  bodies.push_back(AddWallBox(*world, {-500.0f, -500.0f, -30.0f}, {800.0f, 500.0f, -10.0f}));
  bodies.push_back(AddWallBox(*world, {-50.0f, -200.0f, -10.0f}, {300.0f, -60.0f, 100.0f}));
  for (bool ceiling : {false, true}) {
    // The floor and the wall stay for the second round and a ceiling is added that starts at 100,
    // exactly where the wall ends. The value has to be 6 both times.
    if (ceiling) bodies.push_back(AddWallBox(*world, {-500.0f, -500.0f, 100.0f}, {800.0f, 500.0f, 130.0f}));
    QXTSmartPointer<NavMesh> navMesh(new NavMesh());
    navMesh->SetPathingCellFromCell(&cell);
    navMesh->AddVertex(NiPoint3(0.0f, 0.0f, 0.0f));
    navMesh->AddVertex(NiPoint3(256.0f, 0.0f, 0.0f));
    navMesh->AddVertex(NiPoint3(128.0f, 200.0f, 0.0f));
    navMesh->AddTriangleOriented(0, 1, 2);
    NavMeshArray array;
    array.AddNavMesh(navMesh);
    m_set->BuildFromNavMeshArray(array, false);
    m_set->FindCoverEdges(&cell);
    const NavMeshEditEdge* bottom = NavMeshEditVertex::FindCommonEdge(m_set->FindVertexObject(navMesh.Get(), 0),
                                                                      m_set->FindVertexObject(navMesh.Get(), 1));
    ASSERT_NE(bottom, nullptr);
    const NavMeshEditTriangle* triangle = bottom->GetTriangle(0);
    const int32_t slot = triangle->GetEdgeSlot(bottom);
    ASSERT_GE(slot, 0);
    ASSERT_LT(slot, 2);
    EXPECT_EQ(triangle->GetNavMeshTriangle()->GetCoverValue(uint32_t(slot)), 6u) << ceiling;
    EXPECT_NE(triangle->GetNavMeshTriangle()->flags & QXNavmeshTriangle::kFlagBit30, 0u) << ceiling;
    m_set->Clear(false);
    navMesh->SetPathingCellFromCell(nullptr);
  }
  // The bodies are taken out under the write lock while the cell is still attached and its world
  // exists. Detaching comes after that.
  world->LockForWrite();
  for (const NiPointer<phxRigidBody>& body : bodies) world->GetWorld()->removeEntity(body->GetBody());
  world->UnlockWrite();
  cell.DetachCell(true);
  cell.ClearLoadedState();
}

TEST_F(EditorNavMeshTest, NotifiedObjectsHangUnderTheirNavMeshsNodeAndLeadBackToTheObject) {
  ScopedNavMeshRender scoped;
  NavMeshRender::SetShown(true);
  NiNode* root = scoped.Render().GetRoot();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetParent(), ScopedNavMeshRender::DebugRoot());
  NavMeshArray array;
  array.AddNavMesh(MakeStrip(1));
  array.AddNavMesh(MakeStrip(1, 300.0f));
  m_set->BuildFromNavMeshArray(array, true);
  EXPECT_EQ(root->GetChildCount(), 2u);
  // The first navmesh has vertices 0 to 3, triangles 0 and 1 and edges 0 to 4. Positions 5, 3 and
  // 9 therefore lie in the second one, which shows that its objects hang under a node of their
  // own. The parent of a drawing is the navmesh's node, and the parent of that is the root.
  for (NavMeshEditObject* object : {static_cast<NavMeshEditObject*>(m_set->GetVertices()[5]),
                                    static_cast<NavMeshEditObject*>(m_set->GetTriangles()[3]),
                                    static_cast<NavMeshEditObject*>(m_set->GetEdges()[9])}) {
    ASSERT_NE(object->GetDrawing(), nullptr);
    EXPECT_EQ(NavMeshRender::GetObjectOfNode(object->GetDrawing()), object);
    EXPECT_TRUE(NavMeshRender::HasEditObject(object->GetDrawing()));
    EXPECT_EQ(object->GetDrawing()->GetParent()->GetParent(), root);
  }
  // Clearing drops the drawings with their objects and leaves the display on:
  // a rebuild draws again without being shown anew.
  m_set->Clear(false);
  EXPECT_EQ(root->GetChildCount(), 0u);
  EXPECT_EQ(NavMeshRender::GetNavmeshNodeCount(), 0u);
  EXPECT_TRUE(NavMeshRender::IsShown());
  EXPECT_EQ(root->GetParent(), ScopedNavMeshRender::DebugRoot());
  m_set->BuildFromNavMeshArray(array, true);
  EXPECT_EQ(root->GetChildCount(), 2u);
  m_set->Clear(false);
  // Hidden, it stays hidden.
  NavMeshRender::SetShown(false);
  m_set->Clear(false);
  EXPECT_FALSE(NavMeshRender::IsShown());
  EXPECT_EQ(root->GetParent(), nullptr);
}

namespace {

// The material an object's drawing (or its first child) carries.
const QXEffectShaderMaterial* DrawnMaterial(NiAVObject* drawing) {
  // An edge is drawn as a node whose first child is its line, a triangle or a vertex as a geometry
  // directly. Anything that is null or of another type on the way gives null, so a caller sees a
  // failed comparison and not a crash.
  if (NiNode* node = drawing != nullptr ? drawing->IsNode() : nullptr) drawing = node->GetAt(0);
  auto* geometry = NiDynamicCast<NiGeometry>(drawing);
  auto* property = geometry != nullptr ? NiDynamicCast<QXEffectShaderProperty>(geometry->GetShaderProperty()) : nullptr;
  return property != nullptr ? property->GetEffectMaterial() : nullptr;
}

}  // namespace

TEST_F(EditorNavMeshTest, DrawingsCarryTheMaterialsOfTheirCategories) {
  ScopedNavMeshRender scoped;
  NavMeshRender::SetShown(true);
  const NavMeshRender& render = scoped.Render();
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  navMesh->GetTriangle(1)->flags |= QXNavmeshTriangle::kWater;
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, true);
  for (uint32_t i = 0; i < m_set->GetTriangles().GetSize(); ++i) {
    const NavMeshEditTriangle* triangle = m_set->GetTriangles()[i];
    // The water flag was set on the record of triangle 1 before the build, and the drawing made by
    // the build takes its category from it.
    const uint32_t category = triangle->GetIndex() == 1 ? 7u : 0u;  // water, else ordinary
    EXPECT_EQ(DrawnMaterial(triangle->GetDrawing()), render.GetTriangleMaterial(category)) << i;
  }
  // Edges without a ledge kind are category 6; vertices used by triangles, in state 0, category 0.
  EXPECT_EQ(DrawnMaterial(m_set->GetEdges()[0]->GetDrawing()), render.GetEdgeMaterial(6));
  NavMeshEditVertex* vertex = m_set->GetVertices()[3];
  auto* marker = NiDynamicCast<NiGeometry>(vertex->GetDrawing());
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(marker->GetModelData()->GetVertexCount(), 6u);  // an octahedron
  EXPECT_EQ(marker->GetTranslate(), vertex->GetPosition());
  EXPECT_EQ(DrawnMaterial(marker), render.GetEdgeMaterial(0));
  // Selecting brings the state from 0 to 2, and the marker changes to material 2 at once. The same
  // drawing is examined before and after, so the material is exchanged on it without a rebuild.
  vertex->Select();
  EXPECT_EQ(DrawnMaterial(marker), render.GetEdgeMaterial(2));
  vertex->Deselect();
  // The low-alpha mode fades the ordinary triangles' one material, and with it every drawing.
  NavMeshRender::SetLowAlphaMode(true);
  // Element 3 of the base colour is its alpha. One triangle is enough to look at, since ordinary
  // triangles share a material: it goes to 0.2 and back to 0.35.
  EXPECT_FLOAT_EQ(DrawnMaterial(m_set->GetTriangles()[0]->GetDrawing())->m_afBaseColor[3], 0.2f);
  NavMeshRender::SetLowAlphaMode(false);
  EXPECT_FLOAT_EQ(DrawnMaterial(m_set->GetTriangles()[0]->GetDrawing())->m_afBaseColor[3], 0.35f);
  m_set->Clear(false);
}

TEST_F(EditorNavMeshTest, InDrawModeOneNewDrawingsGoWithoutShaderFlag31) {
  ScopedNavMeshRender scoped;
  NavMeshRender::SetShown(true);
  Pathing* pathing = Pathing::GetSingletonOrNull();
  ASSERT_NE(pathing, nullptr);
  // The draw mode belongs to a singleton that outlives this test, so its value is kept here and
  // put back at the end.
  const uint32_t savedMode = pathing->GetNavMeshDrawMode();
  pathing->SetNavMeshDrawMode(0);
  NavMeshArray first;
  first.AddNavMesh(MakeStrip(1));
  m_set->BuildFromNavMeshArray(first, true);
  NavMeshRender::SetLowAlphaMode(false);  // the normal mode sets flag 31 on everything drawn
  // The mode changes between the two builds. The first strip is drawn in mode 0 and its drawings
  // keep flag 31; the second is drawn in mode 1 and goes without it. Builds append, so triangles 0
  // and 1 are of the first strip and 2 and 3 of the second.
  pathing->SetNavMeshDrawMode(1);
  NavMeshArray second;
  second.AddNavMesh(MakeStrip(1, 300.0f));
  m_set->BuildFromNavMeshArray(second, true);
  ASSERT_EQ(m_set->GetTriangles().GetSize(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    auto* face = NiDynamicCast<NiGeometry>(m_set->GetTriangles()[i]->GetDrawing());
    ASSERT_NE(face, nullptr);
    auto* property = NiDynamicCast<QXEffectShaderProperty>(face->GetShaderProperty());
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->GetFlag(31), i < 2) << i;
  }
  pathing->SetNavMeshDrawMode(savedMode);
  m_set->Clear(false);
}

TEST_F(EditorNavMeshTest, ARefreshedCoverEdgeDrawsItsCoverOnlyWhileCoverIsShown) {
  ScopedNavMeshRender scoped;
  NavMeshRender::SetShown(true);
  QXTSmartPointer<NavMesh> navMesh = MakeStrip(1);
  NavMeshArray array;
  array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, true);
  NavMeshEditEdge* border = nullptr;
  for (uint32_t i = 0; i < m_set->GetEdges().GetSize() && border == nullptr; ++i) {
    NavMeshEditEdge* edge = m_set->GetEdges()[i];
    // The edge must be on the border and in slot 0, because the cover is written for edge 0 of its
    // triangle below.
    if (edge->GetTriangles().GetSize() == 1 && edge->GetTriangle(0)->FindEdgeIndex(edge) == 0) border = edge;
  }
  ASSERT_NE(border, nullptr);
  // The cover is written to the record alone, after the edge was drawn, so nothing shows until
  // Refresh reads the record again. One of the two corner flags is set, which is why a single side
  // box is expected.
  navMesh->GetTriangle(border->GetTriangle(0)->GetIndex())->SetEdgeInfo(0, 4, true, false);
  NiNode* parent = border->GetDrawing()->GetParent();
  for (bool shown : {false, true}) {
    NavMeshRender::SetCoverShown(shown);
    // The setting is changed first because Refresh goes by it. Whatever it does to the drawing,
    // the result must hang under the same parent and still lead back to the edge, or picking and
    // removal would lose it.
    border->Refresh();
    auto* node = NiDynamicCast<NiNode>(border->GetDrawing());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->GetParent(), parent);
    EXPECT_EQ(NavMeshRender::GetObjectOfNode(node), border);
    EXPECT_EQ(node->GetChildCount(), shown ? 4u : 2u);  // line and ledge box, then the slab and one side box
  }
  m_set->Clear(false);
}

TEST_F(EditorNavMeshTest, TrianglesAreDrawnAsOneFaceAndADrawingOfAnotherShapeIsLeftAlone) {
  ScopedNavMeshRender scoped;
  NavMeshRender::SetShown(true);
  NavMeshArray array;
  array.AddNavMesh(MakeStrip(1));
  m_set->BuildFromNavMeshArray(array, true);
  NavMeshEditTriangle* triangle = m_set->GetTriangles()[0];
  triangle->Refresh();
  auto* face = NiDynamicCast<NiGeometry>(triangle->GetDrawing());
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(face->GetModelData()->GetVertexCount(), 3u);
  for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(face->GetModelData()->GetVertices()[k], triangle->GetVertex(k)->GetPosition());
  EXPECT_EQ(NavMeshRender::GetObjectOfNode(face), triangle);
  EXPECT_TRUE(Assertions().empty());

  // A line has two vertices where a triangle's face has three, so writing the corners into it
  // would run past its data. Refresh has to notice this, report it and leave the line's end at (1,
  // 0, 0).
  NiPointer<NiAVObject> line = CreateLineGeometry(NiPoint3(), NiColorA(), NiPoint3(1, 0, 0), NiColorA(), false);
  triangle->GetDrawing()->GetParent()->AttachChild(line);
  triangle->SetDrawing(line);
  triangle->Refresh();
  EXPECT_EQ(Assertions(), std::vector<std::string>{"Not a triange"});
  EXPECT_EQ(NiDynamicCast<NiGeometry>(static_cast<NiAVObject*>(line))->GetModelData()->GetVertices()[1], NiPoint3(1, 0, 0));
  m_set->Clear(false);
}

TEST_F(EditorNavMeshTest, ATriangleWhoseMergeWouldPassTheVertexLimitIsRefusedAndMergesNothing) {
  // Together the two navmeshes would hold 65,536 vertices, one more than a navmesh can.
  QXTSmartPointer<NavMesh> first = MakeStrip(1);
  QXTSmartPointer<NavMesh> second = MakeStrip(1, 300.0f);
  while (first->GetVertexCount() < 65000) first->AddVertex(NiPoint3(-10.0f, float(first->GetVertexCount()), 0.0f));
  while (second->GetVertexCount() < 536) second->AddVertex(NiPoint3(410.0f, float(second->GetVertexCount()), 0.0f));
  QXTSmartPointer<NavMesh> third = MakeStrip(1, 600.0f);
  NavMeshArray array;
  for (const auto& navMesh : {first, second, third}) array.AddNavMesh(navMesh);
  m_set->BuildFromNavMeshArray(array, false);
  // Counted before the attempts, so that any vertex object added or lost by a refused merge shows.
  const uint32_t vertexObjects = m_set->GetVertices().GetSize();
  const std::string refusal =
      "The navmeshes cannot be merged: together they would have more than 65535 vertices or triangles. "
      "Operation canceled";
  NavMeshEditVertex* a0 = m_set->FindVertexObject(first.Get(), 0);
  NavMeshEditVertex* a1 = m_set->FindVertexObject(first.Get(), 1);
  NavMeshEditVertex* b0 = m_set->FindVertexObject(second.Get(), 0);
  NavMeshEditVertex* c0 = m_set->FindVertexObject(third.Get(), 0);
  struct Case {
    const char* name;
    NavMeshEditVertex* b;
    NavMeshEditVertex* c;
  };
  // The second merge alone would pass the limit: the first must not be made either.
  const Case cases[] = {{"two navmeshes", a1, b0}, {"three navmeshes", c0, b0}};
  for (const Case& c : cases) {
    // A new recorder for each case, so that the message of one case can't satisfy the check of the
    // next.
    MessageBoxRecorder boxes;
    EXPECT_EQ(m_set->CreateTriangle(a0, c.b, c.c, nullptr, false), nullptr) << c.name;
    EXPECT_TRUE(boxes.Shown(refusal)) << c.name;
    for (const auto& navMesh : {second, third}) EXPECT_FALSE(navMesh->IsDeleted()) << c.name;
    EXPECT_EQ(first->GetVertexCount(), 65000u) << c.name;
    EXPECT_EQ(first->GetTriangleCount(), 2u) << c.name;
    EXPECT_EQ(second->GetVertexCount(), 536u) << c.name;
    EXPECT_EQ(third->GetTriangleCount(), 2u) << c.name;
    EXPECT_EQ(b0->GetNavMesh(), second.Get()) << c.name;
    EXPECT_EQ(c0->GetNavMesh(), third.Get()) << c.name;
    EXPECT_EQ(m_set->GetVertices().GetSize(), vertexObjects) << c.name;
  }
  MessageBoxRecorder boxes;
  // The merge called directly has the same limit and refuses with the same message, without the
  // check that CreateTriangle makes beforehand.
  EXPECT_FALSE(m_set->MergeNavMeshes(first.Get(), second.Get()));
  EXPECT_TRUE(boxes.Shown(refusal));
  EXPECT_FALSE(second->IsDeleted());
  EXPECT_EQ(second->GetTriangleCount(), 2u);
  EXPECT_EQ(b0->GetIndex(), 0u);
  EXPECT_EQ(CheckInvariants(*m_set), "");
  // One vertex fewer would fit.
  EXPECT_TRUE(first->CanTake(535, 2));
  // 65,000 + 536 = 65,536 is one above the limit of 65,535, while 535 more would reach it exactly
  // and fit.
  EXPECT_FALSE(first->CanTake(536, 2));
  m_set->Clear(false);
}

TEST_F(EditorNavMeshTest, MovingTrianglesOfTwoNavMeshesIsRefused) {
  NavMeshArray array;
  QXTSmartPointer<NavMesh> first = MakeStrip(1);
  QXTSmartPointer<NavMesh> second = MakeStrip(1, 300.0f);
  array.AddNavMesh(first);
  array.AddNavMesh(second);
  m_set->BuildFromNavMeshArray(array, false);
  QXTArray<NavMeshEditTriangle*> triangles;
  triangles.Add(m_set->FindTriangleObject(first.Get(), 0));
  triangles.Add(m_set->FindTriangleObject(second.Get(), 1));
  MessageBoxRecorder boxes;
  // The move makes one new navmesh from triangles of one source, so a mixed list is turned down
  // whole: neither navmesh loses a triangle and the set keeps its four objects.
  m_set->MoveTrianglesToNewNavMesh(triangles);
  EXPECT_TRUE(boxes.Shown("The triangles you selected are from more than 1 navmesh, Operation canceled"));
  EXPECT_EQ(first->GetTriangleCount(), 2u);
  EXPECT_EQ(second->GetTriangleCount(), 2u);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
}

TEST_F(EditorNavMeshTest, MovedTrianglesGoIntoANewNavMeshOfTheirCellWithAnIDOfItsOwn) {
  QRNObjectCELL hall;
  hall.SetInterior(true);
  hall.SetFormID(0x918, false);
  // The first round needs a program without a data handler, as that is where the ID for a new form
  // comes from. A handler left over from another test would let the move succeed there.
  ASSERT_EQ(QRNDataHandler::GetSingletonOrNull(), nullptr);
  for (const bool withHandler : {false, true}) {
    std::unique_ptr<HandlerTestScope> handler;
    // The scope lasts for one round of the loop. It is made before the source navmesh, so it is
    // also destroyed after it.
    if (withHandler) handler = std::make_unique<HandlerTestScope>(0x00000A20);
    QXTSmartPointer<NavMesh> source = MakeStrip(2);
    source->SetFormID(0x919, false);
    source->SetPathingCellFromCell(&hall);
    // The source goes into the cell's own array, not a local one, because that is where the new
    // navmesh will be added.
    hall.GetNavMeshArray().AddNavMesh(source);
    m_set->BuildFromNavMeshArray(hall.GetNavMeshArray(), false);
    QXTArray<NavMeshEditTriangle*> triangles;
    triangles.Add(m_set->FindTriangleObject(source.Get(), 2));
    triangles.Add(m_set->FindTriangleObject(source.Get(), 3));
    // Read before the move, which uses up this ID. Afterwards the counter would no longer tell
    // which one the new navmesh got.
    const uint32_t nextID = withHandler ? (*handler)->GetNextFormIDCounter() : 0u;
    source->SetAltered(false);
    m_set->MoveTrianglesToNewNavMesh(triangles);
    if (!withHandler) {
      // No ID for the new form: nothing moves, the set stands as built.
      EXPECT_EQ(hall.GetNavMeshArray().GetCount(), 1u);
      EXPECT_EQ(source->GetTriangleCount(), 4u);
      EXPECT_FALSE(source->IsAltered());
      EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
    } else {
      ASSERT_EQ(hall.GetNavMeshArray().GetCount(), 2u);
      const QXTSmartPointer<NavMesh> made = hall.GetNavMeshArray().GetNavMesh(1);
      ASSERT_TRUE(made);
      EXPECT_EQ(made->GetFormID(), nextID);
      EXPECT_EQ(made->GetParentCell(), &hall);
      EXPECT_TRUE(made->IsAltered());
      EXPECT_TRUE(source->IsAltered());
      EXPECT_EQ(source->GetTriangleCount(), 2u);
      EXPECT_EQ(made->GetTriangleCount(), 2u);
      EXPECT_NE(made->GetNavmeshInfo(), nullptr);
      // The cell's set is rebuilt over both navmeshes.
      EXPECT_EQ(m_set->GetVertices().GetSize(), source->GetVertexCount() + made->GetVertexCount());
      EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
      // The moved triangles are numbered from 0 in the new navmesh, so it has a triangle 1. The
      // source is left with 0 and 1, and a search for its former triangle 2 finds nothing.
      EXPECT_NE(m_set->FindTriangleObject(made.Get(), 1), nullptr);
      EXPECT_EQ(m_set->FindTriangleObject(source.Get(), 2), nullptr);
    }
    EXPECT_EQ(CheckInvariants(*m_set), "");
    // The set is emptied before the array lets its navmeshes go, so no edit object is left
    // pointing at one of them. Emptying the array lets the second round start from a count of
    // zero.
    m_set->Clear(false);
    hall.GetNavMeshArray().RemoveAllNavMeshes();
  }
  EXPECT_TRUE(Assertions().empty());
}

// The corners are the same as in the merge of two navmeshes above, where the triangle is made. The
// one difference is that the navmeshes belong to different cells, so it is the cells that lead to
// the refusal, and the second navmesh must stay undeleted.
TEST_F(EditorNavMeshTest, ATriangleOverTwoCellsIsNotMade) {
  QRNObjectCELL hall;
  QRNObjectCELL cellar;
  hall.SetInterior(true);
  cellar.SetInterior(true);
  hall.SetFormID(0x916, false);
  cellar.SetFormID(0x917, false);
  QXTSmartPointer<NavMesh> first = MakeStrip(1);
  QXTSmartPointer<NavMesh> second = MakeStrip(1, 200.0f);
  first->SetPathingCellFromCell(&hall);
  second->SetPathingCellFromCell(&cellar);
  NavMeshArray array;
  array.AddNavMesh(first);
  array.AddNavMesh(second);
  m_set->BuildFromNavMeshArray(array, false);
  EXPECT_EQ(m_set->CreateTriangle(m_set->FindVertexObject(first.Get(), 1), m_set->FindVertexObject(second.Get(), 0),
                                  m_set->FindVertexObject(first.Get(), 3), nullptr, false),
            nullptr);
  EXPECT_FALSE(second->IsDeleted());
  EXPECT_EQ(first->GetTriangleCount(), 2u);
  EXPECT_EQ(m_set->GetTriangles().GetSize(), 4u);
  m_set->Clear(false);
  first->SetPathingCellFromCell(nullptr);
  second->SetPathingCellFromCell(nullptr);
}
