// Collision geometry import: which references count, what they import as,
// and boxes into the raw arrays.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/Pathfinding/NavMeshGeneration_Util.h"
#include "Mondrel/Pathfinding/NavMeshGenerator.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Objects/QRNObjectDOOR.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxBoxShape.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxConvexVerticesShape.h"
#include "QXHavok/phxListShape.h"
#include "QXHavok/phxMoppBvTreeShape.h"
#include "QXHavok/phxRigidBody.h"
#include "QXHavok/phxSphereShape.h"
#include "QXHavok/phxTransformShape.h"

namespace {

TEST(NavMeshGenerationImportTest, ABoxAddsEightCornersAndTwelveOutwardTriangles) {
  QXTArray<NiPoint3> vertices;
  QXTArray<NavGenRawTriangle> triangles;
  // This entry takes index 0, so the box's corners start at index 1 and its triangles must count
  // from there.
  vertices.Add(NiPoint3(9, 9, 9));  // what the arrays held stays first
  // Minimum and maximum corner before the transform. Scaling comes first, then translation: x = -1
  // becomes 100 - 2 = 98 and z = 3 becomes 300 + 6 = 306.
  const NiPoint3 corners[2] = {NiPoint3(-1, -2, -3), NiPoint3(1, 2, 3)};
  NiTransform transform;
  transform.m_Translate = NiPoint3(100, 200, 300);
  transform.m_fScale = 2.0f;
  EXPECT_EQ(AddBox(vertices, triangles, corners, transform), 12u);
  ASSERT_EQ(vertices.GetSize(), 9u);
  ASSERT_EQ(triangles.GetSize(), 12u);
  // Corner order matters as much as position: the lower four run round the rectangle from the
  // minimum corner, and the upper four repeat that round, so corner k + 4 stands above corner k.
  const NiPoint3 expected[8] = {{98, 196, 294},  {102, 196, 294}, {102, 204, 294}, {98, 204, 294},
                                {98, 196, 306},  {102, 196, 306}, {102, 204, 306}, {98, 204, 306}};
  for (uint32_t k = 0; k < 8; ++k) EXPECT_EQ(vertices[1 + k], expected[k]) << k;
  // Faces as corner numbers, in the order AddBox must emit them: bottom, top, then the four sides.
  // Each is split along the diagonal from its first to its third corner, so {4, 5, 6, 7} gives
  // 4-5-6 and 6-7-4.
  const uint32_t quads[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {3, 0, 4, 7}, {1, 2, 6, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}};
  const NiPoint3 middle(100, 200, 300);
  for (uint32_t q = 0; q < 6; ++q) {
    const uint32_t halves[2][3] = {{quads[q][0], quads[q][1], quads[q][2]}, {quads[q][2], quads[q][3], quads[q][0]}};
    for (uint32_t h = 0; h < 2; ++h) {
      const NavGenRawTriangle& raw = triangles[q * 2 + h];
      for (int c = 0; c < 3; ++c) EXPECT_EQ(raw.indices[c], 1 + halves[h][c]) << q << "/" << h;
      EXPECT_EQ(raw.flags, 0u);
      EXPECT_EQ(raw.keep, 0u);
      const NiPoint3& a = vertices[raw.indices[0]];
      const NiPoint3& b = vertices[raw.indices[1]];
      const NiPoint3& c = vertices[raw.indices[2]];
      // The winding decides which way a triangle faces. For 4-5-6 the edges are (4, 0, 0) and (4,
      // 8, 0), whose cross product is (0, 0, 32): up, and away from the middle.
      const NiPoint3 normal = (b - a).Cross(c - a);
      EXPECT_GT(normal.Dot((a + b + c) / 3.0f - middle), 0.0f) << q << "/" << h;
      // Quad 1 is the top face, checked on its own because its normal must point up and not merely
      // outward.
      if (q == 1) {
        EXPECT_GT(normal.z, 0.0f);
      }
    }
  }
}

}  // namespace

namespace {

TEST(NavMeshGenerationImportTest, GeometryTrianglesComeUnderTheTransformWithoutDegenerateOnes) {
  NiPointer<NiTriShapeData> geometry = new NiTriShapeData();
  const NiPoint3 points[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
  geometry->SetData(4, points, nullptr, nullptr, nullptr, 0);
  // Four triangles over four points: 0-1-2 and 1-2-3 are usable, 0-0-3 repeats a corner, and 1-2-9
  // names a point that does not exist. The last two must be dropped.
  const uint16_t indices[] = {0, 1, 2, 0, 0, 3, 1, 2, 3, 1, 2, 9};
  geometry->SetTriangles(4, indices);
  NiTransform transform;
  transform.m_Translate = NiPoint3(10, 20, 30);
  transform.m_fScale = 2.0f;
  QXTArray<NiPoint3> vertices;
  QXTArray<NavGenRawTriangle> triangles;
  vertices.Add(NiPoint3(0, 0, 0));
  // The result counts the triangles kept, not the four that were offered.
  EXPECT_EQ(AddGeometryTriangles(vertices, triangles, *geometry, transform), 2u);
  ASSERT_EQ(vertices.GetSize(), 5u);
  // Point 3 is (0, 1, 1): doubled and moved by (10, 20, 30) it lands on (10, 22, 32).
  EXPECT_EQ(vertices[4], NiPoint3(10, 22, 32));
  ASSERT_EQ(triangles.GetSize(), 2u);
  // The kept triangles with each index raised by one, for the vertex already in the array.
  const uint32_t expected[2][3] = {{1, 2, 3}, {2, 3, 4}};
  for (uint32_t t = 0; t < 2; ++t) {
    for (int c = 0; c < 3; ++c) EXPECT_EQ(triangles[t].indices[c], expected[t][c]);
  }
}

TEST(NavMeshGenerationImportTest, MarkersActorsClosedDoorsAndFilteredReferencesAreLeftOut) {
  QRNObjectSTAT rock;
  QRNObjectSTAT marker;
  // This bit on the base form is all that sets the marker apart from the rock, so its exclusion
  // rests on the flag and not on the form's type.
  marker.SetFlags(marker.GetFlags() | 0x800000);
  QRNObjectDOOR door;
  QRNNPC npc;
  QRNFurniture chair;
  struct Case {
    const char* name;
    QRNForm* base;
    uint32_t option;  // the reference's own import option
    bool teleport;
    bool excluded;
    // What HavokImportData must end up with. It differs from the reference's own option only for
    // furniture, where 0 turns into 1.
    int32_t importOption;
  };
  const Case cases[] = {
      {"static", &rock, 0, false, false, 0},
      {"static in box mode", &rock, 1, false, false, 1},
      {"filtered static", &rock, 2, false, true, 2},
      {"marker", &marker, 0, false, true, 0},
      {"door without teleport", &door, 0, false, true, 0},
      {"door with teleport", &door, 0, true, false, 0},
      {"actor", &npc, 0, false, true, 0},
      {"furniture always as a box", &chair, 0, false, false, 1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    QRNObjectREFR reference;
    reference.SetBaseObject(item.base);
    reference.SetNavMeshImportOption(item.option);
    // The teleport data sits on the reference, not on the door form, so one door base serves both
    // door cases.
    if (item.teleport) reference.GetExtraDataList().SetTeleport(std::make_unique<TeleportData>());
    EXPECT_EQ(IsExcludedFromNavMeshGeneration(&reference), item.excluded);
    // The import data is built for excluded references too: it does no filtering itself, and the
    // filtered static still carries its option 2.
    const HavokImportData data(&reference);
    EXPECT_EQ(data.FormID, reference.GetFormID());
    EXPECT_EQ(data.ImportOption, item.importOption);
    // The bases are locals shared by several cases, so each pass detaches its base before the
    // reference is destroyed.
    reference.SetBaseObject(nullptr);
  }
  EXPECT_TRUE(IsExcludedFromNavMeshGeneration(nullptr));
}

TEST(NavMeshGenerationImportTest, AnInteriorCollectsItsReferencesLastFirstWithoutTheExcludedOnes) {
  QRNObjectCELL cell;
  cell.SetInterior(true);
  QRNObjectSTAT rock;
  QRNNPC npc;
  QRNObjectREFR first, actor, last;
  first.SetBaseObject(&rock);
  actor.SetBaseObject(&npc);
  last.SetBaseObject(&rock);
  ReferenceCollector empty(&cell);
  // A cell without references makes Collect return false, which tells callers there is nothing to
  // generate from.
  EXPECT_FALSE(empty.Collect());
  for (QRNObjectREFR* reference : {&first, &actor, &last}) cell.AddReference(reference);
  ReferenceCollector collector(&cell);
  ASSERT_TRUE(collector.Collect());
  ASSERT_EQ(collector.GetReferences().GetSize(), 2u);
  // Results come in the reverse of the order in which the references were added, with the actor
  // skipped between them.
  EXPECT_EQ(collector.GetReferences()[0], &last);
  EXPECT_EQ(collector.GetReferences()[1], &first);
  // Locals are destroyed in reverse order, so the references would go before the cell. Taking them
  // out first leaves the cell no pointer to a dead reference.
  for (QRNObjectREFR* reference : {&first, &actor, &last}) {
    cell.RemoveReference(reference);
    reference->SetBaseObject(nullptr);
  }
}

}  // namespace

namespace {

// Builds a shape in the order the wrappers need: fetch the creation record, fill it, then create
// the Havok object from it. Cinfo must be the record type that Wrapper really returns, since the
// static_cast does not check it.
template <class Wrapper, class Cinfo>
NiPointer<Wrapper> Made(const std::function<void(Cinfo&)>& fill) {
  NiPointer<Wrapper> shape = new Wrapper();
  bool created = false;
  auto* cinfo = static_cast<Cinfo*>(shape->GetCinfo(created));
  fill(*cinfo);
  shape->CreateHavokObject(cinfo);
  return shape;
}

// A box of the half size (physics units) on every axis.
NiPointer<phxBoxShape> Box(float half) {
  return Made<phxBoxShape, phxBoxShapeCinfo>(
      [=](phxBoxShapeCinfo& c) { c.m_halfExtents[0] = c.m_halfExtents[1] = c.m_halfExtents[2] = half; });
}

// Children and filter infos are parallel arrays, so each child gets an entry in both.
NiPointer<phxListShape> ListOf(const std::vector<phxShape*>& children) {
  return Made<phxListShape, phxListShapeCinfo>([&](phxListShapeCinfo& c) {
    for (phxShape* child : children) {
      c.m_children.push_back(child);
      c.m_filterInfos.push_back(0);
    }
  });
}

// The child is attached to the wrapper itself, before creation, and the record is passed on just
// as GetCinfo returns it.
template <class Tree>
NiPointer<Tree> TreeOver(phxShape* child) {
  NiPointer<Tree> tree = new Tree();
  tree->SetChild(child);
  bool created = false;
  tree->CreateHavokObject(tree->GetCinfo(created));
  return tree;
}

// A node holding a fixed body of the shape on the collision layer.
NiPointer<NiNode> NodeWithBody(phxShape* shape, uint32_t layer, const NiPoint3& at = NiPoint3(0, 0, 0)) {
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  // The filter info holds the bare layer number, which lets the tests choose the layer a body is
  // collected under.
  record->m_mass = 0.0f, record->m_motionType = 5, record->m_qualityType = 0, record->m_filterInfo = layer;
  body->CreateHavokObject(record);
  NiPointer<NiNode> node = new NiNode();
  // This sets the local position only. Callers must run UpdateWorldData on the root before
  // collecting, or the world transforms are out of date.
  node->SetTranslate(at);
  node->SetCollisionObject(new phxCollisionObject(body));
  return node;
}

// Shapes are described in physics units but the raw vertices are in game units, so a half size of
// 1 must come out as kMetre.
constexpr float kMetre = PhysicsGlue::kGameUnitsPerMetre;

// The import data of a static's reference, with the option and form ID given.
HavokImportData ImportData(int32_t option, uint32_t formID) {
  QRNObjectSTAT rock;
  QRNObjectREFR reference;
  reference.SetBaseObject(&rock);
  HavokImportData data(&reference);
  reference.SetBaseObject(nullptr);
  // Overwrites what the constructor read from the reference, so a test can pick box mode or a form
  // ID without setting up a matching reference.
  data.ImportOption = option;
  data.FormID = formID;
  return data;
}

TEST(NavMeshGenerationImportTest, EachShapeKindBecomesItsRawTriangles) {
  NiPointer<phxBoxShape> box = Box(1.0f);
  NiPointer<phxSphereShape> sphere = Made<phxSphereShape, phxSphereShapeCinfo>([](phxSphereShapeCinfo& c) { c.m_radius = 1.0f; });
  NiPointer<phxConvexVerticesShape> hull = Made<phxConvexVerticesShape, phxConvexVerticesShapeCinfo>(
      [](phxConvexVerticesShapeCinfo& c) {
        // The three low bits of i choose the signs of x, y and z: i = 5 gives (1, -1, 1). The
        // eight values make a cube of half size 1, like the box.
        for (int i = 0; i < 8; ++i) c.m_vertices.push_back({i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 0});
        c.m_vertices.push_back({0.0f, 0.0f, 0.0f, 0.0f});  // inside: no hull point
      });
  NiPointer<phxTransformShape> placed = new phxTransformShape();
  placed->SetChild(box);
  {
    bool created = false;
    auto* record = static_cast<phxTransformShapeCinfo*>(placed->GetCinfo(created));
    // Lifts the child by 3 units, so it spans z from 2 to 4 and stays clear of the unplaced box in
    // the list below.
    record->m_translation[2] = 3.0f;
    placed->CreateHavokObject(record);
  }
  NiPointer<phxListShape> list = ListOf({box, placed});
  NiPointer<phxMoppBvTreeShape> treeOfList = TreeOver<phxMoppBvTreeShape>(list);
  // A tree is read through to a list beneath it. With a bare box as its child it adds no triangles
  // and reports an unknown collection type.
  NiPointer<phxMoppBvTreeShape> treeOfBox = TreeOver<phxMoppBvTreeShape>(box);
  struct Case {
    const char* name;
    phxShape* shape;
    uint32_t type;
    uint32_t triangles;  // 0: more than none, checked by flatness instead
    bool unknownCollection;
  };
  const Case cases[] = {
      {"box", box, 4, 12, false},
      {"sphere flattened to two heights", sphere, 5, 0, false},
      {"convex hull of a cube", hull, 6, 12, false},
      {"transform: the child's box", placed, 12, 12, false},
      {"list of a box and a placed box", list, 9, 24, false},
      {"tree over a list", treeOfList, 10, 24, false},
      {"tree over a box", treeOfBox, 10, 0, true},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    EXPECT_EQ(GetNavGenShapeType(item.shape), item.type);
    NiPointer<NiNode> node = NodeWithBody(item.shape, 1, NiPoint3(1000, 0, 0));
    node->UpdateWorldData();
    QXTArray<NavGenCollisionRecord> records;
    CollectCollision(records, node, ImportData(0, 1), false);
    ASSERT_EQ(records.GetSize(), 1u);
    QXTArray<NiPoint3> vertices;
    QXTArray<NavGenRawTriangle> triangles;
    // Must exist before AddCollisionRecords runs, so that the report made there is caught.
    ReportCapture capture;
    AddCollisionRecords(vertices, triangles, records);
    ASSERT_EQ(capture.m_reports.size(), item.unknownCollection ? 1u : 0u);
    if (item.unknownCollection) {
      EXPECT_EQ(capture.m_reports[0].m_text, "NavMeshGeneration: Unknown Havok collection type.");
    }
    // A zero count has two meanings: for the unknown collection it is exact, no triangles at all,
    // while for the sphere it leads to the checks in the other branch.
    if (item.triangles != 0 || item.unknownCollection) {
      EXPECT_EQ(triangles.GetSize(), item.triangles);
    } else {
      EXPECT_GT(triangles.GetSize(), 4u);
      for (const NiPoint3& p : vertices) {
        // The radius is 1, so each vertex must lie at +kMetre or -kMetre in height, with nothing
        // in between.
        EXPECT_TRUE(std::fabs(std::fabs(p.z) - kMetre) < 0.01f) << p.z;
        EXPECT_NEAR(p.x, 1000.0f, kMetre + 0.01f);
      }
    }
    // Every triangle names its own vertices and faces out of the shape's middle.
    for (const NavGenRawTriangle& raw : triangles) {
      for (uint32_t index : raw.indices) ASSERT_LT(index, vertices.GetSize());
    }
    // Only the plain box and the cube hull are centred on the node. The placed box and the lists
    // reach other heights, so they are left to the triangle count.
    if (item.type == 4 || item.type == 6) {
      float lowZ = 1e9f, highZ = -1e9f;
      for (const NiPoint3& p : vertices) lowZ = std::fmin(lowZ, p.z), highZ = std::fmax(highZ, p.z);
      EXPECT_NEAR(lowZ, -kMetre, 0.01f);
      EXPECT_NEAR(highZ, kMetre, 0.01f);
    }
  }
}

// The root's layer and the import option vary while the child stays on an imported layer, so the
// record count shows whether the walk went past the root. A skipped root still has its children
// visited; a box mode root ends the walk.
TEST(NavMeshGenerationImportTest, CollisionIsTakenFromImportedLayersOnlyAndABoxModeNodeHidesItsChildren) {
  NiPointer<phxBoxShape> box = Box(1.0f);
  struct Case {
    const char* name;
    uint32_t rootLayer;
    int32_t importOption;
    uint32_t records;
  };
  const Case cases[] = {
      {"static layer and its child", 1, 0, 2},
      {"layer 9 and its child", 9, 0, 2},
      {"actor layer: the child only", 8, 0, 1},
      {"box mode: the root stands for both", 1, 1, 1},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    NiPointer<NiNode> root = NodeWithBody(box, item.rootLayer);
    NiPointer<NiNode> child = NodeWithBody(box, 13, NiPoint3(0, 0, 500));
    root->AttachChild(child);
    // The scale reaches the child's world transform as well, so the scale check on the records
    // covers both nodes.
    root->SetScale(2.0f);
    root->UpdateWorldData();
    const HavokImportData data = ImportData(item.importOption, 0x1234);
    QXTArray<NavGenCollisionRecord> records;
    CollectCollision(records, root, data, false);
    ASSERT_EQ(records.GetSize(), item.records);
    for (const NavGenCollisionRecord& record : records) {
      EXPECT_EQ(record.formID, 0x1234u);
      EXPECT_EQ(record.transform.m_fScale, 1.0f);  // only tree containers keep the node's scale
      EXPECT_EQ(record.boxMode != 0, item.importOption == 1);
    }
    QXTArray<NiPoint3> vertices;
    QXTArray<NavGenRawTriangle> triangles;
    AddCollisionRecords(vertices, triangles, records);
    // Each record yields one box of 12 triangles, in box mode too: two records give 24.
    EXPECT_EQ(triangles.GetSize(), 12u * item.records);
  }
}

}  // namespace
