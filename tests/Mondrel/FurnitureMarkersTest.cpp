// Furniture and the "FRN" markers of its model: the marker check's
// warnings, the marker type flags, the marker display under a reference's
// 3D and the furniture dialog (3239) driven through window messages.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Objects/QRNFurniture_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiLines.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/QXFadeNode.h"

#include "Platform/Win32/Win32.h"

namespace {

// Gives the tests a world, models whose markers are built in memory and furniture forms that use
// them. The usual path is RegisterChairModel first, then MakeChair with the same model name, then
// calls on the form or messages to its dialog; the captured warnings and the 3D tree show the
// outcome.
class FurnitureMarkersTest : public WorldTest::WorldFixture {
 protected:
  void TearDown() override {
    // A failed ASSERT leaves a test early with its dialog still open, so the dialogs are closed
    // here, before the base class takes down the world behind them.
    QRNDialog::CloseAllFormDialogs();
    WorldFixture::TearDown();
  }
  // A model with markers of the given kinds (heading 90 degrees each), under "Meshes\" + model.
  static void RegisterChairModel(const std::string& model, std::initializer_list<uint32_t> kinds) {
    NiPointer<QXFadeNode> root = new QXFadeNode();
    NiPointer<QXFurnitureMarkerNode> markers = new QXFurnitureMarkerNode();
    for (uint32_t kind : kinds) {
      QXFurnitureMarker marker;
      // The display test relies on these two values: it looks for the marker model at x = 10,
      // turned by a quarter circle.
      marker.m_kPosition = NiPoint3(10.0f, 0.0f, 0.0f);
      marker.m_fHeading = 1.5707964f;
      marker.m_uiKind = kind;
      markers->GetMarkers().Add(marker);
    }
    // The markers travel as extra data on the root node, so whoever gets the model from the
    // database gets them with it.
    root->AddExtraData(markers);
    QXEntryHandle handle;
    // The database key carries the "Meshes\" prefix while a form's model path does not:
    // "Bench.nif" on the furniture matches "Meshes\Bench.nif" here.
    EXPECT_EQ(QXModelDB::AddModel(("Meshes\\" + model).c_str(), root, handle, 0), 0u);
  }
  // In flags, bit n enables marker n of the model, so 0x3 turns on markers 0 and 1. The form is
  // handed to the data handler and the tests do not delete it. Tests that look for a name in a
  // report depend on editorID.
  QRNFurniture* MakeChair(const std::string& model, uint32_t flags, const char* editorID = "Chair") {
    auto* chair = new QRNFurniture();
    chair->SetEditorID(editorID);
    chair->SetModelPath(model.c_str());
    chair->SetFurnitureFlags(flags);
    (*m_handler)->AddForm(chair);
    return chair;
  }
};

// A marker's kind joins its type in the low bits (0x1 sit, 0x2 sleep) with the sides from which it
// can be entered.
constexpr uint32_t kSitFront = 0x1 | QRNFurniture::kEntryFront;
constexpr uint32_t kSitTwoWays = 0x1 | QRNFurniture::kEntryFront | QRNFurniture::kEntryLeft;
constexpr uint32_t kSleepFront = 0x2 | QRNFurniture::kEntryFront;

}  // namespace

TEST_F(FurnitureMarkersTest, TheMarkerCheckReportsWhatTheModelLacks) {
  // One furniture to check: its marker flags, whether its model is registered with three markers,
  // and how many times the report text has to turn up.
  struct CheckCase {
    const char* name;
    uint32_t flags;
    bool withMarkers;
    const char* report;
    int count;
  };
  // The three markers are numbered 0 to 2. Flags 0x8 | 0x1 enable markers 3 and 0, and 3 does not
  // exist, hence the report. Flags 0x2 enable marker 1, which does, so the last row uses a short
  // text that would also catch the other FurnitureMarkers reports and expects none.
  const CheckCase cases[] = {
      {"no markers at all", 0, false, "No FurnitureMarkers found in 'Chair0.nif'.", 1},
      {"markers, none selected", 0, true, "You have not selected any FurnitureMarkers for 'Chair2'.", 1},
      {"marker 3 of 3", 0x8 | 0x1, true, "Flags indicate non-existent marker 3 is enabled on furniture 'Chair3'", 1},
      {"marker 1 of 3", 0x2, true, "FurnitureMarkers", 0},
  };
  int index = 0;
  for (const CheckCase& row : cases) {
    SCOPED_TRACE(row.name);
    // The index goes up between the two names: the first row has model "Chair0.nif" and editor ID
    // "Chair1". The expected texts thus tell a report that names the model (row one) from those
    // that name the form (rows two and three).
    const std::string model = "Chair" + std::to_string(index++) + ".nif";
    if (row.withMarkers) RegisterChairModel(model, {kSitFront, kSitFront, kSitFront});
    const std::string editorID = "Chair" + std::to_string(index);
    QRNFurniture* chair = MakeChair(model, row.flags, editorID.c_str());
    // The capture keeps counting through all rows, so a row is judged by the difference.
    const int before = m_capture->Count(row.report);
    // The pass with false is the one whose reports are counted; the pass with true comes after the
    // count, so its own reports cannot disturb it.
    chair->ValidateMarkers(false);
    EXPECT_EQ(m_capture->Count(row.report) - before, row.count);
    chair->ValidateMarkers(true);
    EXPECT_FALSE(chair->IsMarkerEnabled(3));  // fixing clears the marker the model lacks
  }
}

TEST_F(FurnitureMarkersTest, ChangedPropertiesAreReportedOnceAndMixedTypesAreRefused) {
  RegisterChairModel("Bench.nif", {kSitFront, kSleepFront});
  QRNFurniture* bench = MakeChair("Bench.nif", 0x3);
  // The qualified call bypasses any override in the furniture class, so the plain model is built
  // and the marker steps below can be run one by one.
  NiPointer<NiAVObject> root = bench->QRNBoundObject::Create3D(nullptr);
  bench->QRNObject::RemoveReference(nullptr);
  // Stores one word per marker of the model, enabled or not. These words are what ValidateMarkers
  // later compares with the model.
  bench->TakeMarkerProperties(root);
  ASSERT_EQ(bench->GetMarkerProperties().GetSize(), 2u);
  bench->UpdateMarkerTypeFlags(root);
  EXPECT_EQ(m_capture->Count("is set for multiple types, which is not allowed."), 1);
  // The warning does not keep the flags from being set: marker 0 gives the sit bit and marker 1
  // the sleep bit.
  EXPECT_NE(bench->GetFurnitureFlags() & QRNFurniture::kFlagSitMarkers, 0u);
  EXPECT_NE(bench->GetFurnitureFlags() & QRNFurniture::kFlagSleepMarkers, 0u);
  // A model changed under the stored words: one report however many differ.
  RegisterChairModel("Bench2.nif", {kSleepFront});
  // The stored words are still those of Bench.nif, sit and sleep, while the new model has a single
  // sleep marker. Both the number of words and the first word differ, yet one report is expected.
  bench->SetModelPath("Bench2.nif");
  bench->ValidateMarkers(false);
  EXPECT_EQ(m_capture->Count("Furniture marker properties mismatch in 'Chair'"), 1);
}

TEST_F(FurnitureMarkersTest, UsedMarkersShowTheirModelTurnedByTheHeadingAndHideAgain) {
  RegisterChairModel("Stool.nif", {kSitFront, kSitFront});
  WriteModel("Meshes/Markers/Sit.nif", "SitMarker", "SitMarkerChild");
  QRNFurniture* stool = MakeChair("Stool.nif", 0x2);  // marker 1 only
  // Written to disk under Meshes, but named relative to that folder, as with the furniture's own
  // model.
  stool->GetMarkerModel().SetModelPath("Markers\\Sit.nif");
  // Unlike the qualified call in the test above, this goes through the furniture's own Create3D,
  // which adds the marker display.
  NiPointer<NiAVObject> built = stool->Create3D(nullptr);
  stool->QRNObject::RemoveReference(nullptr);
  auto* root = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(built));
  ASSERT_NE(root, nullptr);
  // Counts the display nodes directly under the root. Slots of the child array can be null, so the
  // loop runs over the array size and tests each slot.
  auto shown = [root]() {
    int count = 0;
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
      NiAVObject* child = root->GetAt(i);
      if (child != nullptr && std::string(child->GetName().c_str()) == "FurnitureMarkerVis") ++count;
    }
    return count;
  };
  // The model has two markers but flags 0x2 enable just the second, so one display node is
  // expected.
  ASSERT_EQ(shown(), 1);
  NiAVObject* marker = nullptr;
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    if (root->GetAt(i) != nullptr && std::string(root->GetAt(i)->GetName().c_str()) == "FurnitureMarkerVis") {
      marker = root->GetAt(i);
    }
  }
  ASSERT_NE(marker, nullptr);
  EXPECT_NEAR(marker->GetTranslate().x, 10.0f, 1e-4f);
  // The first row is (cos h, sin h, 0): h = 90 degrees.
  const NiPoint3 row0 = marker->GetRotate().GetRow(0);
  // With cos 90 = 0 and sin 90 = 1 the row is (0, 1, 0). A turn the other way would give y = -1,
  // so the sign checks the direction too.
  EXPECT_NEAR(row0.x, 0.0f, 1e-5f);
  EXPECT_NEAR(row0.y, 1.0f, 1e-5f);
  auto* entries = NiDynamicCast<NiNode>(marker);
  ASSERT_NE(entries, nullptr);
  // Also protects the next lookup: with an empty array, GetArrayCount() - 1 would wrap around.
  ASSERT_GT(entries->GetChildCount(), 0u);
  EXPECT_STREQ(entries->GetAt(entries->GetArrayCount() - 1)->GetName().c_str(), "FurnitureMarkerEntryPoints");
  // Removal needs just the 3D root, being static, while adding back needs the furniture for its
  // flags and marker model.
  QRNFurniture::RemoveMarkerDisplay(root);
  EXPECT_EQ(shown(), 0);
  stool->AddMarkerDisplay(root);
  EXPECT_EQ(shown(), 1);
}

TEST_F(FurnitureMarkersTest, TheDialogTogglesMarkersAndEntryPointsAndBox2300IsTheFurnituresFlag) {
  // Marker 0 can be entered from two sides, so one can be switched off while the other remains.
  RegisterChairModel("Throne.nif", {kSitTwoWays, kSitFront});
  QRNFurniture* throne = MakeChair("Throne.nif", 0x1);
  throne->SetFlags(throne->GetFlags() | 0x10000000);  // the form flag other dialogs show in 2300
  QRNDialog::OpenFormDialog(throne, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(throne);
  ASSERT_NE(dialog, nullptr);
  HWND markers = GetDlgItem(dialog, QRNFurnitureEditor::kMarkerList);
  ASSERT_EQ(SendMessageA(markers, LVM_GETITEMCOUNT, 0, 0), 2);
  // The form flag is set and the furniture's own flag is not, so an unchecked box shows which of
  // the two it follows.
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNFurnitureEditor::kMustExitToTalkBox), UINT(BST_UNCHECKED));
  // Imitates what a list view sends its parent on a click. SendMessageA returns after the dialog
  // has handled the message, so the local structure lives long enough.
  auto notify = [dialog](int control, UINT code, int item) {
    NMITEMACTIVATE activate{};
    activate.hdr = {GetDlgItem(dialog, control), UINT_PTR(control), code};
    activate.iItem = item;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(control), reinterpret_cast<LPARAM>(&activate));
  };
  notify(QRNFurnitureEditor::kMarkerList, NM_DBLCLK, 1);  // marker 1 on
  // Selects marker 0, whose entry points the second list then shows; the count below depends on
  // this click.
  notify(QRNFurnitureEditor::kMarkerList, NM_CLICK, 0);
  HWND entries = GetDlgItem(dialog, QRNFurnitureEditor::kEntryPointList);
  ASSERT_EQ(SendMessageA(entries, LVM_GETITEMCOUNT, 0, 0), 2);  // Front and Left
  notify(QRNFurnitureEditor::kEntryPointList, NM_DBLCLK, 0);   // the first row (Front) off
  notify(QRNFurnitureEditor::kEntryPointList, NM_DBLCLK, 1);   // Left, the last enabled one, stays
  CheckDlgButton(dialog, QRNFurnitureEditor::kMustExitToTalkBox, BST_CHECKED);
  // OK is sent as a command and carries the edits over to the furniture, so the checks on throne
  // come after it.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(throne->IsMarkerEnabled(1));
  // The word holds the disabled sides, not the enabled ones. Front alone is in it, which shows
  // that the double click on Left was refused.
  EXPECT_EQ(throne->GetMarkerDisabledEntryPoints(0), QRNFurniture::kEntryFront);
  EXPECT_NE(throne->GetFurnitureFlags() & QRNFurniture::kFlagMustExitToTalk, 0u);
  // The throne was made with flags 0x1, so the sit bit was worked out from its markers on the way
  // through the dialog.
  EXPECT_NE(throne->GetFurnitureFlags() & QRNFurniture::kFlagSitMarkers, 0u);
  EXPECT_NE(throne->GetFlags() & 0x10000000u, 0u);  // the form flag is left alone
}


TEST_F(FurnitureMarkersTest, TheMarkerSwitchRemovesAndAddsAFurnitureReferencesMarkerModels) {
  RegisterChairModel("Pew.nif", {kSitFront});
  WriteModel("Meshes/Markers/Pew.nif", "PewMarker", "PewMarkerChild");
  QRNFurniture* pew = MakeChair("Pew.nif", 0x1, "Pew");
  pew->GetMarkerModel().SetModelPath("Markers\\Pew.nif");
  QRN* world = StartWorld();
  QRNObjectREFR* reference = Place(Cell(0, 0), pew);
  world->SetWorldSpace(m_worldSpace, true);
  const float position[2] = {100.0f, 100.0f};
  world->SetExteriorCentre(position, false);
  // The reference's 3D is read after this wait, as its model may not be there before.
  WaitForModels();
  auto* root = NiDynamicCast<NiNode>(reference->Get3D());
  ASSERT_NE(root, nullptr);
  auto shown = [root]() {
    int count = 0;
    for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
      NiAVObject* child = root->GetAt(i);
      if (child != nullptr && std::string(child->GetName().c_str()) == "FurnitureMarkerVis") ++count;
    }
    return count;
  };
  // Hiding first makes the later count of one come from a fresh display rather than from the one
  // built with the 3D.
  world->SetMarkersHidden(true);
  EXPECT_EQ(shown(), 0);
  world->SetMarkersHidden(false);
  EXPECT_EQ(shown(), 1);
  world->SetMarkersHidden(false);  // shown again: still one display
  EXPECT_EQ(shown(), 1);
}

TEST(QRNFurniture, EachEntryStartPositionGetsAMarkerShapeAndALineFromTheOrigin) {
  // An empty list still gives a named node, just without children, so callers need no null case.
  NiPointer<NiNode> none = QRNFurniture::BuildEntryPointDisplay({});
  EXPECT_STREQ(none->GetName().c_str(), "FurnitureMarkerEntryPoints");
  EXPECT_EQ(none->GetChildCount(), 0u);  // the animation side answers no positions yet
  NiPointer<NiNode> two = QRNFurniture::BuildEntryPointDisplay({NiPoint3(0.0f, -60.0f, 0.0f), NiPoint3(40.0f, 0.0f, 0.0f)});
  // Each position adds two children, a shape and then its line: position n has its shape at 2n and
  // its line at 2n + 1. The second shape is therefore child 2, at x = 40.
  ASSERT_EQ(two->GetChildCount(), 4u);
  EXPECT_NE(NiDynamicCast<NiTriShape>(two->GetAt(0)), nullptr);
  EXPECT_NEAR(two->GetAt(0)->GetTranslate().y, -60.0f, 1e-5f);
  EXPECT_NE(NiDynamicCast<NiLines>(two->GetAt(1)), nullptr);
  EXPECT_NEAR(two->GetAt(2)->GetTranslate().x, 40.0f, 1e-5f);
}

TEST_F(FurnitureMarkersTest, ANewModelClearsTheMarkersItLacks) {
  RegisterChairModel("Wide.nif", {kSitFront, kSitFront, kSitFront});
  RegisterChairModel("Narrow.nif", {kSitFront});
  // Flags 0x7 enable markers 0, 1 and 2. Narrow.nif has marker 0 alone, so 0x1 is what remains of
  // these bits.
  QRNFurniture* bench = MakeChair("Wide.nif", 0x7, "Bench");
  bench->SetModelPath("Narrow.nif");
  bench->OnModelPathChanged();  // as the model component's dialog reports a changed path
  EXPECT_TRUE(bench->IsMarkerEnabled(0));
  EXPECT_FALSE(bench->IsMarkerEnabled(1));
  EXPECT_FALSE(bench->IsMarkerEnabled(2));
}

TEST_F(FurnitureMarkersTest, TheDialogsPreviewShowsTheFurnitureTurnedWithItsUsedMarkers) {
  RegisterChairModel("Settle.nif", {kSitFront, kSitFront});
  WriteModel("Meshes/Markers/Settle.nif", "SettleMarker", "SettleMarkerChild");
  QRNFurniture* settle = MakeChair("Settle.nif", 0x1, "Settle");
  settle->GetMarkerModel().SetModelPath("Markers\\Settle.nif");
  QRNDialog::OpenFormDialog(settle, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(settle);
  ASSERT_NE(dialog, nullptr);
  QRNPreviewControl* preview = QRNDialog::FindPreviewControl(dialog, QRNFurnitureEditor::kPreviewControl);
  ASSERT_NE(preview, nullptr);
  // Asks the preview for its object on each call, since a marker toggle rebuilds it and a root
  // kept from before would be out of date.
  auto markersShown = [preview]() {
    auto* root = NiDynamicCast<NiNode>(preview->GetPreviewObject());
    int count = 0;
    for (uint32_t i = 0; root != nullptr && i < root->GetArrayCount(); ++i) {
      NiAVObject* child = root->GetAt(i);
      if (child != nullptr && std::string(child->GetName().c_str()) == "FurnitureMarkerVis") ++count;
    }
    return count;
  };
  ASSERT_NE(preview->GetPreviewObject(), nullptr);
  EXPECT_EQ(markersShown(), 1);
  // Turned by 180 degrees about the vertical axis to face the camera.
  EXPECT_NEAR(preview->GetPreviewObject()->GetRotate().GetRow(0).x, -1.0f, 1e-5f);
  // Filled beforehand, so that an empty text below comes from the call and not from the initial
  // value.
  char status[32] = "x";
  GetDlgItemTextA(dialog, QRNFurnitureEditor::kPreviewStatus, status, sizeof status);
  EXPECT_STREQ(status, "");
  // A double click on marker 1 rebuilds the preview with both markers drawn.
  NMITEMACTIVATE activate{};
  activate.hdr = {GetDlgItem(dialog, QRNFurnitureEditor::kMarkerList), UINT_PTR(QRNFurnitureEditor::kMarkerList),
                  UINT(NM_DBLCLK)};
  activate.iItem = 1;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(QRNFurnitureEditor::kMarkerList), reinterpret_cast<LPARAM>(&activate));
  EXPECT_EQ(markersShown(), 2);
  EXPECT_EQ(settle->GetMarkerProperties().GetSize(), 0u);  // the dialog edits a working copy
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_TRUE(settle->IsMarkerEnabled(1));
  // Two words although the furniture began with one marker enabled: the properties follow the
  // model's markers, and they reach the form with OK.
  ASSERT_EQ(settle->GetMarkerProperties().GetSize(), 2u);  // taken from the preview's model
  EXPECT_EQ(settle->GetMarkerProperties()[1], kSitFront);
}
