// The primitive edit module on a small interior: arming and cancelling from
// the toolbar, wrapping the selection, one-click placement, portals in a
// room and between two rooms, and the portal-between-rooms geometry; then
// the links of planes, rooms, portals, multibounds and water currents.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "ModalDialogScript.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/RoomPortalLinks.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowPrimitiveEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/RenderWindow/WaterCurrentZoneLinks.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/ExtraData/ExtraWaterCurrentZoneData.h"
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXMain/QXCurrent.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXMain/QXPortal.h"
#include "QXMain/QXPortalGraph.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

constexpr float kPrimitiveTestPi = 3.14159265f;
const uint16_t kAllPrimitiveTools[] = {40617, 31059, 40674, 40673, 40619, 40626, 40868, 40645,
                                       40649, 40646, 40680, 40679, 40681, 40974, 40976, 40977};

std::vector<std::string> g_primitiveBoxes;

int PrimitiveBoxHook(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  g_primitiveBoxes.push_back(std::string(caption != nullptr ? caption : "") + "|" + (text != nullptr ? text : ""));
  return IDOK;
}

class PrimitiveEditModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(RegisterEditorResources());
    m_data = std::make_unique<DataFolderScope>();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->CreateDefaultObjects();
    m_cell = handler->NewInteriorCell("PrimitiveHall");
    m_static = new QRNBoundObject(kFormTypeSTAT);
    m_static->SetFormID(0x7600, false);
    const int16_t bounds[6] = {-10, -20, -5, 10, 20, 5};
    m_static->SetBounds(bounds);
    handler->AddForm(m_static);
    m_window = std::make_unique<VLTRenderWindow>();
    QRN::Create();
    QRN::GetSingleton()->SetCurrentInteriorCell(m_cell);
    m_owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                              nullptr);
    ASSERT_NE(CreateMainToolbar(m_owner), nullptr);
    Win32SetMessageBoxHook(&PrimitiveBoxHook, nullptr);
    g_primitiveBoxes.clear();
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
  }

  void TearDown() override {
    Win32SetMessageBoxHook(nullptr, nullptr);
    VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
    manager.SelectModule("", true);
    manager.SelectModule("LandscapeEditModule");
    manager.SelectModule("ReferenceEditModule");
    m_window->ClearSelectionGroup();
    for (QRNObjectREFR* reference : m_references) reference->Store3D(nullptr);
    DestroyWindow(m_owner);
    EditorPreferences::Get().mainToolbar = nullptr;
    QRN::Destroy();
    m_window.reset();
    m_data.reset();
  }

  static bool Pressed(uint16_t command) {
    return SendMessageA(EditorPreferences::Get().mainToolbar, TB_ISBUTTONCHECKED, command, 0) != 0;
  }
  static int PressedCount() {
    int count = 0;
    for (uint16_t command : kAllPrimitiveTools) count += Pressed(command) ? 1 : 0;
    return count;
  }
  // A click on the toolbar button: the toolbar flips it, then sends the command.
  static void ClickTool(uint16_t command) {
    SendMessageA(EditorPreferences::Get().mainToolbar, TB_CHECKBUTTON, command, Pressed(command) ? 0 : 1);
    VLTRenderWindowPrimitiveEditModule::HandleToolCommand(command);
  }
  static VLTRenderWindowPrimitiveEditModule* Overlay() {
    return dynamic_cast<VLTRenderWindowPrimitiveEditModule*>(VLTRenderWindowEditModuleManager::Get().GetOverlayModule());
  }
  // The overlay's click at world point.
  static bool ClickAt(const NiPoint3& point) {
    VLTRenderWindowPrimitiveEditModule* module = Overlay();
    if (module == nullptr) return false;
    module->OnMouseMove(0, 0, 0, 0, point, nullptr, 0);
    return module->OnLeftButtonUp(0, 0, nullptr);
  }

  // A reference of base (the static when null) at position, turned angleZ about Z, with a node as its 3D.
  QRNObjectREFR* Place(const NiPoint3& position, QRNForm* base = nullptr, float angleZ = 0.0f) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(0x7700 + static_cast<uint32_t>(m_references.size()), false);
    reference->SetBaseObject(base != nullptr ? base : m_static);
    reference->SetPosition({position.x, position.y, position.z});
    reference->SetAngle({0.0f, 0.0f, angleZ});
    m_cell->AddReference(reference);
    NiPointer<QXFadeNode> node = new QXFadeNode();
    node->SetOwner(reference);
    node->SetTranslate(position);
    node->SetRotate(reference->GetRotationMatrix());
    node->Update(0.0f);
    reference->Store3D(node);
    m_references.push_back(reference);
    return reference;
  }
  // A room marker at position with a box of the half extents.
  QRNObjectREFR* PlaceRoom(const NiPoint3& position, const NiPoint3& halfExtents, float angleZ = 0.0f) {
    QRNObjectREFR* room = Place(position, QRNBuiltInForms::Get(BuiltInForm::RoomMarker), angleZ);
    room->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, halfExtents, {}));
    return room;
  }

  void Select(std::initializer_list<QRNObjectREFR*> references) {
    for (QRNObjectREFR* reference : references) {
      QXPointerHandle<QRNObjectREFR> handle;
      reference->GetHandle(handle);
      m_window->SelectReference(handle, false);
    }
  }

  // The references of the cell whose base is the built-in, newest last.
  std::vector<QRNObjectREFR*> ReferencesOf(BuiltInForm which) const {
    std::vector<QRNObjectREFR*> found;
    for (uint32_t i = 0; i < m_cell->GetReferenceCount(); ++i) {
      QRNObjectREFR* reference = m_cell->GetReferenceAt(i);
      if (reference != nullptr && reference->IsBaseBuiltIn(which)) found.push_back(reference);
    }
    return found;
  }

  QRNObjectREFR* OnlySelected() {
    if (m_window->GetSelection().GetCount() != 1) return nullptr;
    return m_window->GetSelection().GetFirstReference();
  }

  std::unique_ptr<DataFolderScope> m_data;
  std::unique_ptr<VLTRenderWindow> m_window;
  QRNObjectCELL* m_cell = nullptr;
  QRNBoundObject* m_static = nullptr;
  HWND m_owner = nullptr;
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

// A tool button arms the overlay and stays pressed; another tool replaces
// it; the armed tool's button clicked again ends the overlay with every
// tool button released; the portal-mode button arms nothing.
TEST_F(PrimitiveEditModuleTest, ToolButtonsArmReplaceAndCancelTheOverlay) {
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  ClickTool(40646);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->GetShape(), VLTRenderWindowPrimitiveEditModule::kShapeBox);
  EXPECT_EQ(Overlay()->GetKind(), VLTRenderWindowPrimitiveEditModule::kKindRoom);
  EXPECT_EQ(Overlay()->GetPlacementState(), VLTRenderWindowPrimitiveEditModule::kOneClick);
  EXPECT_TRUE(Pressed(40646));
  EXPECT_EQ(PressedCount(), 1);
  // The sound line: another tool, two clicks.
  ClickTool(40673);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->GetShape(), VLTRenderWindowPrimitiveEditModule::kShapeLine);
  EXPECT_EQ(Overlay()->GetPlacementState(), VLTRenderWindowPrimitiveEditModule::kAwaitingFirstPoint);
  EXPECT_TRUE(Pressed(40673));
  EXPECT_EQ(PressedCount(), 1);
  // Its first click takes the point and keeps the overlay.
  EXPECT_FALSE(ClickAt(NiPoint3(10.0f, 20.0f, 30.0f)));
  EXPECT_EQ(Overlay()->GetPlacementState(), VLTRenderWindowPrimitiveEditModule::kFirstPointTaken);
  EXPECT_FLOAT_EQ(Overlay()->GetStartPoint().y, 20.0f);
  // Pressed again: cancelled.
  ClickTool(40673);
  EXPECT_EQ(manager.GetOverlayModule(), nullptr);
  EXPECT_STREQ(manager.GetActiveModuleName(), "ReferenceEditModule");
  EXPECT_EQ(PressedCount(), 0);
  // Portal mode: the overlay with nothing to place; clicks do nothing.
  ClickTool(40645);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->GetPlacementState(), VLTRenderWindowPrimitiveEditModule::kNoTool);
  EXPECT_FALSE(ClickAt(NiPoint3(0.0f, 0.0f, 0.0f)));
  EXPECT_NE(Overlay(), nullptr);
  EXPECT_TRUE(Pressed(40645));
}

// Without a selection the room tool waits for a click: a 128-unit room box
// in the room colour at the pick point + (0, 64, 0), then selected in the
// reference module's scale mode, the tool's button released and the
// overlay ending at the next frame.
TEST_F(PrimitiveEditModuleTest, AClickPlacesARoomBoxAboveThePickPointSelectedInScaleMode) {
  ClickTool(40646);
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_TRUE(ReferencesOf(BuiltInForm::RoomMarker).empty());
  EXPECT_TRUE(ClickAt(NiPoint3(100.0f, 200.0f, 50.0f)));
  const std::vector<QRNObjectREFR*> rooms = ReferencesOf(BuiltInForm::RoomMarker);
  ASSERT_EQ(rooms.size(), 1u);
  QRNObjectREFR* room = rooms[0];
  EXPECT_FLOAT_EQ(room->GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(room->GetPosition().y, 264.0f);
  EXPECT_FLOAT_EQ(room->GetPosition().z, 50.0f);
  const VLTPrimitive* box = room->GetExtraDataList().GetPrimitive();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetShapeType(), uint32_t(VLTPrimitive::kBox));
  EXPECT_FLOAT_EQ(box->GetBounds().x, 64.0f);
  EXPECT_FLOAT_EQ(box->GetBounds().z, 64.0f);
  EXPECT_FLOAT_EQ(box->GetColour().g, 0.5f);
  EXPECT_FLOAT_EQ(box->GetColour().a, 0.2f);
  EXPECT_EQ(OnlySelected(), room);
  VLTRenderWindowEditModuleManager& manager = VLTRenderWindowEditModuleManager::Get();
  EXPECT_EQ(manager.GetCurrentModule()->GetManipulationMode(), 3);
  EXPECT_EQ(PressedCount(), 0);
  EXPECT_EQ(Overlay()->GetPlacementState(), VLTRenderWindowPrimitiveEditModule::kNoTool);
  manager.EndOverlayIfRequested();
  EXPECT_EQ(manager.GetOverlayModule(), nullptr);
}

// Kinds that wrap the selection do it when armed: the room and the
// occlusion box take the selection's extents, centre and first angles;
// the occlusion plane never wraps and waits for its click.
TEST_F(PrimitiveEditModuleTest, TheRoomAndTheOcclusionBoxWrapTheSelectionAndTheOcclusionPlaneWaits) {
  QRNObjectREFR* first = Place(NiPoint3(0.0f, 0.0f, 0.0f));
  QRNObjectREFR* second = Place(NiPoint3(100.0f, 0.0f, 0.0f));
  Select({first, second});
  ClickTool(40626);
  EXPECT_TRUE(ReferencesOf(BuiltInForm::PlaneMarker).empty());
  ASSERT_NE(Overlay(), nullptr);
  EXPECT_EQ(Overlay()->GetPlacementState(), VLTRenderWindowPrimitiveEditModule::kOneClick);
  ClickTool(40626);  // cancelled
  for (uint16_t tool : {uint16_t(40646), uint16_t(40868)}) {
    SCOPED_TRACE(tool);
    m_window->ClearSelection(false);
    Select({first, second});
    ClickTool(tool);
    QRNObjectREFR* made = OnlySelected();
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made, first);
    const VLTPrimitive* box = made->GetExtraDataList().GetPrimitive();
    ASSERT_NE(box, nullptr);
    // The statics span x -10 .. 110, y -20 .. 20, z -5 .. 5.
    EXPECT_NEAR(box->GetBounds().x, 60.0f, 1e-3f);
    EXPECT_NEAR(box->GetBounds().y, 20.0f, 1e-3f);
    EXPECT_NEAR(box->GetBounds().z, 5.0f, 1e-3f);
    EXPECT_NEAR(made->GetPosition().x, 50.0f, 1e-3f);
    EXPECT_NEAR(made->GetPosition().y, 0.0f, 1e-3f);
    VLTRenderWindowEditModuleManager::Get().EndOverlayIfRequested();
    EXPECT_EQ(Overlay(), nullptr);
  }
  EXPECT_EQ(ReferencesOf(BuiltInForm::RoomMarker).size(), 1u);
  EXPECT_EQ(ReferencesOf(BuiltInForm::PlaneMarker).size(), 1u);
}

// One room selected: a 128 x 128 portal plane at the pick point + (0, 64,
// 0), unturned, linked to that room only. Two references that are not both
// rooms: the message, nothing made.
TEST_F(PrimitiveEditModuleTest, APortalInOneRoomIsLinkedToItAndTwoNonRoomsGiveTheMessage) {
  QRNObjectREFR* room = PlaceRoom(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(200.0f, 200.0f, 100.0f));
  Select({room});
  ClickTool(40649);
  EXPECT_TRUE(ClickAt(NiPoint3(10.0f, 20.0f, 30.0f)));
  const std::vector<QRNObjectREFR*> portals = ReferencesOf(BuiltInForm::PortalMarker);
  ASSERT_EQ(portals.size(), 1u);
  QRNObjectREFR* portal = portals[0];
  EXPECT_FLOAT_EQ(portal->GetPosition().x, 10.0f);
  EXPECT_FLOAT_EQ(portal->GetPosition().y, 84.0f);
  EXPECT_FLOAT_EQ(portal->GetAngle().z, 0.0f);
  const VLTPrimitive* plane = portal->GetExtraDataList().GetPrimitive();
  ASSERT_NE(plane, nullptr);
  EXPECT_EQ(plane->GetShapeType(), uint32_t(VLTPrimitive::kPlane));
  EXPECT_FLOAT_EQ(plane->GetBounds().x, 64.0f);
  EXPECT_FLOAT_EQ(plane->GetBounds().z, 64.0f);
  QXPointerHandle<QRNObjectREFR> side0, side1, roomHandle;
  portal->GetExtraDataList().GetPortalConnection(side0, 0);
  portal->GetExtraDataList().GetPortalConnection(side1, 1);
  room->GetHandle(roomHandle);
  EXPECT_EQ(side0.GetValue(), roomHandle.GetValue());
  EXPECT_EQ(side1.GetValue(), 0u);
  EXPECT_TRUE(g_primitiveBoxes.empty());
  VLTRenderWindowEditModuleManager::Get().EndOverlayIfRequested();

  QRNObjectREFR* crate = Place(NiPoint3(500.0f, 0.0f, 0.0f));
  m_window->ClearSelection(false);
  Select({room, crate});
  ClickTool(40649);
  ASSERT_EQ(g_primitiveBoxes.size(), 1u);
  EXPECT_EQ(g_primitiveBoxes[0], "Operation unsuccessful|Select two rooms between which to create the portal.");
  EXPECT_EQ(ReferencesOf(BuiltInForm::PortalMarker).size(), 1u);
  EXPECT_EQ(PressedCount(), 0);
}

// Rooms side by side touching on a face across y give the portal on that
// face, as wide as their x overlap and as high as their z overlap; the pair
// turned a quarter gives the same portal turned; 45 degrees apart or a
// tilted room gives none.
TEST_F(PrimitiveEditModuleTest, ThePortalBetweenTwoRoomsStandsOnTheirTouchingFace) {
  struct Case {
    const char* name;
    float turn;         // both rooms about Z
    float secondTurn;   // the second room's own extra turn
    bool tilted;
    bool found;
  };
  const Case cases[] = {
      {"unturned", 0.0f, 0.0f, false, true},
      {"both a quarter turn", kPrimitiveTestPi * 0.5f, 0.0f, false, true},
      {"second a quarter turn more", 0.0f, kPrimitiveTestPi * 0.5f, false, true},
      {"45 degrees apart", 0.0f, kPrimitiveTestPi * 0.25f, false, false},
      {"tilted", 0.0f, 0.0f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Room 1: x -100..100, y -50..50, z 0..200; room 2 beyond +y: x -60..140, y 50..150, z 50..150.
    const NiMatrix3 turn = [&] {
      QRNObjectREFR probe;
      probe.SetAngle({0.0f, 0.0f, c.turn});
      return probe.GetRotationMatrix();
    }();
    QRNObjectREFR* first = PlaceRoom(turn * NiPoint3(0.0f, 0.0f, 100.0f), NiPoint3(100.0f, 50.0f, 100.0f), c.turn);
    const bool swapped = c.secondTurn != 0.0f && std::fabs(c.secondTurn - kPrimitiveTestPi * 0.5f) < 1e-4f;
    QRNObjectREFR* second = PlaceRoom(turn * NiPoint3(40.0f, 100.0f, 100.0f),
                                      swapped ? NiPoint3(50.0f, 100.0f, 50.0f) : NiPoint3(100.0f, 50.0f, 50.0f),
                                      c.turn + c.secondTurn);
    if (c.tilted) second->SetAngle({0.1f, 0.0f, 0.0f});
    NiPoint3 size, position, rotation;
    const bool found =
        VLTRenderWindowPrimitiveEditModule::ComputePortalBetweenRooms(first, second, size, position, rotation);
    EXPECT_EQ(found, c.found);
    if (!found || !c.found) continue;
    EXPECT_NEAR(size.x, 160.0f, 1e-3f);  // x overlap -60..100
    EXPECT_NEAR(size.y, 100.0f, 1e-3f);  // z overlap 50..150
    const NiPoint3 expected = turn * NiPoint3(20.0f, 50.0f, 100.0f);
    EXPECT_NEAR(position.x, expected.x, 1e-2f);
    EXPECT_NEAR(position.y, expected.y, 1e-2f);
    EXPECT_NEAR(position.z, expected.z, 1e-2f);
    EXPECT_NEAR(rotation.z, c.turn, 1e-4f);
    EXPECT_EQ(rotation.x, 0.0f);
  }
}

class PrimitiveLinksTest : public PrimitiveEditModuleTest {
 protected:
  QRNObjectREFR* PlacePlane(const NiPoint3& position, float hw, float hh) {
    QRNObjectREFR* plane = Place(position, QRNBuiltInForms::Get(BuiltInForm::PlaneMarker));
    plane->GetExtraDataList().AddPrimitive(std::make_unique<VLTPrimitivePlane>(2.0f * hw, 2.0f * hh, VLTPrimitive::Colour{}));
    return plane;
  }
  static QRNObjectREFR* Neighbour(QRNObjectREFR* plane, uint32_t slot) {
    if (plane->GetExtraDataList().GetOcclusionPlaneRefData() == nullptr) return nullptr;
    QXPointerHandle<QRNObjectREFR> handle;
    plane->GetExtraDataList().GetOcclusionPlaneLink(handle, slot);
    return MakeReferencePointerFromConstHandle(handle).Get();
  }
  static void Link(QRNObjectREFR* plane, uint32_t slot, QRNObjectREFR* other) {
    QXPointerHandle<QRNObjectREFR> handle;
    other->GetHandle(handle);
    plane->GetExtraDataList().SetOcclusionPlaneLink(handle, slot);
  }
};

// Alt+L on two planes side by side: the second moves so that its nearest
// free side edge meets the first's; Alt+L again unlinks them and moves
// nothing. Anything but two planes or two rooms gives the message.
TEST_F(PrimitiveLinksTest, AltLLinksTwoPlanesEdgeToEdgeAndAgainUnlinksWithoutMoving) {
  QRNObjectREFR* a = PlacePlane(NiPoint3(0.0f, 0.0f, 0.0f), 50.0f, 40.0f);
  QRNObjectREFR* b = PlacePlane(NiPoint3(300.0f, 20.0f, 0.0f), 50.0f, 40.0f);
  Select({a, b});
  LinkOrBreakPlanesOrRooms();
  EXPECT_NEAR(b->GetPosition().x, 100.0f, 1e-3f);
  EXPECT_NEAR(b->GetPosition().y, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(a->GetPosition().x, 0.0f);
  EXPECT_EQ(Neighbour(a, 1), b);
  EXPECT_EQ(Neighbour(b, 0), a);
  LinkOrBreakPlanesOrRooms();
  EXPECT_EQ(Neighbour(a, 1), nullptr);
  EXPECT_EQ(Neighbour(b, 0), nullptr);
  EXPECT_NEAR(b->GetPosition().x, 100.0f, 1e-3f);
  EXPECT_TRUE(g_primitiveBoxes.empty());
  QRNObjectREFR* crate = Place(NiPoint3(0.0f, 500.0f, 0.0f));
  m_window->ClearSelection(false);
  Select({a, crate});
  LinkOrBreakPlanesOrRooms();
  ASSERT_EQ(g_primitiveBoxes.size(), 1u);
  EXPECT_EQ(g_primitiveBoxes[0],
            "Operation Unsuccessful|Must select two rooms or two planes in order to perform this operation.");
}

// A plane held at its left edge, linked to a third plane, stretches and
// turns so that its right edge reaches it while its left edge stays.
TEST_F(PrimitiveLinksTest, AHeldPlaneStretchesAndTurnsToReachTheThird) {
  QRNObjectREFR* left = PlacePlane(NiPoint3(-100.0f, 0.0f, 0.0f), 50.0f, 40.0f);
  QRNObjectREFR* held = PlacePlane(NiPoint3(0.0f, 0.0f, 0.0f), 50.0f, 40.0f);
  QRNObjectREFR* third = PlacePlane(NiPoint3(250.0f, 100.0f, 0.0f), 50.0f, 40.0f);
  QRNObjectREFR* far = PlacePlane(NiPoint3(350.0f, 100.0f, 0.0f), 50.0f, 40.0f);
  Link(left, 1, held);
  Link(held, 0, left);
  Link(third, 1, far);
  Link(far, 0, third);
  // Both are held at one side: B (held) stretches its free +x edge to A's
  // (third's) free -x edge at (200, 100).
  Select({third, held});
  LinkOrBreakPlanesOrRooms();
  EXPECT_EQ(Neighbour(held, 1), third);
  EXPECT_EQ(Neighbour(third, 0), held);
  const QRNPoint3& p = held->GetPosition();
  const NiMatrix3 r = held->GetRotationMatrix();
  const float hw = held->GetExtraDataList().GetPrimitive()->GetBounds().x;
  const NiPoint3 leftEdge = NiPoint3(p.x, p.y, p.z) + r * NiPoint3(-hw, 0.0f, 0.0f);
  const NiPoint3 rightEdge = NiPoint3(p.x, p.y, p.z) + r * NiPoint3(hw, 0.0f, 0.0f);
  EXPECT_NEAR(leftEdge.x, -50.0f, 1e-2f);
  EXPECT_NEAR(leftEdge.y, 0.0f, 1e-2f);
  EXPECT_NEAR(rightEdge.x, 200.0f, 1e-2f);
  EXPECT_NEAR(rightEdge.y, 100.0f, 1e-2f);
  EXPECT_FLOAT_EQ(third->GetPosition().x, 250.0f);
}

// Widening a plane: its upper neighbour takes the width and sits on the
// new top edge, its right neighbour takes the height and meets its new
// right edge; a ring of planes ends without moving the plane it started from.
TEST_F(PrimitiveLinksTest, PropagationWidensTheNeighboursAndARingLeavesTheStartInPlace) {
  QRNObjectREFR* base = PlacePlane(NiPoint3(0.0f, 0.0f, 0.0f), 50.0f, 50.0f);
  QRNObjectREFR* upper = PlacePlane(NiPoint3(0.0f, 0.0f, 100.0f), 50.0f, 50.0f);
  QRNObjectREFR* right = PlacePlane(NiPoint3(100.0f, 0.0f, 0.0f), 50.0f, 50.0f);
  Link(base, 3, upper);
  Link(upper, 2, base);
  Link(base, 1, right);
  Link(right, 0, base);
  base->GetExtraDataList().GetPrimitive()->SetBounds(NiPoint3(80.0f, 0.0f, 60.0f));
  PropagatePlaneLinks(base, nullptr, true);
  EXPECT_FLOAT_EQ(base->GetPosition().x, 0.0f);
  EXPECT_FLOAT_EQ(base->GetPosition().z, 0.0f);
  EXPECT_FLOAT_EQ(upper->GetExtraDataList().GetPrimitive()->GetBounds().x, 80.0f);
  EXPECT_NEAR(upper->GetPosition().z, 110.0f, 1e-3f);  // its bottom edge on the base's top at 60
  EXPECT_NEAR(upper->GetPosition().x, 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(right->GetExtraDataList().GetPrimitive()->GetBounds().z, 60.0f);
  EXPECT_NEAR(right->GetPosition().x, 130.0f, 1e-3f);  // its -x edge on the base's +x edge at 80

  // A ring of three along their side edges: each follows the one before,
  // and the start is not moved when the last one leads back to it.
  QRNObjectREFR* a = PlacePlane(NiPoint3(0.0f, 500.0f, 0.0f), 50.0f, 50.0f);
  QRNObjectREFR* b = PlacePlane(NiPoint3(200.0f, 500.0f, 0.0f), 50.0f, 50.0f);
  QRNObjectREFR* c = PlacePlane(NiPoint3(400.0f, 500.0f, 0.0f), 50.0f, 50.0f);
  Link(a, 1, b);
  Link(b, 1, c);
  Link(c, 1, a);
  PropagatePlaneLinks(a, nullptr, true);
  EXPECT_FLOAT_EQ(a->GetPosition().x, 0.0f);
  EXPECT_NEAR(b->GetPosition().x, 100.0f, 1e-3f);
  EXPECT_NEAR(c->GetPosition().x, 200.0f, 1e-3f);
  // A second propagation starts afresh and finds everything in place.
  PropagatePlaneLinks(a, nullptr, true);
  EXPECT_NEAR(c->GetPosition().x, 200.0f, 1e-3f);
}

// Ctrl+B: a selection flat along an axis makes nothing; a solid one a
// persistent multibound marker at its centre holding its half extents.
TEST_F(PrimitiveLinksTest, CtrlBWrapsASolidSelectionAndSkipsAFlatOne) {
  // Without 3D a reference has no bound: it is left out, and nothing is left.
  QRNObjectREFR* flat = Place(NiPoint3(100.0f, 0.0f, 0.0f));
  flat->Store3D(nullptr);
  QRNObjectREFR* first = Place(NiPoint3(0.0f, 0.0f, 0.0f));
  QRNObjectREFR* solid = Place(NiPoint3(100.0f, 60.0f, 40.0f));
  VLTRenderWindow::InstallSelectionBox();
  Select({flat});
  CreateMultiboundAroundSelection();
  EXPECT_TRUE(ReferencesOf(BuiltInForm::MultiBoundMarker).empty());
  m_window->ClearSelection(false);
  Select({first, solid});
  VLTRenderWindowSelection& selection = m_window->GetSelection();
  selection.ComputeCentre();
  selection.ComputeHalfExtents();
  const NiPoint3 centre = selection.GetCentre(), half = selection.GetHalfExtents();
  ASSERT_GT(half.z, 0.0f);
  EXPECT_NEAR(centre.x, 50.0f, 1e-3f);
  CreateMultiboundAroundSelection();
  const std::vector<QRNObjectREFR*> markers = ReferencesOf(BuiltInForm::MultiBoundMarker);
  ASSERT_EQ(markers.size(), 1u);
  EXPECT_NEAR(markers[0]->GetPosition().x, centre.x, 1e-3f);
  EXPECT_NEAR(markers[0]->GetPosition().y, centre.y, 1e-3f);
  EXPECT_NEAR(markers[0]->GetPosition().z, centre.z, 1e-3f);
  const MultiBoundMarkerData* data = markers[0]->GetExtraDataList().GetMultiBoundData();
  ASSERT_NE(data, nullptr);
  EXPECT_NEAR(data->GetHalfExtents().x, half.x, 1e-3f);
  EXPECT_NEAR(data->GetHalfExtents().y, half.y, 1e-3f);
  EXPECT_NEAR(data->GetHalfExtents().z, half.z, 1e-3f);
  EXPECT_TRUE(markers[0]->IsPersistent());
}

// A current marker at scale 0.2 turned so that its +Y axis lies along world
// X gives its water twice the unit speed along X; at its smallest scale a tenth.
TEST_F(PrimitiveLinksTest, ACurrentMarkerGivesItsWaterItsAxisTimesItsScale) {
  QRNObjectREFR* water = Place(NiPoint3(0.0f, 0.0f, 0.0f));
  QRNObjectREFR* marker =
      Place(NiPoint3(0.0f, 0.0f, 0.0f), QRNBuiltInForms::Get(BuiltInForm::WaterCurrentMarker), kPrimitiveTestPi * 0.5f);
  marker->GetExtraDataList().SetLinkedRef(water, nullptr);
  const NiPoint3 axis = marker->GetRotationMatrix() * NiPoint3(0.0f, 1.0f, 0.0f);
  ASSERT_NEAR(axis.x, 1.0f, 1e-5f);
  marker->SetScale(0.2f);
  UpdateWaterCurrentMarker(marker);
  QRNPoint3 velocity;
  water->GetExtraDataList().GetCurrentLinearVelocity(velocity);
  EXPECT_NEAR(velocity.x, 2.0f, 1e-4f);
  EXPECT_NEAR(velocity.y, 0.0f, 1e-4f);
  // A reference's scale stops at 0.01 (1 percent): a tenth of the unit speed.
  marker->SetScale(0.0f);
  UpdateWaterCurrentMarker(marker);
  water->GetExtraDataList().GetCurrentLinearVelocity(velocity);
  EXPECT_NEAR(velocity.x, 0.1f, 1e-4f);
}

// A box zone of half extents 300 x 100 adds a capsule current of radius 100
// along its X axis with ends 300 out; 100 x 300 runs along Y (physics units).
TEST_F(PrimitiveLinksTest, ABoxZoneGivesACapsuleAlongItsLongerSide) {
  constexpr float kUnits = 1.0f / 69.99125f;
  for (const bool alongX : {true, false}) {
    SCOPED_TRACE(alongX ? "along X" : "along Y");
    QRNObjectREFR* water = Place(NiPoint3(0.0f, 0.0f, 0.0f));
    QRNObjectREFR* zone =
        Place(NiPoint3(700.0f, 0.0f, 0.0f), QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
    const NiPoint3 half = alongX ? NiPoint3(300.0f, 100.0f, 50.0f) : NiPoint3(100.0f, 300.0f, 50.0f);
    zone->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, half, {}));
    AttachZoneToWaterReferences(zone, {water});
    QXCurrent* current = water->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
    ASSERT_NE(current, nullptr);
    const QXCurrentAction* action = current->GetFirstAction();
    ASSERT_NE(action, nullptr);
    ASSERT_EQ(action->GetType(), int32_t(QXCurrentAction::SEGMENT));
    const QXCurrentVector& start = action->region;
    const QXCurrentVector& end = action->GetRegionEnd();
    EXPECT_NEAR(start.z, 100.0f * kUnits, 1e-4f);
    EXPECT_NEAR(std::fabs(start.x - end.x), alongX ? 600.0f * kUnits : 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(start.y - end.y), alongX ? 0.0f : 600.0f * kUnits, 1e-3f);
    EXPECT_NEAR((start.x + end.x) * 0.5f, 700.0f * kUnits, 1e-3f);
  }
}

// A plane zone's current acts in the half disc behind its plane: the region
// is the plane's centre, its end the plane's normal (its own Y axis) with the
// radius, the larger of the plane's width and height (physics units).
TEST_F(PrimitiveLinksTest, APlaneZoneActsInTheHalfDiscBehindItsPlane) {
  constexpr float kUnits = 1.0f / 69.99125f;
  QRNObjectREFR* water = Place(NiPoint3(0.0f, 0.0f, 0.0f));
  QRNObjectREFR* zone = Place(NiPoint3(300.0f, 100.0f, 20.0f),
                              QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker), kPrimitiveTestPi * 0.5f);
  zone->GetExtraDataList().AddPrimitive(std::make_unique<VLTPrimitivePlane>(400.0f, 120.0f, VLTPrimitive::Colour{}));
  auto* data = new ExtraWaterCurrentZoneData();
  zone->GetExtraDataList().AddExtra(data);
  data->m_vectorL = QRNPoint3{1.0f, 0.0f, 0.0f};
  AttachZoneToWaterReferences(zone, {water});
  QXCurrent* current = water->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
  ASSERT_NE(current, nullptr);
  const QXCurrentAction* action = current->GetFirstAction();
  ASSERT_NE(action, nullptr);
  ASSERT_EQ(action->GetType(), int32_t(QXCurrentAction::HALF_CIRCLE));
  EXPECT_NEAR(action->region.x, 300.0f * kUnits, 1e-4f);
  EXPECT_NEAR(action->region.y, 100.0f * kUnits, 1e-4f);
  EXPECT_NEAR(action->region.z, 20.0f * kUnits, 1e-4f);
  const NiPoint3 normal = zone->GetRotationMatrix() * NiPoint3(0.0f, 1.0f, 0.0f);
  const QXCurrentVector& end = action->GetRegionEnd();
  EXPECT_NEAR(end.x, normal.x, 1e-5f);
  EXPECT_NEAR(end.y, normal.y, 1e-5f);
  EXPECT_NEAR(end.z, normal.z, 1e-5f);
  EXPECT_NEAR(end.w, 200.0f * kUnits, 1e-4f);
  // Behind the plane and inside the radius the current flows; in front of it, or beyond the radius, not.
  struct Case {
    float along;  // world units along the normal from the plane's centre
    bool flows;
  } const cases[] = {{-100.0f, true}, {-190.0f, true}, {100.0f, false}, {-260.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.along);
    const QXCurrentVector at{(300.0f + c.along * normal.x) * kUnits, (100.0f + c.along * normal.y) * kUnits,
                             20.0f * kUnits, 0.0f};
    QXCurrentVector flow{}, spin{};
    EXPECT_EQ(action->Apply(at, flow, spin), c.flows);
  }
}

// Turned together with another reference, a box zone builds its capsule
// again along its new long side.
TEST_F(PrimitiveLinksTest, AZoneTurnedInAGroupRebuildsItsCurrentAlongItsNewAxis) {
  auto* waterType = new QRNPlaceholderForm(kFormTypeWATR);
  waterType->SetFormID(0x7920, false);
  QRNDataHandler::GetSingleton()->AddForm(waterType);
  auto* pondBase = new QRNObjectACTI();
  pondBase->SetFormID(0x7921, false);
  pondBase->SetWaterForm(waterType);
  QRNDataHandler::GetSingleton()->AddForm(pondBase);
  QRNObjectREFR* water = Place(NiPoint3(700.0f, 0.0f, 0.0f), pondBase);
  QRNObjectREFR* zone = Place(NiPoint3(700.0f, 0.0f, 0.0f), QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
  zone->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(300.0f, 100.0f, 50.0f), {}));
  QRNObjectREFR* crate = Place(NiPoint3(700.0f, 0.0f, 0.0f));
  AttachZoneToWaterReferences(zone, {water});
  const auto axisOfCapsule = [&]() {
    QXCurrent* current = water->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
    const QXCurrentAction* action = current != nullptr ? current->GetFirstAction() : nullptr;
    EXPECT_NE(action, nullptr);
    if (action == nullptr) return NiPoint3(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(current->GetActionCount(), 1);
    return NiPoint3(action->GetRegionEnd().x - action->region.x, action->GetRegionEnd().y - action->region.y, 0.0f);
  };
  ASSERT_GT(std::fabs(axisOfCapsule().x), 1.0f);
  Select({zone, crate});
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  // A quarter turn about Z: a drag of 10 pixels is a tenth of them times the rotation speed.
  const float rotate = EditorPreferences::Get().movement.fObjRotate.GetFloat();
  const uint32_t flags = EditorPreferences::Get().movement.uFlags.GetUnsigned();
  EditorPreferences::Get().movement.fObjRotate.SetFloat(kPrimitiveTestPi * 0.5f);
  EditorPreferences::Get().movement.uFlags.SetUnsigned(flags & ~0x3u);
  module->OnRotate(2, 10);
  EditorPreferences::Get().movement.fObjRotate.SetFloat(rotate);
  EditorPreferences::Get().movement.uFlags.SetUnsigned(flags);
  const NiPoint3 axis = axisOfCapsule();
  EXPECT_NEAR(axis.x, 0.0f, 1e-2f);
  EXPECT_GT(std::fabs(axis.y), 1.0f);
}

// A current marker turned in the render window gives its water the new
// direction at the same speed, however often it is turned or dragged.
TEST_F(PrimitiveLinksTest, TurningACurrentMarkerTurnsItsWatersCurrentAndKeepsItsSpeed) {
  auto* waterType = new QRNPlaceholderForm(kFormTypeWATR);
  waterType->SetFormID(0x7910, false);
  QRNDataHandler::GetSingleton()->AddForm(waterType);
  auto* pondBase = new QRNObjectACTI();
  pondBase->SetFormID(0x7911, false);
  pondBase->SetWaterForm(waterType);
  QRNDataHandler::GetSingleton()->AddForm(pondBase);
  QRNObjectREFR* pond = Place(NiPoint3(0.0f, 0.0f, 0.0f), pondBase);
  pond->GetExtraDataList().SetCurrentLinearVelocity({0.0f, 2.0f, 0.0f});
  QRNObjectREFR* marker = pond->AddWaterCurrentMarker();
  ASSERT_NE(marker, nullptr);
  pond->OnMoved();
  EXPECT_EQ(marker->GetScalePercent(), 20u);  // speed 2 at 0.1 per unit
  auto* module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
  ASSERT_NE(module, nullptr);
  for (const float turn : {kPrimitiveTestPi * -0.5f, kPrimitiveTestPi * -0.5f, 0.0f}) {
    SCOPED_TRACE(turn);
    module->ApplyReferenceAngles(marker, NiPoint3(0.0f, 0.0f, turn));
    QRNPoint3 velocity;
    pond->GetExtraDataList().GetCurrentLinearVelocity(velocity);
    const NiPoint3 axis = marker->GetRotationMatrix() * NiPoint3(0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(velocity.x, 2.0f * axis.x, 1e-3f);
    EXPECT_NEAR(velocity.y, 2.0f * axis.y, 1e-3f);
    EXPECT_NEAR(marker->GetAngle().z, turn, 1e-4f);
    EXPECT_EQ(marker->GetScalePercent(), 20u);
  }
  // Dragged away, it comes back onto its water with the same current.
  marker->SetPosition({500.0f, 0.0f, 0.0f});
  marker->OnMoved();
  EXPECT_FLOAT_EQ(marker->GetPosition().x, 0.0f);
  QRNPoint3 velocity;
  pond->GetExtraDataList().GetCurrentLinearVelocity(velocity);
  EXPECT_NEAR(velocity.y, 2.0f, 1e-3f);
  EXPECT_EQ(marker->GetScalePercent(), 20u);
}

// Deleting a multibound marker in the reference module gives what its
// multibound node held back to the node's parent in the cell, and the node
// leaves the scene.
TEST_F(PrimitiveLinksTest, DeletingAMultiboundReturnsItsChildrenToTheCell) {
  ShadowSceneNode::CreateMain();
  m_cell->Create3D();
  m_cell->SetLoadState(QRNObjectCELL::kLoadStateAttached);
  auto* marker = new QRNObjectREFR();
  marker->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker));
  marker->SetPosition({0.0f, 0.0f, 0.0f});
  auto data = std::make_unique<MultiBoundMarkerData>();
  data->SetHalfExtents(NiPoint3(100.0f, 100.0f, 100.0f));
  marker->GetExtraDataList().SetMultiBoundData(std::move(data));
  marker->Set3D(new QXFadeNode(), false);
  m_cell->AddReference(marker);
  QXPointerHandle<QRNObjectREFR> handle;
  marker->GetHandle(handle);
  NiPointer<QXMultiBoundNode> node = m_cell->GetMultiBoundNode(handle);
  ASSERT_NE(node, nullptr);
  m_cell->AttachLooseMultiBoundNodes();
  NiNode* parent = node->GetParent();
  ASSERT_NE(parent, nullptr);
  NiPointer<NiAVObject> inside(new QXFadeNode());
  node->AttachChild(inside, true);
  Select({marker});
  auto* module = VLTRenderWindowEditModuleManager::Get().GetCurrentModule();
  ASSERT_NE(module, nullptr);
  module->DeleteSelection();
  EXPECT_TRUE(marker->IsDeleted());
  EXPECT_EQ(node->GetParent(), nullptr);
  EXPECT_EQ(inside->GetParent(), parent);
  EXPECT_TRUE(m_cell->GetMultiboundRefMap()->empty());
  m_cell->RemoveReference(marker);
  QRNObjectREFR::Release(marker);
  ShadowSceneNode::DestroyMain();
}

namespace {

// Chooses the picker's first row.
void ChooseFirstPickedForm(HWND dialog) {
  ListViewSelectItem(GetDlgItem(dialog, QRNDialog::kFormPickerList), 0, false);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

}  // namespace

// The sound line takes two clicks and the chosen sound: a second click 100
// units away still gives a line of extent 128, centred between the clicks
// and pointing from the first to the second (here along +y); the acoustic
// space is a 1024-unit box; a cancelled picker makes nothing and ends the overlay.
TEST_F(PrimitiveEditModuleTest, TheSoundLineJoinsItsTwoClicksAndAPickerCancelMakesNothing) {
  auto* sound = new QRNPlaceholderForm(15);
  sound->SetFormID(0x7800, false);
  QRNDataHandler::GetSingleton()->AddForm(sound);
  auto* space = new QRNPlaceholderForm(16);
  space->SetFormID(0x7801, false);
  QRNDataHandler::GetSingleton()->AddForm(space);
  ClickTool(40673);
  EXPECT_FALSE(ClickAt(NiPoint3(0.0f, 0.0f, 0.0f)));
  {
    ModalDialogScript script({&ChooseFirstPickedForm});
    EXPECT_TRUE(ClickAt(NiPoint3(0.0f, 100.0f, 0.0f)));
    EXPECT_EQ(script.Opened(), 1);
  }
  QRNObjectREFR* line = OnlySelected();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetBaseObject(), sound);
  const VLTPrimitive* primitive = line->GetExtraDataList().GetPrimitive();
  ASSERT_NE(primitive, nullptr);
  EXPECT_EQ(primitive->GetShapeType(), uint32_t(VLTPrimitive::kLine));
  EXPECT_FLOAT_EQ(primitive->GetBounds().x, 128.0f);
  EXPECT_NEAR(line->GetPosition().y, 50.0f, 1e-3f);
  const NiPoint3 along = line->GetRotationMatrix() * NiPoint3(1.0f, 0.0f, 0.0f);
  EXPECT_NEAR(along.x, 0.0f, 1e-5f);
  EXPECT_NEAR(along.y, 1.0f, 1e-5f);
  VLTRenderWindowEditModuleManager::Get().EndOverlayIfRequested();

  ClickTool(40674);
  {
    ModalDialogScript script({&ChooseFirstPickedForm});
    EXPECT_TRUE(ClickAt(NiPoint3(0.0f, 0.0f, 0.0f)));
  }
  QRNObjectREFR* acoustic = OnlySelected();
  ASSERT_NE(acoustic, nullptr);
  EXPECT_EQ(acoustic->GetBaseObject(), space);
  EXPECT_FLOAT_EQ(acoustic->GetExtraDataList().GetPrimitive()->GetBounds().x, 512.0f);
  EXPECT_FLOAT_EQ(acoustic->GetExtraDataList().GetPrimitive()->GetBounds().z, 512.0f);
  EXPECT_NEAR(acoustic->GetPosition().y, 512.0f, 1e-3f);
  VLTRenderWindowEditModuleManager::Get().EndOverlayIfRequested();

  const uint32_t before = m_cell->GetReferenceCount();
  ClickTool(40674);
  {
    ModalDialogScript script({[](HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }});
    EXPECT_FALSE(ClickAt(NiPoint3(0.0f, 0.0f, 0.0f)));
  }
  EXPECT_EQ(m_cell->GetReferenceCount(), before);
  EXPECT_EQ(PressedCount(), 0);
  VLTRenderWindowEditModuleManager::Get().EndOverlayIfRequested();
  EXPECT_EQ(Overlay(), nullptr);
}

// A box zone over a pond puts one action into the pond's current; moved
// away it takes it out and adds none; moved back it adds a new one. In an
// interior the cell gets no action. A full current refuses the next action
// with the warning naming the reference.
TEST_F(PrimitiveLinksTest, AZoneFollowsItsPondAndAFullCurrentRefusesTheNextAction) {
  auto* waterType = new QRNPlaceholderForm(kFormTypeWATR);
  waterType->SetFormID(0x7900, false);
  QRNDataHandler::GetSingleton()->AddForm(waterType);
  auto* pondBase = new QRNObjectACTI();
  pondBase->SetFormID(0x7901, false);
  pondBase->SetWaterForm(waterType);
  const int16_t bounds[6] = {-200, -200, -10, 200, 200, 10};
  pondBase->SetBounds(bounds);
  QRNDataHandler::GetSingleton()->AddForm(pondBase);
  QRNObjectREFR* pond = Place(NiPoint3(0.0f, 0.0f, 0.0f), pondBase);
  ASSERT_TRUE(pond->IsWaterActivatorReference());
  QRNObjectREFR* zone = Place(NiPoint3(150.0f, 0.0f, 0.0f), QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
  zone->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(100.0f, 100.0f, 50.0f), {}));
  const auto actions = [&] {
    QXCurrent* current = pond->GetExtraDataList().GetOrCreateWaterCurrent(false, 0);
    return current != nullptr ? current->GetActionCount() : 0;
  };
  UpdateWaterCurrentMarker(zone);
  EXPECT_EQ(actions(), 1);
  ExtraWaterCurrentZoneData* data = zone->GetExtraDataList().Find<ExtraWaterCurrentZoneData>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->m_cellAction, nullptr);  // an interior's cell gets none
  zone->SetPosition({5000.0f, 0.0f, 0.0f});
  UpdateWaterCurrentMarker(zone);
  EXPECT_EQ(actions(), 0);
  zone->SetPosition({150.0f, 0.0f, 0.0f});
  UpdateWaterCurrentMarker(zone);
  EXPECT_EQ(actions(), 1);

  ReportCapture capture;
  int added = 1;
  while (added < 2000 && capture.Count("Attempting to add too many current actions to reference") == 0) {
    AttachZoneToWaterReferences(zone, {pond});
    ++added;
  }
  EXPECT_EQ(capture.Count("Attempting to add too many current actions to reference '' (00007700)."), 1);
  EXPECT_LT(added, 2000);
  EXPECT_EQ(actions(), added - 1);
}

// Alt+L on two rooms joins them (each lists the other, exactly one of the
// pair flagged) and again unjoins them; command 40648 connects the selected
// portal to a room a quarter turn from its other room: that room takes the
// other's angles and swaps its width and depth; 40656 disconnects it again.
TEST_F(PrimitiveLinksTest, RoomsJoinAndUnjoinAndAPortalConnectsToAQuarterTurnedRoom) {
  QRNObjectREFR* first = PlaceRoom(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(100.0f, 50.0f, 80.0f));
  QRNObjectREFR* second = PlaceRoom(NiPoint3(0.0f, 200.0f, 0.0f), NiPoint3(50.0f, 100.0f, 80.0f), kPrimitiveTestPi * 0.5f);
  QXPointerHandle<QRNObjectREFR> h1, h2;
  first->GetHandle(h1);
  second->GetHandle(h2);
  Select({first, second});
  LinkOrBreakPlanesOrRooms();
  EXPECT_TRUE(first->GetExtraDataList().RoomRefDataContains(h2.GetValue()));
  EXPECT_TRUE(second->GetExtraDataList().RoomRefDataContains(h1.GetValue()));
  const int flagged = int(first->GetExtraDataList().GetRoomRefData()->m_flag != 0) +
                      int(second->GetExtraDataList().GetRoomRefData()->m_flag != 0);
  EXPECT_EQ(flagged, 1);
  LinkOrBreakPlanesOrRooms();
  EXPECT_FALSE(first->GetExtraDataList().RoomRefDataContains(h2.GetValue()));
  EXPECT_FALSE(second->GetExtraDataList().RoomRefDataContains(h1.GetValue()));

  QRNObjectREFR* portal = Place(NiPoint3(0.0f, 100.0f, 0.0f), QRNBuiltInForms::Get(BuiltInForm::PortalMarker));
  portal->GetExtraDataList().AddPrimitive(std::make_unique<VLTPrimitivePlane>(100.0f, 160.0f, VLTPrimitive::Colour{}));
  QXPointerHandle<QRNObjectREFR> portalHandle;
  portal->GetHandle(portalHandle);
  ConnectPortalToRoom(portalHandle, first);
  m_window->ClearSelection(false);
  Select({second, portal});
  RunPortalRoomCommand(40648);
  QXPointerHandle<QRNObjectREFR> side0, side1;
  portal->GetExtraDataList().GetPortalConnection(side0, 0);
  portal->GetExtraDataList().GetPortalConnection(side1, 1);
  EXPECT_EQ(side0.GetValue(), h1.GetValue());
  EXPECT_EQ(side1.GetValue(), h2.GetValue());
  EXPECT_FLOAT_EQ(second->GetAngle().z, 0.0f);
  EXPECT_FLOAT_EQ(second->GetExtraDataList().GetPrimitive()->GetBounds().x, 100.0f);
  EXPECT_FLOAT_EQ(second->GetExtraDataList().GetPrimitive()->GetBounds().y, 50.0f);
  RunPortalRoomCommand(40656);
  portal->GetExtraDataList().GetPortalConnection(side1, 1);
  portal->GetExtraDataList().GetPortalConnection(side0, 0);
  EXPECT_EQ(side1.GetValue(), 0u);
  EXPECT_EQ(side0.GetValue(), h1.GetValue());
}

// A portal connected to a room alone (it moves to side 0), or reconnected
// with its side-0 room only, stands in that room's nearest wall.
TEST_F(PrimitiveLinksTest, APortalWithOneRoomStandsInThatRoomsWall) {
  const auto giveNode = [](QRNObjectREFR* reference) {
    auto* node = new NiNode();
    const QRNPoint3& p = reference->GetPosition();
    node->SetTranslate(NiPoint3(p.x, p.y, p.z));
    reference->GetExtraDataList().GetPrimitive()->Set3D(new NiNode(), new NiNode(), node);
    node->Update(0.0f);
  };
  for (const bool presetSideZero : {false, true}) {
    SCOPED_TRACE(presetSideZero);
    QRNObjectREFR* room = PlaceRoom(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(100.0f, 50.0f, 40.0f));
    giveNode(room);
    // Inside the room, nearest its +X face, facing along Y: the +Y face lines up with its normal.
    QRNObjectREFR* portal = Place(NiPoint3(80.0f, 10.0f, 0.0f), QRNBuiltInForms::Get(BuiltInForm::PortalMarker));
    portal->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(20.0f, 1.0f, 20.0f), {}));
    giveNode(portal);
    QXPointerHandle<QRNObjectREFR> portalHandle, roomHandle, side0, side1;
    portal->GetHandle(portalHandle);
    room->GetHandle(roomHandle);
    if (presetSideZero) portal->GetExtraDataList().SetPortalConnection(0, roomHandle);
    ConnectPortalToRoom(portalHandle, presetSideZero ? nullptr : room);
    portal->GetExtraDataList().GetPortalConnection(side0, 0);
    portal->GetExtraDataList().GetPortalConnection(side1, 1);
    EXPECT_EQ(side0.GetValue(), roomHandle.GetValue());
    EXPECT_TRUE(side1.IsNull());
    EXPECT_FLOAT_EQ(portal->GetPosition().x, 80.0f);
    EXPECT_FLOAT_EQ(portal->GetPosition().y, 50.0f);
    EXPECT_TRUE(portal->IsAltered());
    EXPECT_TRUE(room->IsAltered());
  }
}

// Joined rooms cull as one: the flagged room's object holds the other's
// space and the portals of both and alone stands in the cell's portal graph;
// unjoined, each room's object holds its own portal again and no neighbour.
TEST_F(PrimitiveLinksTest, JoinedRoomsCullAsOneRoomWithBothPortalsAndUnjoinedAsTwo) {
  QRNObjectREFR* first = PlaceRoom(NiPoint3(0.0f, 0.0f, 0.0f), NiPoint3(100.0f, 50.0f, 80.0f));
  QRNObjectREFR* second = PlaceRoom(NiPoint3(0.0f, 200.0f, 0.0f), NiPoint3(100.0f, 50.0f, 80.0f));
  const auto portalOf = [&](QRNObjectREFR* room, const NiPoint3& at) {
    QRNObjectREFR* portal = Place(at, QRNBuiltInForms::Get(BuiltInForm::PortalMarker));
    portal->GetExtraDataList().AddPrimitive(std::make_unique<VLTPrimitivePlane>(100.0f, 160.0f, VLTPrimitive::Colour{}));
    portal->GetExtraDataList().SetPortal(new QXPortal());
    QXPointerHandle<QRNObjectREFR> handle;
    room->GetHandle(handle);
    portal->GetExtraDataList().SetPortalConnection(0, handle);
    return portal->GetExtraDataList().GetPortal();
  };
  QXPortal* firstDoor = portalOf(first, NiPoint3(100.0f, 0.0f, 0.0f));
  QXPortal* secondDoor = portalOf(second, NiPoint3(100.0f, 200.0f, 0.0f));
  m_cell->Create3D();
  QXPortalGraph* graph = m_cell->CreatePortalGraph();
  ASSERT_NE(graph, nullptr);
  const auto inGraph = [graph](const QXMultiBoundRoom* room) {
    for (uint32_t i = 0; i < graph->GetRoomCount(); ++i)
      if (graph->GetRoom(i) == room) return true;
    return false;
  };
  Select({first, second});
  LinkOrBreakPlanesOrRooms();
  const bool firstFlagged = first->GetExtraDataList().GetRoomRefData()->m_flag != 0;
  QXMultiBoundRoom* master = (firstFlagged ? first : second)->GetExtraDataList().GetRoom();
  QXMultiBoundRoom* joined = (firstFlagged ? second : first)->GetExtraDataList().GetRoom();
  ASSERT_NE(master, nullptr);
  ASSERT_NE(joined, nullptr);
  EXPECT_EQ(master->GetJoinedRoomCount(), 1u);
  EXPECT_TRUE(master->HasJoinedRoom(joined->GetMultiBound()));
  EXPECT_EQ(joined->GetJoinedRoomCount(), 0u);
  EXPECT_EQ(master->GetPortalCount(), 2u);
  EXPECT_EQ(joined->GetPortalCount(), 0u);
  EXPECT_EQ(firstDoor->GetRoom(0), master);
  EXPECT_EQ(secondDoor->GetRoom(0), master);
  EXPECT_TRUE(inGraph(master));
  EXPECT_FALSE(inGraph(joined));

  LinkOrBreakPlanesOrRooms();
  EXPECT_TRUE(inGraph(master));
  EXPECT_TRUE(inGraph(joined));
  EXPECT_EQ(master->GetJoinedRoomCount(), 0u);
  EXPECT_EQ(joined->GetJoinedRoomCount(), 0u);
  EXPECT_EQ(firstDoor->GetRoom(0), first->GetExtraDataList().GetRoom());
  EXPECT_EQ(secondDoor->GetRoom(0), second->GetExtraDataList().GetRoom());
  EXPECT_EQ(master->GetPortalCount(), 1u);
  EXPECT_EQ(joined->GetPortalCount(), 1u);
}
