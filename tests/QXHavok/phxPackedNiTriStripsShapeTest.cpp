// Static collision meshes in model files: the packed strips data block and
// the shape over it load and save byte for byte, their triangles report
// their subpart in the shape key picks give, packed vertices are kept as
// read, and counts past the block are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Havok/hkpAllRayHitCollector.h"
#include "Platform/Gamebryo/NiAssert.h"
#include "QXHavok/hkPackedNiTriStripsData.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxPackedNiTriStripsShape.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXHavok/PhysicsTestSupport.h"

namespace {

// Keeps the text of each warning so that a test can check what a load reported. A null text is
// stored as an empty string, since building a std::string from null is undefined.
class PackedStripsWarnings : public MessageHandler {
 public:
  int Warning(const char* text) override {
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  std::vector<std::string> m_warnings;
};

// Two subparts of 4 and 6 vertices: two quads side by side on the ground
// plane z = 0 (x 0..1 and x 2..3, the second drawn with six vertices).
NiPointer<hkPackedNiTriStripsData> TwoSubparts() {
  NiPointer<hkPackedNiTriStripsData> data = new hkPackedNiTriStripsData();
  const float vertices[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0,                    // subpart 0
                            2, 0, 0, 3, 0, 0, 3, 1, 0, 2, 0, 0, 3, 1, 0, 2, 1, 0};  // subpart 1
  data->m_vertices.assign(std::begin(vertices), std::end(vertices));
  // Indices count through the whole vertex list and do not restart in a subpart: 0 to 3 belong to
  // the first and 4 to 9 to the second.
  const uint16_t triangles[][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  for (const auto& t : triangles) {
    hkPackedNiTriStripsData::Triangle triangle;
    // t is a reference to an array and not a pointer, so sizeof(t) is the full 6 bytes of three
    // indices.
    std::memcpy(triangle.m_vertices, t, sizeof(t));
    // A value other than zero, so that the save and load test can tell a kept welding field from a
    // lost one.
    triangle.m_welding = 0x55;
    triangle.m_normal[2] = 1.0f;
    data->m_triangles.push_back(triangle);
  }
  // A subpart holds its filter info, its vertex count and its material. It has no start index: its
  // vertices follow those of the subparts before it, so the counts 4 and 6 must add up to the 10
  // vertices. Vertex 7 is past the first 4 and so belongs to subpart 1.
  data->m_subparts.push_back({0x00010001, 4, 7});
  data->m_subparts.push_back({0x00020002, 6, 9});
  return data;
}

// Data, radius and scale are set before CreateHavokObject, which builds the mesh from them. The
// record is passed on just as GetCinfo fills it.
NiPointer<phxPackedNiTriStripsShape> ShapeOver(hkPackedNiTriStripsData* data) {
  NiPointer<phxPackedNiTriStripsShape> shape = new phxPackedNiTriStripsShape();
  shape->SetData(data);
  const float scale[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  shape->SetRadiusAndScale(0.01f, scale);
  bool created = false;
  shape->CreateHavokObject(shape->GetCinfo(created));
  return shape;
}

// Saves a file with root as its one top-level object. The loading tests rely on finding it again
// at index 0.
std::vector<char> SaveStripsBytes(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::vector<char> bytes(buffer, buffer + size);
  NiFree(buffer);
  return bytes;
}

// Gives each test a message handler that records warnings. The initial handler is kept so that it
// can be deleted at the end.
class phxPackedNiTriStripsShapeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    phxWorld::InitPhysics();
    InitMessageHandler(true, false, true, true, nullptr);
    m_initial = GetMessageHandler();
    // No call registers this object, yet the packed vertices test expects the load's warning to
    // arrive in it, so creating it has to be enough to make it the current handler.
    m_warnings = new PackedStripsWarnings;
  }
  void TearDown() override {
    // The handlers go in the reverse of the order they were made in, the recording one before the
    // one it took over from.
    delete m_warnings;
    delete m_initial;
  }
  MessageHandler* m_initial = nullptr;
  PackedStripsWarnings* m_warnings = nullptr;
};

TEST_F(phxPackedNiTriStripsShapeTest, AFixedBodyOnAPackedMeshSavesLoadsAndSavesAgainByteForByte) {
  NiPointer<phxPackedNiTriStripsShape> shape = ShapeOver(TwoSubparts());
  NiPointer<phxRigidBody> body = new phxRigidBody();
  body->SetShapeWrapper(shape);
  bool created = false;
  auto* record = static_cast<phxRigidBodyCinfo*>(body->GetCinfo(created));
  // The record is changed before CreateHavokObject reads it. A save that dropped one of these
  // values would show up in the byte comparison at the end.
  record->m_mass = 0.0f, record->m_motionType = 5, record->m_qualityType = 0, record->m_filterInfo = 1;
  record->m_allowedPenetrationDepth = 0.1f;
  body->CreateHavokObject(record);
  ASSERT_NE(body->GetBody(), nullptr);
  const std::vector<char> first = SaveStripsBytes(body);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(first.data(), uint32_t(first.size()))) << stream.GetLastErrorMessage();
  // The body was the object inserted, so it comes first; the shape and its data are reached
  // through it, which also tests the links between the blocks.
  auto* loaded = NiDynamicCast<phxRigidBody>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  auto* loadedShape = NiDynamicCast<phxPackedNiTriStripsShape>(loaded->GetShapeWrapper());
  ASSERT_NE(loadedShape, nullptr);
  ASSERT_NE(loadedShape->GetData(), nullptr);
  EXPECT_EQ(loadedShape->GetData()->m_triangles[1].m_welding, 0x55);
  EXPECT_EQ(loadedShape->GetShape()->getNumTriangles(), 4u);
  EXPECT_EQ(SaveStripsBytes(loaded), first);
}

TEST_F(phxPackedNiTriStripsShapeTest, ATrianglesKeyNamesTheSubpartOfItsFirstVertexAndPicksReportIt) {
  NiPointer<phxPackedNiTriStripsShape> shape = ShapeOver(TwoSubparts());
  EXPECT_EQ(shape->GetShape()->getShapeKey(0), 0u);
  EXPECT_EQ(shape->GetShape()->getShapeKey(1), 1u);
  // The subpart is in the top 8 bits and the triangle index in the lower 24. The index runs on
  // through the whole mesh, so the first triangle of subpart 1 has 2 in its low bits and not 0.
  EXPECT_EQ(shape->GetShape()->getShapeKey(2), (1u << 24) | 2u);
  EXPECT_EQ(shape->GetShape()->getShapeKey(3), (1u << 24) | 3u);
  EXPECT_EQ(shape->GetChildMaterial((1u << 24) | 2u), 9u);
  EXPECT_EQ(shape->GetChildMaterial(1u), 7u);
  // A key that names no existing subpart, whether all bits are set or it asks for subpart 5 of 2,
  // falls back to the material of the shape itself.
  EXPECT_EQ(shape->GetChildMaterial(0xFFFFFFFFu), shape->GetMaterial());
  EXPECT_EQ(shape->GetChildMaterial(5u << 24), shape->GetMaterial());

  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  hkpRigidBodyCinfo bodyInfo;
  bodyInfo.m_shape = shape->GetKitShape();
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(bodyInfo));
  world->AddObject(object);
  struct Case {
    float x;
    uint32_t key;
  };
  // At y = 0.5 the diagonal of the first quad is crossed at x = 0.5. So 0.75 lies in triangle 0
  // below it and 0.25 in triangle 1 above it; the second quad repeats this two units further on.
  for (const Case& test : {Case{0.75f, 0u}, Case{0.25f, 1u}, Case{2.75f, (1u << 24) | 2u}, Case{2.25f, (1u << 24) | 3u}}) {
    SCOPED_TRACE(test.x);
    phxPickData pick;
    pick.m_from = {test.x, 0.5f, 5.0f, 0.0f};
    pick.m_to = {test.x, 0.5f, -5.0f, 0.0f};
    ASSERT_TRUE(world->PickObject(pick));
    EXPECT_EQ(uint32_t(pick.m_shapeKey), test.key);
    // The ray falls from z = 5 to z = -5 and meets the ground at 0, after 5 of its 10 units.
    EXPECT_NEAR(pick.m_hitFraction, 0.5f, 1e-4);
  }
  world->RemoveObject(object);
}

TEST_F(phxPackedNiTriStripsShapeTest, PackedVerticesAreKeptAndWrittenBackAsReadAndReported) {
  NiPointer<hkPackedNiTriStripsData> data = TwoSubparts();
  data->m_vertices.clear();
  data->m_hasPackedVertices = true;
  // Three 16-bit values for each of the 10 vertices the subparts count, so the block still agrees
  // with itself.
  data->m_packedVertices.assign(30, 0x1234);
  const std::vector<char> first = SaveStripsBytes(data);
  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(first.data(), uint32_t(first.size()))) << stream.GetLastErrorMessage();
  auto* loaded = NiDynamicCast<hkPackedNiTriStripsData>(stream.GetObjectAt(0));
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->m_hasPackedVertices);
  EXPECT_EQ(loaded->m_packedVertices.size(), 30u);
  EXPECT_EQ(loaded->m_subparts.size(), 2u);
  EXPECT_EQ(SaveStripsBytes(loaded), first);
  // One load and two saves have run by now, so a single warning means that saving reports nothing.
  ASSERT_EQ(m_warnings->m_warnings.size(), 1u);
  EXPECT_NE(m_warnings->m_warnings[0].find("hkPackedNiTriStripsData: the block holds packed vertices only"),
            std::string::npos);
}

TEST_F(phxPackedNiTriStripsShapeTest, CountsPastTheBlockAreRefusedNamingTheBlock) {
  struct Case {
    const char* name;
    size_t offsetFromStart;  // from the block's first byte
    const char* message;
  };
  NiPointer<hkPackedNiTriStripsData> data = TwoSubparts();
  const std::vector<char> good = SaveStripsBytes(data);
  // The block is the file's only one; it ends before the top-level list (a count and a link).
  const size_t blockSize = 4 + 4 * 20 + 4 + 1 + 10 * 12 + 2 + 2 * 12;
  // The sum above is the triangle count, 4 triangles of 20 bytes, the vertex count, a flag byte,
  // 10 vertices of 12 bytes, a 2-byte subpart count and 2 subparts of 12 bytes, 235 in all. The
  // vertex count therefore starts at 4 + 80 = 84.
  const size_t blockStart = good.size() - 8 - blockSize;
  const Case cases[] = {
      {"triangles", 0, "hkPackedNiTriStripsData: the triangle count passes the end of the block."},
      {"vertices", 4 + 80, "hkPackedNiTriStripsData: the vertex count passes the end of the block."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<char> bytes = good;
    // At 20 bytes a triangle this count asks for 5368709120 bytes, more than 32 bits can hold, so
    // a check that multiplies has to allow for overflow.
    const uint32_t huge = 0x10000000;
    std::memcpy(bytes.data() + blockStart + test.offsetFromStart, &huge, 4);
    NiStream stream;
    EXPECT_FALSE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
    EXPECT_NE(std::string(stream.GetLastErrorMessage()).find(test.message), std::string::npos)
        << stream.GetLastErrorMessage();
  }
}

}  // namespace

// The packed mesh is a shape collection: its subparts' materials, its
// viewer lines, and debug geometry one shape per subpart, each over the
// subpart's own vertices, at the size of the shape's x scale.
TEST_F(phxPackedNiTriStripsShapeTest, APackedMeshIsACollectionDrawnOneShapePerSubpart) {
  NiPointer<phxPackedNiTriStripsShape> shape = ShapeOver(TwoSubparts());
  phxShape* wrapper = shape;
  ASSERT_EQ(wrapper->AsShapeCollection(), static_cast<phxShapeCollection*>(shape));
  EXPECT_EQ(wrapper->AsShapeCollection()->GetChildMaterial((1u << 24) | 3u), 9u);

  NiViewerStringsArray strings;
  shape->GetViewerStrings(&strings);
  // Looks for the whole line, so a line that merely contains the text does not count.
  const auto has = [&](const std::string& line) {
    return std::find(strings.begin(), strings.end(), line) != strings.end();
  };
  EXPECT_TRUE(has("phxShapeCollection"));
  EXPECT_TRUE(has("phxPackedNiTriStripsShape"));
  EXPECT_TRUE(has(NiGetViewerString("Subparts", 2)));
  EXPECT_TRUE(has(NiGetViewerString("Part", 1)));
  EXPECT_TRUE(has(NiGetViewerString("MATERIAL", 9)));

  // The negative x scale shows that the drawn size is its absolute value, 2. It is set after the
  // Havok object was built, and the display geometry still has to follow it.
  const float scale[4] = {-2.0f, 1.0f, 1.0f, 1.0f};
  shape->SetRadiusAndScale(0.01f, scale);
  NiPointer<NiNode> node = new NiNode();
  shape->BuildDisplayGeometry(node, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
  ASSERT_EQ(node->GetArrayCount(), 2u);
  // These are the subparts' own vertex counts; parts sharing the full list would have 10 each.
  const uint16_t vertexCounts[] = {4, 6};
  for (uint32_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    auto* part = NiDynamicCast<NiTriShape>(node->GetAt(i));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(std::string(part->GetName()), "phxPackedNiTriStripsShape");
    EXPECT_EQ(part->GetVertexCount(), vertexCounts[i]);
    EXPECT_FLOAT_EQ(part->GetScale(), 2.0f);
  }

  // Without data the assertion says so and nothing is built.
  NiPointer<phxPackedNiTriStripsShape> empty = new phxPackedNiTriStripsShape();
  // The report function is a plain function pointer, so its lambda can capture nothing and writes
  // to a static instead. A static outlives the test, hence the clear for when the test is repeated
  // in one run.
  static std::vector<std::string> s_reports;
  s_reports.clear();
  const NiAssert::ReportFunction previous = NiAssert::SetReportFunction(
      [](const char*, int, const char* message) { s_reports.push_back(message != nullptr ? message : ""); });
  NiPointer<NiNode> none = new NiNode();
  empty->BuildDisplayGeometry(none, NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
  // The previous function is put back before the checks, so an assertion raised later does not end
  // up in this list.
  NiAssert::SetReportFunction(previous);
  EXPECT_EQ(none->GetArrayCount(), 0u);
  EXPECT_EQ(s_reports, std::vector<std::string>{"NULL strips data on phxPackedNiTriStripsShape!"});
}

// The winding test flips a triangle whose corners turn against its stored normal.
TEST_F(phxPackedNiTriStripsShapeTest, ATriangleTurningAgainstItsNormalIsFlipped) {
  // The corners turn counterclockwise seen from above, so the cross product of the edges ab and ac
  // is 0, 0, 1. Its dot products with the four normals are 1, -1, 0 and -0.5. Just the negative
  // ones flip; a normal at a right angle leaves the triangle as it is.
  const float a[3] = {0, 0, 0}, b[3] = {1, 0, 0}, c[3] = {0, 1, 0};
  const struct {
    float normal[3];
    bool flipped;
  } cases[] = {{{0, 0, 1}, false}, {{0, 0, -1}, true}, {{1, 0, 0}, false}, {{0, 0.5f, -0.5f}, true}};
  for (const auto& test : cases) {
    EXPECT_EQ(phxPackedNiTriStripsShape::IsWoundAgainstNormal(a, b, c, test.normal), test.flipped)
        << test.normal[0] << " " << test.normal[1] << " " << test.normal[2];
  }
}

// Each subpart collides with its own filter info: a box over a subpart
// marked no-collision falls through it, a box over the other rests, and a
// ray passes through the no-collision subpart only.
TEST_F(phxPackedNiTriStripsShapeTest, ABodyFallsThroughANoCollisionSubpartAndRestsOnTheOther) {
  constexpr uint32_t kStatic = 1, kClutter = 4;
  // The shift binds tighter than the or, so this is 0x00200001.
  const uint32_t solid = 0x20u << 16 | kStatic;
  const uint32_t passable = solid | phxCollisionFilter::kNoCollisionBit;
  // Two 4 x 4 quads on z = 0: subpart 0 over x 0..4, subpart 1 over x 6..10.
  NiPointer<hkPackedNiTriStripsData> data = new hkPackedNiTriStripsData();
  const float vertices[] = {0, 0, 0, 4, 0, 0, 4, 4, 0, 0, 4, 0, 6, 0, 0, 10, 0, 0, 10, 4, 0, 6, 4, 0};
  data->m_vertices.assign(std::begin(vertices), std::end(vertices));
  const uint16_t triangles[][3] = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
  for (const auto& t : triangles) {
    hkPackedNiTriStripsData::Triangle triangle;
    std::memcpy(triangle.m_vertices, t, sizeof(t));
    triangle.m_normal[2] = 1.0f;
    data->m_triangles.push_back(triangle);
  }
  data->m_subparts.push_back({solid, 4, 0});
  // The ground body itself carries the solid info, so the no-collision bit is found on this
  // subpart and nowhere else. A box falling through here shows that the subpart's info was used
  // and not the body's.
  data->m_subparts.push_back({passable, 4, 0});
  NiPointer<phxPackedNiTriStripsShape> shape = ShapeOver(data);

  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  NiPointer<phxRigidBody> ground = new phxRigidBody(
      PhysicsTest::BodyInfo(shape->GetKitShape(), hkpMotionType::MOTION_FIXED, {0.0f, 0.0f, 0.0f, 0.0f}, {}, solid));
  const uint32_t crate = 0x21u << 16 | kClutter;
  // The box starts with its centre at 0.6 and comes to rest at 0.5, half its height, so it has a
  // short drop of 0.1. At x 1.5..2.5 it stays clear of the quad's edges.
  NiPointer<phxRigidBody> overSolid =
      PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {2.0f, 2.0f, 0.6f, 0.0f}, {}, crate);
  NiPointer<phxRigidBody> overPassable =
      PhysicsTest::UnitBox(hkpMotionType::MOTION_DYNAMIC, {8.0f, 2.0f, 0.6f, 0.0f}, {}, crate);
  // Bodies are added and removed under the world's write lock, and the lock is released before the
  // frames run.
  world->LockForWrite();
  world->GetWorld()->addEntity(ground->GetBody());
  world->GetWorld()->addEntity(overSolid->GetBody());
  world->GetWorld()->addEntity(overPassable->GetBody());
  world->UnlockWrite();
  PhysicsTest::RunFrames(world, 1.0f);
  EXPECT_NEAR(overSolid->GetBody()->getPosition().z, 0.5f, 0.05f);
  // With its centre below -1 the whole box is under the plane, so this cannot be a box that has
  // merely sunk in a little.
  EXPECT_LT(overPassable->GetBody()->getPosition().z, -1.0f);
  // The boxes leave before the picks, so the ground is all a ray can meet.
  world->LockForWrite();
  world->GetWorld()->removeEntity(overPassable->GetBody());
  world->GetWorld()->removeEntity(overSolid->GetBody());
  world->UnlockWrite();

  for (const auto& [x, hits] : {std::pair{2.0f, true}, std::pair{8.0f, false}}) {
    SCOPED_TRACE(x);
    phxPickData pick;
    pick.m_from = {x, 1.0f, 5.0f, 0.0f};
    pick.m_to = {x, 1.0f, -5.0f, 0.0f};
    // The ray takes the same info as the boxes, so picking and colliding are tested with the same
    // pair of infos.
    pick.m_filterInfo = crate;
    EXPECT_EQ(world->PickObject(pick), hits);
  }
  world->LockForWrite();
  world->GetWorld()->removeEntity(ground->GetBody());
  world->UnlockWrite();
}
