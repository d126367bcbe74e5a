// Walking a reference's links with functors (order, stopping, collecting,
// copying links between copied references), setting an enable-state parent,
// and the link, plane and activate lines with the colours at both ends.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "Platform/Gamebryo/NiLines.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/ExtraData/ExtraPortalRefData.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/ILinkedReferenceFunctor.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"

namespace {

// Goes through a handle because the copy map and the lists of linked children work with raw handle
// values, not with pointers.
uint32_t HandleValue(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle.GetValue();
}

// Records the walk and stops after a number of links.
class RecordingFunctor : public ILinkedReferenceFunctor {
 public:
  explicit RecordingFunctor(size_t stopAfter) : m_stopAfter(stopAfter) {}
  uint32_t Call(QRNForm*, QRNObjectREFR* reference) override {
    m_seen.push_back(reference);
    // Returning 1 continues the walk and 0 ends it. The reference is recorded before the test, so
    // a limit of 2 gives 1 for the first link (1 < 2) and 0 for the second, leaving two recorded.
    // A limit of 0 would still record one.
    return m_seen.size() < m_stopAfter ? 1 : 0;
  }
  std::vector<QRNObjectREFR*> m_seen;
  size_t m_stopAfter;
};

// The children of the 3D root named name.
std::vector<NiLines*> LinesNamed(NiAVObject* node, const char* name) {
  std::vector<NiLines*> found;
  // The 3D passed in has to be a node, since its children are read straight away.
  NiNode* root = node->IsNode();
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    // A slot of the child array can be empty and a name can be null. Both are ruled out before
    // strcmp, which needs two real strings.
    if (child == nullptr || child->GetName().c_str() == nullptr || std::strcmp(child->GetName().c_str(), name) != 0) {
      continue;
    }
    if (auto* line = NiDynamicCast<NiLines>(child)) {
      found.push_back(line);
    } else if (NiNode* holder = child->IsNode()) {
      // A match may also be a node that holds the lines, as with the room lines. This goes one
      // level down and takes the lines there whatever their own names are.
      for (uint32_t j = 0; j < holder->GetArrayCount(); ++j) {
        if (auto* inner = NiDynamicCast<NiLines>(holder->GetAt(j))) found.push_back(inner);
      }
    }
  }
  return found;
}

// The label is printed with each channel because the callers loop over cases, and a bare failure
// would not tell which line was wrong.
void ExpectColour(const NiColorA& actual, const NiColorA& expected, const char* what) {
  EXPECT_FLOAT_EQ(actual.r, expected.r) << what;
  EXPECT_FLOAT_EQ(actual.g, expected.g) << what;
  EXPECT_FLOAT_EQ(actual.b, expected.b) << what;
  EXPECT_FLOAT_EQ(actual.a, expected.a) << what;
}

}  // namespace

TEST(ReferenceLinkWalks, LinksAreWalkedInTheOrderMadeUntilTheFunctorStopsAndMatchesAreCollected) {
  QRNObjectSTAT base;  // outlives the cell's references
  VLTKeyword first(kFormTypeKYWD), second(kFormTypeKYWD), third(kFormTypeKYWD);
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&base);
  QRNObjectREFR* a = loaded.Place(&base);
  QRNObjectREFR* b = loaded.Place(&base);
  ExtraDataList& extra = reference->GetExtraDataList();
  // The keyword tells links apart, not the target: a and b are each linked twice, and the later
  // links do not replace the earlier ones.
  extra.SetLinkedRef(a, &first);
  extra.SetLinkedRef(b, &second);
  extra.SetLinkedRef(a, &third);
  extra.SetLinkedRef(b, nullptr);
  // The limit lies far above the four links, so this walk ends because the links run out and not
  // because the functor stops it.
  RecordingFunctor all(100);
  reference->ForEachLinkedRef(all);
  EXPECT_EQ(all.m_seen, (std::vector<QRNObjectREFR*>{a, b, a, b}));
  RecordingFunctor two(2);
  reference->ForEachLinkedRef(two);
  EXPECT_EQ(two.m_seen.size(), 2u);
  CollectMatchingLinkedRefFunctor collect(a);
  reference->ForEachLinkedRef(collect);
  // The functor collects the keywords of the links that lead to a, in walking order. The two links
  // to b leave nothing behind.
  EXPECT_EQ(collect.GetKeywords(), (std::vector<QRNForm*>{&first, &third}));
}

TEST(ReferenceLinkWalks, CopyingLinkedReferencesTogetherLinksTheCopiesAndLeavesOutLinksToOthers) {
  QRNObjectSTAT base;
  VLTKeyword keyword(kFormTypeKYWD);
  LoadedCell loaded;
  QRNObjectREFR* a = loaded.Place(&base);
  QRNObjectREFR* b = loaded.Place(&base);
  QRNObjectREFR* other = loaded.Place(&base);
  QRNObjectREFR* copyA = loaded.Place(&base);
  QRNObjectREFR* copyB = loaded.Place(&base);
  a->GetExtraDataList().SetLinkedRef(b, nullptr);
  a->GetExtraDataList().SetLinkedRef(other, &keyword);
  // Maps source handles to copy handles. The third reference has no entry, and that is what makes
  // the functor leave out the link to it.
  const std::unordered_map<uint32_t, uint32_t> copies = {{HandleValue(a), HandleValue(copyA)},
                                                          {HandleValue(b), HandleValue(copyB)}};
  // The functor writes to the copy while the walk runs over the source's links. For the link to b
  // it looks up b's handle, finds copyB and links copyA to that under the same keyword, here none.
  CopyLinkedRefsFunctor copy(copyA, copies);
  a->ForEachLinkedRef(copy);
  EXPECT_EQ(copyA->GetExtraDataList().GetLinkedRef(nullptr), copyB);
  EXPECT_EQ(copyA->GetExtraDataList().GetLinkedRef(&keyword), nullptr);
  // The copy of B knows that the copy of A links to it.
  struct Children : LinkedRefChildVisitor {
    std::vector<QRNObjectREFR*> seen;
    // Returns 1 to keep the walk going, so the comparison below also fails if copyB has more
    // children than the one expected.
    uint32_t Visit(QRNForm*, QRNObjectREFR* child) override {
      seen.push_back(child);
      return 1;
    }
  } children;
  copyB->GetExtraDataList().ForEachLinkedRefChild(children);
  EXPECT_EQ(children.seen, (std::vector<QRNObjectREFR*>{copyA}));
  // The source keeps its own links.
  EXPECT_EQ(a->GetExtraDataList().GetLinkedRef(nullptr), b);
}

TEST(ReferenceLinkWalks, SettingAnEnableStateParentCanLeaveTheOldParentsChildren) {
  QRNObjectSTAT base;
  LoadedCell loaded;
  QRNObjectREFR* child = loaded.Place(&base);
  QRNObjectREFR* oldParent = loaded.Place(&base);
  QRNObjectREFR* newParent = loaded.Place(&base);
  QXPointerHandle<QRNObjectREFR> oldHandle, newHandle;
  oldParent->GetHandle(oldHandle);
  newParent->GetHandle(newHandle);
  child->SetEnableStateParent(oldHandle, false);
  // The old parent's list of children is filled by hand, so that there is an entry for the next
  // call to take out.
  oldParent->GetExtraDataList().AddEnableStateChild(child);
  // With true the child also leaves the children of its old parent. Without that, the old parent
  // would go on listing a child that now follows another reference.
  child->SetEnableStateParent(newHandle, true);
  EXPECT_EQ(child->GetEnableStateParent(), newParent);
  const ExtraEnableStateChildren* left = oldParent->GetExtraDataList().GetEnableStateChildren();
  // Both outcomes are accepted: the extra data may be gone altogether or remain with an empty
  // list.
  EXPECT_TRUE(left == nullptr || left->GetHandles().GetCount() == 0);
  // An empty handle clears the parent.
  child->SetEnableStateParent(QXPointerHandle<QRNObjectREFR>(), false);
  EXPECT_EQ(child->GetEnableStateParent(), nullptr);
}

TEST(ReferenceLinkWalks, LinkPlaneAndActivateLinesCarryTheirNamesAndColoursAtBothEnds) {
  QRNObjectSTAT base;
  VLTKeyword coloured(kFormTypeKYWD);
  // Red is the low byte of these colour values and blue the third, so 0x00FF0000 is blue and
  // 0x000000FF is red.
  coloured.SetColor(0x00FF0000);  // blue
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&base);
  QRNObjectREFR* plain = loaded.Place(&base);
  QRNObjectREFR* keyed = loaded.Place(&base);
  QRNObjectREFR* plane = loaded.Place(&base);
  QRNObjectREFR* activator = loaded.Place(&base);
  // Colour 0 belongs to the end at this reference and colour 1 to the far end. They apply to the
  // link without a keyword; the keyed link takes its keyword's colour at both ends.
  reference->GetExtraDataList().SetLinkColor(0, 0x000000FF);  // red here
  reference->GetExtraDataList().SetLinkColor(1, 0x0000FF00);  // green there
  reference->GetExtraDataList().SetLinkedRef(plain, nullptr);
  reference->GetExtraDataList().SetLinkedRef(keyed, &coloured);
  ExtraRefHandle planeHandle;
  plane->GetHandle(planeHandle);
  // The index of the plane link becomes part of the line's name, so 2 is found as PlaneLinkLine2
  // and nothing may turn up as PlaneLinkLine0.
  reference->GetExtraDataList().SetOcclusionPlaneLink(planeHandle, 2);
  reference->GetExtraDataList().AddActivateParent(activator);
  // Drawing twice shows that a redraw replaces the old lines. If it added to them, the counts
  // below would be doubled, with four link lines instead of two.
  for (int pass = 0; pass < 2; ++pass) {
    reference->RedrawLinkLines(true);
    reference->DrawPlaneLinkLines(true);
    reference->DrawActivateLines(true);
  }
  NiAVObject* model = reference->Get3D();
  struct Case {
    const char* name;
    size_t index;
    NiColorA far;
    NiColorA own;
  };
  // 1.5 * 255 = 382.5 is cut to 382, and 382 - 256 leaves 126 in the low byte.
  const float plane2 = 126.0f / 255.0f;  // 382.5 keeps its low 8 bits
  const Case cases[] = {
      {"LinkLine", 0, NiColorA(0.0f, 1.0f, 0.0f, 1.0f), NiColorA(1.0f, 0.0f, 0.0f, 1.0f)},
      {"LinkLine", 1, NiColorA(0.0f, 0.0f, 1.0f, 1.0f), NiColorA(0.0f, 0.0f, 1.0f, 1.0f)},
      {"PlaneLinkLine2", 0, NiColorA(plane2, plane2, 1.0f, 1.0f), NiColorA(1.0f, 1.0f, 1.0f, 1.0f)},
      {"ActivateLine", 0, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), NiColorA(0.0f, 0.0f, 1.0f, 1.0f)},
  };
  EXPECT_EQ(LinesNamed(model, "LinkLine").size(), 2u);
  EXPECT_EQ(LinesNamed(model, "PlaneLinkLine2").size(), 1u);
  EXPECT_EQ(LinesNamed(model, "PlaneLinkLine0").size(), 0u);
  EXPECT_EQ(LinesNamed(model, "ActivateLine").size(), 1u);
  for (const Case& test : cases) {
    const std::vector<NiLines*> lines = LinesNamed(model, test.name);
    // Stops the test before the index below could run past the end of the list.
    ASSERT_GT(lines.size(), test.index) << test.name;
    const NiColorA* colours = lines[test.index]->GetModelData()->GetColors();
    // Vertex 0 is the end at the reference itself and vertex 1 the far end, while the case table
    // lists the far colour first.
    ExpectColour(colours[0], test.own, test.name);
    ExpectColour(colours[1], test.far, test.name);
  }
  // Hidden, every line goes.
  reference->RedrawLinkLines(false);
  reference->DrawPlaneLinkLines(false);
  reference->DrawActivateLines(false);
  EXPECT_TRUE(LinesNamed(model, "LinkLine").empty());
  EXPECT_TRUE(LinesNamed(model, "PlaneLinkLine2").empty());
  EXPECT_TRUE(LinesNamed(model, "ActivateLine").empty());
}

TEST(ReferenceLinkWalks, RedrawingTheGraphReachesLinkedReferencesAndTheirLinkersOnceEach) {
  QRNObjectSTAT base;
  LoadedCell loaded;
  QRNObjectREFR* start = loaded.Place(&base);
  QRNObjectREFR* linked = loaded.Place(&base);
  QRNObjectREFR* linker = loaded.Place(&base);
  QRNObjectREFR* apart = loaded.Place(&base);
  QRNObjectREFR* apartTarget = loaded.Place(&base);
  start->GetExtraDataList().SetLinkedRef(linked, nullptr);
  linked->GetExtraDataList().SetLinkedRef(start, nullptr);  // a loop is walked once
  linker->GetExtraDataList().SetLinkedRef(linked, nullptr);
  // The back-links, set directly (the registration walks through the form-list hook that other tests install).
  linked->GetExtraDataList().AddLinkedRefChild(HandleValue(start), nullptr);
  // This back-link is the way from the start to the linker: the linker points at the linked
  // reference, but nothing points at the linker.
  linked->GetExtraDataList().AddLinkedRefChild(HandleValue(linker), nullptr);
  start->GetExtraDataList().AddLinkedRefChild(HandleValue(linked), nullptr);
  apart->GetExtraDataList().SetLinkedRef(apartTarget, nullptr);
  start->RedrawLinkLinesInGraph(true, nullptr);
  EXPECT_EQ(LinesNamed(start->Get3D(), "LinkLine").size(), 1u);
  EXPECT_EQ(LinesNamed(linked->Get3D(), "LinkLine").size(), 1u);
  EXPECT_EQ(LinesNamed(linker->Get3D(), "LinkLine").size(), 1u);
  // This reference has a link and would show a line if the walk had reached it, so zero lines
  // means the walk stayed within the connected graph.
  EXPECT_EQ(LinesNamed(apart->Get3D(), "LinkLine").size(), 0u);
}

namespace {

// Accepts every form but one and counts what it was offered.
class RefusingFilter : public ILinkedFormFilter {
 public:
  // With nullptr no offered form is refused, and the walk covers all the links.
  explicit RefusingFilter(const QRNForm* refused) : m_refused(refused) {}
  bool Accepts(QRNForm* form) override {
    // Recorded before the answer is given, so the refused form is the last one in the list.
    // Refusing a gives plain, a; b is not offered any more.
    m_offered.push_back(form);
    return form != m_refused;
  }
  std::vector<QRNForm*> m_offered;
  const QRNForm* m_refused;
};

}  // namespace

TEST(ReferenceLinkWalks, LinkedFormFiltersSeeEveryLinkUntilTheFirstRefusal) {
  QRNObjectSTAT base;
  VLTKeyword first(kFormTypeKYWD), second(kFormTypeKYWD);
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&base);
  QRNObjectREFR* plain = loaded.Place(&base);
  QRNObjectREFR* a = loaded.Place(&base);
  QRNObjectREFR* b = loaded.Place(&base);
  reference->GetExtraDataList().SetLinkedRef(plain, nullptr);  // no keyword: not offered as one
  reference->GetExtraDataList().SetLinkedRef(a, &first);
  reference->GetExtraDataList().SetLinkedRef(b, &second);
  const struct {
    bool keywords;
    const QRNForm* refused;
    bool matches;
    std::vector<QRNForm*> offered;
  } cases[] = {
      {false, nullptr, true, {plain, a, b}},
      {false, a, false, {plain, a}},
      {true, nullptr, true, {&first, &second}},
      {true, &first, false, {&first}},
  };
  for (const auto& test : cases) {
    // Each case needs a new filter because the list of offered forms and the result belong to one
    // walk.
    RefusingFilter filter(test.refused);
    const bool matches =
        test.keywords ? reference->AllLinkedKeywordsMatch(filter) : reference->AllLinkedRefsMatch(filter);
    EXPECT_EQ(matches, test.matches);
    // The filter has to remember the same result that the walk returns.
    EXPECT_EQ(filter.Matches(), test.matches);
    EXPECT_EQ(filter.m_offered, test.offered);
  }
}

TEST(ReferenceLinkWalks, PortalAndRoomLinesReachTheirRoomsInTheMarkersFrame) {
  QRNObjectSTAT base;
  LoadedCell loaded;
  QRNObjectREFR* portal = loaded.Place(&base);
  QRNObjectREFR* below = loaded.Place(&base);
  QRNObjectREFR* above = loaded.Place(&base);
  QRNObjectREFR* room = loaded.Place(&base);
  portal->SetPosition({100.0f, 0.0f, 0.0f});
  // Turned and scaled on purpose: the line's points lie in the portal's own frame, so turn and
  // scale must both be undone. The room above is (0, 200, 0) away in the world, which the scale of
  // 2 makes 100 long and the turn lays along -X.
  portal->SetAngle({0.0f, 0.0f, 3.14159265f / 2.0f});
  portal->SetScale(2.0f);
  below->SetPosition({100.0f, 0.0f, -100.0f});
  above->SetPosition({100.0f, 200.0f, 0.0f});
  room->SetPosition({0.0f, 0.0f, 0.0f});
  auto sides = std::make_unique<PortalSidesRecord>();
  below->GetHandle(sides->m_sides[0]);
  above->GetHandle(sides->m_sides[1]);
  // The record is moved into the extra data, which owns it from here on; the local pointer is
  // empty afterwards.
  portal->GetExtraDataList().SetPortalRefData(std::move(sides));
  // The room marker stands at the origin without a turn or scale of its own, so the far end of its
  // line equals the position of its target, (100, 200, 0).
  room->GetExtraDataList().AddRoomRefDataMember(HandleValue(above));
  // The second pass must replace the lines of the first, or the check for exactly one line of each
  // name would fail.
  for (int pass = 0; pass < 2; ++pass) {
    portal->DrawLinkLines(true);
    room->DrawLinkLines(true);
  }
  struct Case {
    QRNObjectREFR* marker;
    const char* name;
    NiPoint3 far;
    NiColorA own;
    NiColorA farColour;
  };
  const NiColorA dark(0.0f, 0.0f, 0.0f, 1.0f), grey(0.5f, 0.5f, 0.5f, 1.0f);
  const Case cases[] = {
      // Straight down: black, halved by the scale. Level: mid grey; the
      // quarter turn about Z brings the world's +Y onto the portal's -X.
      {portal, "PortalLinkLine0", NiPoint3(0.0f, 0.0f, -50.0f), dark, dark},
      {portal, "PortalLinkLine1", NiPoint3(-100.0f, 0.0f, 0.0f), grey, grey},
      {room, "RoomLinkLines", NiPoint3(100.0f, 200.0f, 0.0f), NiColorA(63.0f / 255.0f, 127.0f / 255.0f, 1.0f, 1.0f),
       NiColorA(32.0f / 255.0f, 63.0f / 255.0f, 1.0f, 1.0f)},
  };
  for (const Case& test : cases) {
    const std::vector<NiLines*> lines = LinesNamed(test.marker->Get3D(), test.name);
    ASSERT_EQ(lines.size(), 1u) << test.name;
    // The points are relative to the marker, so the line starts at zero and not at the marker's
    // place in the world.
    const NiPoint3* points = lines[0]->GetModelData()->GetVertices();
    EXPECT_NEAR(points[0].x, 0.0f, 1e-3f) << test.name;
    EXPECT_NEAR(points[1].x, test.far.x, 1e-3f) << test.name;
    EXPECT_NEAR(points[1].y, test.far.y, 1e-3f) << test.name;
    EXPECT_NEAR(points[1].z, test.far.z, 1e-3f) << test.name;
    ExpectColour(lines[0]->GetModelData()->GetColors()[0], test.own, test.name);
    ExpectColour(lines[0]->GetModelData()->GetColors()[1], test.farColour, test.name);
  }
  // The name searched for is that of the holding node, with a final s; the line inside it has the
  // singular name.
  EXPECT_STREQ(LinesNamed(room->Get3D(), "RoomLinkLines")[0]->GetName().c_str(), "RoomLinkLine");
  // Hidden: the portal's lines go; the room keeps an empty node.
  portal->DrawLinkLines(false);
  room->DrawLinkLines(false);
  EXPECT_TRUE(LinesNamed(portal->Get3D(), "PortalLinkLine0").empty());
  EXPECT_TRUE(LinesNamed(portal->Get3D(), "PortalLinkLine1").empty());
  // LinesNamed gives an empty list for a missing node as well as for an empty one, so this shows
  // that the room's line is gone but says nothing about the node.
  EXPECT_TRUE(LinesNamed(room->Get3D(), "RoomLinkLines").empty());
}

TEST(ReferenceLinkWalks, AnUpdateStacksEveryKindOfLinkLineInItsOrder) {
  QRNObjectSTAT base;
  LoadedCell loaded;
  QRNObjectREFR* reference = loaded.Place(&base);
  QRNObjectREFR* other = loaded.Place(&base);
  other->SetPosition({0.0f, 100.0f, 0.0f});
  ExtraDataList& extra = reference->GetExtraDataList();
  extra.SetLinkedRef(other, nullptr);
  ExtraRefHandle handle;
  other->GetHandle(handle);
  extra.SetOcclusionPlaneLink(handle, 0);
  auto sides = std::make_unique<PortalSidesRecord>();
  // One side is filled, so a single portal line is expected, PortalLinkLine0, and none for side 1.
  sides->m_sides[0] = handle;
  extra.SetPortalRefData(std::move(sides));
  extra.SetEnableStateParent(handle);
  extra.AddActivateParent(other);
  extra.SetSpawnContainer(handle);
  // One call has to draw all six kinds; the separate draw methods used in the tests above are not
  // called here.
  reference->UpdateLinkLines(false);
  std::vector<std::string> names;
  NiNode* root = reference->Get3D()->IsNode();
  for (uint32_t i = 0; i < root->GetArrayCount(); ++i) {
    NiAVObject* child = root->GetAt(i);
    // Unnamed children are passed over, but every named one is kept, whatever it is.
    if (child != nullptr && child->GetName().c_str() != nullptr) names.emplace_back(child->GetName().c_str());
  }
  const std::vector<std::string> expected = {"LinkLine",   "PlaneLinkLine0", "PortalLinkLine0",
                                             "EnableLine", "ActivateLine",   "SpawnContLine"};
  // Comparing the whole list catches a missing kind, a line drawn twice and a change of order
  // alike.
  EXPECT_EQ(names, expected);
}
