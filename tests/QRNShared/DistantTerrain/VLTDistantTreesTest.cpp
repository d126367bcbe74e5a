// Distant trees: the tree list and the tree type table with its billboards,
// the tree block files the build writes and the run-time blocks read, their
// groups, hidden instances and uploads.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "QRNShared/DistantTerrain/DistantLODFixture.h"
#include "QRNShared/DistantTerrain/TreeTypeList.h"
#include "QRNShared/DistantTerrain/VLTDistantTreeBlock.h"
#include "QRNShared/DistantTerrain/VLTTerrainNode.h"
#include "QRNShared/DistantTerrain/VLTZttDB.h"
#include "QXMain/HalfFloat.h"
#include "QXShader/Shaders/QXDistantTreeShader.h"

namespace {

using DistantLOD::ByteWriter;
using Block = VLTDistantTreeBlock;

// A flat LOD model: its first child a quad spanning x and z, with the texture rectangle given.
NiPointer<NiNode> FlatModel(float x0, float x1, float z0, float z1, float u0, float v0, float u1, float v1) {
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  const NiPoint3 positions[4] = {{x0, 0, z0}, {x1, 0, z0}, {x0, 0, z1}, {x1, 0, z1}};
  // v grows downwards in the texture: the bottom vertices at z0 take v1 and the top ones at z1
  // take v0.
  const NiPoint2 uvs[4] = {{u0, v1}, {u1, v1}, {u0, v0}, {u1, v0}};
  data->SetData(4, positions, nullptr, nullptr, uvs, 1);
  const uint16_t triangles[6] = {0, 1, 2, 1, 3, 2};
  data->SetTriangles(2, triangles);
  NiPointer<NiNode> root = new NiNode();
  root->AttachChild(new NiTriShape(data));
  return root;
}

// Every record gets the same texture rectangle, so tests tell records apart by index, width and
// height.
TreeTypeRecord Record(uint32_t index, float width, float height) {
  TreeTypeRecord record;
  record.index = index;
  record.width = width;
  record.height = height;
  record.uMin = 0.25f;
  record.vMin = 0.5f;
  record.uMax = 0.75f;
  record.vMax = 1.0f;
  return record;
}

// Lays out a list file by hand, independently of WriteTreeList: a 4-byte count, then 32 bytes per
// record (index, six floats, a reserved word). Two records make 68 bytes.
std::string ListBytes(const std::vector<TreeTypeRecord>& records, uint32_t reserved = 0) {
  ByteWriter w;
  w.U32(uint32_t(records.size()));
  for (const TreeTypeRecord& r : records)
    w.U32(r.index).F32(r.width).F32(r.height).F32(r.uMin).F32(r.vMin).F32(r.uMax).F32(r.vMax).U32(reserved);
  return w.bytes;
}

class DistantTreesTest : public DistantLOD::Fixture {
 protected:
  void WriteList(const std::string& bytes) { m_folder.Write("Meshes/Terrain/TestWorld/Trees/TestWorld.LST", bytes); }
  // A tree-LOD static whose flat model spans -150..150 along x and 0..900 along z.
  QRNObjectSTAT* TreeStatic(const char* editorID, const char* model) {
    QRNObjectSTAT* base = MakeStatic(editorID, model);
    // The flag is what makes the block build count references to this static as trees; statics
    // from plain MakeStatic are passed over.
    base->SetFlags(base->GetFlags() | QRNForm::kFlagTreeLOD);
    std::string flat = std::string("Meshes/") + model;
    // Cuts a four-character extension and adds the flat model's suffix, so "Trees\Pine.nif" leads
    // to "Meshes/Trees/Pine_lod_flat.NIF" once the separators are turned round. A model name must
    // therefore end in a dot and three letters.
    flat = flat.substr(0, flat.size() - 4) + "_lod_flat.NIF";
    std::replace(flat.begin(), flat.end(), '\\', '/');
    WriteModelRoot(flat, FlatModel(-150, 150, 0, 900, 0.0f, 0.0f, 0.5f, 0.5f));
    return base;
  }
};

TEST_F(DistantTreesTest, AFlatModelGivesItsExtentsAndABillboardOfTwoCrossedQuads) {
  TreeTypeList list(m_worldSpace);
  NiPointer<NiNode> model = FlatModel(-150, 150, 0, 900, 0.1f, 0.2f, 0.3f, 0.4f);
  auto* geometry = NiDynamicCast<NiGeometry>(static_cast<NiObject*>(model->GetAt(0)));
  // The answer is the new type's index, or -1 when the geometry gives no type.
  ASSERT_EQ(list.AddTreeType("Data\\Meshes\\Trees\\Pine_lod_flat.NIF", geometry), 0);
  const TreeTypeRecord record = list.TypeRecord(0);
  // The width is the extent along x, 150 - (-150) = 300, and the height the extent along z.
  EXPECT_EQ(record.width, 300.0f);
  EXPECT_EQ(record.height, 900.0f);
  EXPECT_FLOAT_EQ(record.uMin, 0.1f);
  EXPECT_FLOAT_EQ(record.vMin, 0.2f);
  EXPECT_FLOAT_EQ(record.uMax, 0.3f);
  EXPECT_FLOAT_EQ(record.vMax, 0.4f);
  // A path that differs only in letter case is another type; an empty geometry none.
  EXPECT_EQ(list.FindTreeType("Data\\Meshes\\Trees\\Pine_lod_flat.NIF"), 0);
  EXPECT_EQ(list.FindTreeType("Data\\Meshes\\Trees\\PINE_lod_flat.NIF"), -1);
  EXPECT_EQ(list.AddTreeType("Data\\Meshes\\Trees\\PINE_lod_flat.NIF", geometry), 1);
  NiPointer<NiTriShape> empty = new NiTriShape(new NiTriShapeData());
  EXPECT_EQ(list.AddTreeType("Data\\Meshes\\Trees\\Empty_lod_flat.NIF", empty), -1);
  // The refused empty geometry took no place in the list.
  EXPECT_EQ(list.GetCount(), 2u);

  NiPointer<NiTriShapeData> billboard = VLTTreeTypeTable::MakeBillboard(record);
  ASSERT_EQ(billboard->GetVertexCount(), 8u);
  // Two upright quads cross on the z axis, one along x and one along y, each reaching half the
  // width, 150, to either side. The top vertices come first here, while the flat model lists its
  // bottom ones first.
  const NiPoint3 expected[8] = {{-150, 0, 900}, {150, 0, 900}, {-150, 0, 0}, {150, 0, 0},
                                {0, -150, 900}, {0, 150, 900}, {0, -150, 0}, {0, 150, 0}};
  for (int v = 0; v < 8; ++v) {
    EXPECT_EQ(billboard->GetVertices()[v].x, expected[v].x) << v;
    EXPECT_EQ(billboard->GetVertices()[v].y, expected[v].y) << v;
    EXPECT_EQ(billboard->GetVertices()[v].z, expected[v].z) << v;
  }
  const NiPoint2* uv = billboard->GetTextureSet(0);
  // Vertex 0 is a top corner and takes uMin and vMin; vertices 3 and 7 are the opposite bottom
  // corners of the two quads and take uMax and vMax. Both quads show the same rectangle.
  EXPECT_FLOAT_EQ(uv[0].x, 0.1f);
  EXPECT_FLOAT_EQ(uv[0].y, 0.2f);
  EXPECT_FLOAT_EQ(uv[3].x, 0.3f);
  EXPECT_FLOAT_EQ(uv[7].y, 0.4f);
  ASSERT_EQ(billboard->GetTriangleCount(), 4u);
  // The second quad repeats the pattern of the first with 4 added to each index.
  const uint16_t triangles[12] = {0, 1, 2, 1, 3, 2, 4, 5, 6, 5, 7, 6};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(billboard->GetTriList()[i], triangles[i]) << i;
  NiAdditionalGeometryData* extra = billboard->GetAdditionalGeometryData();
  ASSERT_NE(extra, nullptr);
  ASSERT_EQ(extra->GetStreamCount(), 1u);
  EXPECT_EQ(extra->GetStream(0)->m_kData, std::vector<uint8_t>(32, 0));
}

TEST_F(DistantTreesTest, TheTreeListIsWrittenByteForByteAndLoadsWithTheAtlas) {
  MakeFolder("Meshes/Terrain/TestWorld/Trees");
  TreeTypeList list(m_worldSpace);
  NiPointer<NiNode> wide = FlatModel(-150, 150, 0, 900, 0.0f, 0.0f, 0.5f, 0.5f);
  // This model is not centred on x = 0. Only the difference is kept, 30 - (-10) = 40, so the
  // offset is not in the record.
  NiPointer<NiNode> narrow = FlatModel(-10, 30, 0, 200, 0.5f, 0.0f, 1.0f, 0.25f);
  list.AddTreeType("a", NiDynamicCast<NiGeometry>(static_cast<NiObject*>(wide->GetAt(0))));
  list.AddTreeType("b", NiDynamicCast<NiGeometry>(static_cast<NiObject*>(narrow->GetAt(0))));
  // An older, longer file of that name leaves nothing behind.
  WriteList(std::string(200, 'x'));
  ASSERT_TRUE(list.WriteTreeList());
  ByteWriter w;
  w.U32(2);
  w.U32(0).F32(300).F32(900).F32(0).F32(0).F32(0.5f).F32(0.5f).U32(0);
  w.U32(1).F32(40).F32(200).F32(0.5f).F32(0).F32(1.0f).F32(0.25f).U32(0);
  const std::string written = ReadFile("Meshes/Terrain/TestWorld/Trees/TestWorld.LST");
  EXPECT_EQ(written, w.bytes);

  // The atlas has to be in the folder before the load, because without it the type table stays
  // empty.
  WriteTreeAtlas();
  VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
  EXPECT_TRUE(VLTTreeTypeTable::IsLoaded());
  ASSERT_EQ(VLTTreeTypeTable::TreeTypeCount(), 2u);
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeAt(1).width, 40.0f);
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeAt(1).vMax, 0.25f);
  // The list file holds only numbers, so the geometry found here was made during the load.
  EXPECT_NE(VLTTreeTypeTable::TreeTypeAt(1).geometry, nullptr);
  EXPECT_NE(QXDistantTreeShader::GetTreeAtlas(), nullptr);
  ASSERT_NE(VLTTreeTypeTable::GetTreeAlphaProperty(), nullptr);
  EXPECT_EQ(VLTTreeTypeTable::GetTreeAlphaProperty()->GetFlags(), 0x12EC);
  EXPECT_EQ(VLTTreeTypeTable::GetTreeAlphaProperty()->GetTestRef(), 128);
  // A type past the table draws as type 0.
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeAt(7).width, 300.0f);
  // The table and the atlas are shared state, and unloading clears both.
  VLTTreeTypeTable::UnloadTreeTypes();
  EXPECT_EQ(QXDistantTreeShader::GetTreeAtlas(), nullptr);
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeCount(), 0u);
}

// A bad count or a cut file costs only the records that are not there in full. The count word
// alone decides the warning about too many types, and going over 255 does not by itself drop a
// record.
TEST_F(DistantTreesTest, TreeListsOfEveryShapeLoadWhatTheyHoldWhole) {
  const char* kMany = "More than 255 LOD tree types reported but only 255 are supported.  Some LOD trees may be displayed "
                      "incorrectly.";
  const char* kCut = "LOD: Tree list file for world 'TestWorld' is truncated or corrupt.";
  std::vector<TreeTypeRecord> many;
  // Widths run from 1 to 256, so each record can be recognised by its width.
  for (uint32_t i = 0; i < 256; ++i) many.push_back(Record(i, float(i + 1), 10.0f));
  const std::string two = ListBytes({Record(0, 5, 6), Record(1, 7, 8)});
  // In the cut case 3 of 68 bytes are missing, which leaves the second record incomplete and one
  // type loaded. The huge count is followed by two whole records: both load, and both warnings
  // appear, one for the count and one for the missing rest.
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t types;
    int manyWarnings;
    int cutWarnings;
  } cases[] = {
      {"empty", ListBytes({}), 0, 0, 0},
      {"256 types", ListBytes(many), 256, 1, 0},
      {"reserved word set", ListBytes({Record(0, 5, 6)}, 0xDEADBEEF), 1, 0, 0},
      {"count beyond the records", two.substr(0, two.size() - 3), 1, 0, 1},
      {"a huge count", ByteWriter().U32(0xFFFFFFFF).bytes + two.substr(4), 2, 1, 1},
      {"shorter than a count", std::string("\x01\x00", 2), 0, 0, 1},
  };
  WriteTreeAtlas();
  for (const Case& c : cases) {
    // A new capture for each case starts the warning counts at zero.
    DistantLOD::FlowCapture capture;
    WriteList(c.bytes);
    VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
    EXPECT_EQ(VLTTreeTypeTable::TreeTypeCount(), c.types) << c.name;
    EXPECT_EQ(capture.CountText(kMany), c.manyWarnings) << c.name;
    EXPECT_EQ(capture.CountText(kCut), c.cutWarnings) << c.name;
    // Empties the shared table, so that the next case counts only its own types.
    VLTTreeTypeTable::UnloadTreeTypes();
  }
  // The 256th record kept its own values.
  WriteList(ListBytes(many));
  VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
  // An index past the table would answer with type 0, whose width is 1, so 256 proves that record
  // 255 is really held.
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeAt(255).width, 256.0f);
}

TEST_F(DistantTreesTest, WithoutAtlasTheTableStaysEmptyAndWithoutListNothingIsRead) {
  DistantLOD::FlowCapture capture;
  WriteList(ListBytes({Record(0, 5, 6)}));
  VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
  EXPECT_EQ(capture.CountText("LOD: Tree texture atlas for world 'TestWorld' not found!"), 1);
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeCount(), 0u);
  // Loaded means that a load was carried out, not that it found any types: the table is empty
  // here.
  EXPECT_TRUE(VLTTreeTypeTable::IsLoaded());
  VLTTreeTypeTable::UnloadTreeTypes();
  std::filesystem::remove(std::filesystem::path(m_folder.Path()) / "Meshes/Terrain/TestWorld/Trees/TestWorld.LST");
  VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
  EXPECT_TRUE(VLTTreeTypeTable::IsLoaded());
  // Still the one message from the first load: a missing list is passed over without a word about
  // the atlas.
  EXPECT_EQ(capture.CountText("not found"), 1);
}

TEST_F(DistantTreesTest, TheBuildWritesTheBlockFileByteForByteAndTheRunTimeReadsItRelativeToTheCorner) {
  MakeFolder("Meshes/Terrain/TestWorld/Trees");
  DistantLOD::FlowCapture capture;
  QRNObjectSTAT* pine = TreeStatic("Pine", "Trees\\Pine.nif");
  MakeStatic("Rock", "Box.nif");
  QRNObjectCELL* cell = Cell(1, 2);
  QRNObjectREFR* first = Place(cell, pine);
  // Cell (1, 2) has its corner at (4096, 8192), so the tree stands 100 and 50 units inside it. The
  // run-time block at the end must give those offsets back.
  first->SetPosition({4096.0f + 100.0f, 8192.0f + 50.0f, 12.0f});
  first->SetScale(1.5f);
  QRNObjectREFR* second = Place(cell, pine);
  // A third reference in the same cell, but its static lacks the tree flag, so the block still
  // counts two trees.
  Place(cell, MakeStatic("Rock2", "Box.nif"));
  TreeTypeList list(m_worldSpace);
  ASSERT_TRUE(list.BuildTreeBlock(0, 0, 4));
  EXPECT_TRUE(capture.SawFlow("Building tree block for cell range (0,0)-(4,4)"));
  EXPECT_TRUE(capture.SawFlow("Tree Block (0,0):4 has 2 LOD trees in it."));
  EXPECT_TRUE(capture.SawFlow("Adding a new tree type for model Data\\Meshes\\Trees\\Pine_lod_flat.NIF..."));
  ASSERT_EQ(list.GetCount(), 1u);
  // The build also enters the type in the run-time table. ReadTreeBlock below depends on that, as
  // no tree list is loaded in this test.
  ASSERT_EQ(VLTTreeTypeTable::TreeTypeCount(), 1u);

  const std::string file = ReadFile("Meshes/Terrain/TestWorld/Trees/TestWorld.4.0.0.ZTT");
  // A 4-byte group count, an 8-byte group header (type and instance count) and two instances of 32
  // bytes, 76 in all.
  ASSERT_EQ(file.size(), 4u + 8u + 2u * 32u);
  // References are walked last to first; the rotations are the generator's.
  auto rotation = [&](int k) {
    float value;
    std::memcpy(&value, file.data() + 12 + k * 32 + 12, 4);
    return value;
  };
  ByteWriter w;
  w.U32(1).U32(0).U32(2);
  // The tree placed last comes first in the file. The rotations are taken from the file itself, so
  // this comparison covers all other bytes and the rotations are only checked for their range,
  // zero to a full turn.
  w.F32(second->GetPosition().x).F32(second->GetPosition().y).F32(0).F32(rotation(0)).F32(1.0f).U32(second->GetFormID()).U32(0).U32(0);
  w.F32(4196.0f).F32(8242.0f).F32(12.0f).F32(rotation(1)).F32(1.5f).U32(first->GetFormID()).U32(0).U32(0);
  EXPECT_EQ(file, w.bytes);
  for (int k = 0; k < 2; ++k) {
    EXPECT_GE(rotation(k), 0.0f);
    EXPECT_LE(rotation(k), 6.2832f);
  }

  // The run-time block of a node at cell (1, 2) holds positions from its corner.
  WriteSettings(0, 0, 4, 4, 4);
  VLTTerrainManager& manager = MakeManager();
  VLTTerrainNode node(&manager, nullptr, 1, 2, 4);
  Block block(&node, 4);
  ASSERT_TRUE(block.ReadTreeBlock(reinterpret_cast<const uint8_t*>(file.data()), file.size(), "x"));
  ASSERT_EQ(block.GetGroupCount(), 1u);
  // Index 1 is the tree placed first, since the file lists them in reverse.
  const Block::PackedInstance& instance = block.GetGroup(0)->instances[1];
  // 4196 - 4096 = 100 and 8242 - 8192 = 50, both exact as half floats. At 8242 itself a half float
  // moves in steps of 8 and could not hold the value.
  EXPECT_EQ(HalfToFloat(instance.x), 100.0f);
  EXPECT_EQ(HalfToFloat(instance.y), 50.0f);
  EXPECT_EQ(HalfToFloat(instance.z), 12.0f);
  EXPECT_EQ(HalfToFloat(instance.scale), 1.5f);
  EXPECT_EQ(instance.formID, first->GetFormID());
}

TEST_F(DistantTreesTest, ABlockWithoutTreesWritesNoFile) {
  MakeFolder("Meshes/Terrain/TestWorld/Trees");
  DistantLOD::FlowCapture capture;
  Place(Cell(0, 0), MakeStatic("Rock", "Box.nif"));
  TreeTypeList list(m_worldSpace);
  // False tells that nothing was written, although the count is still reported.
  EXPECT_FALSE(list.BuildTreeBlock(0, 0, 4));
  EXPECT_TRUE(capture.SawFlow("Tree Block (0,0):4 has 0 LOD trees in it."));
  EXPECT_FALSE(FileExists("Meshes/Terrain/TestWorld/Trees/TestWorld.4.0.0.ZTT"));
}

TEST_F(DistantTreesTest, TwoWorkersBuildingBlocksOfOneListAgreeOnTheTypes) {
  MakeFolder("Meshes/Terrain/TestWorld/Trees");
  QRNObjectSTAT* pine = TreeStatic("Pine", "Trees\\Pine.nif");
  QRNObjectSTAT* fir = TreeStatic("Fir", "Trees\\Fir.nif");
  // Each block of four cells gets both kinds of tree, so both workers meet the same two models and
  // may try to add them at the same time.
  for (int x = 0; x < 8; ++x) {
    Place(Cell(x, 0), pine);
    Place(Cell(x, 0), fir);
  }
  TreeTypeList list(m_worldSpace);
  bool built[2] = {false, false};
  // Each worker writes its own element of built, and both are read only after the joins, so the
  // flags need no lock.
  std::thread a([&] { built[0] = list.BuildTreeBlock(0, 0, 4); });
  std::thread b([&] { built[1] = list.BuildTreeBlock(4, 0, 4); });
  a.join();
  b.join();
  EXPECT_TRUE(built[0]);
  EXPECT_TRUE(built[1]);
  // If both workers added a model that each had found missing, there would be more than two types.
  EXPECT_EQ(list.GetCount(), 2u);
  EXPECT_EQ(VLTTreeTypeTable::TreeTypeCount(), 2u);
  // Which tree becomes type 0 depends on the worker that gets there first. Only the match between
  // index and table position is fixed, so only that is checked.
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(VLTTreeTypeTable::TreeTypeAt(i).index, i);
}

TEST_F(DistantTreesTest, TruncatedTreeBlocksKeepTheInstancesReadWhole) {
  // Type 0 has to be in the table first, because instances of an unknown type are dropped.
  VLTTreeTypeTable::AddTreeTypeRecord(Record(0, 10, 20));
  // Writes one 32-byte instance in the file's layout; only x differs between instances.
  auto instance = [](ByteWriter& w, float x) { w.F32(x).F32(0).F32(0).F32(0).F32(1).U32(0x10).U32(0).U32(0); };
  ByteWriter cutInstances;
  // One group that claims a million instances but holds two.
  cutInstances.U32(1).U32(0).U32(1000000);
  instance(cutInstances, 1);
  instance(cutInstances, 2);
  ByteWriter cutGroups;
  // The group count is the largest possible, but a single whole group follows.
  cutGroups.U32(0xFFFFFFFF).U32(0).U32(1);
  instance(cutGroups, 3);
  // Reading stops at the first piece that is not whole, answers false and keeps what came before.
  // The half record has 12 header bytes, one instance of 32 and 16 bytes of the next, so one
  // instance remains.
  struct Case {
    const char* name;
    std::string bytes;
    uint32_t instances;
    bool whole;
  } cases[] = {
      {"instance count beyond the file", cutInstances.bytes, 2, false},
      {"group count beyond the file", cutGroups.bytes, 1, false},
      {"half a record", cutInstances.bytes.substr(0, 12 + 32 + 16), 1, false},
      {"no count", "", 0, false},
  };
  for (const Case& c : cases) {
    DistantLOD::FlowCapture capture;
    // A null node will do, since the block is only read and never attached.
    Block block(nullptr, 4);
    EXPECT_EQ(block.ReadTreeBlock(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), "T.4.0.0.ZTT"),
              c.whole)
        << c.name;
    EXPECT_EQ(block.GetInstanceCount(), c.instances) << c.name;
    EXPECT_EQ(capture.CountText("LOD: Tree block file T.4.0.0.ZTT is truncated or corrupt."), 1) << c.name;
  }
}

TEST_F(DistantTreesTest, OneHundredSixtyTreesOfOneTypeFillThreeGroupsWithAShapeEach) {
  WriteSettings(0, 0, 4, 4, 4);
  VLTTerrainManager& manager = MakeManager();
  VLTTreeTypeTable::AddTreeTypeRecord(Record(0, 10, 20));
  // With two types in the table, index 2 is the first invalid one.
  VLTTreeTypeTable::AddTreeTypeRecord(Record(1, 10, 20));
  Block block(manager.GetRoot(), 4);
  Block::PackedInstance instance;
  instance.scale = FloatToHalf(1.0f);
  // A group takes at most 75 instances and the next one opens a new group: 160 = 75 + 75 + 10.
  for (int i = 0; i < 160; ++i) ASSERT_TRUE(block.AddInstance(0, instance));
  // A type equal to the count warns for each instance and drops it.
  DistantLOD::FlowCapture capture;
  EXPECT_FALSE(block.AddInstance(2, instance));
  EXPECT_FALSE(block.AddInstance(2, instance));
  EXPECT_EQ(capture.CountText("LOD: Invalid LOD tree type 2 found. TreeTypes file may be out of date or corrupt."), 2);
  ASSERT_EQ(block.GetGroupCount(), 3u);
  EXPECT_EQ(block.GetGroup(0)->instances.size(), 75u);
  EXPECT_EQ(block.GetGroup(1)->instances.size(), 75u);
  EXPECT_EQ(block.GetGroup(2)->instances.size(), 10u);
  // The block was filled by hand and not by the request queue, so it is marked as loaded before it
  // is attached.
  block.MarkLoaded();
  block.Attach();
  EXPECT_EQ(m_trees->GetChildCount(), 3u);
  for (uint32_t g = 0; g < 3; ++g) {
    const Block::Group* group = block.GetGroup(g);
    ASSERT_NE(group->shape, nullptr);
    EXPECT_EQ(group->shape->GetParent(), static_cast<NiNode*>(m_trees));
    // The range names the last cell inside the block: 0 + 4 - 1 = 3.
    EXPECT_STREQ(group->shape->GetName(), "Distant Trees | Type 0 | Cells (0,0)-(3,3)");
    EXPECT_EQ(group->shape->GetLiveGroupCount(), 1u);
    EXPECT_TRUE(group->uploaded);
  }
  // Clearing the block also takes its shapes out of the scene.
  block.ClearTreeBlock();
  EXPECT_EQ(m_trees->GetChildCount(), 0u);
}

TEST_F(DistantTreesTest, InstancesShownInLoadedCellsAreUploadedWithScaleZero) {
  WriteSettings(0, 0, 4, 4, 4);
  VLTTerrainManager& manager = MakeManager();
  VLTTreeTypeTable::AddTreeTypeRecord(Record(0, 30, 20));
  QRNObjectSTAT* pine = MakeStatic("Pine", "Box.nif");
  QRNObjectCELL* cell = Cell(0, 0);
  QRNObjectREFR* shown = Place(cell, pine);
  QRNObjectREFR* deleted = Place(cell, pine);
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  NiPointer<NiNode> model = new NiNode();
  shown->Set3D(model, false);
  // A reference's 3D hides the distant tree only while its cell is active, so the test sets both.
  cell->SetLoadState(QRNObjectCELL::kLoadStateActive);
  Block block(manager.GetRoot(), 4);
  // The scale is below 0.1 on purpose, to reach the lower limit used for the radius.
  auto add = [&](uint32_t formID, float scale) {
    Block::PackedInstance instance;
    instance.formID = formID;
    instance.scale = FloatToHalf(scale);
    ASSERT_TRUE(block.AddInstance(0, instance));
  };
  add(shown->GetFormID(), 0.05f);
  add(deleted->GetFormID(), 0.05f);
  add(pine->GetFormID(), 0.05f);  // not a reference
  add(0x00FFFFFE, 0.05f);         // no such form
  DistantLOD::FlowCapture capture;
  block.UpdateHiddenInstances();
  // The static's form ID finds a form of the wrong kind and brings the warning. The unknown ID
  // finds no form at all and is passed over silently; both trees stay visible.
  EXPECT_EQ(capture.CountText("LOD tree instance points to a form that is not a reference.  Try regenerating LOD trees."), 1);
  const Block::Group& group = *block.GetGroup(0);
  EXPECT_EQ(group.instances[0].hidden, 1);
  // The deleted reference was given no 3D, yet its distant tree is hidden too.
  EXPECT_EQ(group.instances[1].hidden, 1);
  EXPECT_EQ(group.instances[2].hidden, 0);
  EXPECT_EQ(group.instances[3].hidden, 0);
  EXPECT_FALSE(block.IsAllVisible());
  std::vector<uint16_t> data;
  float radius = 0.0f;
  block.BuildUpload(group, data, radius);
  // Each instance takes eight 16-bit words, with the scale in word 3 and the cosine and sine of
  // the rotation in words 4 and 5. Word 16 + 3 is therefore the scale of the third instance.
  ASSERT_EQ(data.size(), 4u * 8u);
  EXPECT_EQ(HalfToFloat(data[3]), 0.0f);
  EXPECT_EQ(HalfToFloat(data[8 + 3]), 0.0f);
  // Compared as stored bits, because 0.05 has no exact half float.
  EXPECT_EQ(data[16 + 3], FloatToHalf(0.05f));
  EXPECT_EQ(HalfToFloat(data[4]), 1.0f);  // cos 0
  EXPECT_EQ(HalfToFloat(data[5]), 0.0f);  // sin 0
  // Every scale below 0.1: the radius takes 0.1.
  EXPECT_FLOAT_EQ(radius, 30.0f * 0.1f);
  // All visible: the scales as stored.
  block.SetAllVisible(true);
  block.BuildUpload(group, data, radius);
  EXPECT_EQ(data[3], FloatToHalf(0.05f));
  // A 3D that is app-culled, or a cell that is not active, shows the LOD tree again.
  model->SetAppCulled(true);
  block.UpdateHiddenInstances();
  EXPECT_EQ(block.GetGroup(0)->instances[0].hidden, 0);
  shown->Set3D(nullptr, false);
}

TEST_F(DistantTreesTest, TheNodeRequestsItsTreeBlockAndHidesTreesOfLoadedCells) {
  MakeFolder("Meshes/Terrain/TestWorld/Trees");
  WriteTreeAtlas();
  WriteList(ListBytes({Record(0, 30, 200)}));
  QRNObjectSTAT* pine = MakeStatic("Pine", "Box.nif");
  QRNObjectREFR* tree = Place(Cell(2, 2), pine);
  Block build(nullptr, 4);
  VLTTreeTypeTable::LoadTreeTypes(m_worldSpace);
  Block::BuildInstance instance;
  // Build instances take world positions, unlike the instances of a run-time block, which count
  // from the node's corner.
  instance.x = tree->GetPosition().x;
  instance.y = tree->GetPosition().y;
  instance.formID = tree->GetFormID();
  ASSERT_TRUE(build.AddBuildInstance(0, instance));
  std::vector<uint8_t> bytes;
  build.WriteTreeBlock(bytes);
  m_folder.Write("Meshes/Terrain/TestWorld/Trees/TestWorld.4.0.0.ZTT", bytes);
  // Empties the table after the block file is built, so the types used from here on come from the
  // run-time load.
  VLTTreeTypeTable::UnloadTreeTypes();

  VLTTerrainManager::SetShowLOD(true);
  WriteSettings(0, 0, 4, 4, 4);
  VLTTerrainManager& manager = MakeManager();
  const NiPoint3 camera(2 * 4096.0f, 2 * 4096.0f, 500.0f);
  manager.Update(camera, 1);
  EXPECT_NE(manager.GetRoot()->GetTreeState() & VLTTerrainNode::kTreeQueued, 0u);
  // The first update only queues the tree block; the second one finds it loaded and attaches it.
  manager.Update(camera, 1);
  VLTDistantTreeBlock* block = manager.GetRoot()->GetTreeBlock();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->IsAttached());
  ASSERT_EQ(m_trees->GetChildCount(), 1u);
  // Asking again answers 0 from the entry the node holds.
  QXEntryHandle again;
  EXPECT_EQ(VLTZttDB::RequestTreeBlock(again, manager.GetRoot(), "TestWorld", 4, 0, 0), 0u);
  EXPECT_EQ(again.Get(), manager.GetRoot()->GetTreeHandle().Get());
  // Gives up the test's own reference to the entry before LOD is switched off at the end.
  again.Release();
  // The cell loads around the camera: the reference's 3D shows, the LOD tree hides.
  const float centre[2] = {2 * 4096.0f + 2048.0f, 2 * 4096.0f + 2048.0f};
  m_world->SetExteriorCentre(centre, false);
  m_world->FinishGridLoad();
  NiPointer<NiNode> shown = new NiNode();
  // Sets a 3D only if the grid load has not given the reference one, so that a real model is not
  // replaced.
  if (tree->Get3D() == nullptr) tree->Set3D(shown, false);
  ASSERT_EQ(Cell(2, 2)->GetLoadState(), QRNObjectCELL::kLoadStateActive);
  // The mark makes the next update look at this tree again, now that its 3D and cell state have
  // changed.
  manager.MarkReferenceForTreeRefresh(tree);
  manager.Update(camera, 1);
  EXPECT_EQ(block->GetGroup(0)->instances[0].hidden, 1);
  EXPECT_FALSE(block->IsAllVisible());
  std::vector<uint16_t> data;
  float radius = 0.0f;
  block->BuildUpload(*block->GetGroup(0), data, radius);
  EXPECT_EQ(HalfToFloat(data[3]), 0.0f);
  // The grid moves away: the node no longer touches it and the tree shows again.
  const float away[2] = {40 * 4096.0f, 40 * 4096.0f};
  m_world->SetExteriorCentre(away, false);
  manager.MarkReferenceForTreeRefresh(tree);
  manager.Update(camera, 1);
  // With the grid at cell (40, 40) no loaded cell lies under the node, so the whole block goes
  // back to visible and is uploaded again.
  EXPECT_TRUE(block->IsAllVisible());
  EXPECT_TRUE(block->GetGroup(0)->uploaded);
  block->BuildUpload(*block->GetGroup(0), data, radius);
  EXPECT_EQ(HalfToFloat(data[3]), 0.0f == 0.0f ? HalfToFloat(block->GetGroup(0)->instances[0].scale) : 0.0f);
  VLTTerrainManager::SetShowLOD(false);
  // Switching LOD off removes the tree shapes at once, without another update.
  EXPECT_EQ(m_trees->GetChildCount(), 0u);
  // Takes back only the 3D this test set and leaves one from the grid load alone.
  if (tree->Get3D() == shown) tree->Set3D(nullptr, false);
}

}  // namespace
