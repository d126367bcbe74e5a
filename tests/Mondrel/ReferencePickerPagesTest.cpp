// The reference dialog's picker pages ("Enable Parent", "Attach Ref",
// "MultiBound", "Spawn Container"): what each picker lists, what a choice
// stores on the working copy, clearing a picker, the controls each page
// keeps, and the view button.

#include "Mondrel/QRNForms/ReferencePickerPage.h"

#include "Mondrel/ReferencePagesFixture.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/ExtraData/ExtraEnableStateChildren.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"

namespace {

using R = ReferenceDialog;
using P = ReferencePickerPage;

class ReferencePickerPagesTest : public ReferencePagesFixture {
 protected:
  static void ChooseReference(HWND dialog, QRNObjectREFR* reference) {
    Choose(dialog, P::kCellCombo, reference->GetParentCell());
    ASSERT_TRUE(Lists(dialog, P::kReferenceCombo, reference));
    Choose(dialog, P::kReferenceCombo, Data(HandleOf(reference)));
  }
  // Picking in the render window and double-clicking where no reference is clears the picker.
  static void PickNothing(HWND dialog) {
    Click(dialog, P::kPickButton, true);
    SendMessageA(dialog, WM_LBUTTONDBLCLK, 0, MAKELPARAM(5, 5));
  }
  static QXPointerHandle<QRNObjectREFR> Handle(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle;
  }
};

TEST_F(ReferencePickerPagesTest, TheEnableParentPickerHidesReferencesWhoseParentsReachTheEditedOne) {
  QRNObjectREFR* edited = Place(kChest, 0xC00, "GateChest");
  QRNObjectREFR* child = Place(kChest, 0xC01, "ChildChest");
  QRNObjectREFR* grandchild = Place(kChest, 0xC02, "GrandchildChest");
  QRNObjectREFR* free = Place(kChest, 0xC03, "FreeChest");
  child->SetEnableStateParent(Handle(edited), false);
  grandchild->SetEnableStateParent(Handle(child), false);
  HWND dialog = Open(edited);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kEnableParentPage);
  EXPECT_EQ(DialogText(dialog, P::kLabel), "Copy Enable State From:");
  // The enable parent page keeps the opposite and pop-in boxes, not the pop-out box nor the link colours.
  EXPECT_NE(GetDlgItem(dialog, P::kOppositeBox), nullptr);
  EXPECT_NE(GetDlgItem(dialog, P::kPopInBox), nullptr);
  EXPECT_EQ(GetDlgItem(dialog, P::kPopOutBox), nullptr);
  EXPECT_EQ(GetDlgItem(dialog, 5053), nullptr);
  EXPECT_FALSE(Enabled(dialog, P::kPopInBox));
  Choose(dialog, P::kCellCombo, m_hall);
  EXPECT_TRUE(Lists(dialog, P::kReferenceCombo, free));
  EXPECT_FALSE(Lists(dialog, P::kReferenceCombo, child));
  EXPECT_FALSE(Lists(dialog, P::kReferenceCombo, grandchild));
  EXPECT_FALSE(Lists(dialog, P::kReferenceCombo, edited));
  // A choice makes it the working copy's parent, which lists the copy as its child.
  ChooseReference(dialog, free);
  QRNObjectREFR* copy = Copy(dialog);
  EXPECT_EQ(copy->GetEnableStateParent(), free);
  const ExtraEnableStateChildren* children = free->GetExtraDataList().GetEnableStateChildren();
  ASSERT_NE(children, nullptr);
  EXPECT_TRUE(children->Contains(HandleOf(copy)));
  EXPECT_TRUE(Enabled(dialog, P::kPopInBox));
  Click(dialog, P::kPopInBox, true);
  Click(dialog, P::kOppositeBox, true);
  EXPECT_TRUE(copy->GetExtraDataList().IsEnableStateParentFlag(1));
  EXPECT_TRUE(copy->GetExtraDataList().IsEnableStateParentFlag(0));
  EXPECT_EQ(edited->GetEnableStateParent(), nullptr);
}

TEST_F(ReferencePickerPagesTest, TheMultiBoundPickerListsMarkersAndClearingItClearsTheFlag) {
  QRNObjectREFR* edited = Place(kChest, 0xC10, "BoundChest");
  QRNObjectREFR* bound = Place(QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker), 0xC11, "HallBound");
  QRNObjectREFR* room = Place(QRNBuiltInForms::Get(BuiltInForm::RoomMarker), 0xC12, "HallRoom");
  QRNObjectREFR* other = Place(kChest, 0xC13, "OtherChest");
  HWND dialog = Open(edited);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kMultiBoundPage);
  EXPECT_EQ(DialogText(dialog, P::kLabel), "MultiBound Reference:");
  for (int id : {P::kOppositeBox, P::kPopInBox, P::kPopOutBox, 5053, 5054, 2595, 1124, 2596}) {
    EXPECT_EQ(GetDlgItem(dialog, id), nullptr) << id;
  }
  Choose(dialog, P::kCellCombo, m_hall);
  EXPECT_TRUE(Lists(dialog, P::kReferenceCombo, bound));
  EXPECT_TRUE(Lists(dialog, P::kReferenceCombo, room));
  EXPECT_FALSE(Lists(dialog, P::kReferenceCombo, other));
  EXPECT_FALSE(Lists(dialog, P::kReferenceCombo, edited));
  ChooseReference(dialog, room);
  QRNObjectREFR* copy = Copy(dialog);
  EXPECT_EQ(copy->GetMultiBoundRef(), room);
  EXPECT_NE(copy->GetFlags() & P::kFormFlagMultiBoundRef, 0u);
  PickNothing(dialog);
  EXPECT_EQ(copy->GetMultiBoundRef(), nullptr);
  EXPECT_EQ(copy->GetFlags() & P::kFormFlagMultiBoundRef, 0u);
  EXPECT_EQ(edited->GetMultiBoundRef(), nullptr);
}

TEST_F(ReferencePickerPagesTest, TheSpawnContainerTakesContainersOnly) {
  QRNObjectREFR* coin = Place(kCoin, 0xC20, "LooseCoin");
  QRNObjectREFR* chest = Place(kChest, 0xC21, "CoinChest");
  QRNObjectREFR* turned = Place(kChest, 0xC22, "TurnedChest");
  QRNObjectREFR* rock = Place(kRock, 0xC23, "NamedRock");
  HWND dialog = Open(coin);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kSpawnContainerPage);
  EXPECT_EQ(DialogText(dialog, P::kLabel), "Placed-In Container:");
  Choose(dialog, P::kCellCombo, m_hall);
  EXPECT_FALSE(Lists(dialog, P::kReferenceCombo, rock));
  ChooseReference(dialog, chest);
  QXPointerHandle<QRNObjectREFR> stored;
  Copy(dialog)->GetSpawnContainer(stored);
  EXPECT_EQ(stored.GetValue(), HandleOf(chest));
  // A listed chest that is no container any more when chosen is stored as the null handle.
  Choose(dialog, P::kCellCombo, m_hall);
  ASSERT_TRUE(Lists(dialog, P::kReferenceCombo, turned));
  turned->SetBaseObject(QRNForm::LookupByID(kRock));
  Choose(dialog, P::kReferenceCombo, Data(HandleOf(turned)));
  Copy(dialog)->GetSpawnContainer(stored);
  EXPECT_TRUE(stored.IsNull());
}

TEST_F(ReferencePickerPagesTest, TheViewButtonGoesToTheTargetAndDoesNothingWithoutOne) {
  VLTRenderWindow renderWindow;
  QRNObjectREFR* edited = Place(kChest, 0xC30, "HookChest");
  QRNObjectREFR* hook = Place(kChest, 0xC31, "HookTarget");
  hook->SetPosition({30.0f, 40.0f, 50.0f});
  HWND dialog = Open(edited);
  ASSERT_NE(dialog, nullptr);
  ChoosePage(dialog, R::kAttachRefPage);
  EXPECT_EQ(DialogText(dialog, P::kLabel), "Attach 3D to Ref Node:");
  Click(dialog, P::kViewButton);
  EXPECT_EQ(renderWindow.GetShownCell(), nullptr);
  EXPECT_EQ(renderWindow.GetSelection().GetCount(), 0u);
  ChooseReference(dialog, hook);
  QXHandleRefPointer<QRNObjectREFR> attached;
  Copy(dialog)->GetExtraDataList().GetAttachRef(attached);
  EXPECT_EQ(attached.Get(), hook);
  Click(dialog, P::kViewButton);
  EXPECT_EQ(renderWindow.GetShownCell(), m_hall);
  EXPECT_EQ(renderWindow.GetSelectionGroup(), std::vector<uint32_t>{HandleOf(hook)});
  // Without a dialog there is no camera to frame the target with, and the
  // camera is never put at the target's origin, inside it.
  EXPECT_FALSE(renderWindow.GetCameraPosition()[0] == 30.0f && renderWindow.GetCameraPosition()[1] == 40.0f);
}

}  // namespace
