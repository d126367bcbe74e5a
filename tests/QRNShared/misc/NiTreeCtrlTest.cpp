// The scene-graph viewer: one item per scene object with its class, name,
// position, scale and culled state, attribute and property groups, children
// in order; the window's own destruction frees the viewer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/misc/NiTreeCtrl.h"

namespace {

std::string TreeItemText(HWND tree, HTREEITEM item) {
  // The buffer starts zeroed, so a message that fails yields an empty string instead of stray
  // bytes. Texts of 260 characters or more would be cut to fit.
  char text[260] = {};
  TVITEMA data{};
  data.mask = TVIF_TEXT;
  data.hItem = item;
  data.pszText = text;
  data.cchTextMax = sizeof(text);
  SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&data));
  return text;
}

// The texts of item's children, in order.
std::vector<std::string> TreeChildTexts(HWND tree, HTREEITEM item) {
  std::vector<std::string> texts;
  // TVGN_CHILD gives the first child and TVGN_NEXT each following sibling. A null handle ends the
  // walk, so an item without children returns an empty list.
  for (auto child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item)));
       child != nullptr;
       child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child))))
    texts.push_back(TreeItemText(tree, child));
  return texts;
}

}  // namespace

TEST(NiTreeCtrl, EachSceneObjectGetsItsLineWithItsGroupsAndChildrenInOrder) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("Root");
  NiPointer<NiNode> arm = new NiNode;
  arm->SetName("Arm");
  // The fractions show that the item text rounds to the nearest whole number: -2.4 becomes -2 and
  // 3.6 becomes 4, where plain truncation would give 3.
  arm->SetTranslate(NiPoint3(10.0f, -2.4f, 3.6f));
  arm->SetScale(2.0f);
  arm->SetAppCulled(true);
  NiPointer<NiTriShape> hand = new NiTriShape(new NiTriShapeData);
  hand->SetName("Hand");
  root->AttachChild(arm);
  arm->AttachChild(hand);
  // The viewer is held by a raw pointer because its window's destruction frees it. After
  // DestroyWindow the pointer must not be used or deleted.
  auto* viewer = new NiTreeCtrl(nullptr, nullptr, root, "Scene Graph", CW_USEDEFAULT, CW_USEDEFAULT, 800, 600);
  ASSERT_NE(viewer->GetFrameWindow(), nullptr);
  HWND frame = viewer->GetFrameWindow();
  HWND tree = viewer->GetTree();
  char title[64] = {};
  GetWindowTextA(frame, title, sizeof(title));
  EXPECT_STREQ(title, "Scene Graph");
  RECT rect{};
  GetWindowRect(frame, &rect);
  EXPECT_EQ(rect.right - rect.left, 800);
  EXPECT_EQ(rect.bottom - rect.top, 600);
  EXPECT_EQ(TreeItemText(tree, viewer->GetRootItem()), "Scene Graph");
  // The tree's top item carries the window title, and the scene root hangs below it. A scale of 1
  // and a visible object add nothing to the text.
  EXPECT_EQ(TreeChildTexts(tree, viewer->GetRootItem()), std::vector<std::string>{"NiNode \"Root\" (0,0,0)"});
  // The group item comes before the scene children. Scale and culled state appear for the arm
  // because both differ from the defaults.
  EXPECT_EQ(TreeChildTexts(tree, viewer->GetItemOf(root)),
            (std::vector<std::string>{"Attributes", "NiNode \"Arm\" (10,-2,4) Scale 2.0 Culled"}));
  EXPECT_EQ(TreeChildTexts(tree, viewer->GetItemOf(arm)),
            (std::vector<std::string>{"Attributes", "NiTriShape \"Hand\" (0,0,0)"}));
  EXPECT_NE(viewer->GetItemOf(hand), nullptr);
  // The open count is shared by all viewers in the process, so this value holds only if the tests
  // run earlier have closed theirs.
  EXPECT_EQ(NiTreeCtrl::GetOpenCount(), 1u);
  // Closing the window frees the viewer.
  DestroyWindow(frame);
  // The viewer is gone by now, so the check goes through the static count and the saved window
  // handle, not through the pointer.
  EXPECT_EQ(NiTreeCtrl::GetOpenCount(), 0u);
  EXPECT_FALSE(IsWindow(tree));
}

TEST(NiTreeCtrl, DestroyAllClosesEveryOpenViewer) {
  NiPointer<NiNode> root = new NiNode;
  new NiTreeCtrl(nullptr, nullptr, root, "Scene Graph", CW_USEDEFAULT, CW_USEDEFAULT, 800, 600);
  // A viewer without a scene root still opens its window and counts as open.
  auto* second = new NiTreeCtrl(nullptr, nullptr, nullptr, "Preview Scene Graph", 0, 0, 800, 600);
  // The handle is taken before DestroyAll, since the viewer can't be asked for it afterwards.
  HWND frame = second->GetFrameWindow();
  EXPECT_EQ(NiTreeCtrl::GetOpenCount(), 2u);
  NiTreeCtrl::DestroyAll();
  EXPECT_EQ(NiTreeCtrl::GetOpenCount(), 0u);
  EXPECT_FALSE(IsWindow(frame));
}

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiPSysGravityModifier.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiSkinInstance.h"
#include "QXHavok/phxCollisionObject.h"

namespace {

bool IsExpanded(HWND tree, HTREEITEM item) {
  // The mask is applied to the result again because the returned state may hold bits other than
  // the one asked for.
  return (SendMessageA(tree, TVM_GETITEMSTATE, WPARAM(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

void RightClick(NiTreeCtrl& viewer, HTREEITEM item) {
  // A plain NMHDR names no item, so the item to act on is made the selection before the
  // notification is sent.
  SendMessageA(viewer.GetTree(), TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
  NMHDR header{viewer.GetTree(), 0, NM_RCLICK};
  // SendMessage returns after the handler has run, so the caller can check the tree at once. The
  // result 1 tells the control that the click was handled.
  EXPECT_EQ(SendMessageA(viewer.GetFrameWindow(), WM_NOTIFY, 0, LPARAM(&header)), 1);
}

}  // namespace

// A fixture graph: an animated root with two sequences (one playing), a
// skinned particle system with a modifier, and a body part with physics.
TEST(NiTreeCtrl, SequencesModifiersSkinAndPhysicsGetTheirGroupsAndRightClickTogglesASubtree) {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("ZqTreeRoot");
  NiPointer<NiControllerManager> manager = new NiControllerManager;
  manager->SetTarget(root);
  root->PrependController(manager);
  NiPointer<NiControllerSequence> idle = new NiControllerSequence("ZqTreeIdle");
  NiPointer<NiControllerSequence> walk = new NiControllerSequence("ZqTreeWalk");
  manager->AddSequence(idle);
  manager->AddSequence(walk);
  // Only this sequence is activated, so the two end up in different groups below the manager.
  walk->Activate();
  NiPointer<NiParticleSystem> sparks = new NiParticleSystem;
  sparks->SetName("ZqTreeSparks");
  NiPointer<NiPSysGravityModifier> gravity = new NiPSysGravityModifier;
  gravity->SetName("ZqTreeGravity");
  sparks->AddModifier(gravity);
  sparks->SetSkinInstance(new NiSkinInstance);
  NiPointer<NiNode> arm = new NiNode;
  arm->SetName("ZqTreeArm");
  arm->SetCollisionObject(new phxCollisionObject(nullptr));
  NiPointer<NiNode> hand = new NiNode;
  hand->SetName("ZqTreeHand");
  // A tree item without children can't be expanded. This nameless node gives the hand a child, so
  // that its expanded state can be tested further down.
  hand->AttachChild(new NiNode);
  // The attach order matters: the expected texts list the particle system before the arm.
  root->AttachChild(sparks);
  root->AttachChild(arm);
  arm->AttachChild(hand);
  auto* viewer = new NiTreeCtrl(nullptr, nullptr, root, "Scene Graph", CW_USEDEFAULT, CW_USEDEFAULT, 800, 600);
  HWND tree = viewer->GetTree();
  // Finds the first direct child whose whole text matches, or null when there is none.
  auto childNamed = [tree](HTREEITEM item, const std::string& text) {
    for (auto child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(item)));
         child != nullptr;
         child = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child)))) {
      if (TreeItemText(tree, child) == text) return child;
    }
    // The cast is needed because both return statements of the lambda must deduce the same type; a
    // bare nullptr would not compile beside an HTREEITEM.
    return HTREEITEM(nullptr);
  };
  HTREEITEM rootItem = viewer->GetItemOf(root);
  EXPECT_EQ(TreeChildTexts(tree, rootItem),
            (std::vector<std::string>{"Attributes", "Controllers", "NiParticleSystem \"ZqTreeSparks\" (0,0,0)",
                                      "NiNode \"ZqTreeArm\" (0,0,0)"}));
  HTREEITEM managerItem = childNamed(childNamed(rootItem, "Controllers"), "NiControllerManager");
  ASSERT_NE(managerItem, nullptr);
  EXPECT_EQ(TreeChildTexts(tree, childNamed(managerItem, "Active Sequences")),
            std::vector<std::string>{"ZqTreeWalk: ANIMATING, Count: 0"});
  EXPECT_EQ(TreeChildTexts(tree, childNamed(managerItem, "Inactive Sequences")),
            std::vector<std::string>{"ZqTreeIdle: INACTIVE, Count: 0"});
  HTREEITEM sparksItem = viewer->GetItemOf(sparks);
  EXPECT_EQ(TreeChildTexts(tree, childNamed(sparksItem, "Modifiers")), std::vector<std::string>{"ZqTreeGravity"});
  EXPECT_NE(childNamed(sparksItem, "SkinInstance"), nullptr);
  HTREEITEM havok = childNamed(viewer->GetItemOf(arm), "Havok");
  ASSERT_NE(havok, nullptr);
  EXPECT_EQ(TreeChildTexts(tree, havok), std::vector<std::string>{"phxCollisionObject"});

  // A right click on the collapsed root expands its node subtree; a second collapses it.
  ASSERT_FALSE(IsExpanded(tree, rootItem));
  RightClick(*viewer, rootItem);
  EXPECT_TRUE(IsExpanded(tree, rootItem));
  // The arm and the hand lie one and two levels below the clicked item, which shows that the
  // expansion runs through the whole subtree.
  EXPECT_TRUE(IsExpanded(tree, viewer->GetItemOf(arm)));
  EXPECT_TRUE(IsExpanded(tree, viewer->GetItemOf(hand)));
  RightClick(*viewer, rootItem);
  EXPECT_FALSE(IsExpanded(tree, rootItem));
  // The collapse goes down as well: the hand is collapsed itself, not merely hidden under a
  // collapsed root.
  EXPECT_FALSE(IsExpanded(tree, viewer->GetItemOf(hand)));
  // Here the viewer is deleted directly instead of through its window, which also keeps it out of
  // the open count seen by other tests.
  delete viewer;
}
