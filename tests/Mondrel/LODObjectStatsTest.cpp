// The LOD object statistics of a worldspace built in the test: the counts of
// references and trees, the level-2 cost of each static, the file's lines in
// cost order, the warning of a missing LOD model and the vertex count of a
// nested model.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Mondrel/HeightMapEditor/LODObjectStats.h"
#include "QRNShared/QRNForms/Objects/QRNObjectTREE.h"
#include "QRNShared/WorldTestSupport.h"

namespace {

// Writes small model files, places statics and trees that name them in a test worldspace, and
// compares the collected totals and the written text with figures worked out by hand. Each test
// creates its models and references first, then runs Collect, then reads the getters or calls
// Write and reads the file back. The vertex counter is also run directly on node trees built in
// memory, without a worldspace.
class LODObjectStatsTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    StartWorld();
  }
  // A model under Meshes\ whose root holds one shape of `vertices` vertices (and a triangle).
  void WriteMesh(const std::string& relative, uint16_t vertices) {
    // Only the number of points matters to the statistics. The one triangle uses indices 0 to 2,
    // so a model needs at least three vertices.
    std::vector<NiPoint3> points;
    for (uint16_t i = 0; i < vertices; ++i) points.push_back({float(i), float(i % 7), 0.0f});
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    data->SetData(vertices, points.data(), nullptr, nullptr, nullptr, 0);
    const uint16_t triangle[3] = {0, 1, 2};
    data->SetTriangles(1, triangle);
    NiNodePtr root = new NiNode();
    root->AttachChild(new NiTriShape(data));
    WriteModelRoot("meshes/" + relative, root);
  }
  template <class Form>
  Form* AddForm(uint32_t formID, const char* editorID, uint32_t flags) {
    // The ID, editor ID and flags are set before the form is handed to the handler. The flags are
    // OR-ed in, so those the constructor set stay.
    auto* form = new Form();
    form->SetFormID(formID, false);
    form->SetEditorID(editorID);
    form->SetFlags(form->GetFlags() | flags);
    (*m_handler)->AddForm(form);
    return form;
  }
  // Only levels 0 and 2 receive a path here, level 1 is left as constructed. The distant-LOD flag
  // is what makes the static count at all.
  QRNObjectSTAT* LODStatic(uint32_t formID, const char* editorID, const char* level0, const char* level2) {
    auto* base = AddForm<QRNObjectSTAT>(formID, editorID, QRNObjectSTAT::kFlagHasDistantLOD);
    base->SetLODModelPath(0, level0);
    base->SetLODModelPath(2, level2);
    return base;
  }
  void PlaceTimes(QRNForm* base, int times) {
    // Fills rows of three cells: reference 4 lands in Cell(1, 1), and twelve references cover
    // columns 0 to 2 of rows 0 to 3. The counts therefore have to be summed across cells.
    for (int i = 0; i < times; ++i) Place(Cell(i % 3, i / 3), base);
  }
  static std::string Read(const char* path) {
    std::string text;
    // Opened in text mode, so Windows line ends arrive as a plain \n and match the expected
    // strings. A file that cannot be opened gives an empty string, which fails the comparison.
    if (FILE* file = std::fopen(path, "r")) {
      char buffer[4096];
      for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, n);
      std::fclose(file);
    }
    return text;
  }
  // The statistics file, beside the data folder's files.
  std::string Output() const { return m_folder.Path() + "/objstats.txt"; }
};

TEST_F(LODObjectStatsTest, EachStaticCostsItsLevelTwoVerticesTimesItsReferencesAndTheCostliestComesFirst) {
  WriteMesh("lod/rock_lod_0.nif", 500);
  WriteMesh("lod/rock_lod_2.nif", 300);
  WriteMesh("lod/tower_lod_2.nif", 100);
  WriteMesh("lod/post_lod_0.nif", 40);
  // Equal costs keep map order: the post (0x900) before the fence (0x901), both after the others.
  PlaceTimes(LODStatic(0x901, "Fence", "lod\\post_lod_0.nif", ""), 2);
  PlaceTimes(LODStatic(0x900, "Post", "lod\\post_lod_0.nif", ""), 1);
  PlaceTimes(LODStatic(0x905, "Tower", "", "lod\\tower_lod_2.nif"), 4);
  PlaceTimes(LODStatic(0x904, "Rock", "lod\\rock_lod_0.nif", "lod\\rock_lod_2.nif"), 12);
  // Without the distant-LOD flag a static is no LOD object; trees count by type or by flag 0x40.
  PlaceTimes(AddForm<QRNObjectSTAT>(0x910, "Plain", 0), 3);
  PlaceTimes(AddForm<QRNObjectTREE>(0x911, "Pine", 0), 2);
  PlaceTimes(AddForm<QRNObjectSTAT>(0x912, "Shrub", 0x40), 1);

  LODObjectStats stats(m_worldSpace);
  stats.Collect();
  // 12 + 4 + 1 + 2 references of the four flagged statics. The three Plain ones, the two Pines and
  // the Shrub stay out of this sum.
  EXPECT_EQ(stats.GetRefsWithLOD(), 19);
  // Rock costs 300 x 12 = 3600 and Tower 100 x 4 = 400. The 500 vertices of Rock's level 0 do not
  // enter the cost.
  EXPECT_EQ(stats.GetTotalLevel2Vertices(), 3600 + 400);
  EXPECT_EQ(stats.GetTreesWithLOD(), 3);
  ASSERT_TRUE(stats.Write(Output().c_str()));
  EXPECT_EQ(Read(Output().c_str()),
            "\nTotal refs with LOD: 19\nTotal verts of LOD at level 2: 4000\nTotal trees with LOD: 3\n\n"
            "'Rock' (00000904)\n   - 12 references.\n   - LOD 0: lod\\rock_lod_0.nif (500 vertices)\n"
            "   - LOD 2: lod\\rock_lod_2.nif (300 vertices)\n  - TOTAL COST at level 2: 3600 vertices\n"
            "'Tower' (00000905)\n   - 4 references.\n   - LOD 2: lod\\tower_lod_2.nif (100 vertices)\n"
            "  - TOTAL COST at level 2: 400 vertices\n"
            "'Post' (00000900)\n   - 1 references.\n   - LOD 0: lod\\post_lod_0.nif (40 vertices)\n"
            "  - TOTAL COST at level 2: 0 vertices\n"
            "'Fence' (00000901)\n   - 2 references.\n   - LOD 0: lod\\post_lod_0.nif (40 vertices)\n"
            "  - TOTAL COST at level 2: 0 vertices\n");
}

TEST_F(LODObjectStatsTest, AMissingLODModelWarnsOncePerLevelAndScanAndIsNotListed) {
  WriteMesh("lod/wall_lod_0.nif", 12);
  PlaceTimes(LODStatic(0x920, "Wall", "lod\\wall_lod_0.nif", "lod\\gone_lod_2.nif"), 5);
  PlaceTimes(LODStatic(0x921, "Arch", "lod\\gone_lod_0.nif", "lod\\gone_lod_2.nif"), 2);
  LODObjectStats stats(m_worldSpace);
  // The second scan shows that Collect starts its totals afresh: the file written below still says
  // 7 references (5 + 2), not 14. The captured warnings do add up over both scans.
  for (int scan = 1; scan <= 2; ++scan) {
    SCOPED_TRACE(scan);
    stats.Collect();
    // Both statics name this model, and each of them warns once in a scan, however many references
    // it has. The level 0 model below is named by Arch alone, hence half the count.
    EXPECT_EQ(m_capture->CountText("LOD model lod\\gone_lod_2.nif missing"), 2 * scan);
    EXPECT_EQ(m_capture->CountText("LOD model lod\\gone_lod_0.nif missing"), scan);
    EXPECT_EQ(stats.GetTotalLevel2Vertices(), 0);
  }
  ASSERT_TRUE(stats.Write(Output().c_str()));
  EXPECT_EQ(Read(Output().c_str()),
            "\nTotal refs with LOD: 7\nTotal verts of LOD at level 2: 0\nTotal trees with LOD: 0\n\n"
            "'Wall' (00000920)\n   - 5 references.\n   - LOD 0: lod\\wall_lod_0.nif (12 vertices)\n"
            "  - TOTAL COST at level 2: 0 vertices\n"
            "'Arch' (00000921)\n   - 2 references.\n  - TOTAL COST at level 2: 0 vertices\n");
}

TEST_F(LODObjectStatsTest, AWorldspaceWithoutLODObjectsWritesTheHeaderWithZeros) {
  Place(Cell(0, 0), AddForm<QRNObjectSTAT>(0x930, "Plain", 0));
  // A null worldspace is accepted and gives the same zero header as one that holds no LOD object.
  for (QRNWorldSpace* worldspace : {m_worldSpace, static_cast<QRNWorldSpace*>(nullptr)}) {
    LODObjectStats stats(worldspace);
    stats.Collect();
    ASSERT_TRUE(stats.Write(Output().c_str()));
    EXPECT_EQ(Read(Output().c_str()),
              "\nTotal refs with LOD: 0\nTotal verts of LOD at level 2: 0\nTotal trees with LOD: 0\n\n");
  }
  // A file that cannot be opened is a failure, not a silent success.
  LODObjectStats stats(m_worldSpace);
  EXPECT_FALSE(stats.Write("no such folder/objstats.txt"));
}

TEST_F(LODObjectStatsTest, NestedNodesCountTheirGeometriesAndSkipEmptySlots) {
  const uint16_t triangle[3] = {0, 1, 2};
  auto shape = [&](uint16_t vertices) {
    // All points coincide on purpose: the counter goes by the number of stored vertices, not by
    // distinct positions.
    std::vector<NiPoint3> points(vertices, NiPoint3(0, 0, 0));
    NiPointer<NiTriShapeData> data = new NiTriShapeData();
    data->SetData(vertices, points.data(), nullptr, nullptr, nullptr, 0);
    data->SetTriangles(1, triangle);
    return NiPointer<NiTriShape>(new NiTriShape(data));
  };
  NiNodePtr root = new NiNode();
  NiNodePtr inner = new NiNode();
  inner->AttachChild(shape(5));
  inner->AttachChild(new NiNode());
  root->AttachChild(inner);
  root->AttachChild(shape(7));
  // Kept in a smart pointer, so the node outlives its removal from the root.
  NiNodePtr gap = new NiNode();
  root->AttachChild(gap);
  root->DetachChild(gap);  // leaves an empty slot
  root->AttachChild(shape(3));
  // 5 from the inner node, 7 and 3 from the root's own shapes. The empty child node and the empty
  // slot add nothing.
  EXPECT_EQ(LODObjectStats::CountVertices(root), 15u);
  EXPECT_EQ(LODObjectStats::CountVertices(inner), 5u);
  EXPECT_EQ(LODObjectStats::CountVertices(nullptr), 0u);
  // A shape without geometry data counts as zero, as does the null object above.
  NiPointer<NiTriShape> bare = new NiTriShape(nullptr);
  EXPECT_EQ(LODObjectStats::CountVertices(bare), 0u);
}

}  // namespace
