// Camera paths (CPTH) and their tree: records read and written back in both
// byte orders, the link pass over paths loaded in any order (deleted
// siblings, two paths naming one previous, missing parents, the default path
// redefined), the saved previous path, the tree operations, the shot list
// operations and the duplicate of a subtree.

#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// ANAM holds two form IDs, the parent first and the previous path second, both in the byte order
// of the builder passed in. An ID of 0 names no path, so Links(b, 0, 0) describes a root with
// nothing before it.
std::string Links(FixtureBuilder& b, uint32_t parent, uint32_t previous) {
  return b.Sub().Chunk("ANAM", b.Sub().U32(parent).U32(previous).Get()).Get();
}

// One SNAM chunk names one shot. A path with several shots has a run of these chunks, and their
// sequence is the order of the shot list.
std::string Shot(FixtureBuilder& b, uint32_t id) { return b.Sub().Chunk("SNAM", b.Sub().U32(id).Get()).Get(); }

// Paths and shots of a data handler of their own; the editor IDs are cleared at the end.
class PathForms {
 public:
  // The destructor body runs before the members are destroyed, so m_handler still holds the forms
  // while their editor IDs are cleared.
  ~PathForms() {
    for (QRNForm* form : m_forms) form->SetEditorID("");
  }
  VLTCameraPathRegistry& Registry() { return *m_handler->GetCameraPathRegistry(); }
  // A path loaded from a record with its ANAM (no ANAM when parent is ~0).
  VLTCameraPath* Load(uint32_t id, const char* editorID, uint32_t parent, uint32_t previous, bool deleted = false,
                      const std::string& extra = "") {
    FixtureBuilder b(false);
    // With a parent of ~0 the previous argument is ignored too, because both IDs live in the one
    // ANAM chunk.
    const std::string chunks = b.Text("EDID", editorID) + (parent != ~0u ? Links(b, parent, previous) : "") + extra;
    auto* path = static_cast<VLTCameraPath*>(m_handler->CreateFormByType(kFormTypeCPTH));
    // EXPECT is used because the fatal ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer.
    EXPECT_TRUE(world_record_test::LoadOneRecord("CPTH", chunks, *path, false, id));
    path->SetFormID(id, false);
    // The flag is ORed in to keep the flags the form already has. It must be set before the test
    // calls LinkLoadedPaths, which orders deleted siblings differently from live ones.
    if (deleted) path->SetFlags(path->GetFlags() | QRNForm::kFlagDeleted);
    m_handler->AddForm(path);
    m_forms.push_back(path);
    return path;
  }
  template <class Form>
  Form* Add(uint8_t type, uint32_t id, const char* editorID) {
    // The cast is unchecked, so type must be the form type of the Form argument, such as
    // kFormTypeCAMS with VLTCameraShot. No record is read here: the links of a path made this way
    // come from the tree calls of the test.
    auto* form = static_cast<Form*>(m_handler->CreateFormByType(type));
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }
  // The editor IDs of the array's paths in order.
  static std::string Order(const NiFormArray& array) {
    // Names are joined by single spaces, a null entry shows as "-", and an empty array gives an
    // empty string. One string comparison therefore checks the size, the members and their order
    // together.
    std::string text;
    for (uint32_t i = 0; i < array.GetSize(); ++i) {
      if (!text.empty()) text += " ";
      const QRNForm* form = array.GetAt(i);
      text += form != nullptr ? form->GetFormEditorID() : "-";
    }
    return text;
  }

  DataHandlerScope m_handler{0xA00};
  std::vector<QRNForm*> m_forms;  // owned by the data handler
};

// Saves the path and reads the previous ID out of the bytes, so a test sees what a file would hold
// and not what GetPrevious returns. The result is ~0 when no complete ANAM was written, which
// keeps that case apart from a written 0. The search takes the first "ANAM" in the data, so a
// test's editor ID must not contain that text.
uint32_t SavedPrevious(VLTCameraPath& path) {
  const std::string saved = world_record_test::SavedSubRecords(path);
  const size_t at = saved.find("ANAM");
  if (at == std::string::npos || at + 14 > saved.size()) return ~0u;
  // The previous ID starts 10 bytes into the chunk: 4 for the tag, 2 for the size and 4 for the
  // parent ID. The low byte comes first, so 44 09 00 00 gives 0x44 | 0x09 << 8 = 0x944. The
  // uint8_t casts stop a byte of 0x80 or more from being sign-extended over the higher bits.
  return uint32_t(uint8_t(saved[at + 10])) | uint32_t(uint8_t(saved[at + 11])) << 8 |
         uint32_t(uint8_t(saved[at + 12])) << 16 | uint32_t(uint8_t(saved[at + 13])) << 24;
}

}  // namespace

TEST(CameraPath, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeCPTH);
  ASSERT_NE(factory, nullptr);
  // Create returns a form that the caller owns; the unique_ptr deletes it at the end of the test.
  std::unique_ptr<QRNForm> made(factory->Create());
  ASSERT_NE(dynamic_cast<VLTCameraPath*>(made.get()), nullptr);
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // The single DATA byte carries both the zoom mode and the shot requirement: 0x82 is read below
    // as kZoomShotList with no shot required.
    const std::string flags = b.Sub().Chunk("DATA", std::string(1, char(0x82))).Get();
    // The chunks must stand in the order in which a path saves them (EDID, ANAM, DATA, then the
    // SNAM run), because the saved bytes are compared with them as a whole. The zero DATA byte is
    // built with a count, since a plain "\0" literal would convert to an empty string.
    const std::string cases[] = {
        b.Text("EDID", "CamPathRoundA") + Links(b, 0x941, 0x942) + flags + Shot(b, 0x950) + Shot(b, 0x951),
        b.Text("EDID", "CamPathRoundB") + Links(b, 0, 0) + b.Sub().Chunk("DATA", std::string(1, '\0')).Get(),
    };
    for (const std::string& chunks : cases) {
      VLTCameraPath path;
      ASSERT_TRUE(world_record_test::LoadOneRecord("CPTH", chunks, path, big));
      // No link pass has run and no path or shot with these IDs has been loaded, so the parent,
      // previous and shot IDs have to be written back from the raw values that were read.
      EXPECT_EQ(world_record_test::SavedSubRecords(path, big), chunks);
      path.SetEditorID("");
    }
    VLTCameraPath path;
    ASSERT_TRUE(world_record_test::LoadOneRecord("CPTH", cases[0], path, big));
    EXPECT_EQ(path.GetZoomMode(), VLTCameraPath::kZoomShotList);
    EXPECT_FALSE(path.IsShotRequired());
    EXPECT_EQ(path.GetRawParentID(), 0x941u);
    EXPECT_EQ(path.GetRawPreviousID(), 0x942u);
    EXPECT_EQ(path.GetShotIDs(), (std::vector<uint32_t>{0x950, 0x951}));
    // A second record replaces the shots instead of adding to them.
    ASSERT_TRUE(world_record_test::LoadOneRecord("CPTH", cases[0], path, big));
    EXPECT_EQ(path.GetShotIDs().size(), 2u);
    path.SetEditorID("");
  }
  VLTCameraPath other;
  FixtureBuilder b(false);
  // A path refuses a record of another type, here CAMS, even though the EDID chunk inside it is
  // well formed.
  EXPECT_FALSE(world_record_test::LoadOneRecord("CAMS", b.Text("EDID", "CamPathNotAPath"), other));
}

TEST(CameraPath, LoadedPathsLinkTheSameWayInAnyRecordOrder) {
  // A, B, C are siblings under the roots, D and E children of A; in every
  // load order the tree reads the same.
  struct Record {
    uint32_t id;
    const char* editorID;
    uint32_t parent;
    uint32_t previous;
  };
  // The previous IDs chain the siblings: B names A and C names B, while E names D below A. The
  // first of a group, A or D, has a previous of 0.
  const Record records[] = {{0x941, "CamLinkA", 0, 0},        {0x942, "CamLinkB", 0, 0x941},
                            {0x943, "CamLinkC", 0, 0x942},    {0x944, "CamLinkD", 0x941, 0},
                            {0x945, "CamLinkE", 0x941, 0x944}};
  // Every rotation of the record order, forwards and backwards.
  std::vector<std::vector<int>> orders;
  for (int start = 0; start < 5; ++start) {
    std::vector<int> forwards;
    std::vector<int> backwards;
    for (int i = 0; i < 5; ++i) {
      forwards.push_back((start + i) % 5);
      // The 5 is added before subtracting i so that the remainder never becomes negative. For
      // start 1 the forwards order is 1 2 3 4 0 and the backwards order is 1 0 4 3 2, and the five
      // starts give ten orders.
      backwards.push_back((start + 5 - i) % 5);
    }
    orders.push_back(forwards);
    orders.push_back(backwards);
  }
  for (const std::vector<int>& order : orders) {
    SCOPED_TRACE(testing::Message() << order[0] << order[1] << order[2] << order[3] << order[4]);
    // A new handler for each order means that nothing linked by an earlier order can help a later
    // one.
    PathForms forms;
    VLTCameraPath* paths[5] = {};
    // The paths are stored under their record index, not their load position, so paths[0] is A in
    // whatever order it was loaded.
    for (int i : order) paths[i] = forms.Load(records[i].id, records[i].editorID, records[i].parent, records[i].previous);
    // The capture begins after loading, so the check for no reports covers the link pass alone.
    ReportCapture capture;
    EXPECT_TRUE(forms.Registry().LinkLoadedPaths());
    EXPECT_EQ(PathForms::Order(forms.Registry().GetRootArray()), "CamLinkA CamLinkB CamLinkC");
    EXPECT_EQ(PathForms::Order(paths[0]->GetChildArray()), "CamLinkD CamLinkE");
    EXPECT_EQ(paths[2]->GetPrevious(), paths[1]);
    EXPECT_EQ(paths[4]->GetParent(), paths[0]);
    EXPECT_EQ(paths[4]->GetPrevious(), paths[3]);
    EXPECT_EQ(paths[3]->GetPrevious(), nullptr);
    // The link pass uses up the list of loaded paths, leaving nothing to be linked a second time.
    EXPECT_EQ(forms.Registry().GetLoadedCount(), 0u);
    EXPECT_TRUE(capture.m_reports.empty());
    // What is saved names the same links.
    EXPECT_EQ(SavedPrevious(*paths[4]), 0x944u);
  }
}

TEST(CameraPath, TheLinkPassPlacesDeletedSiblingsLastAndReportsWhatItCannotLink) {
  struct Case {
    const char* name;
    std::vector<int> order;
    const char* roots;
    const char* warning;
  };
  // A; B deleted (saved previous 0); C names A, the nearest live path before it.
  for (const Case& c : {Case{"deleted first", {1, 2, 0}, "CamDelA CamDelC CamDelB", nullptr},
                        Case{"deleted last", {0, 2, 1}, "CamDelA CamDelC CamDelB", nullptr},
                        Case{"child before", {2, 1, 0}, "CamDelA CamDelC CamDelB", nullptr}}) {
    SCOPED_TRACE(c.name);
    PathForms forms;
    const uint32_t ids[3] = {0x941, 0x942, 0x943};
    const char* names[3] = {"CamDelA", "CamDelB", "CamDelC"};
    const uint32_t previous[3] = {0, 0, 0x941};
    VLTCameraPath* paths[3] = {};
    // Index 1 is B, so B is the one loaded as deleted. In the order 2, 1, 0, C is read before the
    // A it names, and that ID can be resolved only once all three are loaded.
    for (int i : c.order) paths[i] = forms.Load(ids[i], names[i], 0, previous[i], i == 1);
    ReportCapture capture;
    forms.Registry().LinkLoadedPaths();
    EXPECT_EQ(PathForms::Order(forms.Registry().GetRootArray()), c.roots);
    EXPECT_EQ(paths[2]->GetPrevious(), paths[0]);
    // The deleted path writes 0; the path after a deleted one names the live one before it.
    EXPECT_EQ(SavedPrevious(*paths[1]), 0u);
    // A and B both have a previous of 0. That names no path, so it must not count as two paths
    // claiming the same previous.
    EXPECT_EQ(capture.Count("Multiple next paths"), 0);
  }
  {
    SCOPED_TRACE("deleted in the middle after linking");
    PathForms forms;
    VLTCameraPath* a = forms.Load(0x941, "CamMidA", 0, 0);
    VLTCameraPath* b = forms.Load(0x942, "CamMidB", 0, 0x941);
    VLTCameraPath* c = forms.Load(0x943, "CamMidC", 0, 0x942);
    forms.Registry().LinkLoadedPaths();
    // Deleting B after the link pass leaves the tree as it is, and the difference shows on saving.
    // C was loaded with 0x942 as its previous but now writes 0x941, because the save steps back
    // over the deleted B to A.
    b->SetFlags(b->GetFlags() | QRNForm::kFlagDeleted);
    EXPECT_EQ(SavedPrevious(*b), 0u);
    EXPECT_EQ(SavedPrevious(*c), a->GetFormID());
  }
  {
    SCOPED_TRACE("two paths name one previous");
    PathForms forms;
    forms.Load(0x942, "CamTwoB", 0, 0x941);
    forms.Load(0x943, "CamTwoC", 0, 0x941);
    forms.Load(0x941, "CamTwoA", 0, 0);
    ReportCapture capture;
    // B and C both claim the place after A. The pass returns false and warns once, naming the
    // shared previous path, yet it keeps both claimants, so no path is lost from the roots.
    EXPECT_FALSE(forms.Registry().LinkLoadedPaths());
    EXPECT_EQ(capture.Count("Multiple next paths for CPTH Form 'CamTwoA' (00000941).", int(WarningCategory::Default)),
              1);
    EXPECT_EQ(PathForms::Order(forms.Registry().GetRootArray()), "CamTwoA CamTwoB CamTwoC");
  }
  {
    SCOPED_TRACE("a missing parent and a parent inside the path's own subtree");
    PathForms forms;
    // Nothing has the ID 0x9FF, so this path cannot get its parent. The next two name each other
    // as parent, a loop that would hang below no root if both links were made.
    VLTCameraPath* lost = forms.Load(0x941, "CamLostA", 0x9FF, 0);
    VLTCameraPath* loopA = forms.Load(0x942, "CamLoopA", 0x943, 0);
    VLTCameraPath* loopB = forms.Load(0x943, "CamLoopB", 0x942, 0);
    ReportCapture capture;
    forms.Registry().LinkLoadedPaths();
    EXPECT_EQ(capture.Count("Could not find parent path (000009FF) for CPTH Form 'CamLostA' (00000941).",
                            int(WarningCategory::Default)),
              1);
    EXPECT_EQ(lost->GetParent(), nullptr);
    // Find gives an index, so 0 or more means that the path was found. A path without its parent
    // has to end up among the roots, or it could no longer be reached through the tree.
    EXPECT_GE(forms.Registry().GetRootArray().Find(lost), 0);
    // One of the two loops back: it stays a root, the other its child.
    EXPECT_EQ(capture.Count("Could not find parent path"), 2);
    // Either of the two may become the root. The pair of checks accepts both outcomes but requires
    // exactly one of the links.
    EXPECT_TRUE(loopA->GetParent() == loopB || loopB->GetParent() == loopA);
    EXPECT_FALSE(loopA->GetParent() == loopB && loopB->GetParent() == loopA);
  }
}

TEST(CameraPath, TheDefaultPathRedefinedByAFileStaysOnceInTheRoots) {
  for (bool withLinks : {true, false}) {
    SCOPED_TRACE(withLinks ? "with ANAM" : "without ANAM");
    PathForms forms;
    VLTCameraPathRegistry& registry = forms.Registry();
    registry.CreateDefaultPath(forms.m_handler.operator->());
    VLTCameraPath* defaultPath = registry.GetDefaultPath();
    ASSERT_NE(defaultPath, nullptr);
    EXPECT_EQ(defaultPath->GetFormID(), 0x16u);
    EXPECT_STREQ(defaultPath->GetFormEditorID(), "DefaultCameraPath");
    // Creating the default path again must not add a second root.
    registry.CreateDefaultPath(forms.m_handler.operator->());
    EXPECT_EQ(registry.GetRootCount(), 1u);
    VLTCameraPath* child = forms.Load(0x941, "CamDefChild", 0x16, 0);
    FixtureBuilder b(false);
    const std::string chunks =
        b.Text("EDID", "DefaultCameraPath") + (withLinks ? Links(b, 0, 0) : "") + Shot(b, 0x9FE);
    // The record is read into the default path that already exists, as when a file redefines it.
    // The path is then both a root already and a newly loaded path, and the link pass must not
    // insert it twice, whether or not the record has an ANAM.
    ASSERT_TRUE(world_record_test::LoadOneRecord("CPTH", chunks, *defaultPath, false, 0x16));
    ReportCapture capture;
    registry.LinkLoadedPaths();
    EXPECT_EQ(PathForms::Order(registry.GetRootArray()), "DefaultCameraPath");
    EXPECT_EQ(child->GetParent(), defaultPath);
    // The missing shot is dropped with its warning.
    EXPECT_EQ(capture.Count("Unable to find Camera Shot Form (000009FE) for Camera Path \"DefaultCameraPath\".",
                            int(WarningCategory::MasterFile)),
              1);
    EXPECT_EQ(defaultPath->GetShotCount(), 0u);
  }
}

TEST(CameraPath, ChildrenAreAddedAndUnlinkedWithTheirPreviousPaths) {
  PathForms forms;
  auto* parent = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x941, "CamTreeP");
  auto* a = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x942, "CamTreeA");
  auto* b = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x943, "CamTreeB");
  auto* c = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x944, "CamTreeC");
  forms.Registry().InsertRoot(-1, parent);
  // An index of -1 appends and 0 inserts at the front. Putting C at 0 turns A B into C A B, and A,
  // which had no previous, must now name C.
  EXPECT_TRUE(parent->AddChild(-1, a));
  EXPECT_TRUE(parent->AddChild(-1, b));
  EXPECT_TRUE(parent->AddChild(0, c));
  EXPECT_EQ(PathForms::Order(parent->GetChildArray()), "CamTreeC CamTreeA CamTreeB");
  EXPECT_EQ(c->GetPrevious(), nullptr);
  EXPECT_EQ(a->GetPrevious(), c);
  EXPECT_EQ(b->GetPrevious(), a);
  EXPECT_EQ(b->GetParent(), parent);
  EXPECT_EQ(parent->FindChild(b), 2);
  EXPECT_EQ(parent->GetChild(3), nullptr);
  EXPECT_TRUE(parent->IsSelfOrAncestorOf(b));
  EXPECT_FALSE(a->IsSelfOrAncestorOf(b));
  // A path never goes below itself.
  EXPECT_FALSE(a->AddChild(-1, parent));
  EXPECT_EQ(parent->GetParent(), nullptr);

  // Unlinking closes the gap: B, which followed A, now follows C, and A loses both its parent and
  // its previous.
  a->Unlink();
  EXPECT_EQ(PathForms::Order(parent->GetChildArray()), "CamTreeC CamTreeB");
  EXPECT_EQ(b->GetPrevious(), c);
  EXPECT_EQ(a->GetParent(), nullptr);
  EXPECT_EQ(a->GetPrevious(), nullptr);
  // Moving a linked path: it leaves its old place first.
  EXPECT_TRUE(b->AddChild(-1, c));
  EXPECT_EQ(PathForms::Order(parent->GetChildArray()), "CamTreeB");
  EXPECT_EQ(b->GetPrevious(), nullptr);
  EXPECT_EQ(c->GetParent(), b);
  // The roots unlink the same way.
  forms.Registry().InsertRoot(0, a);
  EXPECT_EQ(PathForms::Order(forms.Registry().GetRootArray()), "CamTreeA CamTreeP");
  EXPECT_EQ(parent->GetPrevious(), a);
  a->Unlink();
  EXPECT_EQ(parent->GetPrevious(), nullptr);
  EXPECT_EQ(PathForms::Order(forms.Registry().GetRootArray()), "CamTreeP");
}

TEST(CameraPath, ShotsMoveAndInsertAroundAnAnchor) {
  PathForms forms;
  auto* path = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x941, "CamShotsP");
  auto* one = forms.Add<VLTCameraShot>(kFormTypeCAMS, 0x951, "CamShotOne");
  auto* two = forms.Add<VLTCameraShot>(kFormTypeCAMS, 0x952, "CamShotTwo");
  auto* three = forms.Add<VLTCameraShot>(kFormTypeCAMS, 0x953, "CamShotThree");
  // A null anchor means the front of the list. The three calls give one, then two one, then two
  // three one.
  path->InsertShot(one, nullptr);
  path->InsertShot(two, nullptr);    // to the front
  path->InsertShot(three, one);      // in front of its anchor
  EXPECT_EQ(path->GetShots(), (std::vector<VLTCameraShot*>{two, three, one}));
  EXPECT_EQ(one->GetUserCount(), 1u);
  struct Move {
    VLTCameraShot* shot;
    bool towardsFront;
    bool moved;
    std::vector<VLTCameraShot*> after;
  };
  // The rows run on one list, so each starts from the order the row before it left. A move swaps
  // the shot with its neighbour and returns false, changing nothing, when the shot is already at
  // that end or is null.
  for (const Move& m : {Move{two, true, false, {two, three, one}}, Move{two, false, true, {three, two, one}},
                        Move{one, false, false, {three, two, one}}, Move{one, true, true, {three, one, two}},
                        Move{nullptr, true, false, {three, one, two}}}) {
    EXPECT_EQ(path->MoveShot(m.shot, m.towardsFront), m.moved);
    EXPECT_EQ(path->GetShots(), m.after);
  }
  // The path counts as one user of a shot in its list. Removal gives that use back, and a second
  // removal finds nothing and returns false.
  EXPECT_TRUE(path->RemoveShot(one));
  EXPECT_FALSE(path->RemoveShot(one));
  EXPECT_EQ(one->GetUserCount(), 0u);
  // Saved in list order.
  FixtureBuilder b(false);
  const std::string saved = world_record_test::SavedSubRecords(*path);
  // Searching for both chunks joined together proves that they are adjacent as well as in list
  // order, with three before two.
  EXPECT_NE(saved.find(Shot(b, 0x953) + Shot(b, 0x952)), std::string::npos);
}

TEST(CameraPath, ASubtreeDuplicatesWithItsLinksMappedToTheCopies) {
  PathForms forms;
  auto* parent = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x941, "CamDupP");
  auto* first = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x942, "CamDupA");
  auto* second = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x943, "CamDupB");
  auto* grandChild = forms.Add<VLTCameraPath>(kFormTypeCPTH, 0x944, "CamDupC");
  auto* shot = forms.Add<VLTCameraShot>(kFormTypeCAMS, 0x951, "CamDupShot");
  forms.Registry().InsertRoot(-1, parent);
  parent->AddChild(-1, first);
  parent->AddChild(-1, second);
  second->AddChild(-1, grandChild);
  second->InsertShot(shot, nullptr);
  second->SetZoomMode(VLTCameraPath::kZoomDisabled);

  QRNDuplicateMap map(37);
  // The map collects the copies made on the way, and its values are the new forms. It ends with
  // two, for second and its child; the shot is shared by the copy, not duplicated.
  auto* copy = VLTCameraPath::AsPath(second->CreateDuplicate(true, &map));
  ASSERT_NE(copy, nullptr);
  std::vector<QRNForm*> made;
  for (QRNDuplicateMap::Iterator it = map.Begin(); !it.IsEnd(); it.Next()) made.push_back(*it.GetValue());
  EXPECT_EQ(made.size(), 2u);
  // Links to paths outside the copied subtree stay; those inside name the copies.
  EXPECT_EQ(copy->GetParent(), parent);
  EXPECT_EQ(copy->GetPrevious(), first);
  EXPECT_EQ(copy->GetZoomMode(), VLTCameraPath::kZoomDisabled);
  EXPECT_STREQ(copy->GetFormEditorID(), "CamDupBCOPY0000");
  EXPECT_EQ(copy->GetShots(), (std::vector<VLTCameraShot*>{shot}));
  ASSERT_EQ(copy->GetChildCount(), 1u);
  VLTCameraPath* childCopy = copy->GetChild(0);
  ASSERT_NE(childCopy, nullptr);
  EXPECT_NE(childCopy, grandChild);
  EXPECT_EQ(childCopy->GetParent(), copy);
  EXPECT_STREQ(childCopy->GetFormEditorID(), "CamDupCCOPY0000");
  // The originals are untouched.
  EXPECT_EQ(PathForms::Order(parent->GetChildArray()), "CamDupA CamDupB");
  EXPECT_EQ(second->GetChild(0), grandChild);
  // The copies were never filed: they go here, children first.
  for (QRNForm* form : made) form->SetEditorID("");
  delete childCopy;
  delete copy;
  // Deleting the copies must not disturb the parent they name, whose children are still the two
  // originals.
  EXPECT_EQ(PathForms::Order(parent->GetChildArray()), "CamDupA CamDupB");
}
