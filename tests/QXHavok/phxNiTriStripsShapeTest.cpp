// Static collision meshes over the scene's own strips data: the shape block
// (also under its old name) loads and saves byte for byte with its fixed
// radius, its triangles report entry << 20 | triangle (degenerate strip
// triangles left out), and counts that do not fit the block are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QXHavok/CollisionElementCount.h"
#include "QXHavok/phxCollisionDisplay.h"
#include "QXHavok/phxCollisionFilter.h"
#include "QXHavok/PhysicsGlue.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXHavok/phxNiTriStripsShape.h"
#include "QXHavok/phxWorld.h"

namespace {

// A ground quad one physics unit wide at x0 (world units, z = 0): strip 0 1 2 3,
// then a strip whose first triangle repeats a vertex (4 4 5 6).
NiPointer<NiTriStripsData> QuadStrips(float x0) {
  // The vertices are in world units while the picks work in physics units, so lengths are
  // converted here and a ray sees the quad as one unit wide.
  const float w = PhysicsGlue::ToWorld(1.0f);
  const NiPoint3 vertices[] = {NiPoint3(x0, 0, 0),     NiPoint3(x0 + w, 0, 0),     NiPoint3(x0, w, 0),
                               NiPoint3(x0 + w, w, 0), NiPoint3(x0, 2 * w, 0),     NiPoint3(x0 + w, 2 * w, 0),
                               NiPoint3(x0, 3 * w, 0)};
  NiPointer<NiTriStripsData> data = new NiTriStripsData();
  data->SetData(7, vertices, nullptr, nullptr, nullptr, 0);
  // A strip of n indices spells n - 2 triangles, so these make four, numbered across both strips:
  // 0 is 0 1 2, 1 is 1 2 3, 2 is 4 4 5 and 3 is 4 5 6. Number 2 has no area and is dropped, which
  // leaves a gap in the keys. The lengths must add up to the number of indices, 8.
  const uint16_t lengths[] = {4, 4};
  const uint16_t indices[] = {0, 1, 2, 3, 4, 4, 5, 6};
  data->SetStrips(2, lengths, indices);
  return data;
}

// Makes a finished shape of two quads over x 0..1 and 2..3 in physics units. The entries go in
// first, then the record is filled in, and CreateHavokObject builds the mesh from both. The radius
// is just a request: the save test expects kTriangleRadius in the block, whatever is passed here.
NiPointer<phxNiTriStripsShape> TwoEntries(float radius = 0.02f) {
  NiPointer<phxNiTriStripsShape> shape = new phxNiTriStripsShape();
  shape->AddEntry(QuadStrips(0.0f), 0x00010001);
  shape->AddEntry(QuadStrips(PhysicsGlue::ToWorld(2.0f)), 0x00020002);
  bool created = false;
  auto* record = static_cast<phxNiTriStripsShapeCinfo*>(shape->GetCinfo(created));
  record->m_material = 7;
  record->m_radius = radius;
  shape->CreateHavokObject(record);
  return shape;
}

std::vector<char> SaveBytes(NiObject* root) {
  NiStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  // This has to be EXPECT, because ASSERT returns without a value and does not compile in a
  // function that returns one.
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size)) << stream.GetLastErrorMessage();
  std::vector<char> bytes(buffer, buffer + size);
  // The caller releases the buffer SaveToBuffer hands out, and with NiFree, so the bytes are
  // copied out first.
  NiFree(buffer);
  return bytes;
}

// The shape's block: the file's last (after its strips data), before the top-level list.
constexpr size_t kBlockSize = phxNiTriStripsShape::kRecordSize + 4 + 2 * 4 + 4 + 2 * 4;

class phxNiTriStripsShapeTest : public ::testing::Test {
 protected:
  void SetUp() override { phxWorld::InitPhysics(); }
};

}  // namespace

TEST_F(phxNiTriStripsShapeTest, TheShapeSavesLoadsAndSavesAgainByteForByteWithTheFixedRadius) {
  NiPointer<phxNiTriStripsShape> shape = TwoEntries();
  const std::vector<char> first = SaveBytes(shape);
  // The last 8 bytes of the file are the top-level list, a count and one link of 4 bytes each.
  // Stepping back over them and over the block gives the block's first byte.
  const size_t block = first.size() - 8 - kBlockSize;
  uint32_t material = 0, count = 0, again = 0, filter = 0;
  float radius = 0.0f;
  std::memcpy(&material, first.data() + block, 4);
  std::memcpy(&radius, first.data() + block + 4, 4);
  // The count of strips data links sits at 48, its two links at 52 and 56, the count of filter
  // infos at 60 and the infos at 64 and 68. The value read at 68 is therefore the second entry's.
  std::memcpy(&count, first.data() + block + 48, 4);
  std::memcpy(&again, first.data() + block + 60, 4);
  std::memcpy(&filter, first.data() + block + 68, 4);
  EXPECT_EQ(material, 7u);
  EXPECT_FLOAT_EQ(radius, phxNiTriStripsShape::kTriangleRadius);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(again, 2u);
  EXPECT_EQ(filter, 0x00020002u);

  NiStream stream;
  ASSERT_TRUE(stream.LoadFromBuffer(first.data(), uint32_t(first.size()))) << stream.GetLastErrorMessage();
  NiPointer<phxNiTriStripsShape> loaded;
  // The strips data are objects of the file too, so the shape is looked for by type and not by a
  // fixed index.
  for (uint32_t i = 0; i < stream.GetObjectCount() && loaded == nullptr; ++i)
    loaded = NiDynamicCast<phxNiTriStripsShape>(stream.GetObjectAt(i));
  ASSERT_NE(loaded, nullptr);
  ASSERT_EQ(loaded->GetEntries().size(), 2u);
  EXPECT_EQ(loaded->GetEntries()[0].m_filterInfo, 0x00010001u);
  EXPECT_NE(loaded->GetEntries()[1].m_data, nullptr);
  EXPECT_EQ(loaded->GetMaterial(), 7u);
  ASSERT_NE(loaded->GetShape(), nullptr);
  // Three triangles an entry: the repeated vertex's triangle is left out.
  EXPECT_EQ(loaded->GetShape()->getNumTriangles(), 6u);
  // Comparing whole files also catches a change in the header or the strips data, which the field
  // checks above would miss.
  EXPECT_EQ(SaveBytes(loaded), first);
  CollisionElementCounts counts;
  NiPointer<NiNode> node = new NiNode();
  NiPointer<phxRigidBody> body = new phxRigidBody();
  // The element count starts from a scene node, so the shape has to hang below one through a body
  // and a collision object. The body gets its shape before its Havok object is created.
  body->SetShapeWrapper(loaded);
  bool created = false;
  body->CreateHavokObject(body->GetCinfo(created));
  node->SetCollisionObject(new phxCollisionObject(body));
  CountCollisionElements(node, &counts);
  EXPECT_EQ(counts.m_triangles, 6u);

  // The old block name loads the same shape.
  std::vector<char> old = first;
  const std::string name = "phxNiTriStripsShape", oldName = "phxpMeshShape";
  const auto at = std::search(old.begin(), old.end(), name.begin(), name.end());
  ASSERT_NE(at, old.end());
  // An index is kept because erase and insert invalidate the iterator the search returned.
  const size_t offset = size_t(at - old.begin());
  const uint32_t oldLength = uint32_t(oldName.size());
  old.erase(old.begin() + offset, old.begin() + offset + name.size());
  old.insert(old.begin() + offset, oldName.begin(), oldName.end());
  // The name is stored behind its 4-byte length. The old name has 13 characters instead of 19, so
  // with the length left alone the reader would take 6 bytes of whatever follows as part of the
  // name.
  std::memcpy(old.data() + offset - 4, &oldLength, 4);
  NiStream oldStream;
  ASSERT_TRUE(oldStream.LoadFromBuffer(old.data(), uint32_t(old.size()))) << oldStream.GetLastErrorMessage();
  bool found = false;
  for (uint32_t i = 0; i < oldStream.GetObjectCount(); ++i)
    found = found || NiDynamicCast<phxNiTriStripsShape>(oldStream.GetObjectAt(i)) != nullptr;
  EXPECT_TRUE(found);
}

TEST_F(phxNiTriStripsShapeTest, ATrianglesKeyIsItsEntryAndItsIndexInTheStripsAndPicksReportIt) {
  NiPointer<phxNiTriStripsShape> shape = TwoEntries();
  // getShapeKey takes the position among the kept triangles, while the key holds the position in
  // the strips. Position 2 thus gives key 3, and the numbering restarts at 0 in the second entry.
  const uint32_t expected[] = {0u, 1u, 3u, 1u << 20, (1u << 20) | 1u, (1u << 20) | 3u};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(shape->GetShape()->getShapeKey(int32_t(i)), expected[i]) << i;
  EXPECT_EQ(shape->GetChildFilterInfo((1u << 20) | 3u), 0x00020002u);
  // An entry the shape does not have answers 0 instead of reading past the two it holds.
  EXPECT_EQ(shape->GetChildFilterInfo(5u << 20), 0u);
  EXPECT_EQ(shape->GetChildMaterial(1u << 20), 7u);

  hkpWorldCinfo info;
  phxWorldPtr world = new phxWorld(info);
  hkpRigidBodyCinfo bodyInfo;
  bodyInfo.m_shape = shape->GetKitShape();
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(bodyInfo));
  world->AddObject(object);
  struct Case {
    float x, y;
    uint32_t key;
  };
  // The second entry's upper triangle (4 5 6) lies over x 2..3, y 2..3 (physics units).
  for (const Case& test : {Case{2.25f, 2.25f, (1u << 20) | 3u}, Case{0.2f, 0.2f, 0u}}) {
    SCOPED_TRACE(test.key);
    phxPickData pick;
    pick.m_from = {test.x, test.y, 5.0f, 0.0f};
    pick.m_to = {test.x, test.y, -5.0f, 0.0f};
    ASSERT_TRUE(world->PickObject(pick));
    EXPECT_EQ(uint32_t(pick.m_shapeKey), test.key);
  }
  world->RemoveObject(object);
}

TEST_F(phxNiTriStripsShapeTest, CountsThatDoNotFitTheBlockAreRefusedNamingTheBlock) {
  const std::vector<char> good = SaveBytes(TwoEntries());
  const size_t block = good.size() - 8 - kBlockSize;
  struct Case {
    const char* name;
    size_t offset;
    uint32_t value;
    const char* message;
  };
  const Case cases[] = {
      {"strips data count", 48, 0x10000000u, "phxNiTriStripsShape: the strips data count passes the end of the block."},
      {"second count differs", 60, 3u, "phxNiTriStripsShape: the filter info count differs from the strips data count."},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // Each case starts from a fresh copy, so one wrong count is tested at a time.
    std::vector<char> bytes = good;
    std::memcpy(bytes.data() + block + test.offset, &test.value, 4);
    NiStream stream;
    EXPECT_FALSE(stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())));
    EXPECT_NE(std::string(stream.GetLastErrorMessage()).find(test.message), std::string::npos)
        << stream.GetLastErrorMessage();
  }
}

// The strips mesh is a shape collection; its viewer lines list the first
// five entries and, past five, the last three, each with its material's
// name, stairs answer and filter info.
TEST_F(phxNiTriStripsShapeTest, TheStripsMeshIsACollectionListingItsFirstAndLastEntries) {
  NiPointer<phxNiTriStripsShape> shape = new phxNiTriStripsShape();
  // The quads overlap here, which does no harm: the listing depends on the number of entries and
  // not on where they lie.
  for (uint32_t i = 0; i < 9; ++i) shape->AddEntry(QuadStrips(float(i)), 0x00010001);
  bool created = false;
  auto* record = static_cast<phxNiTriStripsShapeCinfo*>(shape->GetCinfo(created));
  record->m_material = 7;
  shape->CreateHavokObject(record);
  phxShape* wrapper = shape;
  ASSERT_EQ(wrapper->AsShapeCollection(), static_cast<phxShapeCollection*>(shape));
  EXPECT_EQ(wrapper->AsShapeCollection()->GetChildMaterial(3u << 20), 7u);

  // The answer tells whether the material is known. Returning true for 7 alone shows that the
  // number reaches the callback unchanged.
  SetMaterialNameCallback([](uint32_t material, std::string& name) {
    name = "Stone";
    return material == 7;
  });
  SetMaterialStairsCallback([](uint32_t) { return true; });
  NiViewerStringsArray strings;
  shape->GetViewerStrings(&strings);
  // The callbacks are global, so they are cleared before the checks. An ASSERT placed between
  // setting and clearing them could leave the test early with both still installed.
  SetMaterialNameCallback(nullptr);
  SetMaterialStairsCallback(nullptr);
  const auto count = [&](const std::string& line) { return std::count(strings.begin(), strings.end(), line); };
  EXPECT_GE(count("phxNiTriStripsShape"), 1);
  // The total is the real number of entries, 9, although just 8 of them are listed.
  EXPECT_EQ(count(NiGetViewerString("Subparts", 9)), 1);
  // Entries 0-4, then the last three, 6-8; entry 5 is left out.
  for (int part = 0; part < 9; ++part) EXPECT_EQ(count(NiGetViewerString("Part", part)), part == 5 ? 0 : 1) << part;
  EXPECT_EQ(count(NiGetViewerString("Material", "Stone (7)")), 1 + 8);  // the shape's own line, then the entries
  EXPECT_EQ(count(NiGetViewerString("Stairs", "Yes")), 8);
}

// Each entry is drawn as a shape of its own over its own vertices, and
// collides with its own filter info: a pick passes through an entry marked
// no-collision and meets the other.
TEST_F(phxNiTriStripsShapeTest, EachEntryIsDrawnAsItsOwnShapeAndCollidesWithItsOwnFilterInfo) {
  NiPointer<phxNiTriStripsShape> shape = new phxNiTriStripsShape();
  shape->AddEntry(QuadStrips(0.0f), 0x00200001);
  // The two entries differ in this bit alone, apart from their place, so a different pick result
  // can come from nothing else.
  shape->AddEntry(QuadStrips(PhysicsGlue::ToWorld(2.0f)), 0x00200001 | phxCollisionFilter::kNoCollisionBit);
  bool created = false;
  shape->CreateHavokObject(shape->GetCinfo(created));
  NiPointer<NiNode> node = new NiNode();
  shape->BuildDisplayGeometry(node, NiColorA(1, 0, 0, 1));
  ASSERT_EQ(node->GetArrayCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    auto* part = NiDynamicCast<NiTriShape>(node->GetAt(i));
    ASSERT_NE(part, nullptr) << i;
    EXPECT_STREQ(part->GetName(), "phxNiTriStripsShape");
    // Each part has the 7 vertices of its own strips data, not the 14 of both entries together.
    EXPECT_EQ(part->GetModelData()->GetVertexCount(), 7u) << i;
  }

  phxWorldPtr world = new phxWorld(hkpWorldCinfo());
  hkpRigidBodyCinfo bodyInfo;
  bodyInfo.m_shape = shape->GetKitShape();
  NiPointer<phxCollisionObject> object = new phxCollisionObject(new phxRigidBody(bodyInfo));
  world->AddObject(object);
  for (const auto& [x, hits] : {std::pair{0.5f, true}, std::pair{2.5f, false}}) {
    SCOPED_TRACE(x);
    phxPickData pick;
    pick.m_from = {x, 0.5f, 5.0f, 0.0f};
    pick.m_to = {x, 0.5f, -5.0f, 0.0f};
    // The ray needs a filter info of its own for the entries' infos to be tested against.
    pick.m_filterInfo = 0x00210004;
    EXPECT_EQ(world->PickObject(pick), hits);
  }
  world->RemoveObject(object);
}
