// The render window's edit-module framework: switching modules by name, the
// base module's interaction states driven by its mouse events, and the grid
// snap.

#include <gtest/gtest.h>

#include <cmath>
#include <cctype>
#include <string>
#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/EditModuleFactoryScope.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXSystem/QXFixedString.h"

namespace {

// A module that records the base class's calls and answers as told.
class EditModuleRecorder : public VLTRenderWindowEditModule {
 public:
  EditModuleRecorder() : VLTRenderWindowEditModule("RecorderEditModule") {}
  // The answers to BeginDrag and BeginBoxSelect decide which state a left press enters: dragging
  // or box selecting.
  bool drag = false;
  bool box = false;
  // Read through IsSelectionEmpty. Right drags depend on it: with true, the first move returns the
  // module to idle instead of rotating.
  bool selectionEmpty = true;
  // The calls in the order they arrive. The tests compare the whole list, so an extra, missing or
  // reordered call fails.
  std::vector<std::string> calls;

  bool BeginDrag(int, int, NiAVObject*) override { return drag; }
  bool BeginBoxSelect(int, int, NiAVObject*) override { return box; }
  bool CanSelect(NiAVObject*) override { return true; }
  bool IsSelectionEmpty() override { return selectionEmpty; }
  void ClearSelection(bool) override { calls.push_back("clear"); }
  // A null object gets its own entry, so a click on empty space can be told from a click on a
  // node.
  void Select(NiAVObject* object) override { calls.push_back(object != nullptr ? "select" : "select null"); }
  void OnMoveBegin(int32_t) override { calls.push_back("move begin"); }
  void OnMove(int, int, int, int, const NiPoint3&, bool, bool) override { calls.push_back("move"); }
  void OnMoveEnd() override { calls.push_back("move end"); }
  void OnDragFinished() override { calls.push_back("drag finished"); }
  void OnScaleBegin() override { calls.push_back("scale begin"); }
  void OnScale(int) override { calls.push_back("scale"); }
  void OnScaleEnd(bool) override { calls.push_back("scale end"); }
  void OnRotateBegin(int32_t) override { calls.push_back("rotate begin"); }
  void OnRotate(int32_t, int) override { calls.push_back("rotate"); }
  void OnRotateEnd(bool) override { calls.push_back("rotate end"); }
  // Logged as left, top, right, bottom, so a test can check that the corners come out ordered
  // whatever way the drag ran.
  void SelectInBox(const RECT& rect, bool, bool) override {
    calls.push_back("box " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                    std::to_string(rect.right) + "," + std::to_string(rect.bottom));
  }
  // False keeps these drags clear of the base class's cursor hiding, so the simulated moves don't
  // depend on a real cursor position.
  bool HidesCursorWhileDragging() override { return false; }
};

// Fills the world-point argument of OnMouseMove, which the recorder ignores.
const NiPoint3 kNoPoint(0.0f, 0.0f, 0.0f);

}  // namespace

// One manager runs through all the steps, so each row starts from the state the row before it
// left. Reordering or removing a row changes what the later ones must expect.
TEST(RenderWindowEditModuleManager, SelectModuleFollowsTheFactoriesPlaces) {
  VLTRenderWindowEditModuleManager manager;
  ReportCapture capture;
  // An empty current or overlay stands for a null module. The warnings value is the running total
  // up to that step, not the number the step adds.
  struct Step {
    const char* name;
    bool asOverlay;
    bool changed;
    const char* current;
    const char* overlay;
    int warnings;
  };
  // A true result means that the state changed, not that the requested module was selected. Asking
  // for PrimitiveEditModule as current returns true yet leaves no current module: the old one is
  // gone and the new one is refused. In the same way NoSuchEditModule as overlay ends the running
  // overlay, keeps LandscapeEditModule and raises the total from 2 to 3.
  const Step steps[] = {
      {"ReferenceEditModule", false, true, "ReferenceEditModule", "", 0},
      {"referenceeditmodule", false, false, "ReferenceEditModule", "", 0},  // the same name, any case
      {"ReferenceEditModule", true, false, "ReferenceEditModule", "", 0},   // the current one, as overlay
      {"PrimitiveEditModule", false, true, "", "", 1},                      // overlay only
      {"LandscapeEditModule", false, true, "LandscapeEditModule", "", 1},
      {"NavMeshEditModule", true, true, "LandscapeEditModule", "", 2},      // current only
      {"PrimitiveEditModule", true, true, "LandscapeEditModule", "PrimitiveEditModule", 2},
      {"NoSuchEditModule", true, true, "LandscapeEditModule", "", 3},
      {"PrimitiveEditModule", true, true, "LandscapeEditModule", "PrimitiveEditModule", 3},
      {"NavMeshEditModule", false, true, "NavMeshEditModule", "", 3},       // a switch ends the overlay
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.name) + (step.asOverlay ? " as overlay" : ""));
    EXPECT_EQ(manager.SelectModule(step.name, step.asOverlay), step.changed);
    EXPECT_STREQ(manager.GetCurrentModule() != nullptr ? manager.GetCurrentModule()->GetName() : "", step.current);
    EXPECT_STREQ(manager.GetOverlayModule() != nullptr ? manager.GetOverlayModule()->GetName() : "", step.overlay);
    // The text is only the common start of the message, so refusals of different modules add up in
    // one count.
    EXPECT_EQ(capture.Count("Could not select the requested render window edit module: ",
                            int(WarningCategory::Default)),
              step.warnings);
    // The busy mark must be cleared after a refused selection as well as after a successful one.
    EXPECT_FALSE(manager.IsBusy());
  }
  EXPECT_EQ(capture.Count("Could not select the requested render window edit module: NoSuchEditModule"), 1);
  // The active module is the overlay while there is one; an end asked for
  // happens at the next frame's start.
  manager.SelectModule("PrimitiveEditModule", true);
  EXPECT_STREQ(manager.GetActiveModuleName(), "PrimitiveEditModule");
  // The request alone changes nothing: the overlay stays active until EndOverlayIfRequested runs,
  // and then the current module is active again.
  manager.RequestEndOverlay();
  EXPECT_STREQ(manager.GetActiveModuleName(), "PrimitiveEditModule");
  manager.EndOverlayIfRequested();
  EXPECT_STREQ(manager.GetActiveModuleName(), "NavMeshEditModule");
  EXPECT_EQ(manager.GetOverlayModule(), nullptr);
}

namespace {

// Modules that write their save calls into one log, by their names.
std::vector<std::string> g_saveCalls;

class SaveRecordingModule : public VLTRenderWindowEditModule {
 public:
  explicit SaveRecordingModule(const char* name) : VLTRenderWindowEditModule(name) {}
  void OnSaveBegin() override { g_saveCalls.push_back(std::string(GetName()) + " begin"); }
  void OnSaveEnd() override { g_saveCalls.push_back(std::string(GetName()) + " end"); }
};

// One class serves both roles and hands its name on to the module it creates, so a log entry shows
// which registered factory the call went through.
class SaveRecordingFactory : public VLTRenderWindowEditModuleFactory {
 public:
  // Only the pointer is kept, so the text must outlive the factory; the tests pass string
  // literals.
  explicit SaveRecordingFactory(const char* name) : m_name(name) {}
  VLTRenderWindowEditModule* Create(VLTRenderWindow*) const override { return new SaveRecordingModule(m_name); }
  const char* GetName() const override { return m_name; }
  // Both places are allowed, so the asOverlay argument alone decides where the module goes.
  bool CanBeCurrent() const override { return true; }
  bool CanBeOverlay() const override { return true; }

 private:
  const char* m_name;
};

}  // namespace

// The same events are sent with no module, with a current module, with an overlay on top, and
// after the manager has stopped listening.
TEST(RenderWindowEditModuleManager, ASavesStartAndEndReachTheCurrentModuleThenTheOverlay) {
  HandlerTestScope handler;
  // Static, so the factories outlive the scopes that hold them in the shared table for the length
  // of this test.
  static const SaveRecordingFactory current("SaveCurrentModule");
  static const SaveRecordingFactory overlay("SaveOverlayModule");
  EditModuleFactoryScope currentModule(current);
  EditModuleFactoryScope overlayModule(overlay);
  VLTRenderWindowEditModuleManager manager;
  // Save events reach the modules only after this call; creating a manager and selecting a module
  // is not enough.
  manager.ListenToDataHandler();
  g_saveCalls.clear();
  // Without modules nothing is called.
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveStarted);
  EXPECT_TRUE(g_saveCalls.empty());
  // With no overlay yet, the first start and end give just two entries. The second pair gives
  // four, the current module ahead of the overlay both times.
  manager.SelectModule("SaveCurrentModule");
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveStarted);
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
  manager.SelectModule("SaveOverlayModule", true);
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveStarted);
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kFilesClosed);  // not a save's
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
  EXPECT_EQ(g_saveCalls, (std::vector<std::string>{"SaveCurrentModule begin", "SaveCurrentModule end",
                                                    "SaveCurrentModule begin", "SaveOverlayModule begin",
                                                    "SaveCurrentModule end", "SaveOverlayModule end"}));
  // The render window's end: the manager no longer listens.
  manager.Reset();
  // A module is selected again after the reset, so the empty log below comes from the missing
  // listener and not from a missing module.
  manager.SelectModule("SaveCurrentModule");
  g_saveCalls.clear();
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveStarted);
  EXPECT_TRUE(g_saveCalls.empty());
  // Told again, it listens again.
  manager.ListenToDataHandler();
  // An end without a start before it is still passed on: the manager does not pair the two events.
  handler->SendEditorEvent(QRNDataHandlerEditorEvent::kSaveEnded);
  EXPECT_EQ(g_saveCalls, (std::vector<std::string>{"SaveCurrentModule end"}));
}

// The table holds eight factories: the editor's four and four more. A ninth
// name is refused with a message and cannot be selected; a name already there
// still takes its new factory, and a freed entry takes the ninth.
TEST(RenderWindowEditModuleManager, AFullFactoryTableRefusesTheNinthModuleWithAMessage) {
  ReportCapture capture;
  // With the editor's four factories in place, the first four of these fill the table and
  // ExtraModule5 is the ninth.
  static const SaveRecordingFactory extra[] = {SaveRecordingFactory("ExtraModule1"), SaveRecordingFactory("ExtraModule2"),
                                               SaveRecordingFactory("ExtraModule3"), SaveRecordingFactory("ExtraModule4"),
                                               SaveRecordingFactory("ExtraModule5")};
  // Same name as extra[3] but a different object, so comparing addresses shows which of the two
  // the table holds.
  static const SaveRecordingFactory again("ExtraModule4");
  // These take places five to seven; the scope in the inner block takes the eighth and frees it
  // when that block ends.
  EditModuleFactoryScope first(extra[0]), second(extra[1]), third(extra[2]);
  {
    EditModuleFactoryScope fourth(extra[3]);
    EXPECT_EQ(capture.Count("edit module table is full"), 0);
    // Registered directly and not through a scope, because the refusal is read from the return
    // value.
    EXPECT_FALSE(VLTRenderWindowEditModuleManager::RegisterEditModuleFactory("ExtraModule5", &extra[4]));
    EXPECT_EQ(capture.Count("The render window's edit module table is full (8 modules): ExtraModule5 is not registered.",
                            int(WarningCategory::Default)),
              1);
    EXPECT_EQ(VLTRenderWindowEditModuleManager::FindFactory("ExtraModule5"), nullptr);
    VLTRenderWindowEditModuleManager manager;
    // The result is true although nothing becomes current, just as for other refused names; the
    // null current module and the message show the refusal.
    EXPECT_TRUE(manager.SelectModule("ExtraModule5"));
    EXPECT_EQ(manager.GetCurrentModule(), nullptr);
    EXPECT_EQ(capture.Count("Could not select the requested render window edit module: ExtraModule5"), 1);
    // The name is matched without regard to case, so this replaces the entry for ExtraModule4 in
    // place and needs no free one, even in a full table.
    EXPECT_TRUE(VLTRenderWindowEditModuleManager::RegisterEditModuleFactory("extramodule4", &again));
    EXPECT_EQ(VLTRenderWindowEditModuleManager::FindFactory("ExtraModule4"), &again);
    for (const char* name : {"ReferenceEditModule", "LandscapeEditModule", "NavMeshEditModule", "PrimitiveEditModule"})
      EXPECT_NE(VLTRenderWindowEditModuleManager::FindFactory(name), nullptr) << name;
  }
  // The end of the inner scope frees the entry by its name, even though a different factory had
  // taken it over meanwhile.
  EXPECT_EQ(VLTRenderWindowEditModuleManager::FindFactory("ExtraModule4"), nullptr);
  EditModuleFactoryScope fifth(extra[4]);
  EXPECT_EQ(VLTRenderWindowEditModuleManager::FindFactory("ExtraModule5"), &extra[4]);
  // Still one message in total: neither the replacement nor the registration into the freed entry
  // reported a full table.
  EXPECT_EQ(capture.Count("edit module table is full"), 1);
  // The local manager's selection emptied the shared hotkey rows: the editor's active module gets its rows back.
  UnregisterAllHotkeys();
  // There may be no active module, in which case the rows stay empty.
  if (VLTRenderWindowEditModule* active = VLTRenderWindowEditModuleManager::Get().GetActiveModule()) {
    active->RegisterHotkeys();
  }
}

// The press already counts as the start of a drag; only the release shows that it was a click.
TEST(RenderWindowEditModule, APressAndReleaseWithoutMovementIsAClick) {
  EditModuleRecorder module;
  module.drag = true;
  NiPointer<NiNode> node = new NiNode;
  NiAVObject* picked = node;
  EXPECT_TRUE(module.OnLeftButtonDown(4, 4, picked));
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kDragging);
  EXPECT_TRUE(module.OnLeftButtonUp(4, 4, picked));
  // The move that was begun gets no "move end": a release without movement clears and selects
  // instead. The clear comes first, as it would otherwise drop the object just picked.
  EXPECT_EQ(module.calls, (std::vector<std::string>{"move begin", "clear", "select"}));
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kIdle);
  // A click on nothing clears.
  module.calls.clear();
  // No press came before this release, so the module is idle, and an idle release is handled as a
  // click too.
  EXPECT_TRUE(module.OnLeftButtonUp(4, 4, nullptr));
  EXPECT_EQ(module.calls, (std::vector<std::string>{"clear", "select null"}));
}

// Switching modes takes up a whole mouse move. At x = 2 the held key gives "move end" and "scale
// begin" but no "scale", which comes at x = 3. At x = 4 the released key gives "scale end" and
// "move begin", and the next "move" comes at x = 5.
TEST(RenderWindowEditModule, AScalingKeyTurnsADragIntoAScaleAndBack) {
  EditModuleRecorder module;
  module.drag = true;
  module.selectionEmpty = false;
  ASSERT_TRUE(module.OnLeftButtonDown(0, 0, nullptr));
  module.OnMouseMove(1, 0, 1, 0, kNoPoint, nullptr, MK_LBUTTON);
  module.SetScalingKeyHeld(true);
  module.OnMouseMove(2, 0, 1, 0, kNoPoint, nullptr, MK_LBUTTON);
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kScaling);
  module.OnMouseMove(3, 0, 1, 0, kNoPoint, nullptr, MK_LBUTTON);
  module.SetScalingKeyHeld(false);
  module.OnMouseMove(4, 0, 1, 0, kNoPoint, nullptr, MK_LBUTTON);
  module.OnMouseMove(5, 0, 1, 0, kNoPoint, nullptr, MK_LBUTTON);
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kDragging);
  // The release of a drag that really moved logs "drag finished" before "move end", and neither
  // clears nor selects.
  EXPECT_TRUE(module.OnLeftButtonUp(5, 0, nullptr));
  EXPECT_EQ(module.calls, (std::vector<std::string>{"move begin", "move", "move end", "scale begin", "scale",
                                                    "scale end", "move begin", "move", "drag finished", "move end"}));
}

TEST(RenderWindowEditModule, RightDragsRotateOnlyWithASelection) {
  EditModuleRecorder module;
  // Without a selection the first move goes idle and the release lets the menu show.
  EXPECT_TRUE(module.OnRightButtonDown(0, 0, nullptr));
  module.OnMouseMove(3, 0, 3, 0, kNoPoint, nullptr, MK_RBUTTON);
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kIdle);
  EXPECT_FALSE(module.OnRightButtonUp(3, 0, nullptr));
  // With one the drag rotates and suppresses the menu.
  module.selectionEmpty = false;
  // Drops whatever the first half logged, so the list below holds only the rotation.
  module.calls.clear();
  EXPECT_TRUE(module.OnRightButtonDown(0, 0, nullptr));
  // One move is enough for both "rotate begin" and "rotate", unlike the change to scaling, which
  // uses up a move.
  module.OnMouseMove(3, 0, 3, 0, kNoPoint, nullptr, MK_RBUTTON);
  EXPECT_TRUE(module.OnRightButtonUp(3, 0, nullptr));
  EXPECT_EQ(module.calls, (std::vector<std::string>{"rotate begin", "rotate", "rotate end"}));
  // A right click without movement shows the menu.
  EXPECT_TRUE(module.OnRightButtonDown(0, 0, nullptr));
  // The selection is still there, so it is the missing movement that makes the release return
  // false and lets the menu show.
  EXPECT_FALSE(module.OnRightButtonUp(0, 0, nullptr));
}

// The drag runs left and down from (40, 30) to (10, 60). The rectangle comes out as left 10, top
// 30, right 40, bottom 60, so its sides are put in order whatever corner the drag began at.
TEST(RenderWindowEditModule, ABoxDragSelectsTheSpannedRectangle) {
  EditModuleRecorder module;
  module.box = true;
  ASSERT_TRUE(module.OnLeftButtonDown(40, 30, nullptr));
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kBoxSelecting);
  module.OnMouseMove(20, 50, -20, 20, kNoPoint, nullptr, MK_LBUTTON);
  // The earlier point (20, 50) leaves no trace: SelectInBox runs once, at the release, with the
  // last position.
  module.OnMouseMove(10, 60, -10, 10, kNoPoint, nullptr, MK_LBUTTON);
  EXPECT_TRUE(module.OnLeftButtonUp(10, 60, nullptr));
  EXPECT_EQ(module.calls, (std::vector<std::string>{"box 10,30,40,60"}));
  EXPECT_EQ(module.GetInteractionState(), VLTRenderWindowEditModule::kIdle);
  EXPECT_FALSE(module.IsBoxBegun());
}

// Checks the base class's own snapping, one spacing at a time, with values on and just beside the
// halfway points.
TEST(RenderWindowEditModule, SnapToGridRoundsHalvesAwayFromZero) {
  VLTRenderWindowEditModule module("SnapEditModule");
  struct Case {
    float in, spacing, out;
  };
  // Worked through: -4 / 8 = -0.5 goes to -1 and gives -8, where rounding halves upwards would
  // give 0. In the same way 12 / 8 = 1.5 goes to 2 and gives 16, -11.9 / 8 = -1.4875 goes to -1
  // and gives -8, and 100 / 64 = 1.5625 goes to 2 and gives 128.
  const Case cases[] = {{0.0f, 8.0f, 0.0f},   {3.9f, 8.0f, 0.0f},    {4.0f, 8.0f, 8.0f},   {-4.0f, 8.0f, -8.0f},
                        {-3.9f, 8.0f, 0.0f},  {12.0f, 8.0f, 16.0f},  {-11.9f, 8.0f, -8.0f}, {100.0f, 64.0f, 128.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.in) + " by " + std::to_string(c.spacing));
    // The negated y runs each case with the opposite sign as well, so the rounding must be
    // symmetric about zero on all three axes.
    NiPoint3 point(c.in, -c.in, c.in);
    module.SnapToGrid(point, c.spacing, 0);
    EXPECT_FLOAT_EQ(point.x, c.out);
    EXPECT_FLOAT_EQ(point.y, -c.out);
    EXPECT_FLOAT_EQ(point.z, c.out);
  }
}

// The editor's four modules are named by interned fixed strings, made when
// their factories were registered at start-up: the same text in any letter
// case interns to the very characters the factory names.
TEST(RenderWindowEditModuleManager, TheEditorsFourModulesAreNamedByFixedStrings) {
  for (const char* name : {"LandscapeEditModule", "NavMeshEditModule", "PrimitiveEditModule", "ReferenceEditModule"}) {
    SCOPED_TRACE(name);
    const VLTRenderWindowEditModuleFactory* factory = VLTRenderWindowEditModuleManager::FindFactory(name);
    ASSERT_NE(factory, nullptr);
    EXPECT_STREQ(factory->GetName(), name);
    std::string lower(name);
    // The cast is needed because std::tolower is undefined for negative values other than EOF, and
    // plain char may be signed.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    const QXFixedString interned(lower.c_str());
    // Both sides are character pointers, so this compares addresses and not text. It holds only if
    // the lower-case name was interned to the same entry; equal but separate strings would fail.
    EXPECT_EQ(interned.c_str(), factory->GetName());
  }
}
