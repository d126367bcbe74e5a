// Whether a reference's animation needs updating: a behaviour graph, or
// controllers whose state a save keeps.

#include <gtest/gtest.h>

#include <initializer_list>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QXAnimation/QXAnimationGraphManager.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/QXExtraData.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// A 3D root whose controller manager (active when asked) holds sequences of the names.
NiNode* RootWithSequences(std::initializer_list<const char*> names, bool active = true) {
  // Nothing here keeps a counted reference to the root: callers pass the raw pointer straight to
  // Set3D, and Set3D(nullptr, false) lets go of it at the end of each pass.
  auto* root = new NiNode();
  auto* manager = new NiControllerManager();
  // An inactive manager still gets its sequences, so the {"Open"} row with active false differs
  // from a plain "Open" only in this flag.
  manager->SetFlags(active ? NiTimeController::ACTIVE_MASK : 0);
  for (const char* name : names) manager->AddSequence(new NiControllerSequence(NiFixedString(name)));
  root->PrependController(manager);
  return root;
}

}  // namespace

// Each row hangs a fresh root on a fresh reference and reads the answer twice, through the three
// outputs of GetAnimationState and through NeedsAnimationUpdate. The idle names match whatever
// their case but only as whole names: "IDLE" counts as an idle, "Idles" does not, and one other
// name among the idles is enough to save.
TEST(ReferenceAnimationState, ASaveKeepsControllersOnlyForSequencesOtherThanTheIdles) {
  ReportCapture capture;
  QRNBoundObject statik(kFormTypeSTAT);
  const struct {
    std::initializer_list<const char*> names;
    bool active;
    bool saves;
  } cases[] = {
      {{}, true, false},
      {{"Idle", "SpecialIdle"}, true, false},
      {{"IDLE", "specialidle"}, true, false},
      {{"Idle", "SpecialIdle", "Open"}, true, true},
      {{"Open"}, false, false},  // a manager without its active flag is not looked at
      {{"Idles"}, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.names.size() << " sequences, active " << c.active);
    QRNObjectREFR reference;
    reference.SetBaseObject(&statik);
    reference.Set3D(RootWithSequences(c.names, c.active), false);
    // Each output starts at the opposite of its expected value, so a call that left one unwritten
    // would fail the checks below.
    bool hasGraph = true, isFurniture = true, saveControllers = !c.saves;
    reference.GetAnimationState(hasGraph, isFurniture, saveControllers);
    EXPECT_FALSE(hasGraph);
    EXPECT_FALSE(isFurniture);
    EXPECT_EQ(saveControllers, c.saves);
    // With neither graph nor furniture in play, the need for an update comes down to the
    // controllers alone.
    EXPECT_EQ(reference.NeedsAnimationUpdate(), c.saves);
    // The base is shared by all rows and outlives each reference, so the 3D and the base are
    // detached before the reference ends.
    reference.Set3D(nullptr, false);
    reference.SetBaseObject(nullptr);
  }
  // Extra data of type 64 alone saves controllers; teleport data never.
  QRNObjectREFR marked;
  // This reference has no base and no 3D, so the extra is the only thing that can make the answer
  // true.
  marked.GetExtraDataList().AddExtra(new QXExtraData(64));
  EXPECT_TRUE(marked.NeedsAnimationUpdate());
  // The extra of type 64 is still in the list here, which shows that teleport data outweighs it.
  marked.GetExtraDataList().SetTeleport(std::make_unique<TeleportData>());
  EXPECT_FALSE(marked.NeedsAnimationUpdate());
  EXPECT_EQ(capture.Count("Postcondition"), 0);
}

TEST(ReferenceAnimationState, FurnitureWithAGraphNeedsAnUpdateOnlyInAnActiveCell) {
  ReportCapture capture;
  InitAnimationSystem();
  // The destructor ends the animation system on every way out of the test. The bases and the cell
  // are declared after it, so they are destroyed first, while the system still runs.
  struct Shutdown {
    ~Shutdown() { ShutdownAnimationSystem(); }  // as the program's shutdown ends it
  } shutdown;
  QRNBoundObject chair(kFormTypeFURN);
  QRNBoundObject lever(kFormTypeACTI);
  QRNObjectCELL cell;
  for (QRNBoundObject* base : {&chair, &lever}) {
    SCOPED_TRACE(int(base->GetFormType()));
    QRNObjectREFR reference;
    reference.SetBaseObject(base);
    reference.SetParentCell(&cell);
    // Furniture or not, a reference with neither graph nor 3D asks for no update.
    EXPECT_FALSE(reference.NeedsAnimationUpdate());
    QXAnimationGraphManager::GraphArray graphs;
    graphs.Add(new QXhkbAnimationGraph(&reference, false));
    reference.SetAnimationGraphManager(new QXAnimationGraphManager(graphs));
    // A graph keeps controllers from being saved, whatever the root holds.
    reference.Set3D(RootWithSequences({"Open"}), false);
    bool hasGraph = false, isFurniture = false, saveControllers = true;
    reference.GetAnimationState(hasGraph, isFurniture, saveControllers);
    EXPECT_TRUE(hasGraph);
    EXPECT_FALSE(saveControllers);
    const bool furniture = base == &chair;
    EXPECT_EQ(isFurniture, furniture);
    // For the chair, graph and furniture are both true and the answer is false; for the lever only
    // the graph is true and the answer is true.
    EXPECT_EQ(reference.NeedsAnimationUpdate(), !furniture);
    cell.SetLoadState(QRNObjectCELL::kLoadStateAttached);
    // An attached cell changes nothing; only the active state below turns the chair's answer to
    // true.
    EXPECT_EQ(reference.NeedsAnimationUpdateInCell(), !furniture);
    cell.SetLoadState(QRNObjectCELL::kLoadStateActive);
    EXPECT_TRUE(reference.NeedsAnimationUpdateInCell());
    // Both passes share the cell, so its state is put back before the lever's turn.
    cell.SetLoadState(QRNObjectCELL::kLoadStateNone);
    reference.Set3D(nullptr, false);
    reference.SetParentCell(nullptr);
    reference.SetBaseObject(nullptr);
  }
}
