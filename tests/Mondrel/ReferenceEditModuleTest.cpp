// The reference edit module on references of a small interior: droppable
// form types, the selection's four measures, grid snapping of a group,
// nudges, angle-snapped and group rotation, scaling limits and light keys,
// deletion with its marker boxes and confirmation, the snap-reference pick,
// the context menu and the status text.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Mondrel/misc/MainWindow/MainWindowBars.h"
#include "Mondrel/misc/RenderWindow/BaseHotkeys.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Mondrel/misc/Undo/UndoStack.h"
#include "Platform/D3D9TestSupport.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"
#include "QRNShared/QRNForms/World/ReferenceLinkLineBatch.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/MatrixToAngles.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

// Radians in one degree. Reference angles are kept in radians while the snap angle preference is
// in degrees, so 90.0f * kDegree is about 1.5708, a quarter turn.
constexpr float kDegree = 0.017453292f;

// Message boxes and questions answered from a script, each recorded.
struct ReferenceModuleAnswers {
  std::vector<std::string> captions;
  std::vector<std::string> texts;
  // Button ids handed out in order, one per box or question. A test that runs several cases
  // assigns a fresh struct for each, which empties the records and puts next back to 0 together.
  std::vector<int> script;
  size_t next = 0;
  int Answer(const char* text, const char* caption) {
    captions.push_back(caption != nullptr ? caption : "");
    texts.push_back(text != nullptr ? text : "");
    // Once the script has run out, further boxes are answered IDOK. An unexpected extra box
    // therefore doesn't stop a test, but it still lands in texts, where the count checks find it.
    return next < script.size() ? script[next++] : IDOK;
  }
};
// The hooks below are plain functions without a test object, so they reach the script through this
// pointer. It points at a local of the running test, and TearDown clears it because that local
// ends with the test body.
ReferenceModuleAnswers* g_referenceModuleAnswers = nullptr;

// Answers message boxes once it is installed with Win32SetMessageBoxHook. Without a script each
// box is taken as confirmed with IDOK.
int ReferenceModuleBoxHook(HWND, LPCSTR text, LPCSTR caption, UINT, void*) {
  return g_referenceModuleAnswers != nullptr ? g_referenceModuleAnswers->Answer(text, caption) : IDOK;
}

// Answers the message handler's questions once it is passed to InitMessageHandler. It shares the
// script and the records with the box hook, so a test sees both kinds in one list. Without a
// script it answers 0, which is none of the button ids.
int ReferenceModuleQuestion(const char* text, const char* caption, uint32_t) {
  return g_referenceModuleAnswers != nullptr ? g_referenceModuleAnswers->Answer(text, caption) : 0;
}

// Gives each test its own data folder, interior cell, window, undo stack and newly selected edit
// module. The movement preferences, held keys, hooks and snap reference outlive a test, so SetUp
// saves or resets what it relies on and TearDown puts it back. A test that changes other lasting
// state has to undo that itself.
class ReferenceEditModuleTest : public ::testing::Test {
 protected:
  // The data scope and the cell come first because Place needs both, and the module is selected
  // last, when window, undo stack and preferences are ready. A failed ASSERT leaves SetUp at once,
  // and gtest then skips the test body but still runs TearDown.
  void SetUp() override {
    ASSERT_TRUE(RegisterEditorResources());
    m_data = std::make_unique<DataFolderScope>();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    handler->CreateDefaultObjects();
    m_cell = handler->NewInteriorCell("ModuleHall");
    m_static = new QRNBoundObject(kFormTypeSTAT);
    m_static->SetFormID(0x7400, false);
    // A box of 10 by 20 by 20, whose diagonal is sqrt(100 + 400 + 400) = 30. The radius check in
    // the measures test rests on this number, so changing the box changes that expected value too.
    const int16_t bounds[6] = {-5, -10, -10, 5, 10, 10};
    m_static->SetBounds(bounds);
    handler->AddForm(m_static);
    m_window = std::make_unique<VLTRenderWindow>();
    UndoStack::Create();
    MovementSettings& movement = EditorPreferences::Get().movement;
    // These five preferences belong to the whole process. Each one a test may set is saved here
    // and written back in TearDown, and a test that touches another movement preference needs it
    // added in both places.
    m_savedFlags = movement.uFlags.GetUnsigned();
    m_savedGrid = movement.iSnapGrid.GetInt();
    m_savedAngle = movement.iSnapAngle.GetInt();
    m_savedArrow = movement.iArrowSnap.GetInt();
    m_savedRotate = movement.fObjRotate.GetFloat();
    // Starts each test without snapping. Bit 0x1 turns on the grid and bit 0x2 the angle steps,
    // and tests set just the bits they are about.
    movement.uFlags.SetUnsigned(0);
    // A real switch even when an earlier test left this module current: a
    // fresh module, its rows registered anew.
    VLTRenderWindowEditModuleManager::Get().SelectModule("");
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    // The cast gives null when the manager holds a module of another class, so the ASSERT below
    // stops the test before m_module is used.
    m_module = dynamic_cast<VLTRenderWindowReferenceEditModule*>(VLTRenderWindowEditModuleManager::Get().GetActiveModule());
    ASSERT_NE(m_module, nullptr);
    // The snap reference is static, not part of the module object, so selecting a fresh module
    // does not clear it. Zero means there is none.
    VLTRenderWindowReferenceEditModule::SetSnapReference(0);
  }

  void TearDown() override {
    // Held keys are process-wide and steer later drags, scaling and hotkeys. These are the ones
    // tests leave pressed; a key missing from this list, such as Y, has to be released by the test
    // that presses it.
    for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU, int('S'), VK_LBUTTON, VK_RBUTTON}) Win32SetKeyDown(key, false);
    // The hook is removed before the script pointer is cleared, so no installed hook is left
    // looking for answers.
    Win32SetMessageBoxHook(nullptr, nullptr);
    g_referenceModuleAnswers = nullptr;
    MovementSettings& movement = EditorPreferences::Get().movement;
    movement.uFlags.SetUnsigned(m_savedFlags);
    movement.iSnapGrid.SetInt(m_savedGrid);
    movement.iSnapAngle.SetInt(m_savedAngle);
    movement.iArrowSnap.SetInt(m_savedArrow);
    movement.fObjRotate.SetFloat(m_savedRotate);
    VLTRenderWindowReferenceEditModule::SetSnapReference(0);
    // A fresh module for the next test.
    VLTRenderWindowEditModuleManager::Get().SelectModule("LandscapeEditModule");
    VLTRenderWindowEditModuleManager::Get().SelectModule("ReferenceEditModule");
    // Touches each reference in the list, so a test that destroys one must first take it out of
    // m_references. The 3D is dropped while window and data still exist.
    for (QRNObjectREFR* reference : m_references) reference->Store3D(nullptr);
    // The selection goes first, then the undo records, then the window, and the data last, so that
    // what refers to the forms is gone before the forms' own scope ends.
    m_window->ClearSelectionGroup();
    UndoStack::Destroy();
    m_window.reset();
    m_data.reset();
  }

  // A reference of base (the static when null) at position, with a node as its 3D when with3D.
  QRNObjectREFR* Place(const NiPoint3& position, bool with3D, QRNForm* base = nullptr) {
    // The new reference goes into the interior m_cell. A test that needs it in an exterior cell
    // calls AddReference on that cell afterwards, which moves it there.
    auto* reference = new QRNObjectREFR();
    // Ids count up with the list: the first reference gets 0x7500, the second 0x7501. Taking an
    // entry out of m_references makes the next id repeat one already given, so place nothing more
    // after doing that.
    reference->SetFormID(0x7500 + static_cast<uint32_t>(m_references.size()), false);
    reference->SetBaseObject(base != nullptr ? base : m_static);
    reference->SetPosition({position.x, position.y, position.z});
    m_cell->AddReference(reference);
    if (with3D) {
      NiPointer<QXFadeNode> node = new QXFadeNode();
      // The node is linked back to its reference, so code that is handed only a 3D object, like a
      // click, can find out whose it is.
      node->SetOwner(reference);
      node->SetTranslate(position);
      // Works out the node's world transform and bound from the translation just set; until an
      // update runs they still hold the old values.
      node->Update(0.0f);
      reference->Store3D(node);
    }
    m_references.push_back(reference);
    return reference;
  }

  // GetHandle fills an out parameter, so this wrapper lets tests use the handle inside an
  // expression. GetValue on it gives the number that the snap reference and the undo records hold.
  static QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle;
  }

  // Adds to the current selection in the order given and does not replace it. Tests that want a
  // fresh selection call ClearSelection first, and the order matters because the first one leads
  // grid snapping and the status text.
  void Select(std::initializer_list<QRNObjectREFR*> references) {
    for (QRNObjectREFR* reference : references) m_window->SelectReference(HandleOf(reference), false);
  }

  // Copies the reference's own point type into NiPoint3, so tests can compare and add positions
  // with its operators.
  static NiPoint3 PositionOf(const QRNObjectREFR* reference) {
    const QRNPoint3& p = reference->GetPosition();
    return NiPoint3(p.x, p.y, p.z);
  }

  std::unique_ptr<DataFolderScope> m_data;
  std::unique_ptr<VLTRenderWindow> m_window;
  QRNObjectCELL* m_cell = nullptr;
  QRNBoundObject* m_static = nullptr;
  // Owned by the module manager. It is fetched anew in each SetUp, since switching modules there
  // makes a new object.
  VLTRenderWindowReferenceEditModule* m_module = nullptr;
  // Every reference made by Place, in order. It supplies the next form id and tells TearDown whose
  // 3D to drop.
  std::vector<QRNObjectREFR*> m_references;
  uint32_t m_savedFlags = 0;
  int32_t m_savedGrid = 0, m_savedAngle = 0, m_savedArrow = 0;
  float m_savedRotate = 1.0f;
};

}  // namespace

// Nine refused types are followed by three accepted ones, so a rule that refused everything would
// fail as well.
TEST_F(ReferenceEditModuleTest, IsTheDefaultModuleWithItsFramingFactorAndRefusesTheNineFormTypes) {
  EXPECT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "ReferenceEditModule");
  EXPECT_FLOAT_EQ(m_module->GetFramingDistanceFactor(), 3.25f);
  const struct {
    uint8_t type;
    bool droppable;
  } cases[] = {{20, false}, {21, false}, {22, false}, {37, false}, {44, false}, {53, false},
               {85, false}, {87, false}, {96, false}, {54, true},  {34, true},  {61, true}};
  // The type is printed as an int because a uint8_t would come out as a character.
  for (const auto& c : cases) EXPECT_EQ(m_module->IsDroppableFormType(c.type), c.droppable) << int(c.type);
}

// Each measure is computed by its own call and then read through its getter. A getter gives the
// result of the last computation, so after changing the selection the matching Compute call has to
// run again.
TEST_F(ReferenceEditModuleTest, TheSelectionsFourMeasures) {
  VLTRenderWindowSelection& selection = m_window->GetSelection();
  // Empty: everything zero.
  selection.ComputeCentre();
  selection.ComputeRadius();
  selection.ComputeHalfExtents();
  selection.ComputeExtents();
  EXPECT_EQ(selection.GetCentre(), NiPoint3(0.0f, 0.0f, 0.0f));
  EXPECT_FLOAT_EQ(selection.GetRadius(), 0.0f);
  EXPECT_EQ(selection.GetExtents(), NiPoint3(0.0f, 0.0f, 0.0f));
  // The centre is the middle of the positions' box, not their mean.
  Select({Place(NiPoint3(0, 0, 0), false), Place(NiPoint3(100, 0, 0), false), Place(NiPoint3(40, 300, 0), false)});
  selection.ComputeCentre();
  // The box runs from 0 to 100 in x and 0 to 300 in y, so its middle is (50, 150). The mean of the
  // three positions would be about (46.7, 100).
  EXPECT_EQ(selection.GetCentre(), NiPoint3(50.0f, 150.0f, 0.0f));
  m_window->ClearSelection(false);

  // Alone and without 3D: radius is half its bound box's diagonal (30), and
  // the half extents warn once.
  QRNObjectREFR* bare = Place(NiPoint3(7, 8, 9), false);
  Select({bare});
  selection.ComputeCentre();
  selection.ComputeRadius();
  EXPECT_EQ(selection.GetCentre(), NiPoint3(7.0f, 8.0f, 9.0f));
  EXPECT_FLOAT_EQ(selection.GetRadius(), 15.0f);
  {
    // The capture lives only in this block, so it counts just the reports of the one call below.
    ReportCapture capture;
    selection.ComputeHalfExtents();
    EXPECT_EQ(capture.Count("Trying to calculate half-extents for reference without 3D."), 1);
  }
  m_window->ClearSelection(false);

  // A 3D whose world bound sphere (radius 40) lies 10 along x from the centre.
  QRNObjectREFR* drawn = Place(NiPoint3(0, 0, 0), true);
  Select({drawn});
  selection.ComputeCentre();
  // The bound is set by hand after the node's last update, because another update would work it
  // out again and overwrite it.
  drawn->Get3D()->SetWorldBound(NiBound(NiPoint3(10.0f, 0.0f, 0.0f), 40.0f));
  selection.ComputeHalfExtents();
  // Along x the sphere reaches 10 + 40 = 50 from the selection's centre; in y and z it is not
  // shifted, so its radius of 40 remains.
  EXPECT_EQ(selection.GetHalfExtents(), NiPoint3(50.0f, 40.0f, 40.0f));
  m_window->ClearSelection(false);

  // Turned 90 degrees about Z: the box in its own frame, centred in world space.
  auto* tall = new QRNBoundObject(kFormTypeSTAT);
  tall->SetFormID(0x7401, false);
  // Unequal sides of 20, 40 and 5 make a swap of axes visible. The box starts at z = 0, which puts
  // its middle at half its height, 2.5, and not at the reference's position.
  const int16_t tallBounds[6] = {-10, -20, 0, 10, 20, 5};
  tall->SetBounds(tallBounds);
  QRNDataHandler::GetSingleton()->AddForm(tall);
  QRNObjectREFR* turned = Place(NiPoint3(100, 0, 0), true, tall);
  turned->SetAngle({0.0f, 0.0f, 90.0f * kDegree});
  // The angle is first carried from the reference to its node, and the update below then refreshes
  // the world transform. Both have to run before the extents are computed.
  turned->Update3DPosition();
  turned->Get3D()->Update(0.0f);
  Select({turned});
  selection.ComputeExtents();
  // Turned a quarter, the box would measure 40 by 20 along the world's axes. The expected 20 by 40
  // shows that the sizes are taken in the reference's own frame.
  EXPECT_NEAR(selection.GetExtents().x, 20.0f, 1e-3f);
  EXPECT_NEAR(selection.GetExtents().y, 40.0f, 1e-3f);
  EXPECT_NEAR(selection.GetExtents().z, 5.0f, 1e-3f);
  EXPECT_NEAR(selection.GetExtentsCentre().x, 100.0f, 1e-3f);
  EXPECT_NEAR(selection.GetExtentsCentre().y, 0.0f, 1e-3f);
  EXPECT_NEAR(selection.GetExtentsCentre().z, 2.5f, 1e-3f);
  m_window->ClearSelection(false);

  // A stale first entry takes no part.
  QRNObjectREFR* gone = Place(NiPoint3(0, 0, 0), false);
  Select({gone, Place(NiPoint3(1000, 1000, 0), false), Place(NiPoint3(1010, 990, 0), false)});
  gone->DestroyHandle();  // the handle's count was the last: the reference is gone
  // TearDown walks m_references and would otherwise call Store3D on a destroyed object.
  m_references.erase(std::find(m_references.begin(), m_references.end(), gone));
  selection.ComputeCentre();
  // The two live references span 1000 to 1010 in x and 990 to 1000 in y. Had the stale one at the
  // origin counted, the centre would be (505, 500).
  EXPECT_EQ(selection.GetCentre(), NiPoint3(1005.0f, 995.0f, 0.0f));
  EXPECT_EQ(selection.GetCount(), 3u);  // the walk leaves the stale entry listed
}

TEST_F(ReferenceEditModuleTest, AGridSnappedDragPutsTheFirstOnTheGridAndKeepsTheOthersDistance) {
  MovementSettings& movement = EditorPreferences::Get().movement;
  movement.uFlags.SetUnsigned(0x1);
  movement.iSnapGrid.SetInt(64);
  QRNObjectREFR* anchor = Place(NiPoint3(3, 5, 0), true);
  // Ten units to the right of the anchor and so off the grid once the anchor sits on it. Only the
  // first selected reference is snapped, and the others move by the same amount.
  QRNObjectREFR* other = Place(NiPoint3(13, 5, 0), true);
  Select({anchor, other});
  m_module->OnMoveBegin(1);
  // The steps add up to 91 in x and 21 in y, and the checks run after each one, so the group must
  // sit right during the drag and not only at its end.
  for (const float step : {20.0f, 30.0f, 41.0f}) {
    m_module->TranslateSelection(NiPoint3(step, 7.0f, 0.0f));
    const NiPoint3 a = PositionOf(anchor);
    EXPECT_FLOAT_EQ(std::fmod(a.x, 64.0f), 0.0f) << step;
    EXPECT_FLOAT_EQ(std::fmod(a.y, 64.0f), 0.0f) << step;
    EXPECT_FLOAT_EQ(PositionOf(other).x - a.x, 10.0f) << step;
    EXPECT_FLOAT_EQ(PositionOf(other).y, a.y) << step;
    // The 3D follows.
    EXPECT_FLOAT_EQ(anchor->Get3D()->GetTranslate().x, a.x);
  }
  // 3 + 91 = 94 lands on 64 (nearest), 5 + 21 = 26 on 0.
  EXPECT_EQ(PositionOf(anchor), NiPoint3(64.0f, 0.0f, 0.0f));
}

TEST_F(ReferenceEditModuleTest, PageUpRaisesByExactlyTheArrowStepAndUndoPutsItBack) {
  MovementSettings& movement = EditorPreferences::Get().movement;
  movement.uFlags.SetUnsigned(0x1);  // grid snapping stays out of nudges
  const struct {
    int32_t arrow;
    // A step of zero or less falls back to 1 unit; a positive step is used as it is.
    float rise;
  } cases[] = {{0, 1.0f}, {-5, 1.0f}, {16, 16.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arrow);
    movement.iArrowSnap.SetInt(c.arrow);
    // A new crate for each case, placed at x = 3.5, off any whole grid, so that a nudge which
    // snapped would show in x as well.
    QRNObjectREFR* crate = Place(NiPoint3(3.5f, 0, 10), true);
    m_window->ClearSelection(false);
    Select({crate});
    EXPECT_TRUE(m_module->OnPageUp());
    EXPECT_EQ(PositionOf(crate), NiPoint3(3.5f, 0.0f, 10.0f + c.rise));
    // The grid flag must still be set after the nudge, so the user's snapping choice survives it.
    EXPECT_EQ(movement.uFlags.GetUnsigned(), 0x1u);
    EXPECT_TRUE(m_module->OnPageDown());
    EXPECT_EQ(PositionOf(crate), NiPoint3(3.5f, 0.0f, 10.0f));
    // Up and down are two separate undo records. The first undo takes back the lowering, which
    // leaves the crate raised, and the second takes back the raising.
    UndoStack::Get()->Undo();
    EXPECT_EQ(PositionOf(crate), NiPoint3(3.5f, 0.0f, 10.0f + c.rise));
    UndoStack::Get()->Undo();
    EXPECT_EQ(PositionOf(crate), NiPoint3(3.5f, 0.0f, 10.0f));
  }
}

TEST_F(ReferenceEditModuleTest, AnArrowNudgeMovesByTheDragSpeedAndNeverSnaps) {
  MovementSettings& movement = EditorPreferences::Get().movement;
  movement.uFlags.SetUnsigned(0x1);
  movement.iArrowSnap.SetInt(64);
  QRNObjectREFR* crate = Place(NiPoint3(3, 5, 0), true);
  Select({crate});
  // The expected distance is read from the module, since the drag speed scales the arrow step of
  // 64.
  const float g = m_module->GetDragSpeed(false);
  // Makes sure the step is well above the 1e-4 tolerance below; otherwise a crate that never moved
  // could pass.
  ASSERT_GT(64.0f * g, 0.001f);
  EXPECT_TRUE(m_module->OnArrowRight());
  // Without a camera the right direction is +X; up is away along -Y.
  EXPECT_NEAR(PositionOf(crate).x, 3.0f + 64.0f * g, 1e-4f);
  EXPECT_FLOAT_EQ(PositionOf(crate).y, 5.0f);
  EXPECT_TRUE(m_module->OnArrowUp());
  EXPECT_NEAR(PositionOf(crate).y, 5.0f + 64.0f * g, 1e-4f);
  EXPECT_EQ(movement.uFlags.GetUnsigned(), 0x1u);
  // With nothing selected the arrows move the camera and still answer true.
  m_window->ClearSelection(false);
  const NiPoint3 before = PositionOf(crate);
  EXPECT_TRUE(m_module->OnArrowLeft());
  // The crate is no longer selected, so the same key must leave it where it is.
  EXPECT_EQ(PositionOf(crate), before);
}

TEST_F(ReferenceEditModuleTest, AngleSnappingTurnsByWholeStepsAndDropsTheRest) {
  MovementSettings& movement = EditorPreferences::Get().movement;
  movement.uFlags.SetUnsigned(0x2);
  movement.iSnapAngle.SetInt(45);
  movement.fObjRotate.SetFloat(1.0f);
  QRNObjectREFR* crate = Place(NiPoint3(0, 0, 0), true);
  Select({crate});
  // The right button is held for the whole rotation, as it would be while dragging with the mouse.
  // TearDown releases it.
  Win32SetKeyDown(VK_RBUTTON, true);
  m_module->OnRotateBegin(2);
  // 2 pixels are 0.2 radians: below a step, gathered.
  m_module->OnRotate(2, 2);
  EXPECT_FLOAT_EQ(crate->GetAngle().z, 0.0f);
  // With fObjRotate at 1 a pixel is worth 0.1 radians, so 2 pixels give 0.2. That is less than the
  // 45 degree step of about 0.785, so the angle stays and the amount is kept.
  EXPECT_NEAR(m_module->GetRotateAccumulator(), 0.2f, 1e-6f);
  // 1.4 steps in all: one step, the rest dropped.
  const float pixels = 1.4f * 45.0f * kDegree * 10.0f - 2.0f;
  // The formula gives about 8.996, rounded to 9 pixels. With the 2 gathered before, that makes 1.1
  // radians, about 1.4 steps, so one step is turned.
  m_module->OnRotate(2, static_cast<int>(std::lround(pixels)));
  // The size of the turn is checked but not its direction.
  EXPECT_NEAR(std::fabs(crate->GetAngle().z), 45.0f * kDegree, 1e-4f);
  // The 0.3 radians or so beyond the full step are not carried into the next move.
  EXPECT_FLOAT_EQ(m_module->GetRotateAccumulator(), 0.0f);
  // The 3D turned with it.
  const NiMatrix3 expected = crate->GetRotationMatrix();
  const NiMatrix3& actual = crate->Get3D()->GetRotate();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(actual.GetEntry(r, c), expected.GetEntry(r, c), 1e-5f);
}

TEST_F(ReferenceEditModuleTest, AGroupTurnsAboutItsCentreAndAForbiddenAxisOnlyOrbits) {
  MovementSettings& movement = EditorPreferences::Get().movement;
  // A pixel is worth a tenth of this value, so 10 pixels make 90 degrees. Angle snapping is off
  // here because SetUp cleared the flags.
  movement.fObjRotate.SetFloat(90.0f * kDegree);  // 10 pixels turn a quarter
  QRNObjectREFR* crate = Place(NiPoint3(100, 0, 0), true);
  // Mirrors the crate's position, so the centre of the two is the origin and lies on the line
  // through both. Turning about X therefore moves neither of them.
  QRNObjectREFR* zone = Place(NiPoint3(-100, 0, 0), true, QRNBuiltInForms::Get(BuiltInForm::WaterCurrentZoneMarker));
  Select({crate, zone});
  Win32SetKeyDown(VK_RBUTTON, true);
  m_module->OnRotateBegin(0);
  m_module->OnRotate(0, 10);
  // About X through the centre (0, 0, 0): y and z turn, x stays.
  const NiMatrix3 step = [] {
    // Sends (x, y, z) to (x, z, -y), a quarter turn about X written out by hand. It does not use
    // the module's own rotation code, so it can check that code.
    NiMatrix3 m;
    const float rows[3][3] = {{1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) m.SetEntry(r, c, rows[r][c]);
    return m;
  }();
  EXPECT_NEAR(PositionOf(crate).x, 100.0f, 1e-3f);
  EXPECT_NEAR(std::fabs(crate->GetAngle().x), 90.0f * kDegree, 1e-4f);
  NiMatrix3 turned = crate->GetRotationMatrix();
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(turned.GetEntry(r, c), step.GetEntry(r, c), 1e-5f);
  // The zone marker without a plane primitive may turn about Z only: it keeps its angles.
  EXPECT_EQ(zone->GetAngle().x, 0.0f);
  EXPECT_NEAR(PositionOf(zone).x, -100.0f, 1e-3f);
  // Off-centre references orbit: one at (100, 0, 50) seen from a centre at
  // (0, 0, 25) goes to (100, 25, 25).
  m_window->ClearSelection(false);
  QRNObjectREFR* high = Place(NiPoint3(100, 0, 50), true);
  QRNObjectREFR* low = Place(NiPoint3(-100, 0, 0), true);
  Select({high, low});
  m_module->OnRotateBegin(0);
  m_module->OnRotate(0, 10);
  // Takes the position relative to the centre, turns it and adds the centre back: (100, 0, 25)
  // becomes (100, 25, 0), and with the centre's z of 25 that gives (100, 25, 25).
  const NiPoint3 orbit = step * NiPoint3(100.0f, 0.0f, 25.0f) + NiPoint3(0.0f, 0.0f, 25.0f);
  EXPECT_NEAR(PositionOf(high).x, orbit.x, 1e-3f);
  EXPECT_NEAR(PositionOf(high).y, orbit.y, 1e-3f);
  EXPECT_NEAR(PositionOf(high).z, orbit.z, 1e-3f);
}

TEST_F(ReferenceEditModuleTest, ScalingStaysWithinItsLimitsAndAltSOnALightScalesItsFieldOfViewOnly) {
  QRNObjectREFR* crate = Place(NiPoint3(0, 0, 0), false);
  // Close to the upper limit, so the second row already runs into it.
  crate->SetScale(9.95f);
  Select({crate});
  Win32SetKeyDown('S', true);
  ASSERT_EQ(GetHeldScalingHotkey(), ScalingHotkey::kReference);
  // Each step is worth 0.01, and the rows build on one another. After 50 steps against the limit,
  // 200 steps down from 10 give 8, so what goes over the limit is not stored up. The lower limit
  // is 0.01, and one step up from there gives 0.02.
  const struct {
    int steps;
    float scale;
  } steps[] = {{3, 9.98f}, {3, 10.0f}, {50, 10.0f}, {-200, 8.0f}, {-2000, 0.01f}, {-5, 0.01f}, {1, 0.02f}};
  for (const auto& step : steps) {
    m_module->OnScale(step.steps);
    EXPECT_FLOAT_EQ(crate->GetScale(), step.scale) << step.steps;
  }
  m_window->ClearSelection(false);

  auto* bulb = new QRNObjectLIGH();
  bulb->SetFormID(0x7402, false);
  QRNDataHandler::GetSingleton()->AddForm(bulb);
  QRNObjectREFR* light = Place(NiPoint3(0, 0, 0), false, bulb);
  light->SetFOV(90.0f);
  // Read before scaling, to show afterwards that the light's radius was not scaled along with the
  // field of view.
  const float radius = light->GetRadius();
  Select({light});
  // S is still held from the first half of the test, so adding Alt makes the Alt+S combination.
  Win32SetKeyDown(VK_MENU, true);
  ASSERT_EQ(GetHeldScalingHotkey(), ScalingHotkey::kLightFOV);
  m_module->OnScale(10);
  EXPECT_NEAR(light->GetFOV(), 99.0f, 1e-3f);
  EXPECT_FLOAT_EQ(light->GetScale(), 1.0f);
  EXPECT_FLOAT_EQ(light->GetRadius(), radius);
}

TEST_F(ReferenceEditModuleTest, DeletingShowsAMarkersBoxAndUndoBringsBackTheDeletedStaticOnly) {
  ReferenceModuleAnswers answers;
  g_referenceModuleAnswers = &answers;
  // The script pointer is set before the hook is installed, so the first box already finds its
  // answers.
  Win32SetMessageBoxHook(&ReferenceModuleBoxHook, nullptr);
  QRNObjectREFR* marker = Place(NiPoint3(0, 0, 0), false, QRNBuiltInForms::Get(BuiltInForm::DoorMarker));
  QRNObjectREFR* crate = Place(NiPoint3(50, 0, 0), false);
  Select({marker, crate});
  // Taken right before the deletion, because the check below compares the difference and not the
  // stamp's absolute value.
  const uint32_t batches = GetLinkLineBatchStamp();
  m_module->DeleteSelection();
  // The deletion ran inside one link-line batch, opened and closed once.
  EXPECT_EQ(GetLinkLineBatchStamp(), batches + 2);
  EXPECT_FALSE(IsLinkLineBatchOpen());
  // One box for two references: the door marker is refused with a warning, while the plain static
  // goes without a question.
  ASSERT_EQ(answers.captions.size(), 1u);
  EXPECT_EQ(answers.captions[0], "Door Marker Warning");
  EXPECT_EQ(answers.texts[0],
            "You are not allowed to delete DoorMarkers.\r\nIf you want to get rid of this uncheck\r\nthe teleport "
            "button on the door.");
  EXPECT_FALSE(marker->IsDeleted());
  EXPECT_TRUE(crate->IsDeleted());
  // The selection is emptied altogether, the refused marker included.
  EXPECT_TRUE(m_window->IsSelectionEmpty());
  // The one record holds the static.
  const UndoRecord* record = UndoStack::Get()->GetCurrent();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->kind, uint32_t(kUndoReferencesDeleted));
  // The marker was not deleted, so it takes no place in the undo group, and undo has just the
  // crate to bring back.
  EXPECT_EQ(record->groupSize, 1u);
  EXPECT_EQ(record->reference, HandleOf(crate).GetValue());
  UndoStack::Get()->Undo();
  EXPECT_FALSE(crate->IsDeleted());
  EXPECT_FALSE(marker->IsDeleted());
}

TEST_F(ReferenceEditModuleTest, ATaggedReferenceIsDeletedOnlyAfterConfirmationAndCancelIsYesToAll) {
  ReferenceModuleAnswers answers;
  g_referenceModuleAnswers = &answers;
  // Installs a handler that sends its questions to the script. The global handler then belongs to
  // the unique_ptr below, and the answers are declared first so that they outlive it.
  InitMessageHandler(false, true, true, true, &ReferenceModuleQuestion);
  // Deleted at the end, so that no handler is left behind.
  std::unique_ptr<MessageHandler> asking(GetMessageHandler());
  auto* tag = new QRNBoundObject(kFormTypeSTAT);
  tag->SetFormID(0x7403, false);
  tag->SetEditorID("BossContainer");
  QRNDataHandler::GetSingleton()->AddForm(tag);
  // One digit per reference in selection order, 1 for deleted. IDNO spares one reference and IDYES
  // deletes one; IDCANCEL deletes the current one and all that follow without asking again, so
  // {IDYES, IDCANCEL} ends after 2 questions with all three gone.
  const struct {
    std::vector<int> answers;
    const char* deleted;
    size_t questions;
  } cases[] = {
      {{IDNO, IDYES, IDYES}, "011", 3},
      {{IDCANCEL}, "111", 1},
      {{IDYES, IDCANCEL}, "111", 2},
      {{IDNO, IDNO, IDNO}, "000", 3},
  };
  for (const auto& c : cases) {
    // Assigned in place, so the global pointer stays valid while the records and the script
    // position start over.
    answers = ReferenceModuleAnswers{};
    answers.script = c.answers;
    std::vector<QRNObjectREFR*> tagged;
    for (int i = 0; i < 3; ++i) {
      // New references for each case, because those of the case before may already be deleted.
      tagged.push_back(Place(NiPoint3(10.0f * i, 0, 0), false));
      tagged.back()->GetExtraDataList().SetLocationRefType(tag);
    }
    m_window->ClearSelection(false);
    Select({tagged[0], tagged[1], tagged[2]});
    m_module->DeleteSelection();
    std::string deleted;
    for (QRNObjectREFR* reference : tagged) deleted += reference->IsDeleted() ? '1' : '0';
    EXPECT_EQ(deleted, c.deleted);
    // An ASSERT, since the checks below read the first entry and need at least one to be there.
    ASSERT_EQ(answers.texts.size(), c.questions);
    EXPECT_EQ(answers.captions[0], "Confirm");
    // A match at position 0 means the text begins with this sentence; whatever follows it is left
    // open.
    EXPECT_EQ(answers.texts[0].rfind(
                  "You are attempting to delete a ref tagged with the 'BossContainer' location ref type. This may "
                  "cause some quests to no longer function. Do you wish to delete it anyway?",
                  0),
              0u)
        << answers.texts[0];
  }
  ReportCapture restore;  // the next handler takes over from the scripted one
}

TEST_F(ReferenceEditModuleTest, TheSnapReferenceIsPickedOnceAndADoubleClickOnNothingEmptiesIt) {
  QRNObjectREFR* crate = Place(NiPoint3(0, 0, 0), true);
  // Starts with a snap reference already set, so the zero expected after the toggle shows that
  // starting a pick empties the old one.
  VLTRenderWindowReferenceEditModule::SetSnapReference(HandleOf(crate).GetValue());
  InstallRenderWindowHotkeys();
  m_module->RegisterHotkeys();
  // The arguments after the key are Shift, Ctrl and Alt, so this looks up Shift+Q.
  const HotkeyFunction toggle = FindHotkeyFunction('Q', true, false, false);
  ASSERT_NE(toggle, nullptr);
  EXPECT_STREQ(FindHotkeyRow(toggle)->name.c_str(), "HKFunc_ToggleReferenceSnap");
  toggle(m_module);
  EXPECT_TRUE(m_module->IsPickingSnapReference());
  EXPECT_EQ(VLTRenderWindowReferenceEditModule::GetSnapReference(), 0u);
  // A second press while picking changes nothing; the click picks the crate.
  toggle(m_module);
  EXPECT_TRUE(m_module->IsPickingSnapReference());
  // The object under the cursor is passed as its 3D, and the module finds the crate from that
  // node. A click taken by the pick answers true.
  EXPECT_TRUE(m_module->OnLeftButtonUp(5, 5, crate->Get3D()));
  EXPECT_FALSE(m_module->IsPickingSnapReference());
  EXPECT_EQ(VLTRenderWindowReferenceEditModule::GetSnapReference(), HandleOf(crate).GetValue());
  // A double-click on nothing while picking empties it and counts as handled.
  toggle(m_module);
  // Set again during the pick, since starting it emptied the value and the double-click would have
  // nothing to clear.
  VLTRenderWindowReferenceEditModule::SetSnapReference(HandleOf(crate).GetValue());
  EXPECT_TRUE(m_module->OnLeftButtonDoubleClick(5, 5, nullptr));
  EXPECT_EQ(VLTRenderWindowReferenceEditModule::GetSnapReference(), 0u);
  // Outside a pick a double-click on nothing does nothing.
  EXPECT_FALSE(m_module->OnLeftButtonDoubleClick(5, 5, nullptr));
}

// Nothing is copied in this test, so both paste items stay grey in every case. Edit, copy, cut and
// duplicate follow the selection, while the children item follows the object under the cursor,
// selected or not.
TEST_F(ReferenceEditModuleTest, TheContextMenuGetsSevenItemsEnabledByClipboardSelectionAndChildren) {
  QRNObjectREFR* parent = Place(NiPoint3(0, 0, 0), true);
  QRNObjectREFR* child = Place(NiPoint3(10, 0, 0), true);
  const struct {
    bool selected;
    bool withChild;
    const char* enabled;  // per item: paste, paste in place, edit, copy, cut, duplicate, children
  } cases[] = {{false, false, "0000000"}, {false, true, "0000001"}, {true, false, "0011110"}};
  for (const auto& c : cases) {
    m_window->ClearSelection(false);
    if (c.selected) Select({parent});
    if (c.withChild) parent->GetExtraDataList().AddEnableStateChild(child);
    HMENU menu = CreatePopupMenu();
    // An item that was there before must stay in front. It takes index 0, which is why the seven
    // new ones are read at i + 1 and the count is 8.
    AppendMenuA(menu, MF_STRING, 1, "first");
    m_module->AddContextMenuItems(menu, parent->Get3D());
    ASSERT_EQ(GetMenuItemCount(menu), 8);
    const uint32_t commands[] = {40613, 41513, 250, 40410, 251, 40432, 40436};
    const char* texts[] = {"粘贴", "粘贴到地点", "编辑", "复制", "剪切", "创建副本", "选择启用子状态 "};
    std::string enabled;
    for (int i = 0; i < 7; ++i) {
      EXPECT_EQ(GetMenuItemID(menu, i + 1), commands[i]);
      char text[64] = {};
      GetMenuStringA(menu, i + 1, text, sizeof(text), MF_BYPOSITION);
      EXPECT_STREQ(text, texts[i]);
      enabled += (GetMenuState(menu, i + 1, MF_BYPOSITION) & MF_GRAYED) != 0 ? '0' : '1';
    }
    EXPECT_EQ(enabled, c.enabled);
    DestroyMenu(menu);
    // The parent serves all cases, so its child is taken off again before the next one.
    if (c.withChild) parent->GetExtraDataList().RemoveEnableStateChild(child);
  }
  // The children command selects them.
  parent->GetExtraDataList().AddEnableStateChild(child);
  m_window->ClearSelection(false);
  EXPECT_FALSE(m_module->HandleCommand(40436));  // no right-clicked object yet
  EXPECT_TRUE(m_window->IsSelectionEmpty());
}

TEST_F(ReferenceEditModuleTest, TheStatusTextNamesTheFirstSelectedAndCountsTheRest) {
  // The status bar is a child window and needs a frame to live in; the frame itself is never
  // shown.
  HWND frame = CreateWindowExA(0, "STATIC", "frame", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr, nullptr,
                               nullptr);
  HWND status = CreateMainStatusBar(frame);
  ASSERT_NE(status, nullptr);
  QRNObjectREFR* first = Place(NiPoint3(0, 0, 0), false);
  first->SetEditorID("FirstCrate");
  QRNObjectREFR* second = Place(NiPoint3(1, 0, 0), false);
  QRNObjectREFR* third = Place(NiPoint3(2, 0, 0), false);
  // Reads the text of the first status bar part each time it is called, so it shows what the last
  // OnSelectionChanged wrote.
  const auto text = [status] {
    char buffer[128] = {};
    SendMessageA(status, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(buffer));
    return std::string(buffer);
  };
  m_module->OnSelectionChanged();
  EXPECT_EQ(text(), "镜头");
  Select({first});
  m_module->OnSelectionChanged();
  EXPECT_EQ(text(), "FirstCrate");
  // Added to the first crate, which stays selected and keeps its place at the front. Of the three
  // selected one is named and two are counted.
  Select({second, third});
  m_module->OnSelectionChanged();
  EXPECT_EQ(text(), "FirstCrate + 2 more");
  // Destroying the frame destroys its status bar with it.
  DestroyWindow(frame);
}

TEST(ReferenceAngles, TheMatrixToAnglesConversionInvertsTheReferencesAnglesToMatrixRule) {
  // Each y lies within a quarter turn of zero, about 1.57 either way, and x and z within a half
  // turn. Outside these ranges different angles can give the same matrix, and the angle checks at
  // the end would no longer hold.
  const float cases[][3] = {{0.0f, 0.0f, 0.0f}, {0.3f, -0.7f, 1.9f}, {-2.5f, 1.2f, -0.4f}, {3.0f, 0.1f, 3.1f}};
  for (const auto& angles : cases) {
    QRNObjectREFR reference;
    reference.SetAngle({angles[0], angles[1], angles[2]});
    const NiMatrix3 rotation = reference.GetRotationMatrix();
    // A second reference, so the angles that come back can stem only from the matrix.
    QRNObjectREFR back;
    back.SetAngleFromMatrix(rotation);
    const NiMatrix3 again = back.GetRotationMatrix();
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(again.GetEntry(r, c), rotation.GetEntry(r, c), 1e-5f);
    EXPECT_NEAR(back.GetAngle().x, angles[0], 1e-4f);
    EXPECT_NEAR(back.GetAngle().y, angles[1], 1e-4f);
    EXPECT_NEAR(back.GetAngle().z, angles[2], 1e-4f);
  }
}

namespace {

// Two exterior cells side by side across x = 4096, each of its own location.
struct TwoExteriorCells {
  QRNWorldSpace* world = nullptr;
  QRNObjectCELL* west = nullptr;
  QRNObjectCELL* east = nullptr;
  explicit TwoExteriorCells(QRNDataHandler* handler) {
    world = new QRNWorldSpace();
    world->SetFormID(0x7410, false);
    world->SetEditorID("Moor");
    handler->AddForm(world);
    // Cell (0, 0) covers x from 0 up to 4096 and cell (1, 0) the next 4096 units, so the tests
    // start at x = 4000, just short of the border.
    west = handler->NewCell("", 0, 0, world);
    east = handler->NewCell("", 1, 0, world);
    // Each cell gets a different location form. A tagged reference that crosses between them
    // therefore changes location, and that is what makes the module ask.
    for (uint32_t i = 0; i < 2; ++i) {
      auto* location = new QRNBoundObject(kFormTypeSTAT);
      location->SetFormID(0x7411 + i, false);
      handler->AddForm(location);
      (i == 0 ? west : east)->GetExtraDataList().SetLocation(location);
    }
  }
};

}  // namespace

TEST_F(ReferenceEditModuleTest, ADragAcrossACellBorderMovesTheReferenceIntoTheNextCell) {
  TwoExteriorCells cells(QRNDataHandler::GetSingleton());
  ASSERT_NE(cells.east, nullptr);
  QRNObjectREFR* crate = Place(NiPoint3(4000, 100, 0), true);
  // Place put the crate into the interior cell; this moves it to the exterior one, and the check
  // below makes sure it arrived before the drag starts.
  cells.west->AddReference(crate);
  ASSERT_EQ(crate->GetParentCell(), cells.west);
  Select({crate});
  // Two moves of the same drag: the cell changes at the step that crosses.
  m_module->OnMoveBegin(1);
  // 4000 + 50 = 4050 is still below 4096. The next 100 give 4150, which lies in the east cell.
  m_module->TranslateSelection(NiPoint3(50.0f, 0.0f, 0.0f));
  EXPECT_EQ(crate->GetParentCell(), cells.west);
  m_module->TranslateSelection(NiPoint3(100.0f, 0.0f, 0.0f));
  EXPECT_EQ(crate->GetParentCell(), cells.east);
  EXPECT_EQ(PositionOf(crate), NiPoint3(4150.0f, 100.0f, 0.0f));
  m_module->OnMoveEnd();
  // A nudge back across, undone, brings it into the east cell again.
  m_module->NudgeSelectionBy(NiPoint3(-100.0f, 0.0f, 0.0f));
  // 4150 - 100 = 4050, west of the border again, so a nudge changes the cell just as a drag does.
  EXPECT_EQ(crate->GetParentCell(), cells.west);
  UndoStack::Get()->Undo();
  EXPECT_EQ(PositionOf(crate), NiPoint3(4150.0f, 100.0f, 0.0f));
  EXPECT_EQ(crate->GetParentCell(), cells.east);
}

TEST_F(ReferenceEditModuleTest, ADragIntoAMissingExteriorCellCreatesItEmpty) {
  TwoExteriorCells cells(QRNDataHandler::GetSingleton());
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  // The last argument keeps the lookup from creating the cell. Without this check the test could
  // pass on a cell that was there all along.
  ASSERT_EQ(handler->GetCellFromCellCoord(0, 1, cells.world, false), nullptr);
  QRNObjectREFR* crate = Place(NiPoint3(100, 4000, 0), true);
  cells.west->AddReference(crate);
  Select({crate});
  m_module->OnMoveBegin(1);
  // 4000 + 200 = 4200 in y passes 4096, so the crate belongs in cell (0, 1), which does not exist
  // yet.
  m_module->TranslateSelection(NiPoint3(0.0f, 200.0f, 0.0f));
  m_module->OnMoveEnd();
  QRNObjectCELL* north = handler->GetCellFromCellCoord(0, 1, cells.world, false);
  ASSERT_NE(north, nullptr);
  EXPECT_EQ(crate->GetParentCell(), north);
  EXPECT_EQ(north->GetWorldSpace(), cells.world);
}

TEST_F(ReferenceEditModuleTest, ATaggedReferenceMovedIntoAnotherLocationAsksNoPutsBackCancelStopsAsking) {
  TwoExteriorCells cells(QRNDataHandler::GetSingleton());
  ReferenceModuleAnswers answers;
  g_referenceModuleAnswers = &answers;
  InitMessageHandler(false, true, true, true, &ReferenceModuleQuestion);
  // Deleted at the end, so that no handler is left behind.
  std::unique_ptr<MessageHandler> asking(GetMessageHandler());
  auto* tag = new QRNBoundObject(kFormTypeSTAT);
  tag->SetFormID(0x7420, false);
  tag->SetEditorID("QuestGiver");
  QRNDataHandler::GetSingleton()->AddForm(tag);
  // One digit per reference, 1 for put back. IDNO puts back just the one asked about and IDYES
  // lets it move; IDCANCEL lets it and all the rest move without another question, so {IDYES,
  // IDCANCEL} asks twice and puts none back.
  const struct {
    std::vector<int> answers;
    const char* movedBack;  // per reference: 1 when put back
    size_t questions;
  } cases[] = {{{IDNO, IDYES, IDNO}, "101", 3}, {{IDCANCEL}, "000", 1}, {{IDYES, IDCANCEL}, "000", 2}};
  for (const auto& c : cases) {
    answers = ReferenceModuleAnswers{};
    answers.script = c.answers;
    std::vector<QRNObjectREFR*> tagged;
    m_window->ClearSelection(false);
    for (int i = 0; i < 3; ++i) {
      tagged.push_back(Place(NiPoint3(4000.0f, 10.0f * i, 0), true));
      cells.west->AddReference(tagged.back());
      tagged.back()->GetExtraDataList().SetLocationRefType(tag);
      // Selected one by one in the order they are made, which is the order the questions and the
      // digits follow.
      Select({tagged.back()});
    }
    m_module->OnMoveBegin(1);
    m_module->TranslateSelection(NiPoint3(200.0f, 0.0f, 0.0f));
    m_module->OnMoveEnd();
    std::string back;
    // Compared exactly: a reference that is put back returns to its starting x of 4000, while the
    // others stand at 4200.
    for (QRNObjectREFR* reference : tagged) back += PositionOf(reference).x == 4000.0f ? '1' : '0';
    EXPECT_EQ(back, c.movedBack);
    ASSERT_EQ(answers.texts.size(), c.questions);
    EXPECT_EQ(answers.texts[0].rfind("You are attempting to move a ref tagged with the 'QuestGiver' location ref type "
                                     "to a cell with a different location.",
                                     0),
              0u)
        << answers.texts[0];
    // The cell has to agree with the position, so putting a reference back must return it to the
    // west cell too.
    for (size_t i = 0; i < tagged.size(); ++i)
      EXPECT_EQ(tagged[i]->GetParentCell(), back[i] == '1' ? cells.west : cells.east) << i;
  }
  ReportCapture restore;
}

TEST_F(ReferenceEditModuleTest, ItsTwentyFiveRowsFollowTheBaseRowsAndAct) {
  // The manager registered the module's rows at the switch.
  EXPECT_EQ(GetHotkeyCount(), 75u);
  const HotkeyFunction cycle = FindHotkeyFunction('1', false, false, false);
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(FindHotkeyRow(cycle)->module, m_module);
  EXPECT_STREQ(FindHotkeyRow(cycle)->description.c_str(), "Cycle the visibility of selected objects");
  MovementSettings& movement = EditorPreferences::Get().movement;
  // Q flips the grid bit 0x1 and Ctrl+Q the angle bit 0x2, each leaving the other alone. From 0
  // the flags go to 1, 3, 2 and back to 0.
  const struct {
    uint8_t key;
    bool shift, ctrl;
    uint32_t flags;
  } snaps[] = {{'Q', false, false, 0x1}, {'Q', false, true, 0x3}, {'Q', false, false, 0x2}, {'Q', false, true, 0x0}};
  for (const auto& snap : snaps) {
    FindHotkeyFunction(snap.key, snap.shift, snap.ctrl, false)(m_module);
    EXPECT_EQ(movement.uFlags.GetUnsigned(), snap.flags);
  }
  // Ctrl+K zeroes the selection's angles, undoably.
  QRNObjectREFR* crate = Place(NiPoint3(0, 0, 0), true);
  crate->SetAngle({0.1f, 0.2f, 0.3f});
  Select({crate});
  FindHotkeyFunction('K', false, true, false)(m_module);
  EXPECT_EQ(crate->GetAngle().x, 0.0f);
  EXPECT_EQ(crate->GetAngle().z, 0.0f);
  UndoStack::Get()->Undo();
  EXPECT_FLOAT_EQ(crate->GetAngle().z, 0.3f);
  // 1 cycles the selected references' editor visibility.
  cycle(m_module);
  EXPECT_EQ(GetReferenceEditorVisibility(HandleOf(crate)), ReferenceEditorVisibility::kTranslucent);
  // Together with the call above these make three presses, and the third one returns to the shown
  // state.
  cycle(m_module);
  cycle(m_module);
  EXPECT_EQ(GetReferenceEditorVisibility(HandleOf(crate)), ReferenceEditorVisibility::kShown);
  // F drops the selection: with nothing below the crate it stays, and no row says "not available".
  ReportCapture capture;
  const float height = PositionOf(crate).z;
  FindHotkeyFunction('F', false, false, false)(m_module);
  EXPECT_EQ(capture.Count("Drop selection to ground: not available yet"), 0);
  EXPECT_EQ(PositionOf(crate).z, height);
}

TEST_F(ReferenceEditModuleTest, AnAxisKeyDragFollowsTheSnapReferencesAxesAndTheWorldsWithoutOne) {
  QRNObjectREFR* turned = Place(NiPoint3(500, 500, 0), true);
  // A quarter turn makes the snap reference's Y axis differ from the world's as much as possible,
  // so the two cases cannot be mixed up.
  turned->SetAngle({0.0f, 0.0f, 90.0f * kDegree});
  const struct {
    bool withSnapReference;
  } cases[] = {{false}, {true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.withSnapReference);
    // The first case clears the snap reference, so the drag falls back to the world's axes.
    VLTRenderWindowReferenceEditModule::SetSnapReference(c.withSnapReference ? HandleOf(turned).GetValue() : 0);
    QRNObjectREFR* crate = Place(NiPoint3(0, 0, 0), true);
    m_window->ClearSelection(false);
    Select({crate});
    Win32SetKeyDown(VK_LBUTTON, true);
    Win32SetKeyDown('Y', true);
    // The move below counts as a drag only in this state, so it is set by hand instead of going
    // through a button press.
    m_module->SetInteractionState(VLTRenderWindowEditModule::kDragging, 1);
    // Without a camera, screen down is world -Y; the Y key keeps only that axis.
    m_module->OnMove(0, 0, 7, 10, NiPoint3(0, 0, 0), false, true);
    // TearDown does not release Y, so a key left down here would limit the drags of later tests.
    Win32SetKeyDown('Y', false);
    m_module->SetInteractionState(VLTRenderWindowEditModule::kIdle);
    const float g = m_module->GetDragSpeed(false);
    // Of the mouse's 7 pixels across and 10 down only the 10 count, since the Y key drops the
    // sideways part.
    NiPoint3 expected(0.0f, -10.0f * g, 0.0f);
    // The move is worked out along the axis first and then turned by the snap reference's
    // rotation, which lays it along world X.
    if (c.withSnapReference) expected = turned->GetRotationMatrix() * expected;
    EXPECT_NEAR(PositionOf(crate).x, expected.x, 1e-5f);
    EXPECT_NEAR(PositionOf(crate).y, expected.y, 1e-5f);
    EXPECT_NEAR(PositionOf(crate).z, 0.0f, 1e-6f);
    // With the snap reference turned a quarter, its Y axis lies along world X.
    EXPECT_EQ(std::fabs(PositionOf(crate).x) > 1e-4f, c.withSnapReference);
  }
}

// Numpad 0 reaches its own row (the flycam, which switches the window's
// user value between 1 and 0); a numpad digit without a row of its own runs
// its digit's row; nudges move in select and translate mode only.
TEST_F(ReferenceEditModuleTest, NumpadZeroRunsTheFlycamRowAndNudgesMoveOnlyInSelectAndTranslateMode) {
  for (int key : {VK_SHIFT, VK_CONTROL, VK_MENU}) Win32SetKeyDown(key, false);
  // Neither of the two values the flycam row switches between. From 7 the first press gives 1, so
  // any value other than 1 counts as off.
  m_window->SetUserValue(7);
  for (uint32_t expected : {1u, 0u, 1u}) {
    EXPECT_TRUE(DispatchRenderWindowKey(VK_NUMPAD0));
    EXPECT_EQ(m_window->GetUserValue(), expected);
  }
  m_window->SetUserValue(0);
  EXPECT_STREQ(FindHotkeyRow(GetLastHotkeyFunction())->name.c_str(), "HKFunc_ToggleFlycam");
  // Numpad 1 has no row of its own, so the row of the digit 1 has to run, the one that cycles
  // visibility.
  EXPECT_TRUE(DispatchRenderWindowKey(VK_NUMPAD0 + 1));
  EXPECT_STREQ(FindHotkeyRow(GetLastHotkeyFunction())->name.c_str(), "HKFunc_CycleSelectedVisibility");
  ClearLastHotkeyFunction();

  QRNObjectREFR* crate = Place(NiPoint3(0, 0, 0), true);
  Select({crate});
  const struct {
    int32_t mode;
    bool moves;
  } cases[] = {{0, true}, {1, false}, {2, true}, {3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    m_module->SetManipulationMode(c.mode);
    const float before = PositionOf(crate).z;
    // The key counts as handled in all four modes, also where the selection stays put.
    EXPECT_TRUE(m_module->OnPageUp());
    EXPECT_EQ(PositionOf(crate).z != before, c.moves);
  }
  m_module->SetManipulationMode(0);
}

// A moved static lays its directional material again on its 3D; once the
// material is drawn from its own shader values, a move takes the laid one away.
TEST_F(ReferenceEditModuleTest, AMoveLaysASelectedStaticsDirectionalMaterialAgainOrTakesItAway) {
  // The device the selected triangles' index lists are made on, for this test only.
  struct DeviceScope {
    DeviceScope() {
      // A null reference device creates resources but draws nothing, which is enough for the index
      // buffers here.
      CreateTestDevice(D3DDEVTYPE_NULLREF, &direct3D, &device);
      QXMultiIndexTriShapeUtils::SetDevice(device);
    }
    ~DeviceScope() {
      // The shared pointer is cleared before the device is released, so the utilities never hold a
      // released device.
      QXMultiIndexTriShapeUtils::SetDevice(nullptr);
      if (device != nullptr) device->Release();
      if (direct3D != nullptr) direct3D->Release();
    }
    IDirect3D9* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
  } deviceScope;
  auto* material = new VLTMaterialObject();
  material->SetFormID(0x7480, false);
  // Points straight down, against the triangle's upward normals, so the material counts the
  // triangle as facing it and lays itself there.
  material->GetMaterialObject().SetDirection(NiPoint3(0, 0, -1));
  QRNDataHandler::GetSingleton()->AddForm(material);
  auto* rock = new QRNObjectSTAT();
  rock->SetFormID(0x7481, false);
  rock->SetMaterial(material);
  QRNDataHandler::GetSingleton()->AddForm(rock);
  QRNObjectREFR* reference = Place(NiPoint3(0, 0, 0), true, rock);
  // One triangle facing up, drawn by a lighting shader.
  const NiPoint3 vertices[3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
  const NiPoint3 normals[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  data->SetData(3, vertices, normals, nullptr, nullptr, 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  NiPointer<NiTriShape> shape = new NiTriShape(data);
  shape->SetShaderProperty(new QXLightingShaderProperty());
  // Place made this node as the reference's 3D. The shape is attached to it before the move, since
  // the move looks for shapes below the reference's 3D.
  auto* node = NiDynamicCast<NiNode>(reference->Get3D());
  node->AttachChild(shape);
  node->Update(0.0f);
  Select({reference});
  EXPECT_TRUE(m_module->OnPageUp());
  // The move replaced the plain shape with one that holds a second index list, so child 0 has to
  // be fetched again; the local shape is no longer the one attached.
  auto* converted = NiDynamicCast<QXMultiIndexTriShape>(node->GetAt(0));
  ASSERT_NE(converted, nullptr);
  // The one triangle faces up and is therefore taken into the second list.
  EXPECT_EQ(converted->GetAdditionalTriangleCount(), 1u);
  EXPECT_TRUE(converted->HasMaterialProjection());
  // From here the material counts as drawn from its own shader values. Nothing changes on the
  // shape until the next move looks at the material again.
  material->GetMaterialObject().SetHasShaderData(true);
  EXPECT_TRUE(m_module->OnPageDown());
  EXPECT_EQ(converted->GetAdditionalIndexBuffer(), nullptr);
  EXPECT_EQ(converted->GetDirectionalMaterialProperty(), nullptr);
}
