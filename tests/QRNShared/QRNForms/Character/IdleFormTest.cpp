// Idles: their records loaded and saved back in both byte orders, the
// graph path read from DNAM, copy and compare, and the trees the idle tree
// manager builds after a load (action roots, loose idles, sibling order and
// the placement warnings).

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Character/VLTAction.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Exercises idle forms and the idle tree manager mostly through real loads: rows become record
// bodies, then a plugin in a temporary data folder, which is selected and loaded before the forms
// are looked up by ID. Loading leaves its results in two shared places, the form table and the
// manager's singleton, so the checks must run while the data scope of the test is still alive.
// Warnings are judged by counting captured reports. Other tests build forms in memory, where
// ownership matters: a parent deletes its children, and the manager's Clear destroys the idles
// registered with it.
constexpr uint32_t kActionID = 0x900;
constexpr const char* kGraph = "Actors\\Character\\Behaviors\\0_Master.hkx";

// One idle as the file holds it. The parent may be another idle or the action kActionID, which
// makes the idle an action root; 0 means no parent. The previous ID names the sibling that comes
// just before, with 0 for none.
struct IdleRow {
  uint32_t formID;
  const char* editorID;
  uint32_t parent;
  uint32_t previous;
  uint8_t flags;
  const char* event;  // "" for none
};

// Builds the subrecords in the order a save writes them. The round trip compares whole files, so
// moving or adding a subrecord here fails that test even if the loader accepts the result.
std::string IdleBody(FixtureBuilder& b, const IdleRow& row) {
  std::string body = b.Text("EDID", row.editorID) + b.Text("DNAM", kGraph);
  // An idle without an event has no ENAM at all; an empty one would not match the saved bytes.
  if (row.event[0] != '\0') body += b.Text("ENAM", row.event);
  body += b.Sub().Chunk("ANAM", b.Sub().U32(row.parent).U32(row.previous).Get()).Get();
  // The last byte of the first four and the 16-bit value after them are read back as pad 0x5A and
  // replay delay 0x1234. The delay has two different bytes, so a missed swap shows up as 0x3412.
  const std::string data = std::string({char(3), char(7), char(row.flags), char(0x5A)}) + b.Sub().U16(0x1234).Get();
  return body + b.Sub().Chunk("DATA", data).Get();
}

// An action and the idles in the order given, as a save writes them.
std::string IdlePlugin(FixtureBuilder& b, const std::vector<IdleRow>& rows) {
  std::string idles;
  for (const IdleRow& row : rows) idles += b.Record("IDLE", row.formID, IdleBody(b, row));
  // The action's group stands before the idles' group, and this order too is part of the bytes
  // compared after a save.
  const std::string action =
      b.Group(0, CodeOf("AACT"), b.Record("AACT", kActionID, b.Text("EDID", "ActionIdle") + FreshKeywordSubRecords(b)));
  return b.File(action + b.Group(0, CodeOf("IDLE"), idles));
}

// Gives null both for an unknown ID and for a form that is not an idle, so tests assert on it
// where a missing idle is a possible outcome.
QRNIdleForm* Idle(uint32_t formID) { return dynamic_cast<QRNIdleForm*>(QRNForm::LookupByID(formID)); }

// Names the direct children in list order, not the whole subtree, so one comparison checks both
// membership and sibling order. The idle must not be null.
std::vector<std::string> ChildNames(const QRNIdleForm* idle) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < idle->GetChildCount(); ++i) names.push_back(idle->GetChild(i)->GetFormEditorID());
  return names;
}

// The parameter is true for big-endian files.
class IdleRoundTrip : public ::testing::TestWithParam<bool> {};

}  // namespace

TEST_P(IdleRoundTrip, IdlesLoadIntoTheirTreeAndSaveBackByteForByte) {
  const bool big = GetParam();
  ReportCapture capture;
  DataFolderScope data;
  QRNLoadSettings::bUseVersionControl.SetBool(true);  // the stamps stay as read
  // The second child comes first in the file: placement follows the previous links.
  const std::vector<IdleRow> rows = {
      {0x910, "ActionRootIdle", kActionID, 0, 0, ""},
      {0x912, "NodIdle", 0x910, 0x911, QRNIdleForm::kFlagBlocking, "IdleNod"},
      {0x911, "WaveIdle", 0x910, 0, QRNIdleForm::kFlagNoAttacking, "IdleWave"},
      {0x913, "LooseIdle", 0, 0, QRNIdleForm::kFlagLoose, "IdleLoose"},
  };
  FixtureBuilder b(big);
  data.WriteFile("Idles.qdp", IdlePlugin(b, rows));
  data.Select({}, "Idles.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // Only master file warnings that mention "Idle" count against the test; other reports from
  // loading this small plugin are let through. ADD_FAILURE does not stop the test, so each such
  // warning is printed.
  for (const auto& report : capture.m_reports) {
    if (report.m_category == int(WarningCategory::MasterFile) && report.m_text.find("Idle") != std::string::npos) {
      ADD_FAILURE() << report.m_text;
    }
  }

  QRNIdleForm* root = Idle(0x910);
  ASSERT_NE(root, nullptr);
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  // The rows share one graph path, so a single root holds both the action's tree and the loose
  // idles.
  IdleTreeManager::IDLE_ANIM_ROOT* graph = manager->FindRoot(kGraph);
  ASSERT_NE(graph, nullptr);
  // The link from action to root idle is kept by the manager. The action is not an idle, so the
  // root's own parent stays null although its record names 0x900.
  EXPECT_EQ(manager->FindActionForRoot(root, graph), QRNForm::LookupByID(kActionID));
  EXPECT_EQ(root->GetParent(), nullptr);
  // The file has NodIdle (0x912) first, but its previous link names WaveIdle (0x911), whose own
  // link is 0, so WaveIdle leads.
  EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"WaveIdle", "NodIdle"}));
  EXPECT_EQ(Idle(0x912)->GetPrevious(), Idle(0x911));
  ASSERT_EQ(graph->looseIdles.GetSize(), 1u);
  EXPECT_EQ(graph->looseIdles[0], Idle(0x913));
  EXPECT_EQ(Idle(0x911)->GetReplayDelay(), 0x1234);
  EXPECT_EQ(Idle(0x911)->GetPad(), 0x5A);
  EXPECT_STREQ(Idle(0x911)->GetAnimationEvent().c_str(), "IdleWave");
  // Zero means that placement took each idle off the waiting list, the loose one included.
  EXPECT_EQ(manager->GetWaitingIdleCount(), 0u);

  // The combo boxes' list: the action root's subtree (idles with an event), then the loose idles.
  QXTArray<QRNIdleForm*> listed;
  // False asks for tree idles and loose ones, true for the loose ones alone. Of the four idles the
  // root has no event and is left out, which gives three.
  manager->CollectIdles(false, listed);
  ASSERT_EQ(listed.GetSize(), 3u);
  EXPECT_EQ(listed[0], Idle(0x911));
  EXPECT_EQ(listed[1], Idle(0x912));
  EXPECT_EQ(listed[2], Idle(0x913));
  QXTArray<QRNIdleForm*> loose;
  manager->CollectIdles(true, loose);
  ASSERT_EQ(loose.GetSize(), 1u);

  ASSERT_TRUE(data->Save(nullptr));
  FixtureBuilder e(big);
  const std::string saved = data.ReadFile("Idles.qdp");
  const std::string expected = IdlePlugin(e, rows);
  // Compared inside EXPECT_TRUE so that a failure prints the first difference instead of two
  // binary strings.
  EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, IdleRoundTrip, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "BigEndian" : "LittleEndian";
                         });

TEST(QRNIdleForm, ARecordOfAnotherTypeIsNotRead) {
  TemporaryWorkingFolder folder;
  FixtureBuilder b(false);
  const std::string record = b.Record("KYWD", 0x820, b.Text("EDID", "NotAnIdle"));
  // The file is a bare record without a file header, which is enough here because the test steps
  // to it with ReadNextRecord instead of loading a plugin.
  folder.Write("Test.qdp", record);
  QRNFile file("Test.qdp", "");
  ASSERT_TRUE(file.OpenForRead());
  ASSERT_TRUE(file.ReadNextRecord());
  QRNIdleForm idle;
  EXPECT_FALSE(idle.Load(&file));
  // The record does carry an EDID, so an empty editor ID shows that Load refused it before taking
  // over its contents.
  EXPECT_STREQ(idle.GetFormEditorID(), "");
}

// A path that already ends in .hkx, in whatever case, is kept as it is. Otherwise an "animations"
// folder and what follows it are cut off, and "\Behaviors\0_Master.hkx" is added to the rest. An
// empty path stays empty instead of becoming a bare behaviour path.
TEST(QRNIdleForm, ADnamWithoutHkxNamesTheMasterBehaviourOfItsFolder) {
  const struct {
    const char* read;
    const char* graph;
  } cases[] = {
      {"Actors\\Character\\Behaviors\\0_Master.HKX", "Actors\\Character\\Behaviors\\0_Master.HKX"},
      {"Actors\\Character\\animations\\Idles", "Actors\\Character\\Behaviors\\0_Master.hkx"},
      {"Actors\\Dog", "Actors\\Dog\\Behaviors\\0_Master.hkx"},
      // "Animations" at the very start is not a folder of something.
      {"Animations\\Dog", "Animations\\Dog\\Behaviors\\0_Master.hkx"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_STREQ(QRNIdleForm::ConvertBehaviorGraphPath(c.read).c_str(), c.graph) << c.read;
  }
}

TEST(QRNIdleForm, CopyingKeepsTheLooseFlagUnlessTheTargetIsAWorkingCopy) {
  QRNIdleForm source;
  source.SetIdleFlags(QRNIdleForm::kFlagLoose | QRNIdleForm::kFlagSequence);
  source.SetLooping(255, 255);
  source.SetPad(9);
  source.SetReplayDelay(40);
  source.SetAnimationEvent("IdleWave");
  source.SetBehaviorGraph(kGraph);
  QRNIdleForm target;
  target.CopyForm(&source);
  // The source has both flags set. The target takes the sequence flag but keeps its own loose bit,
  // which is clear in a new form.
  EXPECT_EQ(target.GetIdleFlags(), QRNIdleForm::kFlagSequence);
  EXPECT_STREQ(target.GetBehaviorGraph().c_str(), "");  // the graph is the tree's, not copied
  // Only the flag differs, so the two compare different.
  EXPECT_TRUE(target.IsDifferentForm(&source));
  QRNIdleForm workingCopy;
  // The temporary flag is what makes a form a working copy, so it must be set before CopyForm;
  // then the loose bit is copied as well.
  workingCopy.SetFlags(workingCopy.GetFlags() | QRNForm::kFlagTemporary);
  workingCopy.CopyForm(&source);
  EXPECT_EQ(workingCopy.GetIdleFlags(), source.GetIdleFlags());
  EXPECT_FALSE(workingCopy.IsDifferentForm(&source));
  // Comparing with no form at all counts as different.
  EXPECT_TRUE(workingCopy.IsDifferentForm(nullptr));
}

TEST(QRNIdleForm, ChildrenKeepTheirPreviousLinksAndGoWithTheirParent) {
  auto* parent = new QRNIdleForm();
  auto* a = new QRNIdleForm();
  auto* b = new QRNIdleForm();
  auto* c = new QRNIdleForm();
  // The index is the position the child will have. Adding b at 1 pushes c to 2, and the previous
  // links of both are set again: a, b, c.
  parent->AddChild(0, a);
  parent->AddChild(1, c);
  parent->AddChild(1, b);  // between a and c
  EXPECT_EQ(b->GetPrevious(), a);
  EXPECT_EQ(c->GetPrevious(), b);
  EXPECT_TRUE(parent->IsInSubtree(c));
  EXPECT_FALSE(a->IsInSubtree(parent));
  // Detaching closes the gap, so c follows a again. The parent no longer owns b, which is why the
  // test deletes it itself.
  b->Detach();
  EXPECT_EQ(c->GetPrevious(), a);
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(parent->GetChildCount(), 2u);
  delete b;
  // Destroying a child takes it out of its parent's list.
  delete a;
  EXPECT_EQ(parent->GetChildCount(), 1u);
  // With a gone, c is the first child and has no previous sibling.
  EXPECT_EQ(c->GetPrevious(), nullptr);
  delete parent;  // and c with it (the sanitizer build checks nothing leaks)
}

TEST(IdleTreeManager, PlacementReportsLoopsStrangersAndDanglingIdles) {
  struct Case {
    const char* name;
    std::vector<IdleRow> rows;
    bool fixDangling;
    // Each entry is a piece of warning text and the exact number of reports that must contain it,
    // so a repeated warning fails as well as a missing one.
    std::vector<std::pair<const char*, int>> reports;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"MutualParents",
       {{0x910, "LoopA", 0x911, 0, 0, "A"}, {0x911, "LoopB", 0x910, 0, 0, "B"}},
       false,
       {{"Infinite loop detected in init for", 1}, {"has no parent and is not an action root.", 1}},
       [] {
         // The loop is cut at LoopA, which loses its parent, while LoopB stays below it. LoopA is
         // then neither a child nor an action root, hence the second warning and the one idle
         // still waiting.
         EXPECT_EQ(Idle(0x910)->GetParent(), nullptr);
         EXPECT_EQ(Idle(0x911)->GetParent(), Idle(0x910));
         EXPECT_EQ(IdleTreeManager::GetSingleton()->GetWaitingIdleCount(), 1u);
       }},
      {"PreviousUnderAnotherParent",
       {{0x910, "RootIdle", kActionID, 0, 0, ""},
        {0x911, "Child", 0x910, 0, 0, "C"},
        {0x913, "Stranger", 0x911, 0x910, 0, "S"}},
       false,
       {{"Invalid prev idle detected in init for", 1}, {"Idle 'Stranger' (00000913) has no parent", 1}},
       [] { EXPECT_EQ(Idle(0x913)->GetParent(), nullptr); }},
      {"DanglingKept",
       {{0x910, "Dangling", 0, 0, 0, "D"}},
       false,
       {{"Idle 'Dangling' (00000910) has no parent and is not an action root.", 1}},
       [] { EXPECT_FALSE(Idle(0x910)->IsDeleted()); }},
      {"DanglingDeleted",
       {{0x910, "Dangling", 0, 0, 0, "D"}},
       true,
       {{"Idle 'Dangling' (00000910) has no parent and is not an action root.", 1}},
       [] { EXPECT_TRUE(Idle(0x910)->IsDeleted()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ReportCapture capture;
    DataFolderScope data;
    // The setting is static and acts during the load, so it is set before LoadFiles and put back
    // straight after it to keep later cases from inheriting it.
    IdleTreeManager::bFixDanglingIdles.SetBool(c.fixDangling);
    FixtureBuilder b(false);
    data.WriteFile("Idles.qdp", IdlePlugin(b, c.rows));
    data.Select({}, "Idles.qdp");
    ASSERT_TRUE(data->LoadFiles(false));
    IdleTreeManager::bFixDanglingIdles.SetBool(false);
    for (const auto& [text, count] : c.reports) EXPECT_EQ(capture.Count(text, int(WarningCategory::MasterFile)), count) << text;
    // Runs inside the loop body because the forms it looks up belong to this case's data.
    c.check();
  }
}

TEST(IdleTreeManager, AChainDeeperThanTheBoundKeepsItsIdlesAndLinksOutsideTheTreeWithOneWarning) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  // A root under the action, then 2,000 idles each the child of the one before.
  constexpr uint32_t kChain = 2000;
  std::vector<IdleRow> rows = {{0x910, "RootIdle", kActionID, 0, 0, ""}};
  // Sized in advance because the rows keep c_str() pointers into these strings. Growing the vector
  // would move the strings and leave those pointers dangling.
  std::vector<std::string> names(kChain);
  for (uint32_t i = 1; i <= kChain; ++i) {
    names[i - 1] = "Deep" + std::to_string(i);
    rows.push_back({0x910 + i, names[i - 1].c_str(), 0x910 + i - 1, 0, 0, ""});
  }
  data.WriteFile("Idles.qdp", IdlePlugin(b, rows));
  data.Select({}, "Idles.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  // Deep256 has ID 0x910 + 0x100 = 0xA10 and is the first idle past the bound.
  EXPECT_EQ(capture.Count("'Deep256' (00000A10) lies deeper than 256 levels in its idle tree",
                          int(WarningCategory::MasterFile)),
            1);
  // The shorter text would match a warning for any idle, so a count of 1 proves that the 1,744
  // idles below Deep256 are not reported one by one.
  EXPECT_EQ(capture.Count("lies deeper than", int(WarningCategory::MasterFile)), 1);
  // The tree holds the root and 255 levels below it; every idle stays, with its parent as read.
  EXPECT_EQ(Idle(0x910 + 254)->GetChildCount(), 1u);
  EXPECT_EQ(Idle(0x910 + 255)->GetChildCount(), 0u);
  // The first idle outside the tree, the one after it and the last of the chain.
  for (uint32_t i : {256u, 257u, kChain}) {
    ASSERT_NE(Idle(0x910 + i), nullptr) << i;
    EXPECT_EQ(Idle(0x910 + i)->GetParent(), Idle(0x910 + i - 1)) << i;
  }
  // The parent pointers still lead up to the root, but the child lists end at level 255, so a walk
  // down from the root does not reach Deep256.
  EXPECT_FALSE(Idle(0x910)->IsInSubtree(Idle(0x910 + 256)));
}

TEST(IdleTreeManager, ChildrenEndInPreviousOrderWithADeletedChildLast) {
  ReportCapture capture;
  DataFolderScope data;
  FixtureBuilder b(false);
  std::string idles;
  // The records are shuffled on purpose: the previous links give 0x911, 0x912, 0x913, 0x914. Gone
  // also has previous 0, so it competes with First for the front.
  const std::vector<IdleRow> rows = {
      {0x910, "RootIdle", kActionID, 0, 0, ""},   {0x914, "Fourth", 0x910, 0x913, 0, "D"},
      {0x912, "Second", 0x910, 0x911, 0, "B"},   {0x915, "Gone", 0x910, 0, 0, "G"},
      {0x913, "Third", 0x910, 0x912, 0, "C"},    {0x911, "First", 0x910, 0, 0, "A"},
  };
  for (const IdleRow& row : rows) {
    // The records are written here instead of through IdlePlugin because 0x915 needs the deleted
    // flag in its header.
    idles += b.Record("IDLE", row.formID, IdleBody(b, row), row.formID == 0x915 ? QRNForm::kFlagDeleted : 0);
  }
  const std::string action =
      b.Group(0, CodeOf("AACT"), b.Record("AACT", kActionID, b.Text("EDID", "ActionIdle") + FreshKeywordSubRecords(b)));
  data.WriteFile("Idles.qdp", b.File(action + b.Group(0, CodeOf("IDLE"), idles)));
  data.Select({}, "Idles.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  QRNIdleForm* root = Idle(0x910);
  ASSERT_NE(root, nullptr);
  // Either outcome is accepted: a deleted record may be loaded or left out, but if it is present
  // it must come last and not break the chain.
  if (Idle(0x915) != nullptr) {
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"First", "Second", "Third", "Fourth", "Gone"}));
  } else {
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"First", "Second", "Third", "Fourth"}));
  }
  EXPECT_EQ(capture.Count("Invalid prev idle on"), 0);
}

TEST(IdleTreeManager, ClearDestroysAnActionRootThatStillWaitsForPlacementOnce) {
  // A load that fails before the trees are built leaves the action root in both lists.
  DataFolderScope data;
  auto* action = new VLTAction();
  action->SetFormID(kActionID, false);
  data->AddForm(action);
  auto* idle = new QRNIdleForm();
  idle->SetBehaviorGraph(kGraph);
  // As Load leaves an idle whose parent ID names an action: its root, and waiting for placement.
  IdleTreeManager::GetSingleton()->RegisterIdle(idle);
  IdleTreeManager::GetSingleton()->SetActionRoot(idle, action, IdleTreeManager::GetSingleton()->GetOrCreateRootForIdle(idle));
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  // The idle is now held twice, by the waiting list and as the action's root, so Clear has to
  // destroy it through one of them only. The test does not delete it itself.
  EXPECT_EQ(manager->GetWaitingIdleCount(), 1u);
  EXPECT_TRUE(manager->IsActionRoot(idle, manager->FindRoot(kGraph)));
  manager->Clear();  // the sanitizer build catches a second destruction
  EXPECT_EQ(manager->GetRootCount(), 0u);
  EXPECT_EQ(manager->GetWaitingIdleCount(), 0u);
}

// The furniture filter answers the sitting states and the marker's masks and
// flags itself; functions it does not list pass.
TEST(IdleTreeManager, TheFurnitureFilterJudgesSittingMasksAndFlagsByTheMarker) {
  using Marker = IdleTreeManager::FurnitureMarkerFilter;
  struct Case {
    const char* name;
    uint16_t function;
    float value;
    uint32_t parameter;
    Marker marker;
    bool withMarker;
    bool passes;
  };
  // The first two values are the masks for functions 613 and 614. A mask of 0 accepts any
  // parameter; otherwise one shared bit is enough. With chairs, 0x3 & 0x2 is 2 and passes, 0x1 &
  // 0x2 is 0 and fails, and for 614 so does 0x2 & 0x4.
  const Marker entering{0, 0, true, false, false, false};
  const Marker exiting{0, 0, false, true, false, false};
  const Marker quickEntry{0, 0, true, false, true, false};
  const Marker chairs{0x2, 0x4, false, false, false, false};
  const Case cases[] = {
      {"sitting 2 entering", 159, 2.0f, 0, entering, true, true},
      {"sitting 4 entering", 159, 4.0f, 0, entering, true, false},
      {"sitting 4 exiting", 159, 4.0f, 0, exiting, true, true},
      {"sleeping 2 exiting", 49, 2.0f, 0, exiting, true, false},
      {"sitting without marker", 159, 4.0f, 0, entering, false, true},
      {"unlisted function", 14, 99.0f, 0, entering, true, true},
      {"anim type shares a bit", 613, 1.0f, 0x3, chairs, true, true},
      {"anim type shares none", 613, 1.0f, 0x1, chairs, true, false},
      {"anim type any", 613, 1.0f, 0x1, entering, true, true},
      {"entry type shares none", 614, 1.0f, 0x2, chairs, true, false},
      {"entering quick", 631, 1.0f, 0, quickEntry, true, true},
      {"entering slowly", 631, 1.0f, 0, entering, true, false},
      {"exiting instant", 637, 1.0f, 0, exiting, true, false},
      {"exiting quick", 703, 0.0f, 0, exiting, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNConditionItem item;
    ASSERT_TRUE(item.SetFunction(c.function));
    item.SetOperator(0);
    item.m_comparisonValue = c.value;
    if (c.parameter != 0) item.m_parameters.Set(0, c.parameter);
    QRNCondition conditions;
    conditions.AppendItem(item);
    // Without a marker the filter has nothing to judge by and passes: sitting 4 fails against the
    // entering marker but passes with null.
    EXPECT_EQ(IdleTreeManager::PassesFurnitureFilter(conditions, nullptr, nullptr, c.withMarker ? &c.marker : nullptr),
              c.passes);
  }
}

// The idles of an action for a reference: an idle failing its conditions is
// passed over with its children; only idles with an event are listed.
TEST(IdleTreeManager, AnActionsIdlesSkipFailingSubtreesAndIdlesWithoutEvents) {
  DataFolderScope data;
  auto* action = new VLTAction();
  data->AddForm(action);
  IdleTreeManager* manager = IdleTreeManager::GetSingleton();
  // Makes an idle on the shared graph, optionally with one condition that cannot pass. It is not
  // attached to anything yet; the tree is put together below.
  const auto make = [&](const char* event, bool fails) {
    auto* idle = new QRNIdleForm();
    idle->SetBehaviorGraph(kGraph);
    idle->SetAnimationEvent(event);
    if (fails) {
      // GetIsID == 1 of nothing: no subject, so the item fails.
      QRNConditionItem item;
      item.SetFunction(72);
      idle->GetConditions().AppendItem(item);
    }
    return idle;
  };
  QRNIdleForm* root = make("", false);
  QRNIdleForm* shown = make("Wave", false);
  QRNIdleForm* failing = make("Bow", true);
  QRNIdleForm* underFailing = make("Kneel", false);
  root->AddChild(0, shown);
  root->AddChild(1, failing);
  failing->AddChild(0, underFailing);
  manager->SetActionRoot(root, action, manager->GetOrCreateRootForIdle(root));
  QRNObjectREFR idleReference;
  idleReference.SetBaseObject(root);
  QXTArray<QRNIdleForm*> list;
  manager->CollectIdlesForAction(&idleReference, action, list, nullptr);
  // One of four remains: the root passes but has no event, Bow fails its condition, and Kneel has
  // no conditions of its own but sits below Bow.
  ASSERT_EQ(list.GetSize(), 1u);
  EXPECT_EQ(list[0], shown);
  // The reference outlives the call to Clear, which destroys the root idle, so its base object is
  // taken away first.
  idleReference.SetBaseObject(nullptr);
  manager->Clear();
}
