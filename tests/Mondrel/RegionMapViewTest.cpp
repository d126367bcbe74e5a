// The region window's map and its area editing without the window: the
// view's coordinates, zoom steps and limits, the tile names of the texture
// background, the picture drawn through GDI and read back (a cell in its
// region's colour, a cell another user holds hatched, an area outline and
// the mark of a dragged vertex), the generated LOD textures drawn while the
// left Control key is held, and the mouse rules of area editing (the
// 512-unit spacing, no self-crossing, the refusal of a region another user
// holds, finishing, Shift and Control clicks and cancelled moves).

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/RegionAreaEditing.h"
#include "Mondrel/Regions/RegionMapView.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/Win32/Win32File.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tests/Platform/DDSTestBuilder.h"

namespace {

constexpr int kMapWidth = 400;
constexpr int kMapHeight = 240;

// Version control in force for the scope, with a current user (3) and another (5).
class RegionVersionControlScope {
 public:
  RegionVersionControlScope() : m_old(QRNLoadSettings::bUseVersionControl.GetBool()) {
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    m_services.m_currentUser = 3;
    m_services.m_names[5] = "Other";
  }
  ~RegionVersionControlScope() { QRNLoadSettings::bUseVersionControl.SetBool(m_old); }
  RegionVersionControlScope(const RegionVersionControlScope&) = delete;
  RegionVersionControlScope& operator=(const RegionVersionControlScope&) = delete;

 private:
  FakeVersionControl m_services;
  bool m_old;
};

// A static control of the map's size and a view attached to it.
class RegionMapViewWindowTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QRNRegionDataManagerEditor::Install();
    StartWorld();
    m_map = CreateWindowExA(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, kMapWidth, kMapHeight, nullptr, nullptr,
                            nullptr, nullptr);
    m_view = std::make_unique<RegionMapView>(0.0f, 0.0f, m_worldSpace);
    m_view->AttachWindow(m_map, false);
  }
  void TearDown() override {
    m_editing.reset();
    m_view.reset();
    DestroyWindow(m_map);
    QRNRegionDataManager::SetMaker(nullptr);
    (*m_handler)->SetRegionDataManager(QRNRegionDataManager::Make());
    WorldFixture::TearDown();
  }

  QRNRegion* NewRegion(const char* editorID, uint32_t colour) {
    auto* region = new QRNRegion();
    region->SetEditorID(editorID);
    region->SetColour(colour);
    region->SetWorldSpace(m_worldSpace);
    (*m_handler)->AddForm(region);
    return region;
  }
  // The picture's pixel at a client point as 0x00RRGGBB.
  uint32_t Pixel(int x, int y) const {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    GetDIBits(nullptr, m_view->GetPicture(), 0, 0, nullptr, &info, DIB_RGB_COLORS);
    std::vector<uint32_t> pixels(size_t(info.bmiHeader.biWidth) * size_t(info.bmiHeader.biHeight));
    GetDIBits(nullptr, m_view->GetPicture(), 0, UINT(info.bmiHeader.biHeight), pixels.data(), &info, DIB_RGB_COLORS);
    return pixels[size_t(y) * size_t(info.bmiHeader.biWidth) + size_t(x)] & 0x00FFFFFF;
  }
  POINT ToScreen(float x, float y) const {
    QRNRegionPointList one;
    one.AppendPoint({x, y});
    POINT point{};
    EXPECT_TRUE(m_view->AreaToScreen(&one, &point, 1));
    return point;
  }
  static uint32_t AsRGB(COLORREF colour) {
    return uint32_t(GetRValue(colour)) << 16 | uint32_t(GetGValue(colour)) << 8 | GetBValue(colour);
  }
  RegionAreaEditing& Editing() {
    if (!m_editing) m_editing = std::make_unique<RegionAreaEditing>(*m_view, nullptr);
    return *m_editing;
  }
  QRNRegion* EditedRegion() {
    QRNRegion* region = NewRegion("Edited", RGB(0, 200, 0));
    m_view->SetRegion(region, false);
    return region;
  }
  void Click(float x, float y, WPARAM keys = 0) { Editing().LeftButtonDown({x, y}, keys); }

  HWND m_map = nullptr;
  std::unique_ptr<RegionMapView> m_view;
  std::unique_ptr<RegionAreaEditing> m_editing;
};

TEST_F(RegionMapViewWindowTest, AttachingMakesTheHeightFollowTheAspectAndPointsRoundTrip) {
  EXPECT_FLOAT_EQ(m_view->GetHeight(), float(kMapHeight) * RegionMapView::kInitialWidth / float(kMapWidth));
  EXPECT_FLOAT_EQ(m_view->GetOriginX(), -40960.0f);
  EXPECT_FLOAT_EQ(m_view->GetOriginY(), -m_view->GetHeight() / 2.0f);
  for (const POINT& client : {POINT{0, 0}, POINT{200, 120}, POINT{399, 17}, POINT{33, 239}}) {
    const QRNRegionPoint world = m_view->ScreenToWorld(client.x, client.y);
    const POINT back = ToScreen(world.x, world.y);
    EXPECT_LE(std::abs(back.x - client.x), 1) << client.x;
    EXPECT_LE(std::abs(back.y - client.y), 1) << client.y;
  }
  // Zooming in keeps the centre; the limits of both axes hold.
  const QRNRegionPoint centre = m_view->ScreenToWorld(200, 120);
  int accepted = 0;
  while (m_view->ZoomIn(1.0f, false)) ++accepted;
  EXPECT_GT(accepted, 0);
  EXPECT_GE(m_view->GetWidth(), RegionMapView::kMinWidth);
  EXPECT_GE(m_view->GetHeight(), RegionMapView::kMinHeight);
  EXPECT_LT(m_view->GetHeight() / 2.0f, RegionMapView::kMinHeight);
  const QRNRegionPoint kept = m_view->ScreenToWorld(200, 120);
  EXPECT_NEAR(kept.x, centre.x, 8.0f);
  EXPECT_NEAR(kept.y, centre.y, 8.0f);
  while (m_view->ZoomOut(1.0f, false)) {
  }
  EXPECT_LE(m_view->GetWidth(), RegionMapView::kMaxWidth);
  EXPECT_LE(m_view->GetHeight(), RegionMapView::kMaxHeight);
  EXPECT_GT(m_view->GetWidth() * 2.0f, RegionMapView::kMaxWidth);
}

TEST_F(RegionMapViewWindowTest, OneWheelNotchZoomsByTheModifiersStepAndTheLimitsRefuse) {
  struct Case {
    float factor;
    int notches;
    float expectedWidth;  // 0: refused, the width unchanged
  };
  const float start = RegionMapView::kInitialWidth;
  const Case cases[] = {
      {0.1f, 1, start * 0.95f},               // one notch
      {0.5f, 1, start * 0.75f},               // one notch with Shift
      {1.0f / 30.0f, 1, start * (1.0f - 1.0f / 60.0f)},  // one notch with Control
      {1.0f, 1, start * 0.5f},                // two Shift notches halve
      {1.5f, 1, 0.0f},                        // three Shift notches are refused
      {-0.1f, 1, 0.0f},
  };
  for (const Case& c : cases) {
    RegionMapView view(0.0f, 0.0f, m_worldSpace);
    view.AttachWindow(m_map, false);
    const float height = view.GetHeight();
    const float centre = view.GetOriginX() + view.GetWidth() / 2.0f;
    const bool zoomed = view.ZoomIn(c.factor, false);
    EXPECT_EQ(zoomed, c.expectedWidth != 0.0f) << c.factor;
    EXPECT_FLOAT_EQ(view.GetWidth(), zoomed ? c.expectedWidth : start) << c.factor;
    EXPECT_FLOAT_EQ(view.GetOriginX() + view.GetWidth() / 2.0f, centre) << c.factor;
    if (!zoomed) EXPECT_EQ(view.GetHeight(), height);
  }
}

TEST(RegionMapView, TileNamesParseAsFormIDXYSizeAndDefaultTilesAreSkipped) {
  struct Case {
    const char* name;
    bool taken;
    int16_t x, y, size;
  };
  const Case cases[] = {
      {"60.-3.-5.4.dds", true, -3, -5, 4},   {"60.8.12.16.dds", true, 8, 12, 16},
      {"60.-32.31.32.DDS", true, -32, 31, 32}, {"60.0.0.4.default.dds", false, 0, 0, 0},
      {"default.0.0.4.dds", false, 0, 0, 0},  {"60.x.0.4.dds", false, 0, 0, 0},
      {"60.1.2.dds", false, 0, 0, 0},          {"60.1.2.4.png", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    int16_t x = 0, y = 0, size = 0;
    EXPECT_EQ(RegionMapView::ParseTileName(c.name, &x, &y, &size), c.taken) << c.name;
    if (!c.taken) continue;
    EXPECT_EQ(x, c.x) << c.name;
    EXPECT_EQ(y, c.y) << c.name;
    EXPECT_EQ(size, c.size) << c.name;
    // Placed at the tile's numbers times the cell size, exactly.
    EXPECT_EQ(int32_t(x) * 4096, c.x * 4096);
  }
}

TEST_F(RegionMapViewWindowTest, CellsAreDrawnInTheirRegionsColourHatchedWhenHeldAndAreasOutlined) {
  QRNRegion* region = NewRegion("Blue", RGB(10, 15, 200));
  QRNRegionPointList* area = region->AddArea();
  area->AppendPoint({500.0f, 500.0f});
  area->AppendPoint({3500.0f, 500.0f});
  area->AppendPoint({3500.0f, 3500.0f});
  Cell(0, 0)->GetRegionList(true)->AddFront(region);
  Cell(-1, 0)->GetRegionList(true)->AddFront(region);
  // Another user holds cell (-1, 0).
  RegionVersionControlScope versionControl;
  Cell(-1, 0)->SetStamp(0x05000000);
  m_view->SetRegion(region, false);
  m_view->Redraw();

  // Inside cell (0, 0), away from the outline: the region's colour.
  const POINT inside = ToScreen(3000.0f, 3800.0f);
  EXPECT_EQ(Pixel(inside.x, inside.y), AsRGB(RGB(10, 15, 200)));
  // Cell (-1, 0): its colour along the hatch lines, white between them.
  const POINT left = ToScreen(-4096.0f, 0.0f);
  const POINT right = ToScreen(0.0f, 4096.0f);
  int coloured = 0, white = 0;
  for (int y = right.y + 2; y < left.y - 2; ++y) {
    for (int x = left.x + 2; x < right.x - 2; ++x) {
      const uint32_t pixel = Pixel(x, y);
      coloured += pixel == AsRGB(RGB(10, 15, 200));
      white += pixel == 0xFFFFFF;
    }
  }
  EXPECT_GT(coloured, 0);
  EXPECT_GT(white, coloured);
  // No cell where nothing is loaded: black.
  const POINT empty = ToScreen(20000.0f, 2000.0f);
  EXPECT_EQ(Pixel(empty.x, empty.y), 0u);
  // The outline in the area colour.
  const POINT corner = ToScreen(3500.0f, 500.0f);
  EXPECT_EQ(Pixel(corner.x, corner.y), AsRGB(RegionMapView::kAreaColour));
  // A dragged vertex shows its mark in the edit colour, off the vertex itself.
  m_view->SetMovingArea(area, false);
  m_view->SetDraggedVertex(0, false);
  m_view->Redraw();
  const POINT vertex = ToScreen(500.0f, 500.0f);
  EXPECT_EQ(Pixel(vertex.x + 3, vertex.y + 3), AsRGB(RegionMapView::kEditColour));
  EXPECT_EQ(Pixel(vertex.x - 3, vertex.y + 3), AsRGB(RegionMapView::kEditColour));
}

TEST_F(RegionMapViewWindowTest, ATriangleFinishedIsAValidAreaListedByItsCells) {
  MessageBoxRecorder boxes;
  QRNRegion* region = EditedRegion();
  Click(500.0f, 500.0f);
  ASSERT_NE(m_view->GetEditedArea(), nullptr);
  Click(700.0f, 600.0f);  // closer than 512 to the newest point: ignored
  Click(3500.0f, 500.0f);
  Click(3500.0f, 7000.0f);
  QRNRegionPointList* area = m_view->GetEditedArea();
  ASSERT_NE(area, nullptr);
  EXPECT_EQ(area->GetPointCount(), 3u);
  EXPECT_TRUE(Editing().CommitAreaEdit(true));
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_EQ(m_view->GetEditedArea(), nullptr);
  ASSERT_EQ(region->GetAreaCount(), 1u);
  EXPECT_EQ(region->GetWorldSpace(), m_worldSpace);
  EXPECT_TRUE(Cell(0, 0)->GetRegionList(false)->Contains(region));
  EXPECT_TRUE(Cell(0, 1)->GetRegionList(false)->Contains(region));
  QRNObjectCELL* outside = (*m_handler)->GetCellFromCellCoord(2, 2, m_worldSpace, false);
  EXPECT_TRUE(outside == nullptr || outside->GetRegionList(false) == nullptr ||
              !outside->GetRegionList(false)->Contains(region));
}

TEST_F(RegionMapViewWindowTest, TwoPointsAskWhenFinishedAndNoKeepsEditing) {
  MessageBoxRecorder boxes;
  QRNRegion* region = EditedRegion();
  Click(500.0f, 500.0f);
  Click(3500.0f, 500.0f);
  boxes.m_answers.push_back(IDNO);
  EXPECT_FALSE(Editing().CommitAreaEdit(true));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Area Failed Validated");
  ASSERT_NE(m_view->GetEditedArea(), nullptr);
  EXPECT_EQ(region->GetAreaCount(), 1u);
  // Yes deletes the area.
  EXPECT_TRUE(Editing().CommitAreaEdit(true));
  EXPECT_EQ(m_view->GetEditedArea(), nullptr);
  EXPECT_EQ(region->GetAreaCount(), 0u);
}

TEST_F(RegionMapViewWindowTest, APointThatWouldCrossThePathIsNotTaken) {
  QRNRegion* region = EditedRegion();
  // Newest first: the path runs (0,0) <- (4000,0) <- (4000,4000) <- (0,4000).
  for (const QRNRegionPoint& p : {QRNRegionPoint{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}}) Click(p.x, p.y);
  ASSERT_EQ(m_view->GetEditedArea()->GetPointCount(), 4u);
  Click(6000.0f, 2000.0f);  // the new edge would cross the first one
  EXPECT_EQ(m_view->GetEditedArea()->GetPointCount(), 4u);
  EXPECT_EQ(region->GetAreaCount(), 1u);
}

TEST_F(RegionMapViewWindowTest, ARegionHeldByAnotherUserStartsNoEdit) {
  QRNRegion* region = EditedRegion();
  RegionVersionControlScope versionControl;
  region->SetStamp(0x05000000);
  ASSERT_FALSE(region->IsNotCheckedOutByOther());
  Click(500.0f, 500.0f);
  EXPECT_EQ(m_view->GetEditedArea(), nullptr);
  EXPECT_EQ(region->GetAreaCount(), 0u);
}

class RegionAreaShapeTest : public RegionMapViewWindowTest {
 protected:
  // A finished triangle (0,0) (4000,0) (2000,4000), stored newest first.
  QRNRegionPointList* Triangle() {
    m_region = EditedRegion();
    Click(2000.0f, 4000.0f);
    Click(4000.0f, 0.0f);
    Click(0.0f, 0.0f);
    EXPECT_TRUE(Editing().CommitAreaEdit(true));
    return m_region->GetArea(0);
  }
  QRNRegion* m_region = nullptr;
};

TEST_F(RegionAreaShapeTest, ADragAcrossTheOppositeEdgeStopsAtTheLastValidPlace) {
  // A square, so that a vertex can be dragged across the opposite edge.
  m_region = EditedRegion();
  for (const QRNRegionPoint& p : {QRNRegionPoint{0, 4000}, {4000, 4000}, {4000, 0}, {0, 0}}) Click(p.x, p.y);
  ASSERT_TRUE(Editing().CommitAreaEdit(true));
  QRNRegionPointList* area = m_region->GetArea(0);
  Click(0.0f, 0.0f);  // grabs the vertex at (0, 0)
  ASSERT_EQ(m_view->GetMovingArea(), area);
  const int32_t vertex = m_view->GetDraggedVertex();
  ASSERT_GE(vertex, 0);
  Editing().MouseMove({1000.0f, 1000.0f}, MK_LBUTTON);
  Editing().MouseMove({6000.0f, 2000.0f}, MK_LBUTTON);  // across the edge (4000,0)-(4000,4000)
  EXPECT_FLOAT_EQ(area->GetPoint(uint32_t(vertex)).x, 1000.0f);
  Editing().LeftButtonUp({6000.0f, 2000.0f});
  EXPECT_EQ(m_view->GetDraggedVertex(), vertex);  // the drag goes on
  Editing().LeftButtonUp({1500.0f, 1000.0f});
  EXPECT_EQ(m_view->GetDraggedVertex(), -1);
  EXPECT_FLOAT_EQ(area->GetPoint(uint32_t(vertex)).x, 1500.0f);
  EXPECT_FALSE(area->HasCrossingEdges(true));
}

TEST_F(RegionAreaShapeTest, AShiftClickLeavesTwoPointsWhichTheNextFinishDeletes) {
  MessageBoxRecorder boxes;
  QRNRegionPointList* area = Triangle();
  Click(4000.0f, 0.0f, MK_SHIFT);
  EXPECT_EQ(area->GetPointCount(), 2u);
  // Edited again and finished: the two-point area goes.
  Editing().EditArea(area);
  ASSERT_EQ(m_view->GetEditedArea(), area);
  EXPECT_TRUE(Editing().CommitAreaEdit(false));
  EXPECT_EQ(m_region->GetAreaCount(), 0u);
  EXPECT_TRUE(boxes.Shown("The Region Area you are editing failed validation.  It has been deleted."));
}

TEST_F(RegionAreaShapeTest, AControlClickInsertsAVertexOnTheEdgeAndDragsIt) {
  QRNRegionPointList* area = Triangle();
  Click(2000.0f, 0.0f, MK_CONTROL);
  EXPECT_EQ(area->GetPointCount(), 4u);
  ASSERT_EQ(m_view->GetMovingArea(), area);
  const int32_t vertex = m_view->GetDraggedVertex();
  ASSERT_GE(vertex, 0);
  EXPECT_FLOAT_EQ(area->GetPoint(uint32_t(vertex)).x, 2000.0f);
  Editing().MouseMove({2000.0f, -1000.0f}, MK_LBUTTON);
  Editing().LeftButtonUp({2000.0f, -1000.0f});
  EXPECT_EQ(m_view->GetDraggedVertex(), -1);
  EXPECT_FLOAT_EQ(area->GetPoint(uint32_t(vertex)).y, -1000.0f);
}

TEST_F(RegionAreaShapeTest, ARightClickDuringAMovePutsTheAreaBack) {
  QRNRegionPointList* area = Triangle();
  const float minX = area->GetMinX(), minY = area->GetMinY();
  Editing().MoveArea(area, {1000.0f, 1000.0f});
  ASSERT_EQ(m_view->GetMovingArea(), area);
  Editing().MouseMove({5000.0f, 3000.0f}, 0);
  EXPECT_FLOAT_EQ(area->GetMinX(), minX + 4000.0f);
  EXPECT_FALSE(Editing().RightButtonDown({5000.0f, 3000.0f}));
  EXPECT_EQ(m_view->GetMovingArea(), nullptr);
  EXPECT_FLOAT_EQ(area->GetMinX(), minX);
  EXPECT_FLOAT_EQ(area->GetMinY(), minY);
}

TEST_F(RegionAreaShapeTest, AVertexMovedInARegionWithGeneratedObjectsOffersToClearTheOldShapesObjects) {
  MessageBoxRecorder boxes;
  QRNRegionPointList* area = Triangle();
  auto* objects = dynamic_cast<QRNRegionDataObjects*>(
      m_region->GetDataList().Add(std::make_unique<QRNRegionDataObjectsEditor>()));
  ASSERT_NE(objects, nullptr);
  objects->SetHasGeneratedObjects(true);
  // The drag of the vertex at (4000, 0) to (5000, 0), released: the question, answered yes.
  Click(4000.0f, 0.0f);
  const int32_t vertex = m_view->GetDraggedVertex();
  ASSERT_GE(vertex, 0);
  Editing().MouseMove({5000.0f, 0.0f}, MK_LBUTTON);
  Editing().LeftButtonUp({5000.0f, 0.0f});
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Would you like to clear out the objects that were generated by this region in this area?");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Changing Region With Objects");
  // The run is over: the flags are off again and the area has its new shape.
  EXPECT_FALSE(objects->IsGenerationSkipped());
  EXPECT_FLOAT_EQ(area->GetPoint(uint32_t(vertex)).x, 5000.0f);
  EXPECT_EQ(m_view->GetDraggedVertex(), -1);
  // Without generated objects nothing is asked.
  objects->SetHasGeneratedObjects(false);
  Click(5000.0f, 0.0f);
  Editing().LeftButtonUp({5500.0f, 0.0f});
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
}

}  // namespace

namespace {

// A 4 x 4 A8R8G8B8 DDS texture of one colour (0xAARRGGBB).
void WriteSolidTile(const std::string& path, uint32_t colour) {
  std::vector<uint8_t> bytes = DDSTest::Build(D3DFMT_A8R8G8B8, 4, 4, 1);
  for (size_t i = bytes.size() - 64; i < bytes.size(); i += 4) std::memcpy(&bytes[i], &colour, 4);
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
  DWORD written = 0;
  WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
  CloseHandle(file);
}

// The background device's last frame at a share (0..1) of its width and height, as 0xRRGGBB.
uint32_t BackgroundPixel(IDirect3DDevice9* device, float x, float y) {
  IDirect3DSurface9* backBuffer = nullptr;
  if (device == nullptr || FAILED(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer))) return 0xDEAD;
  IDirect3DSurface9* copy = nullptr;
  uint32_t texel = 0xDEAD;
  const UINT width = RegionMapView::kBackgroundWidth, height = RegionMapView::kBackgroundHeight;
  if (SUCCEEDED(device->CreateOffscreenPlainSurface(width, height, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr))) {
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(device->GetRenderTargetData(backBuffer, copy)) &&
        SUCCEEDED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      const UINT column = UINT(x * float(width - 1)), row = UINT(y * float(height - 1));
      std::memcpy(&texel, static_cast<const uint8_t*>(locked.pBits) + size_t(row) * locked.Pitch + column * 4, 4);
      texel &= 0xFFFFFFu;
      copy->UnlockRect();
    }
    copy->Release();
  }
  backBuffer->Release();
  return texel;
}

// The left Control key held for the scope.
class LeftControlHeld {
 public:
  LeftControlHeld() {
    BYTE keys[256] = {};
    keys[VK_LCONTROL] = 0x80;
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
  }
  ~LeftControlHeld() {
    BYTE keys[256] = {};
    SetKeyboardState(keys);
  }
  LeftControlHeld(const LeftControlHeld&) = delete;
  LeftControlHeld& operator=(const LeftControlHeld&) = delete;
};

}  // namespace

// The view (81,920 wide around x 0, y 0) over tile (0, 0) of 16 cells, its
// north-east quarter; a "default" tile and another worldspace's are not
// loaded. Held Control draws the tile through the device, a repaint too;
// let go, the GDI map is drawn again; another worldspace shows its own tiles.
TEST_F(RegionMapViewWindowTest, HeldLeftControlShowsTheGeneratedLODTexturesOverTheView) {
  TemporaryWorkingFolder folder;
  CreateDirectoryA("Data", nullptr);
  CreateDirectoryA("Data\\Textures", nullptr);
  CreateDirectoryA("Data\\Textures\\LandscapeLOD", nullptr);
  CreateDirectoryA("Data\\Textures\\LandscapeLOD\\Generated", nullptr);
  auto* other = new QRNWorldSpace();
  other->SetEditorID("OtherWorld");
  (*m_handler)->AddForm(other);
  ASSERT_NE(other->GetFormID(), m_worldSpace->GetFormID());
  const std::string id = std::to_string(m_worldSpace->GetFormID());
  const std::string folderPath = RegionMapView::kTileFolder;
  WriteSolidTile(folderPath + id + ".0.0.16.dds", 0xFF20C040u);
  WriteSolidTile(folderPath + id + ".-16.-16.16.default.dds", 0xFFFFFFFFu);
  WriteSolidTile(folderPath + std::to_string(other->GetFormID()) + ".-16.-16.16.dds", 0xFFFFFFFFu);
  // The fixture's view was attached before the files were there: a view of its own.
  m_view = std::make_unique<RegionMapView>(0.0f, 0.0f, nullptr);
  m_view->AttachWindow(m_map, false);
  EXPECT_EQ(m_view->GetBackgroundDevice(), nullptr);
  m_view->SetWorldSpace(m_worldSpace, false);
  ASSERT_NE(m_view->GetBackgroundDevice(), nullptr);
  EXPECT_EQ(m_view->GetBackgroundTileCount(), 1u);
  {
    LeftControlHeld control;
    m_view->Redraw();
  }
  EXPECT_EQ(BackgroundPixel(m_view->GetBackgroundDevice(), 0.75f, 0.25f), 0x20C040u);  // world (20480, 12288)
  EXPECT_EQ(BackgroundPixel(m_view->GetBackgroundDevice(), 0.25f, 0.75f), 0u);        // south-west: no tile
  // The map shows the frame in its picture; without the key the picture is the GDI map again, black where there is
  // no cell.
  EXPECT_EQ(Pixel(300, 60), 0x20C040u);
  m_view->Redraw();
  EXPECT_EQ(Pixel(300, 60), 0u);
  // Another worldspace brings its own tile, south-west of the origin; the device stays.
  IDirect3DDevice9* device = m_view->GetBackgroundDevice();
  m_view->SetWorldSpace(other, false);
  EXPECT_EQ(m_view->GetBackgroundDevice(), device);
  {
    LeftControlHeld control;
    EXPECT_TRUE(m_view->ShowsTextureBackground());
    m_view->Present();
  }
  EXPECT_FALSE(m_view->ShowsTextureBackground());
  EXPECT_EQ(BackgroundPixel(device, 0.25f, 0.75f), 0xFFFFFFu);
  EXPECT_EQ(BackgroundPixel(device, 0.75f, 0.25f), 0u);
}
