// The LOD file names, the LOD settings file, the LOD folders, the object
// detail levels and a cell's land as a half-edge mesh.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <string>

#include "QRNShared/DistantTerrain/TerrainChunkFiles.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXHalfEdgeMesh/QXHEMesh.h"

namespace {

using U = VLTTerrainUtils;

// Runs the scope in a fresh working folder two levels below a temporary
// folder ("..\Source" lands beside "work"), and goes back afterwards.
class WorkingFolderScope {
 public:
  WorkingFolderScope() : m_previous(std::filesystem::current_path()) {
    // The extra "work" level keeps paths that climb out with ".." inside the temporary folder, so
    // a test that writes to "..\Source" leaves nothing elsewhere on the disk.
    std::filesystem::create_directories(m_folder.Path() + "/work");
    std::filesystem::current_path(m_folder.Path() + "/work");
  }
  // The destructor body runs before the members are destroyed, so the process has already left the
  // temporary folder when m_folder goes. A current folder that is still in use cannot be removed
  // on Windows.
  ~WorkingFolderScope() { std::filesystem::current_path(m_previous); }
  std::string Path() const { return m_folder.Path(); }

 private:
  ResourceTest::TemporaryFolder m_folder;
  std::filesystem::path m_previous;
};

// Calls each naming function through a pointer of one shared signature, so a table row is just the
// function and the full path it must give. The scratch name is the odd one out: it has a comma
// between x and y where the others have a dot.
TEST(VLTTerrainUtils, NamesFollowTheirFormats) {
  using Name = int (*)(char*, size_t, const char*, int, int, int);
  struct Case {
    Name name;
    const char* expected;
  } cases[] = {
      {&U::TerrainMeshName, "Data\\Meshes\\Terrain\\Ilvaris\\Ilvaris.4.-96.8.ZTR"},
      {&U::ScratchTerrainMeshName, "Data\\Meshes\\Terrain\\Scratch\\Ilvaris.TMP.4.-96,8.ZTR"},
      {&U::TerrainDiffuseTextureName, "Data\\Textures\\Terrain\\Ilvaris\\Ilvaris.4.-96.8.DDS"},
      {&U::TerrainNormalTextureName, "Data\\Textures\\Terrain\\Ilvaris\\Ilvaris.4.-96.8_n.DDS"},
      {&U::SourceDiffuseTextureName, "..\\Source\\DDSTextures\\Terrain\\Ilvaris\\Ilvaris.4.-96.8.DDS"},
      {&U::SourceNormalTextureName, "..\\Source\\DDSTextures\\Terrain\\Ilvaris\\Ilvaris.4.-96.8_n.DDS"},
      {&U::ObjectBlockName, "Data\\Meshes\\Terrain\\Ilvaris\\Objects\\Ilvaris.4.-96.8.ZTO"},
      {&U::TreeBlockName, "Data\\Meshes\\Terrain\\Ilvaris\\Trees\\Ilvaris.4.-96.8.ZTT"},
  };
  for (const Case& c : cases) {
    char buffer[U::kPathSize];
    // The arguments run x, y, level, but the names put the level first: -96, 8, 4 becomes
    // "4.-96.8". Three different numbers, one of them negative, make any swapped pair show. The
    // returned length leaves out the terminator.
    EXPECT_EQ(c.name(buffer, sizeof buffer, "Ilvaris", -96, 8, 4), int(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
  }
  using WorldName = int (*)(char*, size_t, const char*);
  // These names depend on the world alone. The settings have two of them: the file name starts at
  // "Data\" for writing to disk, while the resource name leaves that folder out because resource
  // lookups start inside it.
  struct WorldCase {
    WorldName name;
    const char* expected;
  } worldCases[] = {
      {&U::ObjectAtlasName, "Data\\Textures\\Terrain\\Ilvaris\\Objects\\Ilvaris.Objects.DDS"},
      {&U::ObjectAtlasNormalsName, "Data\\Textures\\Terrain\\Ilvaris\\Objects\\Ilvaris.Objects_n.DDS"},
      {&U::SourceObjectAtlasName, "..\\Source\\DDSTextures\\Terrain\\Ilvaris\\Objects\\Ilvaris.Objects.DDS"},
      {&U::SourceObjectAtlasNormalsName, "..\\Source\\DDSTextures\\Terrain\\Ilvaris\\Objects\\Ilvaris.Objects_n.DDS"},
      {&U::TreeListName, "Data\\Meshes\\Terrain\\Ilvaris\\Trees\\Ilvaris.LST"},
      {&U::TreeAtlasName, "Data\\Textures\\Terrain\\Ilvaris\\Trees\\IlvarisTreeLOD.DDS"},
      {&U::LODSettingsFileName, "Data\\LODSettings\\Ilvaris.LOD"},
      {&U::LODSettingsResourceName, "LODSettings\\Ilvaris.LOD"},
  };
  for (const WorldCase& c : worldCases) {
    char buffer[U::kPathSize];
    EXPECT_EQ(c.name(buffer, sizeof buffer, "Ilvaris"), int(std::strlen(c.expected)));
    EXPECT_STREQ(buffer, c.expected);
  }
  EXPECT_STREQ(U::GetLODNoiseTexturePath(), "Textures\\Terrain\\Noise.dds");
}

TEST(VLTTerrainUtils, ANameLongerThanTheBufferIsCutAndTerminated) {
  // The world name goes into the path twice, as folder and as file name, so 300 characters already
  // make a path of more than 600.
  const std::string world(300, 'W');
  char buffer[U::kPathSize];
  // Filling the buffer with a non-zero byte first means that strlen below can only stop at a
  // terminator the call itself wrote.
  std::memset(buffer, 'x', sizeof buffer);
  const int length = U::TerrainMeshName(buffer, sizeof buffer, world.c_str(), 0, 0, 4);
  EXPECT_GT(length, int(U::kPathSize));  // what the formatting would have written
  EXPECT_EQ(std::strlen(buffer), U::kPathSize - 1);
}

TEST(VLTTerrainUtils, SettingsRecordIsSixteenLittleEndianBytesAndReadsBack) {
  // Two 16-bit origins and three 32-bit levels make 2 x 2 + 3 x 4 = 16 bytes. The origin -96 is
  // 0xFFA0, stored as A0 FF, and the root level 256 is 0x00000100, stored as 00 01 00 00.
  const std::string bytes = TerrainChunkFiles::SettingsBytes(-96, -96, 256, 4, 32);
  const uint8_t expected[16] = {0xA0, 0xFF, 0xA0, 0xFF, 0x00, 0x01, 0x00, 0x00,
                                0x04, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00};
  ASSERT_EQ(bytes.size(), 16u);
  EXPECT_EQ(std::memcmp(bytes.data(), expected, 16), 0);
  // Decodes the hand-written bytes, not the ones just encoded, so a mistake made alike in writing
  // and reading cannot cancel itself out.
  const U::LODSettings read = U::DecodeLODSettings(expected, sizeof expected);
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.originX, -96);
  EXPECT_EQ(read.originY, -96);
  EXPECT_EQ(read.rootLevel, 256u);
  EXPECT_EQ(read.minLevel, 4u);
  EXPECT_EQ(read.maxLevel, 32u);
}

TEST(VLTTerrainUtils, FilesThatDescribeNoTreeAreRefused) {
  // The rows without a remark hold a level that is zero or no power of two: root 0, min 0, root 6,
  // min 12 and max 33.
  struct Case {
    uint32_t root, min, max;
    size_t size;
  } cases[] = {
      {256, 4, 32, 15},  // short
      {0, 4, 32, 16},    {4, 0, 4, 16},   {6, 4, 4, 16}, {256, 12, 32, 16}, {256, 4, 33, 16},
      {1024, 4, 32, 16},  // above 512
      {4, 8, 8, 16},      // minLevel above rootLevel
      {2, 2, 2, 16},      // below 4
  };
  for (const Case& c : cases) {
    const std::string bytes = TerrainChunkFiles::SettingsBytes(0, 0, c.root, c.min, c.max);
    // The record is always built whole and only the size passed on varies. The first row therefore
    // offers levels that are accepted at 16 bytes and fails purely because it claims 15.
    const U::LODSettings read = U::DecodeLODSettings(reinterpret_cast<const uint8_t*>(bytes.data()), c.size);
    EXPECT_FALSE(read.valid) << c.root << " " << c.min << " " << c.max << " " << c.size;
    // A refused record comes back with root level 0 and not with the number that was rejected, so
    // a reader of the fields never sees half-accepted settings.
    EXPECT_EQ(read.rootLevel, 0u);
    EXPECT_EQ(read.originX, 0);
  }
  // The smallest tree that is accepted: the lower limit of 4 is inclusive, and the root, smallest
  // and largest levels may all be equal.
  const std::string four = TerrainChunkFiles::SettingsBytes(3, 4, 4, 4, 4);
  EXPECT_TRUE(U::DecodeLODSettings(reinterpret_cast<const uint8_t*>(four.data()), 16).valid);
}

class VLTTerrainUtilsFiles : public ResourceTest::ResourceSystemTest {};

TEST_F(VLTTerrainUtilsFiles, SettingsAreReadAsAResourceAndAnInvalidFileIsReported) {
  WorldTest::ThreadSafeCapture capture;
  m_folder.Write("LODSettings/Good.LOD", TerrainChunkFiles::SettingsBytes(-8, 16, 64, 4, 32));
  m_folder.Write("LODSettings/Short.LOD", std::string("\x01\x02\x03", 3));
  // This record has its full 16 bytes, so it gets past the size check and is refused for its root
  // level: 48 is no power of two.
  m_folder.Write("LODSettings/Odd.LOD", TerrainChunkFiles::SettingsBytes(0, 0, 48, 4, 32));
  const U::LODSettings good = U::ReadLODSettings("Good");
  EXPECT_TRUE(good.valid);
  EXPECT_EQ(good.originX, -8);
  EXPECT_EQ(good.originY, 16);
  EXPECT_EQ(good.rootLevel, 64u);
  EXPECT_FALSE(U::ReadLODSettings("Missing").valid);
  // This has to be checked before the two bad files are read, since each of those adds a report of
  // its own.
  EXPECT_EQ(capture.m_reports.size(), 0u);  // a missing file is no error
  EXPECT_FALSE(U::ReadLODSettings("Short").valid);
  EXPECT_FALSE(U::ReadLODSettings("Odd").valid);
  EXPECT_EQ(capture.Count("LOD settings file for Short is invalid."), 1);
  EXPECT_EQ(capture.Count("LOD settings file for Odd is invalid."), 1);
}

TEST_F(VLTTerrainUtilsFiles, WrittenSettingsReadBackAndAnUnwritableFileIsReported) {
  WorldTest::ThreadSafeCapture capture;
  // The settings are written to a path relative to the current folder, so the test needs a current
  // folder of its own that starts out without "Data".
  WorkingFolderScope working;
  U::LODSettings settings;
  settings.originX = -96;
  settings.originY = 12;
  settings.rootLevel = 128;
  settings.minLevel = 4;
  settings.maxLevel = 32;
  // No "Data\LODSettings" folder yet: nothing is written.
  EXPECT_FALSE(U::WriteLODSettings("Ilvaris", settings));
  EXPECT_EQ(capture.Count("Unable to write LOD settings file.", int(WarningCategory::Default)), 1);
  std::filesystem::create_directories("Data/LODSettings");
  ASSERT_TRUE(U::WriteLODSettings("Ilvaris", settings));
  EXPECT_EQ(std::filesystem::file_size("Data/LODSettings/Ilvaris.LOD"), 16u);
  // Writing goes through the current folder but reading goes through the resource locations, so
  // the new "Data" folder must be added to the list before the file can be found again.
  QXResource::LooseFileLocation data((std::filesystem::current_path() / "Data").string().c_str());
  QXResource::GetLocationList()->AddLocation(&data, 0);
  const U::LODSettings read = U::ReadLODSettings("Ilvaris");
  // The list was given the address of a local object, so the location has to come out before the
  // test returns. Doing it straight after the read leaves no assertion in between that could
  // return early.
  QXResource::GetLocationList()->RemoveLocation(&data);
  EXPECT_TRUE(read.valid);
  EXPECT_EQ(read.originX, -96);
  EXPECT_EQ(read.originY, 12);
  EXPECT_EQ(read.rootLevel, 128u);
  EXPECT_EQ(read.minLevel, 4u);
  EXPECT_EQ(read.maxLevel, 32u);
}

TEST(VLTTerrainUtils, FoldersAreMadeTwiceWithoutHarmButNotTheSettingsOrTreeTextureFolders) {
  WorkingFolderScope working;
  QRNWorldSpace world;
  world.SetEditorID("Ilvaris");
  std::filesystem::create_directories("Data/Textures");  // the working folder's data folder
  U::CreateLODFolders(&world);
  // The second call meets folders that already exist and must leave them as they are.
  U::CreateLODFolders(&world);
  const char* made[] = {"Data/Meshes/Terrain/Scratch", "Data/Textures/Terrain/Ilvaris/Land",
                        "Data/Meshes/Terrain/Ilvaris/Objects", "Data/Textures/Terrain/Ilvaris/Objects",
                        "Data/Meshes/Terrain/Ilvaris/Trees", "Data/Meshes/Terrain/Ilvaris/Land",
                        "../Source/DDSTextures/Terrain/Ilvaris/Objects", "../Source/DDSTextures/Terrain/Ilvaris/Land"};
  for (const char* folder : made) EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
  EXPECT_FALSE(std::filesystem::exists("Data/LODSettings"));
  EXPECT_FALSE(std::filesystem::exists("Data/Textures/Terrain/Ilvaris/Trees"));
  // The build products are found where the names say.
  EXPECT_FALSE(U::ScratchTerrainMeshExists("Ilvaris", -96, 8, 4, true));
  // The temporary stream is closed at the end of the statement, so the file is on disk for the
  // next check. Its name must match ScratchTerrainMeshName to the letter, comma included.
  std::ofstream("Data/Meshes/Terrain/Scratch/Ilvaris.TMP.4.-96,8.ZTR") << "x";
  EXPECT_TRUE(U::ScratchTerrainMeshExists("Ilvaris", -96, 8, 4, true));
  // The last argument decides which file is looked for: with the .TMP file in place, true finds it
  // and false does not.
  EXPECT_FALSE(U::ScratchTerrainMeshExists("Ilvaris", -96, 8, 4, false));
  std::ofstream("../Source/DDSTextures/Terrain/Ilvaris/Ilvaris.4.-96.8_n.DDS") << "x";
  EXPECT_TRUE(U::SourceNormalTextureExists("Ilvaris", -96, 8, 4));
  // Only the "_n" file was written, so the normal map's presence must not count as the diffuse
  // texture's.
  EXPECT_FALSE(U::SourceDiffuseTextureExists("Ilvaris", -96, 8, 4));
  // The scratch folder itself goes, not just the files in it; CreateLODFolders is what made it
  // above.
  U::ClearScratchFiles();
  EXPECT_FALSE(std::filesystem::exists("Data/Meshes/Terrain/Scratch"));
}

TEST(VLTTerrainUtils, ObjectDetailLevelsOfNodeLevels) {
  WorldTest::ThreadSafeCapture capture;
  // The answer 0 is both the right one for level 4 and the fallback for a level that has none, so
  // only the report tells them apart. The last two rows, 64 and 0, give the two reports counted
  // below.
  const uint32_t levels[][2] = {{4, 0}, {8, 1}, {16, 2}, {32, 2}, {64, 0}, {0, 0}};
  for (const auto& level : levels) EXPECT_EQ(U::QObjectDetailLevelForDimension(level[0]), level[1]) << level[0];
  EXPECT_EQ(capture.Count("VLTTerrainUtils::QObjectDetailLevelForDimension: Invalid dimension", -1), 2);
}

TEST(VLTTerrainUtils, SourceTexturePaths) {
  // The leading "Textures\" is cut off by its length, so "Short", which is shorter than that,
  // leaves only the folder. The first ".dds" in either case becomes ".tga" and a second one stays,
  // as in "Rock.tga.dds"; other extensions are kept.
  struct Case {
    const char* path;
    const char* expected;
  } cases[] = {
      {"Textures\\A\\b.dds", "..\\Source\\TGATextures\\A\\b.tga"},
      {"Textures\\A\\b.DDS", "..\\Source\\TGATextures\\A\\b.tga"},
      {"Textures\\Rock.dds.dds", "..\\Source\\TGATextures\\Rock.tga.dds"},
      {"Textures\\A\\b.png", "..\\Source\\TGATextures\\A\\b.png"},
      {"Short", "..\\Source\\TGATextures\\"},
  };
  for (const Case& c : cases) {
    char buffer[U::kPathSize];
    U::SourceTexturePathFor(c.path, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.expected) << c.path;
  }
}

class VLTTerrainUtilsLand : public WorldTest::WorldFixture {};

TEST_F(VLTTerrainUtilsLand, ACellsLandBecomesAHalfEdgeMeshOfItsHeights) {
  StartWorld();
  // An unloaded cell: flat at the default height.
  m_worldSpace->SetDefaultLandHeight(-512.0f);
  QXHEMesh* flat = U::HEMeshFromCellLand(m_worldSpace, 7, -3);
  ASSERT_NE(flat, nullptr);
  // A cell is a grid of 32 x 32 squares: 33 x 33 = 1089 vertices, and two triangles a square make
  // 2048 facets.
  EXPECT_EQ(flat->GetVertexCount(), 1089u);
  EXPECT_EQ(flat->GetFacetCount(), 2048u);
  uint32_t atDefault = 0;
  for (const QXHEVertex* vertex : flat->GetVertices()) atDefault += vertex->GetPosition().z == -512.0f;
  EXPECT_EQ(atDefault, 1089u);
  // The mesh belongs to the caller, who has to delete it.
  delete flat;
  // A loaded cell sloping east: every vertex stands at its land's height.
  QRNObjectCELL* cell = Cell(2, 1);
  ASSERT_NE(cell, nullptr);
  QRNObjectLAND* land = cell->GetOrCreateLand();
  ASSERT_NE(land, nullptr);
  ASSERT_TRUE(land->LoadData(false, false));
  land->SetLandFlags(land->GetLandFlags() | QRNObjectLAND::kFlagVertexData);
  // The land stores four quads of 17 x 17 = 289 vertices, 1156 in all, while the mesh has 1089
  // because the rows along the seams are shared. The height is worked out from the position alone,
  // so the copies of a seam vertex agree.
  for (int quad = 0; quad < 4; ++quad) {
    for (int vertex = 0; vertex < 289; ++vertex) {
      const QRNPoint3 local = land->GetVertexPosition(quad, vertex);
      // The two axes get different slopes of opposite sign, so a mesh with x and y swapped or
      // mirrored would not match the land.
      land->SetVertexHeight(false, quad, vertex, 100.0f + 0.25f * local.x - 0.125f * local.y);
    }
  }
  QXHEMesh* sloped = U::HEMeshFromCellLand(m_worldSpace, 2, 1);
  ASSERT_NE(sloped, nullptr);
  EXPECT_EQ(sloped->GetVertexCount(), 1089u);
  EXPECT_EQ(sloped->GetFacetCount(), 2048u);
  uint32_t matching = 0;
  float lowest = 1e9f, highest = -1e9f;
  for (const QXHEVertex* vertex : sloped->GetVertices()) {
    const NiPoint3 position = vertex->GetPosition();
    float height = 0.0f;
    // Mesh positions count from the cell's corner but GetHeightAt takes world coordinates, so the
    // corner of cell (2, 1) is added: 8192 in x and 4096 in y.
    ASSERT_TRUE(land->GetHeightAt(2 * 4096.0f + position.x, 4096.0f + position.y, height));
    matching += std::abs(height - position.z) < 0.01f;
    lowest = std::min(lowest, position.z);
    highest = std::max(highest, position.z);
  }
  EXPECT_EQ(matching, 1089u);
  // Across 4096 units the x slope gives 1024 and the y slope 512, a span of 1536. A flat mesh, or
  // one covering a single quad with its span of 768, would stay below 1000.
  EXPECT_GT(highest - lowest, 1000.0f);  // the slope shows
  EXPECT_TRUE(land->IsDataLoaded());  // data loaded by its cell stays
  delete sloped;
}

}  // namespace
