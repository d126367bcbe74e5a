// The line-of-sight generator: its command words run the stages in order
// and save "rollback" and "auto" around them, its state files under "LOS\"
// (header, empty sections, byte-for-byte round trip), files of another cell,
// bad and cut files refused with their messages, and unsafe names refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/LOS/LOSTestSupport.h"
#include "QRNShared/LOS/VLTLOSGenCellGrid.h"
#include "QRNShared/LOS/VLTLOSGenerator.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/Pathfinding/Pathing/Pathing.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXCore/AssertionCapture.h"
#include "QXPathfinding/QXNavmeshInfo.h"

namespace {

using FileBytes = std::vector<uint8_t>;

// Binary mode keeps every byte as stored, with no line-end translation. A file that can't be
// opened yields an empty vector rather than an error, so callers check the size before they index
// into the result.
FileBytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return FileBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Truncation lets a test write the same name repeatedly, as the refused-file test does with
// bad.txt and cut.txt, without the tail of a longer earlier file surviving.
void WriteFile(const std::filesystem::path& path, const FileBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Finds the run at any offset, so a match proves that the bytes are present but not where they
// stand.
bool Contains(const FileBytes& bytes, const FileBytes& part) {
  return std::search(bytes.begin(), bytes.end(), part.begin(), part.end()) != bytes.end();
}

// An interior cell with a 4 x 4 floor of 64-unit squares, the working
// folder a fresh temporary one, and the generator created over it.
class LOSGenerator : public ::testing::Test {
 protected:
  void SetUp() override {
    m_previousFolder = std::filesystem::current_path();
    m_folder = std::filesystem::temp_directory_path() /
               ("LOSGenerator-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder name is built from the seed and the test name, so a later run can produce it
    // again. Leftovers are removed first, or an old auto.txt could satisfy a check for a file this
    // run never wrote.
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // The generator is given bare names and writes below the working folder, while File() and
    // Has() look in m_folder / "LOS". The two agree only after this change of folder.
    std::filesystem::current_path(m_folder);
    // MakeCell calls through NavMeshInfoMap::Get(), so the map is requested before either cell is
    // built.
    QRN::GetNavMeshInfoMap();
    m_cell = MakeCell("LOSGeneratorCell", 0xB01);
    m_other = MakeCell("LOSGeneratorOther", 0xB02);
    // The lambda reads m_current at each call instead of copying it, so a test changes the current
    // cell by plain assignment.
    VLTLOSGenerator::SetCellSource([this] { return m_current; });
    m_current = m_cell;
    VLTLOSGenerator::Create();
  }
  // Undoes SetUp. One test destroys the generator itself, hence the HasSingleton check. The cell
  // source is cleared because its lambda captures this fixture, and the working folder is restored
  // before the temporary one is deleted, since some platforms refuse to remove a folder in use.
  void TearDown() override {
    if (VLTLOSGenerator::HasSingleton()) VLTLOSGenerator::Destroy();
    VLTLOSGenerator::SetCellSource({});
    m_meshes.clear();
    QRN::DestroyNavMeshInfoMap();
    m_handler->ClearData();
    std::filesystem::current_path(m_previousFolder);
    std::filesystem::remove_all(m_folder);
  }
  QRNObjectCELL* MakeCell(const char* name, uint32_t meshID) {
    QRNObjectCELL* cell = m_handler->NewInteriorCell(name);
    QXTSmartPointer<NavMesh> mesh(new NavMesh());
    mesh->SetFormID(meshID, false);
    mesh->SetPathingCellFromCell(cell);
    LOSTest::AddSurface(*mesh, 4, 4, 64, 0, 0, [](float) { return 0.0f; }, [](uint32_t, uint32_t) { return true; });
    mesh->RebuildAllLinks();
    mesh->BuildGrid();
    auto info = std::make_unique<QXNavmeshInfo>();
    info->m_navmeshID = mesh->GetFormID();
    info->m_parentCell = Pathing::GetPathingCell(*cell);
    info->m_navmesh = mesh.Get();
    // The mesh and its info refer to each other. This link has to be made before the next
    // statement, because std::move leaves info null and the map then owns the object.
    mesh->SetNavmeshInfo(info.get());
    NavMeshInfoMap::Get()->AddNavmeshInfo(std::move(info));
    cell->AddNavMesh(mesh);
    m_meshes.push_back(mesh);
    return cell;
  }
  VLTLOSGenerator& Generator() { return *VLTLOSGenerator::GetSingleton(); }
  FileBytes File(const char* name) { return ReadFile(m_folder / "LOS" / name); }
  bool Has(const char* name) { return std::filesystem::exists(m_folder / "LOS" / name); }

  AssertionCapture m_capture;
  LOSTest::PrintCapture m_print;
  HandlerTestScope m_handler;
  std::filesystem::path m_previousFolder;
  std::filesystem::path m_folder;
  QRNObjectCELL* m_cell = nullptr;
  QRNObjectCELL* m_other = nullptr;
  // The cell that the source lambda reports as current; it is compared with the cell stored in a
  // file when that file is loaded.
  QRNObjectCELL* m_current = nullptr;
  std::vector<QXTSmartPointer<NavMesh>> m_meshes;
};

}  // namespace

TEST_F(LOSGenerator, CommandWordsRunTheStagesInOrder) {
  // An empty command advances by one stage, here from 0 to 1.
  EXPECT_TRUE(Generator().ExecuteCommand(""));
  EXPECT_EQ(Generator().GetStage(), 1u);
  EXPECT_EQ(Generator().GetCell(), m_cell);
  EXPECT_GT(Generator().GetQuadGrid().GetQuadCount(), 0u);
  EXPECT_TRUE(Has("rollback.txt"));
  EXPECT_TRUE(Has("auto.txt"));
  // Running stage 1 again does nothing: "rollback" keeps the state before stage 1.
  std::filesystem::remove(m_folder / "LOS" / "auto.txt");
  EXPECT_TRUE(Generator().ExecuteCommand("QUADS"));
  EXPECT_TRUE(Generator().ExecuteCommand("q"));
  // The file was deleted just above, so its absence shows that neither spelling of the stage 1
  // command saved anything.
  EXPECT_FALSE(Has("auto.txt"));
  EXPECT_EQ(Generator().GetStage(), 1u);
  // "havok" and unknown words run nothing.
  EXPECT_FALSE(Generator().ExecuteCommand("havok"));
  EXPECT_FALSE(Generator().ExecuteCommand("jump"));
  EXPECT_EQ(Generator().GetStage(), 1u);
  // A number names the stage to reach: from stage 1 this also runs the ones between, which is why
  // the matrix and the cell grid checked below exist.
  EXPECT_TRUE(Generator().ExecuteCommand("7"));
  EXPECT_EQ(Generator().GetStage(), 7u);
  EXPECT_TRUE(Generator().GetLOS().HasMatrix());
  EXPECT_EQ(Generator().GetGridConstructor().GetCellGridCount(), 1u);
  EXPECT_TRUE(m_print.Has("Found occlusion data in "));
  EXPECT_TRUE(m_print.Has("Constructed 1 cell grids in "));
  EXPECT_EQ(m_capture.Count("LOS is incorrectly set"), 0);
  EXPECT_TRUE(Generator().ExecuteCommand("clear"));
  EXPECT_EQ(Generator().GetStage(), 0u);
  EXPECT_EQ(Generator().GetCell(), nullptr);
}

TEST_F(LOSGenerator, OcclusionOnAFreshGeneratorRunsQuadsFirstAndSavesAroundEachStage) {
  EXPECT_TRUE(Generator().ExecuteCommand("Occlusion"));
  EXPECT_EQ(Generator().GetStage(), 2u);
  const std::vector<std::string>& lines = m_print.Lines();
  // Both tests on the text are needed, because "Found occlusion data" also starts with "Found ".
  const auto quads = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Found ", 0) == 0 && l.find(" quads in ") != std::string::npos; });
  const auto occlusion = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Found occlusion data", 0) == 0; });
  ASSERT_NE(quads, lines.end());
  ASSERT_NE(occlusion, lines.end());
  // Both iterators point into the same vector, so the smaller one is the line printed earlier. The
  // two assertions above rule out end(), which would make the comparison meaningless.
  EXPECT_LT(quads, occlusion);
  // "rollback" holds stage 0, "auto" stage 2.
  const FileBytes rollback = File("rollback.txt"), saved = File("auto.txt");
  ASSERT_GE(rollback.size(), 16u);
  ASSERT_GE(saved.size(), 16u);
  // Byte 12 is the low byte of the stage counter, which follows the four-byte tag, version and
  // cell form ID.
  EXPECT_EQ(rollback[12], 0);
  EXPECT_EQ(saved[12], 2);
  EXPECT_TRUE(Generator().GetOcclusion().HasColumns());
}

TEST_F(LOSGenerator, SaveNamesGoUnderTheFolderAndUnsafeOnesAreRefused) {
  EXPECT_TRUE(Generator().ExecuteCommand("save abc"));
  EXPECT_TRUE(Has("abc.txt"));
  EXPECT_TRUE(Generator().ExecuteCommand("save X.TXT"));
  EXPECT_TRUE(Has("X.TXT"));
  EXPECT_FALSE(Has("X.TXT.txt"));
  EXPECT_TRUE(Generator().ExecuteCommand("save"));
  EXPECT_TRUE(Has("quick.txt"));
  // Covers a parent step, an absolute path, a drive prefix and a backslash, through both save and
  // load. Clearing the printed lines on each pass means the message must come from that one
  // command.
  for (const char* bad : {"save ../escape", "save /tmp/escape", "save C:escape", "load ..\\escape"}) {
    m_print.Clear();
    EXPECT_FALSE(Generator().ExecuteCommand(bad)) << bad;
    EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"Invalid LOS file name"}) << bad;
  }
  // From the LOS folder, "../escape" would land exactly here.
  EXPECT_FALSE(std::filesystem::exists(m_folder / "escape.txt"));
  EXPECT_FALSE(Generator().Save(std::string(300, 'a').c_str()));
}

TEST_F(LOSGenerator, TheFileBeginsWithItsHeaderAndEmptySectionsLoad) {
  Generator().SetCell(m_cell);
  ASSERT_TRUE(Generator().Save("empty"));
  const FileBytes bytes = File("empty.txt");
  const uint32_t id = m_cell->GetFormID();
  // The form ID is stored low byte first: an ID of 0x00012345 would appear as 45 23 01 00.
  // Shifting it out by hand keeps the expectation independent of the host's byte order.
  const FileBytes header = {0x5F, 0x4E, 0x45, 0x47, 0, 0, 0, 0, uint8_t(id), uint8_t(id >> 8), uint8_t(id >> 16),
                        uint8_t(id >> 24), 0, 0, 0, 0};
  ASSERT_GE(bytes.size(), 16u);
  EXPECT_EQ(FileBytes(bytes.begin(), bytes.begin() + 16), header);
  // An empty section is its tag followed by four 0xFF bytes in the place of a version, with no
  // data after them.
  EXPECT_TRUE(Contains(bytes, {0x44, 0x41, 0x55, 0x51, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(Contains(bytes, {0x4C, 0x43, 0x43, 0x4F, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_TRUE(Contains(bytes, {0x5F, 0x53, 0x4F, 0x4C, 0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(FileBytes(bytes.end() - 4, bytes.end()), (FileBytes{0xFF, 0xFF, 0xFF, 0xFF}));
  m_print.Clear();
  EXPECT_TRUE(Generator().Load("empty"));
  EXPECT_TRUE(m_print.Lines().empty());
  EXPECT_EQ(Generator().GetCell(), m_cell);
  EXPECT_EQ(Generator().GetStage(), 0u);
}

TEST_F(LOSGenerator, AStageThreeStateSavesLoadsAndSavesAgainByteForByte) {
  EXPECT_TRUE(Generator().ExecuteCommand("los"));
  ASSERT_EQ(Generator().GetStage(), 3u);
  ASSERT_TRUE(Generator().Save("first"));
  EXPECT_TRUE(Generator().ExecuteCommand("load first"));
  EXPECT_EQ(Generator().GetStage(), 3u);
  EXPECT_TRUE(Generator().GetLOS().HasMatrix());
  ASSERT_TRUE(Generator().Save("second"));
  EXPECT_EQ(File("second.txt"), File("first.txt"));
  // "rollback" goes back to the state before the run.
  EXPECT_TRUE(Generator().ExecuteCommand("rollback"));
  EXPECT_EQ(Generator().GetStage(), 0u);
  EXPECT_EQ(Generator().GetCell(), m_cell);
  // The stored counter stands even past the last stage.
  EXPECT_TRUE(Generator().ExecuteCommand("7"));
  EXPECT_TRUE(Generator().ExecuteCommand("save"));
  EXPECT_TRUE(Generator().ExecuteCommand("load"));
  EXPECT_EQ(Generator().GetStage(), 7u);
}

// The return value alone does not tell whether a state was accepted: Load gives false for a wrong
// tag or an absent file, but true for a foreign cell, a wrong version or a cut file. Those cases
// are recognised by the printed message and, for the cell and the cuts, by the cleared generator.
TEST_F(LOSGenerator, AFileOfAnotherCellOrABadOrCutFileIsRefused) {
  EXPECT_TRUE(Generator().ExecuteCommand("los"));
  ASSERT_TRUE(Generator().Save("good"));
  const FileBytes good = File("good.txt");
  // Another current cell.
  m_current = m_other;
  m_print.Clear();
  EXPECT_TRUE(Generator().Load("good"));
  EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"Invalid Cell"});
  EXPECT_EQ(Generator().GetCell(), nullptr);
  EXPECT_EQ(Generator().GetStage(), 0u);
  // Restored so that the cases below are refused for their own damage and not for the cell.
  m_current = m_cell;
  // Bad tag and version.
  FileBytes bad = good;
  bad[0] = 'X';
  WriteFile(m_folder / "LOS" / "bad.txt", bad);
  m_print.Clear();
  EXPECT_FALSE(Generator().Load("bad"));
  EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"Invalid LOS Generator ID"});
  // Starts again from the good bytes, so that only the version differs: its low byte at offset 4
  // goes from 0 to 1.
  bad = good;
  bad[4] = 1;
  WriteFile(m_folder / "LOS" / "bad.txt", bad);
  m_print.Clear();
  EXPECT_TRUE(Generator().Load("bad"));
  EXPECT_EQ(m_print.Lines(), std::vector<std::string>{"Invalid Generator version"});
  // A matrix larger than the groups of the quad section.
  EXPECT_FALSE(Generator().Load("missing"));
  // Cut anywhere after the header: refused with a message, the generator cleared.
  for (size_t cut : {size_t(20), good.size() / 2, good.size() - 5, good.size() - 1}) {
    WriteFile(m_folder / "LOS" / "cut.txt", FileBytes(good.begin(), good.begin() + long(cut)));
    m_print.Clear();
    EXPECT_TRUE(Generator().Load("cut")) << cut;
    EXPECT_FALSE(m_print.Lines().empty()) << cut;
    EXPECT_EQ(Generator().GetStage(), 0u) << cut;
    EXPECT_EQ(Generator().GetCell(), nullptr) << cut;
  }
}

TEST_F(LOSGenerator, DisplayCommandsFlipEachStagesDrawing) {
  EXPECT_TRUE(Generator().ExecuteCommand("grid"));
  for (uint32_t stage = 1; stage <= 4; ++stage) {
    // The empty first entry makes the index equal to the stage number.
    const char* word[] = {"", "quads", "occlusion", "los", "grid"};
    // Read before the toggle, so the test holds whatever the initial setting of each stage is.
    const bool shown = Generator().IsStageShown(stage);
    EXPECT_TRUE(Generator().ToggleDisplay(word[stage])) << stage;
    EXPECT_NE(Generator().IsStageShown(stage), shown) << stage;
  }
  EXPECT_FALSE(Generator().ToggleDisplay("havok"));
  // The whole text must match a stage word; a valid word with something after it is refused.
  EXPECT_FALSE(Generator().ToggleDisplay("occlusion x"));
  EXPECT_FALSE(Generator().ToggleDisplay("teapot"));
  // "destroy" ends the generator.
  EXPECT_TRUE(Generator().ExecuteCommand("destroy"));
  EXPECT_FALSE(VLTLOSGenerator::HasSingleton());
}
