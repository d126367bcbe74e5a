// The cell's local-map texture names and its render-test files: the name
// tables, the limits, one header per run of views of a cell, the read-back
// of a written file, and a rendered image saved as a DDS texture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/D3D9TestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/RenderTestLimits.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Binary mode keeps the "\r\n" line ends as they were written, so the tests can compare whole
// files. A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Members are destroyed in reverse order: the handler goes before the data files and the report
// capture, and the working folder goes last. The relative paths in these tests therefore hold for
// the fixture's whole life.
class CellRenderTestFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_world = new QRNWorldSpace();
    m_world->SetFormID(0x8000, false);
    m_world->SetEditorID("Ilvaris");
    m_handler->AddForm(m_world);
  }
  // The result writer is called with null while the cells handed to the limits' callback still
  // exist; ClearData comes after it.
  void TearDown() override {
    (void)QRNObjectCELL::WriteRenderTestResult(nullptr);
    m_handler->ClearData();
  }
  // Links the cell and the worldspace both ways, with the form ID and grid position set before the
  // cell is added. A null editorID leaves the cell unnamed, which shortens its render-test file
  // name.
  QRNObjectCELL* AddExterior(int32_t x, int32_t y, const char* editorID, uint32_t formID) {
    auto* cell = new QRNObjectCELL();
    cell->SetFormID(formID, false);
    if (editorID != nullptr) cell->SetEditorID(editorID);
    cell->SetWorldSpace(m_world);
    cell->SetGridCoordinates(x, y);
    m_handler->AddForm(cell);
    m_world->AddCell(cell);
    return cell;
  }
  // Passes editorID straight on without the null check that AddExterior has, so callers give a
  // name.
  QRNObjectCELL* AddInterior(const char* editorID, uint32_t formID) {
    auto* cell = new QRNObjectCELL();
    cell->SetInterior(true);
    cell->SetFormID(formID, false);
    cell->SetEditorID(editorID);
    m_handler->AddForm(cell);
    return cell;
  }

  TemporaryWorkingFolder m_folder;
  // The last four characters are cut to get the maps subfolder: "Vardel.qdm" gives "Vardel".
  QRNFile m_master{"Vardel.qdm"};
  // Exactly four characters long, the longest name that leaves nothing once its extension is cut.
  QRNFile m_shortName{"a.qd"};
  ReportCapture m_capture;
  HandlerTestScope m_handler;
  QRNWorldSpace* m_world = nullptr;
};

}  // namespace

TEST_F(CellRenderTestFilesTest, LocalMapNamesFollowTheCellsFirstDataFile) {
  QRNObjectCELL* exterior = AddExterior(3, -7, "IlvarisGate", 0x9001);
  QRNObjectCELL* interior = AddInterior("Cellar", 0x9002);
  char path[MAX_PATH];
  // Without a data file the maps folder itself.
  ASSERT_TRUE(exterior->GetExteriorLocalMapName(path, sizeof(path)));
  // Grid numbers take at least two characters and a minus sign counts as one of them: 3 becomes
  // "03", -7 stays "-7", and further down 12 and 4 become "12.04".
  EXPECT_STREQ(path, ".\\Data\\Textures\\Maps\\Ilvaris.03.-7.dds");
  exterior->AddFile(&m_master);
  ASSERT_TRUE(exterior->GetLocalMapFolder(path, sizeof(path)));
  EXPECT_STREQ(path, ".\\Data\\Textures\\Maps\\Vardel\\");
  ASSERT_TRUE(exterior->GetExteriorLocalMapName(path, sizeof(path)));
  EXPECT_STREQ(path, ".\\Data\\Textures\\Maps\\Vardel\\Ilvaris.03.-7.dds");
  EXPECT_FALSE(exterior->GetInteriorLocalMapName(path, sizeof(path)));
  // Twenty bytes cannot hold the name. The call fails and the buffer ends up empty rather than
  // with a cut-off path.
  EXPECT_FALSE(exterior->GetExteriorLocalMapName(path, 20));
  EXPECT_STREQ(path, "");

  // A name of four characters or fewer leaves nothing before its extension.
  interior->AddFile(&m_shortName);
  ASSERT_TRUE(interior->GetInteriorLocalMapName(path, sizeof(path)));
  // The subfolder is dropped as a whole, without a doubled separator, so the texture lies directly
  // in the maps folder as it does for a cell with no data file.
  EXPECT_STREQ(path, ".\\Data\\Textures\\Maps\\Cellar.dds");
  EXPECT_FALSE(interior->GetExteriorLocalMapName(path, sizeof(path)));

  // Without a worldspace an exterior cell is filed under "NONE".
  auto* loose = new QRNObjectCELL();
  loose->SetFormID(0x9003, false);
  loose->SetGridCoordinates(12, 4);
  m_handler->AddForm(loose);
  ASSERT_TRUE(loose->GetExteriorLocalMapName(path, sizeof(path)));
  EXPECT_STREQ(path, ".\\Data\\Textures\\Maps\\NONE.12.04.dds");
  delete loose;  // a cell of no worldspace is in no list the handler clears
}

TEST_F(CellRenderTestFilesTest, RenderTestFileNamesAndDefaultLimits) {
  char path[MAX_PATH];
  ASSERT_TRUE(AddInterior("Cellar", 0x9002)->GetRenderTestFileName(path, sizeof(path)));
  EXPECT_STREQ(path, ".\\RTF\\INT-Cellar.txt");
  ASSERT_TRUE(AddExterior(3, -7, "IlvarisGate", 0x9001)->GetRenderTestFileName(path, sizeof(path)));
  // Unlike in the texture names, the grid numbers are not padded here. The editor ID closes the
  // name, and an unnamed cell loses the dash before it as well.
  EXPECT_STREQ(path, ".\\RTF\\EXT-Ilvaris-(3, -7)-IlvarisGate.txt");
  ASSERT_TRUE(AddExterior(-2, 5, nullptr, 0x9004)->GetRenderTestFileName(path, sizeof(path)));
  EXPECT_STREQ(path, ".\\RTF\\EXT-Ilvaris-(-2, 5).txt");

  const RenderTestLimits limits = RenderTestLimits::MakeDefault();
  EXPECT_NE(limits.m_callback, nullptr);
  // A pointer to member lets each row change one field of a measurement that otherwise passes, so
  // a failing row can be put down to that field.
  struct Case {
    uint32_t RenderTestLimits::*field;
    uint32_t value;
    bool passes;
  };
  // Limits are inclusive: 15 lights pass and 16 fail, 1200 geometries pass and 1201 fail. Even the
  // largest 32-bit time passes, so time rejects nothing by default.
  const Case cases[] = {
      {&RenderTestLimits::m_activeLights, 15, true},           {&RenderTestLimits::m_activeLights, 16, false},
      {&RenderTestLimits::m_geometryCount, 1200, true},        {&RenderTestLimits::m_geometryCount, 1201, false},
      {&RenderTestLimits::m_triangleCount, 800001, false},     {&RenderTestLimits::m_newPassCount, 101, false},
      {&RenderTestLimits::m_timeMilliseconds, 0xFFFFFFFFu, true}, {&RenderTestLimits::m_sixthCount, 9, false},
  };
  for (const Case& c : cases) {
    RenderTestLimits measured;
    measured.m_geometryCount = 10;
    measured.m_triangleCount = 100;
    measured.m_activeLights = 1;
    measured.m_timeMilliseconds = 20;
    // Must follow the four assignments above, which would otherwise overwrite the row's value for
    // lights, geometries, triangles or time.
    measured.*c.field = c.value;
    EXPECT_EQ(limits.Passes(measured), c.passes) << c.value;
  }
}

TEST_F(CellRenderTestFilesTest, FailedViewsOfOneCellShareOneHeaderAndReadBackInOrder) {
  QRNObjectCELL* cellar = AddInterior("Cellar", 0x9002);
  QRNObjectCELL* gate = AddExterior(3, -7, "IlvarisGate", 0x9001);
  const RenderTestLimits limits = RenderTestLimits::MakeDefault();
  // The new pass count is left as constructed, and that is the 100 seen in the rows below. The
  // callback is called directly, so nothing here compares these values with the limits.
  RenderTestLimits measured;
  measured.m_geometryCount = 1300;
  measured.m_triangleCount = 5000;
  measured.m_activeLights = 16;
  measured.m_timeMilliseconds = 42;
  NiMatrix3 turned;
  turned.FromEulerAnglesXYZ(0.7853982f, 0.0f, 1.5707964f);  // 45 and 90 degrees
  limits.m_callback(measured, cellar, NiPoint3(10.0f, -20.5f, 118.0f), turned, limits.m_userData);
  measured.m_activeLights = 3;
  limits.m_callback(measured, cellar, NiPoint3(1.0f, 2.0f, 3.0f), NiMatrix3(), limits.m_userData);

  const std::string cellarText = ReadText("RTF/INT-Cellar.txt");
  const std::string header =
      "cell ID\tcamera pos\tcamera rot\tgeom count\ttri count\tnew pass count\tactive lights\r\n";
  // After the cell ID, position and rotation, a row gives time, geometry count, triangle count,
  // new pass count and active lights: 42, 1300, 5000, 100, 16. Angles are written in degrees, so
  // 0.7853982 radians becomes 45.00.
  EXPECT_EQ(cellarText, header +
                            "(00009002)\t(10.00, -20.50, 118.00)\t(45.00, 0.00, 90.00)\t42\t1300\t5000\t100\t16\r\n"
                            "(00009002)\t(1.00, 2.00, 3.00)\t(0.00, 0.00, 0.00)\t42\t1300\t5000\t100\t3\r\n");

  // Another cell starts its own file; coming back to the first starts that one anew.
  limits.m_callback(measured, gate, NiPoint3(), NiMatrix3(), limits.m_userData);
  // Searching backwards from position 0 can match at the start alone, so this checks that the file
  // begins with the header.
  EXPECT_EQ(ReadText("RTF/EXT-Ilvaris-(3, -7)-IlvarisGate.txt").rfind(header, 0), 0u);
  // The cellar's two earlier rows are lost here, which is why cellarText was read before.
  limits.m_callback(measured, cellar, NiPoint3(5.0f, 5.0f, 5.0f), NiMatrix3(), limits.m_userData);
  EXPECT_EQ(ReadText("RTF/INT-Cellar.txt"),
            header + "(00009002)\t(5.00, 5.00, 5.00)\t(0.00, 0.00, 0.00)\t42\t1300\t5000\t100\t3\r\n");

  // The read-back of the first file keeps the order and turns the angles back.
  {
    // Puts the two-row text back and adds a row whose ID belongs to no form. The enclosing block
    // closes the stream, so the text is on disk before it is read.
    std::ofstream out("RTF/INT-Cellar.txt", std::ios::binary);
    out << cellarText << "(0000ABCD)\t(0.00, 0.00, 0.00)\t(0.00, 0.00, 0.00)\t1\t2\t3\t4\t5\r\n";
  }
  std::vector<RenderTestResult> views;
  ASSERT_TRUE(QRNObjectCELL::ReadRenderTestFile(".\\RTF\\INT-Cellar.txt", views));
  ASSERT_EQ(views.size(), 3u);
  EXPECT_EQ(views[0].m_cell, cellar);
  EXPECT_FLOAT_EQ(views[0].m_position.y, -20.5f);
  EXPECT_EQ(views[0].m_values.m_activeLights, 16u);
  EXPECT_EQ(views[0].m_values.m_geometryCount, 1300u);
  EXPECT_EQ(views[0].m_values.m_timeMilliseconds, 42u);
  // The rows have no column for this field, so 8 is the value the result already had.
  EXPECT_EQ(views[0].m_values.m_sixthCount, 8u);
  for (int r = 0; r < 3; ++r) {
    // Two decimals of a degree round an angle by at most 0.005, about 0.00009 radians, hence the
    // tolerance.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(views[0].m_rotation.GetEntry(r, c), turned.GetEntry(r, c), 1e-4f);
  }
  EXPECT_EQ(views[1].m_values.m_activeLights, 3u);
  // A row with an unknown cell is kept with a null cell, so users of the results must check
  // m_cell.
  EXPECT_EQ(views[2].m_cell, nullptr);  // no such cell
  EXPECT_EQ(views[2].m_values.m_triangleCount, 3u);

  // Emptied first, so that the check below shows that a failed read adds nothing.
  views.clear();
  EXPECT_FALSE(QRNObjectCELL::ReadRenderTestFile(".\\RTF\\Missing.txt", views));
  EXPECT_TRUE(views.empty());
}

TEST_F(CellRenderTestFilesTest, ARenderedLocalMapIsSavedAsATwentyFourBitDDSTexture) {
  IDirect3D9* direct3D = nullptr;
  IDirect3DDevice9* device = nullptr;
  // A NULLREF device draws nothing, which is enough here: the image is filled by hand in a system
  // memory surface.
  CreateTestDevice(D3DDEVTYPE_NULLREF, &direct3D, &device);
  ASSERT_NE(device, nullptr);
  IDirect3DSurface9* source = nullptr;
  ASSERT_EQ(device->CreateOffscreenPlainSurface(8, 8, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &source, nullptr), D3D_OK);
  D3DLOCKED_RECT locked{};
  ASSERT_EQ(source->LockRect(&locked, nullptr, 0), D3D_OK);
  for (int y = 0; y < 8; ++y) {
    // Pitch counts bytes and may be more than the 8 * 4 = 32 bytes of pixels in a row, so the row
    // start is worked out in bytes before the cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(locked.pBits) + y * locked.Pitch);
    for (int x = 0; x < 8; ++x) row[x] = 0xFF102030u;
  }
  // The surface must be unlocked before it can be saved.
  source->UnlockRect();

  QRNObjectCELL* gate = AddExterior(3, -7, "IlvarisGate", 0x9001);
  gate->AddFile(&m_master);
  std::filesystem::create_directory("Data");  // the game folder's data folder is there already
  char path[MAX_PATH];
  ASSERT_TRUE(gate->GetExteriorLocalMapName(path, sizeof(path)));
  // The test made just "Data" itself, so the folders below it have to be created on the way to
  // this file.
  ASSERT_TRUE(QRNObjectCELL::SaveLocalMapTexture(device, source, 8, path));
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFileA(path, &info), D3D_OK);
  EXPECT_EQ(info.Width, 8u);
  EXPECT_EQ(info.Height, 8u);
  EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
  EXPECT_TRUE(std::filesystem::exists("Data/Textures/Maps/Vardel/Ilvaris.03.-7.dds"));
  // A size that does not match the rendered image is not saved.
  EXPECT_FALSE(QRNObjectCELL::SaveLocalMapTexture(device, source, 16, ".\\Data\\Textures\\Maps\\Other.dds"));
  EXPECT_FALSE(std::filesystem::exists("Data/Textures/Maps/Other.dds"));
  // The surface goes before the device that made it, and the device before its Direct3D object.
  source->Release();
  device->Release();
  direct3D->Release();
}

TEST(CellMarkerGeometry, LocationMarkersHangUnderTheMarkerNodeBlended) {
  QRNObjectCELL unloaded;
  EXPECT_EQ(unloaded.CreateLocationMarkerNode(NiPoint3(1.0f, 2.0f, 3.0f), nullptr), nullptr);
  EXPECT_FALSE(unloaded.AttachMarkerGeometry(nullptr));

  LoadedCell loaded;
  NiNode* markers = loaded.cell.GetCellChildNode(QRNObjectCELL::kMarkerNode);
  ASSERT_NE(markers, nullptr);
  // The marker node may have children already, so the end of the test compares against this count.
  const uint32_t before = markers->GetChildCount();
  const NiColorA green(0.0f, 1.0f, 0.0f, 1.0f);
  // The cast gives both list entries one type, which the braced list needs. Null asks for the
  // default colour, which the checks below show to be red.
  for (const NiColorA* colour : {static_cast<const NiColorA*>(nullptr), &green}) {
    NiNode* node = loaded.cell.CreateLocationMarkerNode(NiPoint3(10.0f, -20.0f, 30.0f), colour);
    ASSERT_NE(node, nullptr);
    EXPECT_STREQ(node->GetName(), "CellLocationMarker");
    EXPECT_EQ(node->GetParent(), markers);
    auto* alpha = static_cast<NiAlphaProperty*>(node->GetProperty(NiProperty::ALPHA));
    ASSERT_NE(alpha, nullptr);
    EXPECT_TRUE(alpha->GetAlphaBlending());
    ASSERT_EQ(node->GetChildCount(), 1u);
    auto* shape = static_cast<NiTriShape*>(node->GetAt(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_FLOAT_EQ(shape->GetWorldTranslate().y, -20.0f);
    const NiColorA* shown = shape->GetModelData()->GetColors();
    ASSERT_NE(shown, nullptr);
    EXPECT_FLOAT_EQ(shown[0].g, colour != nullptr ? 1.0f : 0.0f);
    EXPECT_FLOAT_EQ(shown[0].r, colour != nullptr ? 0.0f : 1.0f);
  }
  // Both markers stay although they share a name: a new one does not replace the one before.
  EXPECT_EQ(markers->GetChildCount(), before + 2);
}
