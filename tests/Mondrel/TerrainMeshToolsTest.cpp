// The terrain mesh tools on chunk files built in the test: the export's file
// names and OBJ/MTL text, its messages, and the import's replacement of land
// or water with the order of its failures, each failure leaving the chunk
// file as it was.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "Mondrel/HeightMapEditor/TerrainMeshTools.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QXMain/QXStream.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Builds small chunk and shape files in a temporary folder, runs the terrain mesh export and
// import on them, and compares the files, messages and return values with fixed expectations.
// Strip makes the geometry, WriteChunk and Save put it on disk, and Load reads back what an import
// wrote. The tools are given paths relative to the folder while the helpers write under its full
// path, so both must lead to the same file. Boxes and file dialogs are recorded or answered from a
// queue, so no user is needed.
constexpr char kChunk[] = "Data\\Meshes\\Terrain\\Ilvaris\\Ilvaris.4.0.0.ZTR";
// The same file as kChunk with forward slashes, for the test's own path and read calls; change the
// two together.
constexpr char kChunkFile[] = "Data/Meshes/Terrain/Ilvaris/Ilvaris.4.0.0.ZTR";

// A flat shape of `rows` x 2 vertices 10 units apart at height z, as triangles between them.
NiPointer<NiTriShape> Strip(const char* name, uint32_t rows, float z) {
  std::vector<NiPoint3> vertices;
  // Row r holds vertex 2r at x 0 and vertex 2r + 1 at x 10.
  for (uint32_t r = 0; r < rows; ++r) {
    vertices.push_back({0.0f, float(r) * 10.0f, z});
    vertices.push_back({10.0f, float(r) * 10.0f, z});
  }
  std::vector<uint16_t> indices;
  // One pair of triangles per gap between rows. Comparing r + 1 with rows, not r with rows - 1,
  // keeps zero rows from wrapping to a huge unsigned count.
  for (uint16_t r = 0; uint32_t(r) + 1 < rows; ++r) {
    const uint16_t a = uint16_t(2 * r);
    // For a = 0 this gives 0 1 3 and 0 3 2, which the OBJ text, counting from 1, shows as "f 1 2
    // 4" and "f 1 4 3".
    for (uint16_t i : {a, uint16_t(a + 1), uint16_t(a + 3), a, uint16_t(a + 3), uint16_t(a + 2)}) indices.push_back(i);
  }
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  // Only positions are given, which is why the exported text says that there are no normals and no
  // texture coordinates.
  data->SetData(uint16_t(vertices.size()), vertices.data(), nullptr, nullptr, nullptr, 0);
  data->SetTriangles(uint16_t(indices.size() / 3), indices.data());
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetName(name);
  return shape;
}

// The assertion returns from this function only; the calling test goes on, with the failure
// recorded.
void Save(NiObject* top, const std::filesystem::path& path) {
  std::filesystem::create_directories(path.parent_path());
  QXStream stream;
  stream.InsertObject(top);
  ASSERT_TRUE(stream.SaveToFile(path.string().c_str()));
  stream.RemoveAllObjects();
}

// A chunk as the terrain build writes it: "chunk" holding the shape "land"
// and, with water, the node "water" holding its shape.
void WriteChunk(const std::filesystem::path& path, bool water) {
  NiNodePtr chunk = new NiNode();
  chunk->SetName("chunk");
  // Land is attached first, so it is child 0 and the water node child 1; the import test finds
  // them by these positions.
  chunk->AttachChild(Strip("land", 2, 0.0f));
  if (water) {
    NiNodePtr node = new NiNode();
    node->SetName("water");
    // Three rows make 6 vertices against the land's 4, so a vertex count tells the two shapes
    // apart.
    node->AttachChild(Strip("water shape", 3, 5.0f));
    chunk->AttachChild(node);
  }
  Save(chunk, path);
}

// Null when the file doesn't load, holds no objects, or has something other than a node as its
// first object.
NiNodePtr Load(const std::filesystem::path& path) {
  QXStream stream;
  if (!stream.LoadFromFile(path.string().c_str()) || stream.GetObjectCount() == 0) return nullptr;
  // The smart pointer takes its reference before the stream drops its objects, so the tree
  // outlives the stream.
  NiNodePtr root = NiDynamicCast<NiNode>(stream.GetObjectAt(0));
  stream.RemoveAllObjects();
  return root;
}

// The text with the exporter's per-shape material name made constant.
std::string Masked(const std::string& text) {
  // The class takes hex digits and x, so a suffix with or without a 0x prefix is replaced whole.
  return std::regex_replace(text, std::regex("exported_material_[0-9A-Fa-fx]+"), "MATERIAL");
}

class TerrainMeshToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The data root and the queued dialog answers live outside the fixture, so they are cleared
    // both before and after a test to keep one test's leftovers from the next.
    QRNDialog::ResetDataRoot();
    Win32ClearCommonDialogAnswers();
  }
  void TearDown() override {
    Win32ClearCommonDialogAnswers();
    QRNDialog::ResetDataRoot();
  }
  std::filesystem::path Path(const std::string& relative) const { return m_folder.GetPath() / relative; }

  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    for (const ShownBox& box : m_boxes.m_boxes) boxes.push_back(box.caption + "|" + box.text);
    return boxes;
  }

  TemporaryWorkingFolder m_folder;
  MessageBoxRecorder m_boxes;
};

TEST_F(TerrainMeshToolsTest, AChunkExportsItsLandAndWaterAsObjAndMtlFilesBesideIt) {
  for (bool water : {false, true}) {
    SCOPED_TRACE(water);
    // Clears the previous round's output, so that a water file found or missing below is this
    // round's result.
    std::filesystem::remove_all(Path("Data"));
    WriteChunk(Path(kChunkFile), water);
    // Preset so that a successful export is seen to leave the error text alone.
    std::string error = "untouched";
    // The result counts the exported shapes: 1 for land alone, 2 with water.
    EXPECT_EQ(TerrainMeshTools::ExportTerrainMeshFile(kChunk, &error), water ? 2 : 1);
    EXPECT_EQ(error, "untouched");
    const std::string folder = "Data/Meshes/Terrain/Ilvaris/";
    EXPECT_EQ(Masked(m_folder.Read(folder + "Ilvaris.4.0.0.land.obj")),
              "# Exported NiTriBasedGeom: land\r\n\r\n\r\n"
              "# Vertices:\r\nv 0.000000 0.000000 0.000000\r\nv 10.000000 0.000000 0.000000\r\n"
              "v 0.000000 10.000000 0.000000\r\nv 10.000000 10.000000 0.000000\r\n\r\n\r\n"
              "# Tex Coords:\r\n# No texture coordinates.\r\n\r\n\r\n"
              "# Normals:\r\n# No normals.\r\n\r\n\r\n"
              "# Facets:\r\nf 1 2 4\r\nf 1 4 3\r\n\r\n\r\n"
              "# Material def:\r\nmtllib Ilvaris.4.0.0.land.mtl\r\nusemtl MATERIAL\r\n");
    EXPECT_EQ(Masked(m_folder.Read(folder + "Ilvaris.4.0.0.land.mtl")),
              "# Material for NiTriBasedGeom 'land'\r\n\r\n\r\n"
              "newmtl MATERIAL\r\n"
              "Ka 0.000000 0.000000 1.000000\r\nKd 0.000000 0.000000 1.000000\r\nKs 0.000000 0.000000 0.000000\r\n"
              "Ns 1.000000\r\n");
    EXPECT_EQ(m_folder.Exists(folder + "Ilvaris.4.0.0.water.obj"), water);
    EXPECT_EQ(m_folder.Exists(folder + "Ilvaris.4.0.0.water.mtl"), water);
    if (water) {
      // One "v" line per vertex of the water's shape.
      const std::string obj = m_folder.Read(folder + "Ilvaris.4.0.0.water.obj");
      size_t lines = 0;
      // The line end before "v" and the space after it keep comments and other keywords out. The
      // first vertex counts too, since it follows the "# Vertices:" line. 3 rows of 2 give 6.
      for (size_t at = 0; (at = obj.find("\r\nv ", at)) != std::string::npos; ++at) ++lines;
      EXPECT_EQ(lines, 6u);
      EXPECT_NE(obj.find("mtllib Ilvaris.4.0.0.water.mtl\r\n"), std::string::npos);
    }
  }
}

TEST_F(TerrainMeshToolsTest, TheExportButtonSaysWhatItFoundInTheChosenFile) {
  WriteChunk(Path(kChunkFile), false);
  // A file that loads and has the right top name but no shapes below it.
  NiNodePtr empty = new NiNode();
  empty->SetName("chunk");
  Save(empty, Path("Data/Meshes/Terrain/Empty.ZTR"));
  for (const char* file : {"Data/Meshes/Terrain/Ilvaris/Ilvaris.4.0.0.ZTR", "Data/Meshes/Terrain/Empty.ZTR"}) {
    Win32QueueCommonDialogAnswer({true, {Path(file).string()}, 0, 0});
    TerrainMeshTools::ExportTerrainMesh(nullptr);
  }
  // A cancelled dialog does nothing.
  Win32QueueCommonDialogAnswer({false, {}, 0, 0});
  TerrainMeshTools::ExportTerrainMesh(nullptr);
  // Three calls but two boxes: the cancelled one adds none.
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"Success|Export successful.", "Export Failed|Couldn't find terrain data in file."}));
}

TEST_F(TerrainMeshToolsTest, TheImportFailsInOrderAndLeavesTheChunkFileAsItWas) {
  WriteChunk(Path(kChunkFile), false);
  // The shape itself is the top object here. That is a good input, but as an output it is refused
  // because its top is no node.
  Save(Strip("rock", 4, 1.0f), Path("Data/Meshes/Terrain/Shape.nif"));
  NiNodePtr bare = new NiNode();
  // A child node without shapes, so the input loads and only the lack of a shape can fail it.
  bare->AttachChild(new NiNode());
  Save(bare, Path("Data/Meshes/Terrain/NoShapes.nif"));
  const std::string chunkBytes = m_folder.Read(kChunkFile);
  struct Case {
    const char* name;
    const char* input;
    const char* output;
    bool water;
    const char* message;
  };
  // The rows follow the order of the checks: input loads, input has a shape, output loads as a
  // node, output has the part to replace. Each row satisfies the checks before the one it is meant
  // to fail.
  const Case cases[] = {
      {"no input file", "Data\\Meshes\\Terrain\\Missing.nif", kChunk, false, "Unable to load input trishape."},
      {"input without shapes", "Data\\Meshes\\Terrain\\NoShapes.nif", kChunk, false,
       "Import mesh contains no trishapes."},
      {"output missing", "Data\\Meshes\\Terrain\\Shape.nif", "Data\\Meshes\\Terrain\\Missing.ZTR", false,
       "Unable to load output trishape."},
      {"output whose top is a shape", "Data\\Meshes\\Terrain\\Shape.nif", "Data\\Meshes\\Terrain\\Shape.nif", false,
       "Unable to load output trishape."},
      {"water into a chunk without water", "Data\\Meshes\\Terrain\\Shape.nif", kChunk, true,
       "Unable to find replacement object in output trishape."},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.name);
    // The preset text shows that each failure writes its own message.
    char message[TerrainMeshTools::kMessageSize + 1] = "untouched";
    EXPECT_FALSE(TerrainMeshTools::ReplaceTerrainMeshData(message, item.input, item.output, item.water));
    EXPECT_STREQ(message, item.message);
    EXPECT_EQ(m_folder.Read(kChunkFile), chunkBytes);
    // A failed import must not create the missing output either.
    EXPECT_FALSE(m_folder.Exists("Data/Meshes/Terrain/Missing.ZTR"));
  }
}

TEST_F(TerrainMeshToolsTest, TheImportReplacesTheLandOrTheWaterWithTheShapesDataAndBound) {
  for (bool water : {false, true}) {
    SCOPED_TRACE(water);
    // Written anew each round; otherwise the water round would start with land that already has
    // the 10 edited vertices.
    WriteChunk(Path(kChunkFile), true);
    NiNodePtr input = new NiNode();
    NiNodePtr inner = new NiNode();
    // The shape sits one node below the top, so the import has to search deeper than the first
    // children.
    inner->AttachChild(Strip("edited", 5, 7.0f));
    input->AttachChild(inner);
    Save(input, Path("Data/Meshes/Terrain/Edited.nif"));
    char message[TerrainMeshTools::kMessageSize + 1] = "";
    ASSERT_TRUE(
        TerrainMeshTools::ReplaceTerrainMeshData(message, "Data\\Meshes\\Terrain\\Edited.nif", kChunk, water));
    EXPECT_STREQ(message, "No error.");
    NiNodePtr chunk = Load(Path(kChunkFile));
    ASSERT_NE(chunk, nullptr);
    ASSERT_EQ(chunk->GetArrayCount(), 2u);
    auto* land = NiDynamicCast<NiTriShape>(chunk->GetAt(0));
    auto* waterNode = NiDynamicCast<NiNode>(chunk->GetAt(1));
    ASSERT_NE(land, nullptr);
    ASSERT_NE(waterNode, nullptr);
    auto* waterShape = NiDynamicCast<NiTriShape>(waterNode->GetAt(0));
    ASSERT_NE(waterShape, nullptr);
    // The names stay; the replaced shape carries the edited data, the other its own.
    EXPECT_STREQ(land->GetName().c_str(), "land");
    EXPECT_STREQ(waterShape->GetName().c_str(), "water shape");
    NiTriShape* replaced = water ? waterShape : land;
    NiTriShape* kept = water ? land : waterShape;
    ASSERT_EQ(replaced->GetModelData()->GetVertexCount(), 10u);
    // The last of 5 rows of 2: row 4 gives y 4 * 10 = 40, the odd index gives x 10, and z is the
    // strip's height.
    EXPECT_EQ(replaced->GetModelData()->GetVertices()[9], NiPoint3(10.0f, 40.0f, 7.0f));
    // The part not asked for keeps its own count, 4 for land or 6 for water.
    EXPECT_EQ(kept->GetModelData()->GetVertexCount(), water ? 4u : 6u);
    const NiBound& bound = replaced->GetModelData()->GetBound();
    // The centre is the middle of x 0 to 10 and y 0 to 40. The old land's would be at (5, 5, 0),
    // so a bound left from the old data fails here.
    EXPECT_NEAR(bound.GetCenter().x, 5.0f, 1e-3f);
    EXPECT_NEAR(bound.GetCenter().y, 20.0f, 1e-3f);
    EXPECT_NEAR(bound.GetCenter().z, 7.0f, 1e-3f);
    // The corners lie sqrt(5 * 5 + 20 * 20), about 20.6, from the centre, so a sphere holding them
    // all can't be smaller than 20.
    EXPECT_GE(bound.GetRadius(), 20.0f);
  }
}

}  // namespace
