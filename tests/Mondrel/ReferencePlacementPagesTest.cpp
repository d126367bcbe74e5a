// The reference dialog's placement, light, primitive and water-current pages
// driven through the window layer's messages, and the render window's room
// and portal, visibility, radius-sphere and link-line operations on placed
// references of a small fixture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ReferenceDialogDriving.h"
#include "Mondrel/QRNForms/Reference3DDataPage.h"
#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/QRNForms/ReferenceExtraPage.h"
#include "Mondrel/QRNForms/ReferenceLocationPages.h"
#include "Mondrel/QRNForms/ReferenceLightPage.h"
#include "Mondrel/QRNForms/ReferencePrimitivePage.h"
#include "Mondrel/QRNForms/ReferenceWaterCurrentPage.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Controls.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraCollisionData.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEditorRefMoveData.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/ExtraData/ExtraRoomRefData.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"
#include "QRNShared/misc/VLTPrimitive.h"
#include "QXShader/QXFadeNode.h"

namespace {

using R = ReferenceDialog;
using Visibility = ReferenceEditorVisibility;

// The radius is the second and the flags the fourth of four 32-bit values; with the 32 zero bytes
// after them the chunk has 48 bytes.
std::string LightData(FixtureBuilder& b, uint32_t radius, uint32_t flags) {
  return b.Sub().Chunk("DATA", b.Sub().U32(0).U32(radius).U32(0).U32(flags).Get() + std::string(32, '\0')).Get();
}

// The name goes into both EDID and MNAM, so a check of the combo's text holds whichever of the two
// it shows. The index in BNAM, not the form ID, is the number a reference stores as its layer.
std::string Layer(FixtureBuilder& b, uint32_t formID, uint32_t index, uint32_t flags, const std::string& name) {
  return b.Record("COLL", formID,
                  b.Text("EDID", name) + b.Sub().Chunk("BNAM", b.Sub().U32(index).Get()).Get() +
                      b.Sub().Chunk("GNAM", b.Sub().U32(flags).Get()).Get() + b.Text("MNAM", name));
}

// Returns the entries in list order, so a comparison with the result also checks the order. A
// missing combo gives an empty vector.
std::vector<std::string> ComboTexts(HWND dialog, int id) {
  HWND combo = GetDlgItem(dialog, id);
  std::vector<std::string> texts;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    // CB_GETLBTEXT takes no buffer size, so an entry must fit 128 bytes with its terminator. The
    // empty initial value is what remains if the message copies nothing.
    char text[128] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

// Returns the handle object, which the portal connections take; calls that need the raw number add
// GetValue().
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

// Looks at direct children and goes no deeper. A null root, or an object that is not a node,
// leaves node null and the answer false.
bool HasChild(NiAVObject* root, const char* name) {
  NiNode* node = root != nullptr ? root->IsNode() : nullptr;
  for (uint32_t i = 0; node != nullptr && i < node->GetArrayCount(); ++i) {
    NiAVObject* child = node->GetAt(i);
    // A child slot can be empty and a name can be null, and strcmp must not be given a null
    // pointer, so both are checked first.
    if (child != nullptr && child->GetName().c_str() != nullptr && std::strcmp(child->GetName().c_str(), name) == 0) {
      return true;
    }
  }
  return false;
}

// Each test loads the plugin afresh and places its own references in the cell. The records use
// 0x801 and IDs from 0x902 to 0x922, so the references take theirs from 0xB01 upwards.
class ReferencePlacementPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ReferenceDialog::Install();
    FixtureBuilder b(false);
    // The tests rely on several values here: the lamp's radius of 300, and the flag 0x1 that
    // layers 3 and 30 carry and layer 22 lacks, which decides what an activator's layer combo
    // offers.
    const std::string objects =
        b.Group(0, CodeOf("LIGH"), b.Record("LIGH", 0x903, b.Text("EDID", "Lamp") + LightData(b, 300, 0x401))) +
        b.Group(0, CodeOf("STAT"), b.Record("STAT", 0x906, b.Text("EDID", "Rock"))) +
        b.Group(0, CodeOf("ACTI"), b.Record("ACTI", 0x90A, b.Text("EDID", "Lever"))) +
        b.Group(0, CodeOf("MISC"), b.Record("MISC", 0x909, b.Text("EDID", "Coin"))) +
        b.Group(0, CodeOf("DOOR"), b.Record("DOOR", 0x902, b.Text("EDID", "PlainDoor"))) +
        b.Group(0, CodeOf("COLL"), Layer(b, 0x920, 3, 0x1, "L_STATIC") + Layer(b, 0x921, 22, 0x0, "L_CLUTTER") +
                                       Layer(b, 0x922, 30, 0x1, "L_TRIGGER")) +
        b.Group(0, CodeOf("NPC_"), b.Record("NPC_", 0x90B, b.Text("EDID", "Guard"))) +
        b.Group(0, CodeOf("LCTN"), b.Record("LCTN", 0x910, b.Text("EDID", "Everywhere")) +
                                       b.Record("LCTN", 0x911, b.Text("EDID", "Town"))) +
        b.Group(0, CodeOf("CELL"), b.Group(2, 1, b.Group(3, 0, InteriorCellRecord(b, 0x801, "Hall"))));
    m_data.WriteFile("Places.qdp", b.File(objects));
    m_data.Select({}, "Places.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_hall = dynamic_cast<QRNObjectCELL*>(QRNForm::LookupByID(0x801));
    ASSERT_NE(m_hall, nullptr);
  }
  // A test that stops between beginning and ending a batch would leave it open for the next one,
  // so it is ended here. This also runs after tests that began no batch.
  void TearDown() override {
    EndLinkLineBatch();
    QRNDialog::CloseAllFormDialogs();
  }

  QRNObjectREFR* Place(QRNForm* base, uint32_t formID) { return ReferenceDialogDriving::Place(m_hall, base, formID); }
  QRNObjectREFR* Place(uint32_t baseID, uint32_t formID) { return Place(QRNForm::LookupByID(baseID), formID); }
  // Marker bases come from the built-in forms and not from the plugin, so they have no record in
  // SetUp.
  QRNObjectREFR* PlaceMarker(BuiltInForm which, uint32_t formID) { return Place(QRNBuiltInForms::Get(which), formID); }
  // A box primitive of half extents with its node placed at position.
  static NiNode* GiveBox(QRNObjectREFR* reference, const NiPoint3& halfExtents, const NiPoint3& position) {
    reference->SetPosition({position.x, position.y, position.z});
    reference->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, halfExtents, {}));
    // Fetched back from the list, so that the nodes go to the primitive the reference actually
    // holds.
    VLTPrimitive* primitive = reference->GetExtraDataList().GetPrimitive();
    auto* node = new NiNode();
    node->SetTranslate(position);
    // The third node is the one carrying the position, and the one returned for tests to turn or
    // inspect.
    primitive->Set3D(new NiNode(), new NiNode(), node);
    // Setting a translation changes the local transform; Update carries it into the world
    // transform.
    node->Update(0.0f);
    return node;
  }
  static HWND Open(QRNObjectREFR* reference) { return ReferenceDialogDriving::Open(reference); }
  static QRNObjectREFR* Copy(HWND dialog) { return ReferenceDialogDriving::WorkingCopy(dialog); }
  static void ChoosePage(HWND dialog, int page) { ReferenceDialogDriving::ChoosePage(dialog, page); }
  static void Command(HWND dialog, int id, int code) { DialogDriving::Command(dialog, id, code); }
  static void Click(HWND dialog, int id) { Command(dialog, id, BN_CLICKED); }
  // Setting the text moves no focus, so the EN_KILLFOCUS on which these pages store the value is
  // sent by hand. Fields that store while typing need just SetDlgItemTextA.
  static void TypeAndLeave(HWND dialog, int id, const char* text) {
    SetDlgItemTextA(dialog, id, text);
    Command(dialog, id, EN_KILLFOCUS);
  }
  // Selecting an entry from code does not notify the dialog as a user's choice does, so
  // CBN_SELCHANGE is sent afterwards. The entry is found by its item data, and null picks the one
  // without any.
  static void Choose(HWND dialog, int combo, void* data) {
    HWND item = GetDlgItem(dialog, combo);
    ComboBoxSelectByData(item, data);
    Command(dialog, combo, CBN_SELCHANGE);
  }
  // IsWindowEnabled also answers FALSE for a null window, so a control the page does not have
  // reads as disabled.
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }

  YesCapture m_capture;
  DataFolderScope m_data;
  QRNObjectCELL* m_hall = nullptr;
};

// The sides go from (first, second) to (second, null) to (null, null) as the two rooms are removed
// in turn.
TEST_F(ReferencePlacementPagesTest, RemovingTheSideZeroRoomMovesSideOneToSideZero) {
  QRNObjectREFR* first = PlaceMarker(BuiltInForm::RoomMarker, 0xB01);
  QRNObjectREFR* second = PlaceMarker(BuiltInForm::RoomMarker, 0xB02);
  QRNObjectREFR* portal = PlaceMarker(BuiltInForm::PortalMarker, 0xB03);
  ExtraDataList& extra = portal->GetExtraDataList();
  extra.SetPortalConnection(0, HandleOf(first));
  extra.SetPortalConnection(1, HandleOf(second));
  // The member list is kept apart from the two sides, so removing a room has to update both; the
  // checks cover each.
  extra.AddRoomRefDataMember(HandleOf(first).GetValue());
  extra.AddRoomRefDataMember(HandleOf(second).GetValue());
  portal->RemoveRoomFromPortal(HandleOf(first).GetValue());
  QXPointerHandle<QRNObjectREFR> side;
  extra.GetPortalConnection(side, 0);
  EXPECT_EQ(side, HandleOf(second));
  // The variable still holds the side-0 handle, so a null result shows that the call overwrites it
  // for an empty side.
  extra.GetPortalConnection(side, 1);
  EXPECT_TRUE(side.IsNull());
  EXPECT_FALSE(extra.RoomRefDataContains(HandleOf(first).GetValue()));
  // The last room leaves side 0 empty.
  portal->RemoveRoomFromPortal(HandleOf(second).GetValue());
  extra.GetPortalConnection(side, 0);
  EXPECT_TRUE(side.IsNull());
}

// The links are one-way: A to portal, portal to B, then B back to both the portal and A. The
// search must remember where it has been, or it would circle here for ever.
TEST_F(ReferencePlacementPagesTest, ReachabilityEndsOnACycleOfRoomsAndPortals) {
  QRNObjectREFR* roomA = PlaceMarker(BuiltInForm::RoomMarker, 0xB11);
  QRNObjectREFR* portal = PlaceMarker(BuiltInForm::PortalMarker, 0xB12);
  QRNObjectREFR* roomB = PlaceMarker(BuiltInForm::RoomMarker, 0xB13);
  QRNObjectREFR* elsewhere = PlaceMarker(BuiltInForm::RoomMarker, 0xB14);
  roomA->GetExtraDataList().AddRoomRefDataMember(HandleOf(portal).GetValue());
  portal->GetExtraDataList().AddRoomRefDataMember(HandleOf(roomB).GetValue());
  roomB->GetExtraDataList().AddRoomRefDataMember(HandleOf(portal).GetValue());
  roomB->GetExtraDataList().AddRoomRefDataMember(HandleOf(roomA).GetValue());
  EXPECT_TRUE(roomA->IsRoomReachable(roomB));
  // This query has to exhaust the cycle, while the one before it may stop as soon as it meets B.
  EXPECT_FALSE(roomA->IsRoomReachable(elsewhere));
  EXPECT_FALSE(elsewhere->IsRoomReachable(roomA));
}

// From x = 80 the +X face at 100 is 20 away, and from y = 10 the +Y face at 50 is 40 away.
// Distance alone would therefore pick +X and move the portal to x = 100; the expected y = 50 shows
// that the direction of the normal counts first.
TEST_F(ReferencePlacementPagesTest, AligningAPortalWithTheSameRoomOnBothSidesLeavesTheRoom) {
  QRNObjectREFR* room = PlaceMarker(BuiltInForm::RoomMarker, 0xB21);
  QRNObjectREFR* portal = PlaceMarker(BuiltInForm::PortalMarker, 0xB22);
  GiveBox(room, NiPoint3(100.0f, 50.0f, 40.0f), NiPoint3(0.0f, 0.0f, 0.0f));
  // The portal lies inside the room, nearest its +X face, facing along Y.
  NiNode* portalNode = GiveBox(portal, NiPoint3(20.0f, 1.0f, 20.0f), NiPoint3(80.0f, 10.0f, 0.0f));
  // The room is both the one being aligned and the one on side 0, so it must not be stretched to
  // meet itself.
  room->AlignRoomAndPortal(portal, room);
  // The +Y face lines up with the normal best: the portal moves along Y onto it, unturned.
  EXPECT_FLOAT_EQ(portal->GetPosition().x, 80.0f);
  EXPECT_FLOAT_EQ(portal->GetPosition().y, 50.0f);
  // The node has to follow the reference, or the drawn portal would stay at y = 10.
  EXPECT_FLOAT_EQ(portalNode->GetTranslate().y, 50.0f);
  const NiPoint3& bounds = room->GetExtraDataList().GetPrimitive()->GetBounds();
  EXPECT_FLOAT_EQ(bounds.x, 100.0f);
  EXPECT_FLOAT_EQ(bounds.y, 50.0f);
  EXPECT_FLOAT_EQ(room->GetPosition().y, 0.0f);
}

// With the side-0 room fixed, its -Y face sets the plane at 100 - 50 = 50. The portal is put on
// that plane first, and the side-1 room is then fitted to it.
TEST_F(ReferencePlacementPagesTest, AligningStretchesTheSideOneRoomOrMovesItWhole) {
  // One side-1 room along Y before the alignment, and the centre and half extent expected after
  // it.
  struct Case {
    float sideOneCentreY;
    float sideOneHalfY;
    float expectedCentreY;
    float expectedHalfY;
  };
  // The side-0 room's -Y face lies at y = 50, the portal starts at y = 40.
  // A room below grows its +Y face up to the plane, its -Y face staying at
  // -100; a thin room whose nearer face is its -Y face (39) would have to
  // pass its +Y face (47), so it moves by the whole gap of 11 and keeps its size.
  const Case cases[] = {{-60.0f, 40.0f, -25.0f, 75.0f}, {-20.0f, 40.0f, -5.0f, 55.0f}, {43.0f, 4.0f, 54.0f, 4.0f}};
  // References of earlier passes stay in the cell, so each pass takes three new IDs, from 0xB31 up
  // to 0xB39.
  uint32_t id = 0xB30;
  for (const Case& c : cases) {
    QRNObjectREFR* sideZero = PlaceMarker(BuiltInForm::RoomMarker, ++id);
    QRNObjectREFR* sideOne = PlaceMarker(BuiltInForm::RoomMarker, ++id);
    QRNObjectREFR* portal = PlaceMarker(BuiltInForm::PortalMarker, ++id);
    GiveBox(sideZero, NiPoint3(100.0f, 50.0f, 40.0f), NiPoint3(0.0f, 100.0f, 0.0f));
    GiveBox(sideOne, NiPoint3(100.0f, c.sideOneHalfY, 40.0f), NiPoint3(0.0f, c.sideOneCentreY, 0.0f));
    GiveBox(portal, NiPoint3(20.0f, 1.0f, 20.0f), NiPoint3(0.0f, 40.0f, 0.0f));
    // The side-1 room is the one called and the side-0 room is passed in; swapping them would
    // change which room is adjusted.
    sideOne->AlignRoomAndPortal(portal, sideZero);
    // The portal stands on the side-0 room's -Y face at y = 50.
    EXPECT_FLOAT_EQ(portal->GetPosition().y, 50.0f) << c.sideOneCentreY;
    // The first room spans -100 to -20 and grows to -100 to 50, so its centre is -25 and its half
    // extent 75. The second goes from -60..20 to -60..50, giving -5 and 55. The third shifts from
    // 39..47 to 50..58, giving 54 and 4.
    EXPECT_NEAR(sideOne->GetPosition().y, c.expectedCentreY, 1e-3f) << c.sideOneCentreY;
    EXPECT_NEAR(sideOne->GetExtraDataList().GetPrimitive()->GetBounds().y, c.expectedHalfY, 1e-3f)
        << c.sideOneCentreY;
  }
}

// From (-30, 10) the faces at 50 units lie 20 away at -X, 40 at +Y, 60 at -Y and 80 at +X. The
// room is a cube and the normal favours neither axis, so distance has to decide.
TEST_F(ReferencePlacementPagesTest, FacesAlignedAlikeAreDecidedByDistanceThenOrder) {
  QRNObjectREFR* room = PlaceMarker(BuiltInForm::RoomMarker, 0xB41);
  QRNObjectREFR* portal = PlaceMarker(BuiltInForm::PortalMarker, 0xB42);
  GiveBox(room, NiPoint3(50.0f, 50.0f, 50.0f), NiPoint3(0.0f, 0.0f, 0.0f));
  // The normal (0, 1, 0) turned 45 degrees about Z lines up the X and Y faces alike.
  NiNode* portalNode = GiveBox(portal, NiPoint3(10.0f, 1.0f, 10.0f), NiPoint3(-30.0f, 10.0f, 0.0f));
  portal->SetAngle({0.0f, 0.0f, 3.14159265f / 4.0f});
  // The node is given the same turn as the reference and updated, so that both describe one
  // orientation when the alignment starts.
  portalNode->SetRotate(portal->GetRotationMatrix());
  portalNode->Update(0.0f);
  room->AlignRoomAndPortal(portal, room);
  // -X (face 0) is the nearest of the four: the portal is turned about Z into it and moved along its normal.
  EXPECT_LT(portal->GetPosition().x, -30.0f);
  EXPECT_NE(portalNode->GetRotate(), NiMatrix3());
}

// Here the rooms come from the portal's stored connections and are not passed in, so both sides
// must be set before the move. The numbers match the first stretching case: the side-1 room ends
// at -100 to 50, a half extent of 75.
TEST_F(ReferencePlacementPagesTest, MovingAPortalAlignsItAndItsRooms) {
  QRNObjectREFR* sideZero = PlaceMarker(BuiltInForm::RoomMarker, 0xB51);
  QRNObjectREFR* sideOne = PlaceMarker(BuiltInForm::RoomMarker, 0xB52);
  QRNObjectREFR* portal = PlaceMarker(BuiltInForm::PortalMarker, 0xB53);
  GiveBox(sideZero, NiPoint3(100.0f, 50.0f, 40.0f), NiPoint3(0.0f, 100.0f, 0.0f));
  GiveBox(sideOne, NiPoint3(100.0f, 40.0f, 40.0f), NiPoint3(0.0f, -60.0f, 0.0f));
  GiveBox(portal, NiPoint3(20.0f, 1.0f, 20.0f), NiPoint3(0.0f, 40.0f, 0.0f));
  portal->GetExtraDataList().SetPortalConnection(0, HandleOf(sideZero));
  portal->GetExtraDataList().SetPortalConnection(1, HandleOf(sideOne));
  // The render window's move ends in the moved reference's update.
  portal->SetPosition({0.0f, 30.0f, 0.0f});
  // The portal was put at y = 30, and this call is expected to bring it back to the plane at 50
  // and fit the side-1 room.
  portal->OnMoved();
  EXPECT_FLOAT_EQ(portal->GetPosition().y, 50.0f);
  EXPECT_NEAR(sideOne->GetExtraDataList().GetPrimitive()->GetBounds().y, 75.0f, 1e-3f);
}

// Three steps of the cycle lead back to the shown state, so the count of references with a changed
// visibility must end where it began.
TEST_F(ReferencePlacementPagesTest, VisibilityCyclesAndAHiddenLightCastsNothingUntilShown) {
  QRNObjectREFR* lamp = Place(0x903, 0xB61);
  // The test's own pointer keeps the node alive, so its flags can be read after each step.
  NiPointer<QXFadeNode> root = new QXFadeNode();
  lamp->Store3D(root);
  // The 3D is stored first, because the light is attached beneath it; the child count further down
  // depends on that.
  lamp->RefreshLight();
  ASSERT_NE(lamp->GetExtraDataList().GetLight(), nullptr);
  const QXPointerHandle<QRNObjectREFR> handle = HandleOf(lamp);
  const Visibility expected[] = {Visibility::kTranslucent, Visibility::kHidden, Visibility::kShown};
  // Compared with the value at the start and not with 0, so entries that were already there do not
  // matter.
  const uint32_t before = GetReferenceEditorVisibilityCount();
  for (Visibility state : expected) {
    EXPECT_EQ(CycleReferenceEditorVisibility(handle), state);
    EXPECT_EQ(GetReferenceEditorVisibility(handle), state);
    if (state == Visibility::kTranslucent) {
      // The mask picks out two flag bits: the high one is set while translucent or hidden, the low
      // one just while hidden.
      EXPECT_EQ(root->GetFlags() & 0x200001u, 0x200000u);
      EXPECT_FLOAT_EQ(root->GetCurrentFade(), 0.4f);
    } else if (state == Visibility::kHidden) {
      EXPECT_EQ(root->GetFlags() & 0x200001u, 0x200001u);
      EXPECT_EQ(lamp->GetExtraDataList().GetLight(), nullptr);
    } else {
      EXPECT_EQ(root->GetFlags() & 0x200001u, 0u);
      // The base builds the light again, of the reference's radius.
      const ExtraLightRecord* light = lamp->GetExtraDataList().GetLight();
      ASSERT_NE(light, nullptr);
      // The light carries its radius in the red component of its specular colour, so 300 there is
      // the lamp's radius.
      EXPECT_FLOAT_EQ(static_cast<NiLight*>(static_cast<NiAVObject*>(light->m_light))->GetSpecularColor().r, 300.0f);
    }
  }
  EXPECT_EQ(GetReferenceEditorVisibilityCount(), before);
  // The light built again replaced the first under the 3D.
  uint32_t lights = 0;
  // Empty slots count towards the array's size, so only occupied ones are added up. A light left
  // over from before hiding would make the sum 2.
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) lights += root->GetAt(i) != nullptr ? 1 : 0;
  EXPECT_EQ(lights, 1u);
  // The render window's radius and fade adjustments reach the light.
  lamp->ScaleRadius(2.0f);
  lamp->ScaleFade(0.5f);
  const auto* light = static_cast<NiLight*>(static_cast<NiAVObject*>(lamp->GetExtraDataList().GetLight()->m_light));
  EXPECT_FLOAT_EQ(light->GetSpecularColor().r, 600.0f);
  EXPECT_FLOAT_EQ(light->GetDimmer(), lamp->GetFade());
  EXPECT_FLOAT_EQ(lamp->GetRadius(), 600.0f);
}

// Changing the text is enough here, as the edit control reports each change and the page applies
// it at once.
TEST_F(ReferencePlacementPagesTest, ATestRadiusOfZeroRemovesTheSphereTypedOnThePage) {
  QRNObjectREFR* rock = Place(0x906, 0xB71);
  HWND dialog = Open(rock);
  ASSERT_NE(dialog, nullptr);
  QRNObjectREFR* copy = Copy(dialog);
  // The sphere is hung beneath the reference's 3D, so the working copy needs a node of its own
  // before anything is typed.
  copy->Store3D(new NiNode());
  SetDlgItemTextA(dialog, Reference3DDataPage::kTestRadius, "64");
  EXPECT_FLOAT_EQ(copy->GetExtraDataList().GetEditorTestRadius(), 64.0f);
  EXPECT_TRUE(HasChild(copy->Get3D(), "TestRadiusSphere"));
  SetDlgItemTextA(dialog, Reference3DDataPage::kTestRadius, "0");
  EXPECT_FALSE(HasChild(copy->Get3D(), "TestRadiusSphere"));
  // The radius sphere follows the radius the same way.
  copy->GetExtraDataList().SetRadius(30.0f);
  // The radius was written straight to the extra data, which draws nothing, so the sphere is asked
  // for explicitly.
  copy->UpdateRadiusSphere();
  EXPECT_TRUE(HasChild(copy->Get3D(), "RadiusSphere"));
}

TEST_F(ReferencePlacementPagesTest, TypedPositionsRecordMoveData) {
  HWND dialog = Open(Place(0x906, 0xB81));
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextA(dialog, Reference3DDataPage::kPositionX, "125");
  QRNPoint3 recorded;
  Copy(dialog)->GetEditorMoveData(recorded);
  // Finding the record itself proves that typing stored something; the coordinate alone would not
  // show where it came from.
  EXPECT_NE(Copy(dialog)->GetExtraDataList().Find<ExtraEditorRefMoveData>(), nullptr);
  EXPECT_FLOAT_EQ(recorded.x, 125.0f);
  // The scale step starts at a tenth; the others are 1 without snapping.
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, Reference3DDataPage::kScaleStep), 0.1f);
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 1098), 1.0f);
  QRNDialog::CloseAllFormDialogs();
  // With grid snapping on the position steps take the grid.
  MovementSettings& movement = EditorPreferences::Get().movement;
  const uint32_t flags = movement.uFlags.GetUnsigned();
  movement.uFlags.SetUnsigned(flags | 0x1);
  movement.iSnapGrid.SetInt(32);
  // The settings are changed before this dialog is opened, because its step fields are filled from
  // them.
  dialog = Open(Place(0x906, 0xB82));
  ASSERT_NE(dialog, nullptr);
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 5740), 32.0f);
  // Turning on the 0x1 flag with a grid of 32 leaves this step at 1.
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 1121), 1.0f);
  movement.uFlags.SetUnsigned(flags);
  movement.iSnapGrid.SetInt(64);
}

// Inside a batch a reference's lines are drawn once, and repeated updates are skipped until the
// batch ends.
TEST_F(ReferencePlacementPagesTest, TheSecondUpdateOfAReferenceInABatchDrawsNothing) {
  QRNObjectREFR* from = Place(0x906, 0xB91);
  QRNObjectREFR* to = Place(0x906, 0xB92);
  from->Store3D(new NiNode());
  to->Store3D(new NiNode());
  from->GetExtraDataList().SetLinkedRef(to, nullptr);
  BeginLinkLineBatch();
  from->UpdateLinkLines(true);
  ASSERT_TRUE(HasChild(from->Get3D(), "LinkLine"));
  NiNode* root = from->Get3D()->IsNode();
  // With the children removed, a line found later can only have been drawn after this point, which
  // is what tells a skipped update from a repeated one.
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) root->DetachChildAt(i);
  from->UpdateLinkLines(true);
  EXPECT_FALSE(HasChild(from->Get3D(), "LinkLine"));
  EndLinkLineBatch();
  // The same call as before draws again, so ending the batch also forgets which references it had
  // handled.
  from->UpdateLinkLines(true);
  EXPECT_TRUE(HasChild(from->Get3D(), "LinkLine"));
}

// Covers how edits on the page reach the working copy, and the limits that the reference's own
// setters and scalers keep.
TEST_F(ReferencePlacementPagesTest, TheLightPageStoresTheCapAndTheDepthBiasKeepsItsLimits) {
  QRNObjectREFR* lamp = Place(0x903, 0xBA1);
  HWND dialog = Open(lamp);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kLightDataPage);
  QRNObjectREFR* copy = Copy(dialog);
  // Unchecking "same as radius" stores the radius of now as the cap.
  CheckDlgButton(dialog, ReferenceLightPage::kSameAsRadiusBox, BST_UNCHECKED);
  Click(dialog, ReferenceLightPage::kSameAsRadiusBox);
  EXPECT_FLOAT_EQ(copy->GetExtraDataList().GetLightEndDistanceCap(), 300.0f);
  EXPECT_TRUE(Enabled(dialog, ReferenceLightPage::kEndDistanceEdit));
  // The cap stays at 300 although the radius is now 500, so it is a stored value and no longer
  // follows the radius.
  copy->SetRadius(500.0f);
  EXPECT_FLOAT_EQ(copy->GetEndDistanceCap(), 300.0f);
  // An FOV equal to the base's stores no offset.
  TypeAndLeave(dialog, ReferenceLightPage::kFOVEdit, "90");
  // The extra data holds the difference from the base, 90 - 90 = 0, while GetFOV gives the sum.
  EXPECT_FLOAT_EQ(copy->GetExtraDataList().GetLightFov(), 0.0f);
  EXPECT_FLOAT_EQ(copy->GetFOV(), 90.0f);
  // The trackbar writes a hundredth of its position.
  DialogDriving::Drag(dialog, ReferenceLightPage::kDepthBiasSpin, 1250);
  EXPECT_FLOAT_EQ(copy->GetShadowDepthBias(), 12.5f);
  // The default is at least 2, and the render window's adjustment stops at 50.
  Click(dialog, ReferenceLightPage::kDepthBiasDefaultButton);
  EXPECT_GE(copy->GetShadowDepthBias(), 2.0f);
  copy->SetShadowDepthBias(40.0f);
  // 40 * 2 would be 80, so the result is cut to the upper limit of 50.
  copy->ScaleShadowDepthBias(2.0f);
  EXPECT_FLOAT_EQ(copy->GetShadowDepthBias(), 50.0f);
  // Works on the 500 set above, not on the base's 300, hence 250.
  copy->ScaleRadius(0.5f);
  EXPECT_FLOAT_EQ(copy->GetRadius(), 250.0f);
}

TEST_F(ReferencePlacementPagesTest, PrimitiveSwitchesKeepSizeAndColourAndLockTheLayer) {
  QRNObjectREFR* lever = Place(0x90A, 0xBB1);
  VLTPrimitive::Colour colour{0.2f, 0.4f, 0.6f, 0.5f};
  // The extents given here are halves, while the page shows full sizes: 30 appears in the X field
  // as 60.
  lever->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(30.0f, 20.0f, 10.0f), colour));
  HWND dialog = Open(lever);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kPrimitivePage);
  QRNObjectREFR* copy = Copy(dialog);
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, ReferencePrimitivePage::kSizeX), 60.0f);
  // Box to sphere: the X half extent becomes the radius, the colour stays.
  Choose(dialog, ReferencePrimitivePage::kTypeCombo, reinterpret_cast<void*>(intptr_t(VLTPrimitive::kSphere)));
  const VLTPrimitive* sphere = copy->GetExtraDataList().GetPrimitive();
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->GetShapeType(), uint32_t(VLTPrimitive::kSphere));
  // A sphere needs one number, so the Y and Z half extents of 20 and 10 have no part in its
  // radius.
  EXPECT_FLOAT_EQ(sphere->GetBounds().x, 30.0f);
  EXPECT_FLOAT_EQ(sphere->GetColour().b, 0.6f);
  // Player activation only: layer 15 and the combo locked; unchecked, the layer goes.
  CheckDlgButton(dialog, ReferencePrimitivePage::kPlayerActivationBox, BST_CHECKED);
  Click(dialog, ReferencePrimitivePage::kPlayerActivationBox);
  // Asserted before the layer is read through this pointer, since a reference without a stored
  // layer has no collision data at all.
  ASSERT_NE(copy->GetExtraDataList().GetCollisionData(), nullptr);
  EXPECT_EQ(copy->GetExtraDataList().GetCollisionData()->m_layer, 15u);
  EXPECT_FALSE(Enabled(dialog, ReferencePrimitivePage::kLayerCombo));
  CheckDlgButton(dialog, ReferencePrimitivePage::kPlayerActivationBox, BST_UNCHECKED);
  Click(dialog, ReferencePrimitivePage::kPlayerActivationBox);
  EXPECT_EQ(copy->GetExtraDataList().GetCollisionData(), nullptr);
  // None: only the type combo stays enabled.
  Choose(dialog, ReferencePrimitivePage::kTypeCombo, nullptr);
  EXPECT_EQ(copy->GetExtraDataList().GetPrimitive(), nullptr);
  EXPECT_TRUE(Enabled(dialog, ReferencePrimitivePage::kTypeCombo));
  // One field each of size, origin and colour stands for its group.
  EXPECT_FALSE(Enabled(dialog, ReferencePrimitivePage::kSizeX));
  EXPECT_FALSE(Enabled(dialog, ReferencePrimitivePage::kOriginX));
  EXPECT_FALSE(Enabled(dialog, ReferencePrimitivePage::kRedEdit));
}

// The linear and angular vectors are stored separately: typing one component leaves the others at
// 0, and zeroing one vector must not touch the other.
TEST_F(ReferencePlacementPagesTest, TheWaterCurrentPageStoresEachVectorAndZeroesIt) {
  QRNObjectREFR* zone = PlaceMarker(BuiltInForm::WaterCurrentZoneMarker, 0xBC1);
  HWND dialog = Open(zone);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kWaterCurrentPage);
  QRNObjectREFR* copy = Copy(dialog);
  TypeAndLeave(dialog, ReferenceWaterCurrentPage::kLinearY, "3.5");
  TypeAndLeave(dialog, ReferenceWaterCurrentPage::kAngularZ, "-2");
  QRNPoint3 linear;
  QRNPoint3 angular;
  ReferenceWaterCurrentPage::GetVelocities(copy, linear, angular);
  EXPECT_FLOAT_EQ(linear.y, 3.5f);
  EXPECT_FLOAT_EQ(linear.x, 0.0f);
  EXPECT_FLOAT_EQ(angular.z, -2.0f);
  Click(dialog, ReferenceWaterCurrentPage::kZeroLinearButton);
  // The same variables are read again, so linear.y falling from 3.5 to 0 shows the stored value
  // changed, and angular.z keeping -2 shows the button's reach.
  ReferenceWaterCurrentPage::GetVelocities(copy, linear, angular);
  EXPECT_FLOAT_EQ(linear.y, 0.0f);
  EXPECT_FLOAT_EQ(angular.z, -2.0f);
  // The button has to refresh the edit fields too, or leaving the field later would store the old
  // 3.5 again.
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, ReferenceWaterCurrentPage::kLinearY), 0.0f);
}

TEST_F(ReferencePlacementPagesTest, ThePersistAllLocationMakesTheReferencePersistentAndOthersKeepIt) {
  QRNForm* everywhere = QRNForm::LookupByID(0x910);
  QRNForm* town = QRNForm::LookupByID(0x911);
  // Default object 36 decides which location makes a reference persistent, so it must be set
  // before that location is chosen.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(36, everywhere);
  HWND dialog = Open(Place(0x90B, 0xBD1));
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kPersistLocationPage);
  QRNObjectREFR* copy = Copy(dialog);
  // Asserted first, because a reference that was persistent from the start would make the later
  // checks meaningless.
  ASSERT_FALSE(copy->IsPersistent());
  Choose(dialog, ReferenceLocationPages::kLocationCombo, town);
  EXPECT_EQ(copy->GetExtraDataList().GetLocation(), town);
  EXPECT_FALSE(copy->IsPersistent());
  Choose(dialog, ReferenceLocationPages::kLocationCombo, everywhere);
  EXPECT_TRUE(copy->IsPersistent());
  // Another location afterwards keeps the persistence.
  Choose(dialog, ReferenceLocationPages::kLocationCombo, town);
  EXPECT_TRUE(copy->IsPersistent());
  // The manager outlives the test, while the form belongs to the plugin loaded for it, so the
  // pointer is cleared before that data goes.
  VLTDefaultObjectManager::GetSingleton()->SetDefaultObject(36, nullptr);
}

// A coin and an NPC are opened in turn, because the page enables different controls for them: the
// count for the coin and the horse button for the NPC.
TEST_F(ReferencePlacementPagesTest, TheExtraPageStoresItsValuesAndItsDefaultsRemoveThem) {
  HWND dialog = Open(Place(0x909, 0xBE1));
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kExtraPage);
  QRNObjectREFR* copy = Copy(dialog);
  EXPECT_TRUE(Enabled(dialog, ReferenceExtraPage::kCountEdit));
  EXPECT_FALSE(Enabled(dialog, ReferenceExtraPage::kHorseButton));
  TypeAndLeave(dialog, ReferenceExtraPage::kCountEdit, "12");
  EXPECT_EQ(copy->GetExtraDataList().GetCount(), 12);
  // The count's default removes the count and shows 1.
  Click(dialog, ReferenceExtraPage::kCountDefault);
  // Checks that the entry itself is gone; a stored count of 1 would look the same in the edit
  // field.
  EXPECT_FALSE(copy->GetExtraDataList().HasType(kExtraCount));
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, ReferenceExtraPage::kCountEdit), 1.0f);
  TypeAndLeave(dialog, ReferenceExtraPage::kFavorCostEdit, "7.5");
  EXPECT_FLOAT_EQ(copy->GetExtraDataList().GetFavorCost(), 7.5f);
  Click(dialog, ReferenceExtraPage::kFavorCostDefault);
  EXPECT_FLOAT_EQ(copy->GetExtraDataList().GetFavorCost(), 0.0f);
  TypeAndLeave(dialog, ReferenceExtraPage::kHeadTrackingEdit, "0.25");
  EXPECT_FLOAT_EQ(copy->GetExtraDataList().GetHeadTrackingWeight(), 0.25f);
  QRNDialog::CloseAllFormDialogs();
  // An NPC keeps the item values off and names its horse on the button.
  dialog = Open(Place(0x90B, 0xBE2));
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kExtraPage);
  EXPECT_FALSE(Enabled(dialog, ReferenceExtraPage::kCountEdit));
  EXPECT_FALSE(Enabled(dialog, ReferenceExtraPage::kRadiusEdit));
  EXPECT_TRUE(Enabled(dialog, ReferenceExtraPage::kHorseButton));
  char text[64] = "";
  GetDlgItemTextA(dialog, ReferenceExtraPage::kHorseButton, text, sizeof(text));
  EXPECT_STREQ(text, "Choose Horse");
  QRNObjectREFR* horse = Place(0x90B, 0xBE3);
  // The horse is stored directly, without the button, so the button's text has to be written by
  // the call that follows.
  Copy(dialog)->GetExtraDataList().SetHorse(HandleOf(horse));
  ReferenceExtraPage::WriteHorseText(Copy(dialog), dialog);
  GetDlgItemTextA(dialog, ReferenceExtraPage::kHorseButton, text, sizeof(text));
  // The text gives the reference's ID, then the type, editor ID and form ID of its base, with IDs
  // as eight hex digits: 0xBE3 becomes 00000BE3.
  EXPECT_STREQ(text, "Ref: (00000BE3) to NPC_ 'Guard' (0000090B)");
}

// The combo's entries carry the layer's index as item data, so choosing 30 selects L_TRIGGER,
// whose form ID is 0x922.
TEST_F(ReferencePlacementPagesTest, TheLayerComboListsTheCollisionLayersTheBaseAdmits) {
  using Texts = std::vector<std::string>;
  // An activator is offered the layers flagged for activators and starts on 22.
  QRNObjectREFR* lever = Place(0x90A, 0xBF1);
  lever->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(5.0f, 5.0f, 5.0f), {}));
  HWND dialog = Open(lever);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kPrimitivePage);
  // L_CLUTTER is missing because its flags are 0; the other two have 0x1 set.
  EXPECT_EQ(ComboTexts(dialog, ReferencePrimitivePage::kLayerCombo), (Texts{"L_STATIC", "L_TRIGGER"}));
  Choose(dialog, ReferencePrimitivePage::kLayerCombo, reinterpret_cast<void*>(intptr_t(30)));
  ASSERT_NE(Copy(dialog)->GetExtraDataList().GetCollisionData(), nullptr);
  EXPECT_EQ(Copy(dialog)->GetExtraDataList().GetCollisionData()->m_layer, 30u);
  QRNDialog::CloseAllFormDialogs();
  // The collision marker lists every layer and selects 3 when it has none stored.
  QRNObjectREFR* marker = PlaceMarker(BuiltInForm::CollisionMarker, 0xBF2);
  // The marker gets a primitive but no collision data, which is the case in which the page falls
  // back to layer 3.
  marker->GetExtraDataList().AddPrimitive(VLTPrimitive::Create(VLTPrimitive::kBox, NiPoint3(5.0f, 5.0f, 5.0f), {}));
  dialog = Open(marker);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kPrimitivePage);
  EXPECT_EQ(ComboTexts(dialog, ReferencePrimitivePage::kLayerCombo), (Texts{"L_STATIC", "L_CLUTTER", "L_TRIGGER"}));
  HWND combo = GetDlgItem(dialog, ReferencePrimitivePage::kLayerCombo);
  EXPECT_EQ(ComboBoxGetSelectedData(combo), reinterpret_cast<void*>(intptr_t(3)));
  char label[64] = "";
  GetDlgItemTextA(dialog, ReferencePrimitivePage::kKindLabel, label, sizeof(label));
  EXPECT_STREQ(label, "Collision object");
  // For a collision marker the shape type is fixed, unlike for the activator, so its combo is
  // locked.
  EXPECT_FALSE(Enabled(dialog, ReferencePrimitivePage::kTypeCombo));
}

// The box mirrors bit 0x8 of the reference's action flags in both directions: clicks write it, and
// opening a dialog reads it.
TEST_F(ReferencePlacementPagesTest, TheOpenByDefaultBoxKeepsTheActionBitOfDoorsAndContainers) {
  QRNObjectREFR* door = Place(0x902, 0xC01);
  HWND dialog = Open(door);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(Enabled(dialog, R::kOpenByDefaultBox));
  EXPECT_NE(IsDlgButtonChecked(dialog, R::kOpenByDefaultBox), BST_CHECKED);
  CheckDlgButton(dialog, R::kOpenByDefaultBox, BST_CHECKED);
  Click(dialog, R::kOpenByDefaultBox);
  EXPECT_TRUE(Copy(dialog)->GetExtraDataList().IsActionFlagSet(0x8));
  CheckDlgButton(dialog, R::kOpenByDefaultBox, BST_UNCHECKED);
  Click(dialog, R::kOpenByDefaultBox);
  EXPECT_FALSE(Copy(dialog)->GetExtraDataList().IsActionFlagSet(0x8));
  QRNDialog::CloseAllFormDialogs();
  // A reference that starts open shows it; a static has no such box.
  door->GetExtraDataList().AddActionFlags(0x8);
  dialog = Open(door);
  EXPECT_EQ(IsDlgButtonChecked(dialog, R::kOpenByDefaultBox), BST_CHECKED);
  QRNDialog::CloseAllFormDialogs();
  // The rock is neither a door nor a container, so the box is there to be seen as disabled or
  // absent, and Enabled is false for both.
  dialog = Open(Place(0x906, 0xC02));
  EXPECT_FALSE(Enabled(dialog, R::kOpenByDefaultBox));
}

}  // namespace
