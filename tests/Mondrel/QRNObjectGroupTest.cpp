// The editor's group of forms: forms in the order added, each once (or
// appended again where a list carries a form once per rank), walked in order;
// the first form's type decides a drop. As a selection group it marks its
// references, keeps their count, centre and radius, and tells its display.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/LoadedCellFixture.h"
#include "QRNShared/RecordsTestSupport.h"

TEST(QRNObjectGroupTest, KeepsTheOrderAddedAndTheFirstFormsType) {
  QRNTopic topic;
  VLTDialogueBranch branch;
  QRNObjectGroup group;
  EXPECT_TRUE(group.IsEmpty());
  EXPECT_EQ(group.GetFirst(), nullptr);
  EXPECT_EQ(group.GetFirstFormType(), 0);
  const struct {
    QRNForm* form;
    bool append;
    bool added;
  } steps[] = {{&branch, false, true}, {&topic, false, true}, {&topic, false, false},
               {&topic, true, true},   {nullptr, false, false}, {nullptr, true, false}};
  ReportCapture reports;
  for (const auto& step : steps) {
    EXPECT_EQ(step.append ? group.AppendObject(step.form) : group.AddObject(step.form, false), step.added);
  }
  // Only a null form is refused with a word; a form held once is refused quietly by AddObject.
  EXPECT_EQ(reports.Count("Program tried to add null object to group.\r\n(safe to continue)",
                          int(WarningCategory::Default)),
            2);
  EXPECT_EQ(reports.m_reports.size(), 2u);
  const std::vector<QRNForm*> walked(group.begin(), group.end());
  EXPECT_EQ(walked, (std::vector<QRNForm*>{&branch, &topic, &topic}));
  EXPECT_EQ(group.GetCount(), 3u);
  EXPECT_EQ(group.GetFirstFormType(), kFormTypeDLBR);
  EXPECT_TRUE(group.Contains(&topic));
  EXPECT_FALSE(group.Contains(nullptr));
  // RemoveObject takes the first entry; a form not held answers false.
  EXPECT_TRUE(group.RemoveObject(&topic, false));
  EXPECT_TRUE(group.Contains(&topic));
  EXPECT_TRUE(group.RemoveObject(&topic, false));
  EXPECT_FALSE(group.RemoveObject(&topic, false));
  EXPECT_FALSE(group.RemoveObject(nullptr, false));
  for (bool unmark : {false, true}) {
    group.AddObject(&topic, false);
    group.Clear(unmark);
    EXPECT_TRUE(group.IsEmpty());
    EXPECT_EQ(group.GetObjects().capacity(), 0u);
  }
  group.AddObject(&topic, false);
  group.FreeNodes();
  EXPECT_TRUE(group.IsEmpty());
}

namespace {

bool Near(const NiPoint3& a, const NiPoint3& b) {
  return std::fabs(a.x - b.x) < 1e-3f && std::fabs(a.y - b.y) < 1e-3f && std::fabs(a.z - b.z) < 1e-3f;
}

constexpr uint32_t kEditorFlag1 = 1u << 1;

}  // namespace

// The centre is the middle of the box of the member references' positions;
// the radius counts only references with 3D (a reference without 3D moves the
// centre but adds no reach); a member that is no reference puts both to 0 and
// is not counted; every change that took place tells the display.
TEST(QRNObjectGroupTest, TheMeasuresFollowTheMemberReferencesAndEachChangeTellsTheDisplay) {
  QRNBoundObject crate(kFormTypeSTAT);
  const int16_t bounds[6] = {-10, -20, 0, 10, 20, 30};
  crate.SetBounds(bounds);
  LoadedCell loaded;
  const auto bare = [&](const QRNPoint3& at) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(&crate);
    reference->SetPosition(at);
    loaded.cell.AddReference(reference);
    return reference;
  };
  QRNObjectREFR* west = bare({0.0f, 0.0f, 0.0f});
  QRNObjectREFR* east = bare({100.0f, 0.0f, 0.0f});
  QRNObjectREFR* shown = loaded.Place(&crate);
  shown->SetPosition({50.0f, 30.0f, 0.0f});
  shown->Get3D()->Update(0.0f);
  QRNTopic topic;
  QRNObjectGroup group;
  int notices = 0;
  group.SetDisplayNotice([&] { ++notices; });

  EXPECT_TRUE(group.AddObject(west, false));
  EXPECT_TRUE(group.AddObject(east, false));
  EXPECT_FALSE(group.AddObject(east, false));
  EXPECT_EQ(notices, 2);
  EXPECT_EQ(group.GetReferenceCount(), 2u);
  EXPECT_TRUE(Near(group.GetCentre(), NiPoint3(50.0f, 0.0f, 0.0f)));
  EXPECT_EQ(group.GetRadius(), 0.0f);  // neither has 3D

  EXPECT_TRUE(group.AddObject(shown, false));
  EXPECT_EQ(group.GetReferenceCount(), 3u);
  EXPECT_TRUE(Near(group.GetCentre(), NiPoint3(50.0f, 15.0f, 0.0f)));
  EXPECT_NEAR(group.GetRadius(), 15.0f + shown->Get3D()->GetWorldBound().GetRadius(), 1e-3f);

  EXPECT_TRUE(group.AddObject(&topic, false));
  EXPECT_EQ(group.GetReferenceCount(), 3u);
  EXPECT_TRUE(Near(group.GetCentre(), NiPoint3(0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(group.GetRadius(), 0.0f);
  EXPECT_TRUE(group.RemoveObject(&topic, false));
  EXPECT_TRUE(Near(group.GetCentre(), NiPoint3(50.0f, 15.0f, 0.0f)));
  EXPECT_TRUE(group.RemoveObject(shown, false));
  EXPECT_EQ(group.GetReferenceCount(), 2u);
  EXPECT_EQ(group.GetRadius(), 0.0f);
  EXPECT_EQ(notices, 6);
  EXPECT_FALSE(group.RemoveObject(shown, false));
  EXPECT_EQ(notices, 6);

  group.Clear(false);
  EXPECT_EQ(notices, 7);
  EXPECT_EQ(group.GetReferenceCount(), 0u);
  EXPECT_TRUE(Near(group.GetCentre(), NiPoint3(0.0f, 0.0f, 0.0f)));
  // Leaving without effects tells nobody.
  group.AddObject(west, false);
  group.FreeNodes();
  EXPECT_EQ(notices, 8);
  EXPECT_EQ(group.GetReferenceCount(), 0u);
}

// Added with mark a reference shows its selection marker; every add and
// remove clears its editor flag 1; the marker goes with a remove or a clear
// that unmarks, and stays with one that does not.
TEST(QRNObjectGroupTest, MarkedReferencesShowTheirSelectionMarkerUntilUnmarked) {
  QRNBoundObject crate(kFormTypeSTAT);
  const int16_t bounds[6] = {-10, -20, 0, 10, 20, 30};
  crate.SetBounds(bounds);
  LoadedCell loaded;
  QRNObjectREFR* first = loaded.Place(&crate);
  QRNObjectREFR* second = loaded.Place(&crate);
  QRNObjectGroup group;
  const auto flagged = [](QRNObjectREFR* reference) {
    return reference->GetExtraDataList().HasEditorFlags(kEditorFlag1);
  };
  for (QRNObjectREFR* reference : {first, second}) reference->GetExtraDataList().SetEditorFlags(kEditorFlag1, true);
  EXPECT_TRUE(group.AddObject(first, true));
  EXPECT_TRUE(group.AddObject(second, false));
  EXPECT_NE(first->GetSelectionMarker(), nullptr);
  EXPECT_EQ(first->GetSelectionMarker()->GetParent(), first->Get3D());
  EXPECT_EQ(second->GetSelectionMarker(), nullptr);
  EXPECT_FALSE(flagged(first));
  EXPECT_FALSE(flagged(second));

  // A remove without unmark leaves the marker (the caller still shows it).
  first->GetExtraDataList().SetEditorFlags(kEditorFlag1, true);
  EXPECT_TRUE(group.RemoveObject(first, false));
  EXPECT_NE(first->GetSelectionMarker(), nullptr);
  EXPECT_FALSE(flagged(first));
  EXPECT_TRUE(group.AddObject(first, true));
  EXPECT_TRUE(group.RemoveObject(first, true));
  EXPECT_EQ(first->GetSelectionMarker(), nullptr);

  // Clear: markers stay without unmark and go with it.
  EXPECT_TRUE(group.AddObject(first, true));
  group.Clear(false);
  EXPECT_NE(first->GetSelectionMarker(), nullptr);
  EXPECT_TRUE(group.AddObject(first, false));
  EXPECT_TRUE(group.AddObject(second, true));
  group.Clear(true);
  EXPECT_EQ(first->GetSelectionMarker(), nullptr);
  EXPECT_EQ(second->GetSelectionMarker(), nullptr);
  EXPECT_TRUE(group.IsEmpty());
}

// An actor's reference answers its own record's form type (ACHR), and is a
// reference all the same: it is marked, counted and measured, and a form
// dialog editing it keeps it out.
TEST(QRNObjectGroupTest, AnActorsReferenceIsAMemberReferenceLikeAnyOther) {
  QRNBoundObject person(kFormTypeNPC_);
  const int16_t bounds[6] = {-10, -10, 0, 10, 10, 120};
  person.SetBounds(bounds);
  LoadedCell loaded;
  QRNObjectREFR* actor = loaded.Place(&person);
  actor->SetPosition({40.0f, 0.0f, 0.0f});
  ASSERT_EQ(actor->GetFormType(), kFormTypeACHR);
  QRNObjectGroup group;
  actor->GetExtraDataList().SetEditorFlags(kEditorFlag1, true);
  EXPECT_TRUE(group.AddObject(actor, true));
  EXPECT_EQ(group.GetReferenceCount(), 1u);
  EXPECT_TRUE(Near(group.GetCentre(), NiPoint3(40.0f, 0.0f, 0.0f)));
  EXPECT_NE(actor->GetSelectionMarker(), nullptr);
  EXPECT_FALSE(actor->GetExtraDataList().HasEditorFlags(kEditorFlag1));
  EXPECT_TRUE(group.RemoveObject(actor, true));
  EXPECT_EQ(actor->GetSelectionMarker(), nullptr);
  EXPECT_EQ(group.GetReferenceCount(), 0u);
}
