// Dialog extra-data elements: keyed look-ups of attached controls, the
// reference working copy held through its handle, and the panels' elements.

#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Owns a hidden popup window for a test to hang an extra list on. The list goes before the window
// because it is reached through the window's handle. Two tests destroy the list themselves, so
// this destructor then calls DestroyExtraList on a window that has none left.
struct ExtraWindow {
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ~ExtraWindow() {
    QRNDialog::DestroyExtraList(window);
    DestroyWindow(window);
  }
};

// Notes its own deletion.
struct DeletionProbe {
  explicit DeletionProbe(bool* deleted) : m_deleted(deleted) {}
  // Writes through the caller's pointer, so the flag must still exist when the probe dies.
  ~DeletionProbe() { *m_deleted = true; }
  bool* m_deleted;
};

}  // namespace

TEST(DialogExtraElements, EachColourControlIsFoundByItsOwnKey) {
  ExtraWindow w;
  // The first ID of each set is its key: 1001 finds the first control, while 1002, a later ID of
  // the same set, finds nothing.
  const ColorControlIDs first(1001, 1002, 1003, 1004, 1005, 1006, 1007, 1008);
  const ColorControlIDs second(2001, 2002, 2003, 2004, 2005, 2006, 2007, 2008);
  EXPECT_EQ(QRNDialog::GetColorControl(w.window, 1001), nullptr);  // no list
  QRNDialog::CreateExtraList(w.window);
  QRNColorControl* a = QRNDialog::AddColorControl(w.window, &first);
  QRNColorControl* b = QRNDialog::AddColorControl(w.window, &second);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(QRNDialog::GetColorControl(w.window, 1001), a);
  EXPECT_EQ(QRNDialog::GetColorControl(w.window, 2001), b);
  EXPECT_EQ(QRNDialog::GetColorControl(w.window, 1002), nullptr);
  // A look-up matches the kind of control as well as the key, so 1001 gives null for the other
  // three kinds.
  EXPECT_EQ(QRNDialog::GetRefSelectControl(w.window, 1001), nullptr);
  EXPECT_EQ(QRNDialog::GetPreviewControl(w.window, 1001), nullptr);
  EXPECT_EQ(QRNDialog::GetFreeformFaceControl(w.window, 1001), nullptr);
}

TEST(DialogExtraElements, TheReferenceWorkingCopyIsHeldThroughItsHandle) {
  auto* reference = new QRNObjectREFR();
  std::unique_ptr<DialogExtraLocalCopy> copy(DialogExtraLocalCopy::Create(reference));
  ASSERT_NE(dynamic_cast<DialogExtraLocalReferenceCopy*>(copy.get()), nullptr);
  EXPECT_EQ(copy->GetType(), kDialogExtraLocalCopy);
  // The plain number is kept so that the handle can be tried again after the reference is gone,
  // when its pointer can no longer be used.
  const uint32_t value = static_cast<DialogExtraLocalReferenceCopy*>(copy.get())->GetHandleValue();
  ASSERT_NE(value, 0u);
  EXPECT_TRUE(reference->HasHandle());
  EXPECT_EQ(copy->GetForm(), reference);
  EXPECT_EQ(copy->GetForm(), reference);  // resolving again keeps the reference alive
  // Someone else still holds it: the copy's end removes the 3D and the handle only.
  reference->Set3D(new NiNode(), false);
  {
    // Taken before the copy ends; without this second holder the reference would go with the copy
    // and could not be examined.
    QXHandleRefPointer<QRNObjectREFR> held(reference);
    copy.reset();
    EXPECT_EQ(held->Get3D(), nullptr);
    EXPECT_FALSE(held->HasHandle());
  }
  // The handle no longer resolves once the reference is gone.
  const QXPointerHandle<QRNObjectREFR> handle(value);
  EXPECT_FALSE(MakeReferencePointerFromConstHandle(handle));
}

TEST(DialogExtraElements, AReferenceCopyDestroyedWithTheListLetsTheReferenceGo) {
  ExtraWindow w;
  BaseExtraList* list = QRNDialog::CreateExtraList(w.window);
  auto* reference = new QRNObjectREFR();
  list->AddExtra(DialogExtraLocalCopy::Create(reference));
  EXPECT_EQ(QRNDialog::GetLocalCopyForm(w.window), reference);
  QXPointerHandle<QRNObjectREFR> handle;
  // The handle is fetched while the reference is alive; afterwards it is the only way to ask
  // whether the reference still exists.
  reference->GetHandle(handle);
  QRNDialog::DestroyExtraList(w.window);
  EXPECT_FALSE(MakeReferencePointerFromConstHandle(handle));
  EXPECT_EQ(QRNDialog::GetLocalCopyForm(w.window), nullptr);
}

TEST(DialogExtraElements, PanelElementsCarryTheirTypesAndFreeWhatTheyOwn) {
  ExtraWindow w;
  BaseExtraList* list = QRNDialog::CreateExtraList(w.window);
  bool deleted = false;
  auto* stage = new DialogExtraQuestStageData();
  stage->m_object = std::make_shared<DeletionProbe>(&deleted);
  EXPECT_EQ(stage->m_index, -1);
  auto* filter = new DialogExtraQuestFilter();
  // Only the address is stored. No quest lives at 0x10, so the filter has to free its list without
  // touching what the entries point to.
  filter->m_quests.PushFront(reinterpret_cast<QRNQuest*>(uintptr_t(0x10)));
  list->AddExtra(new DialogExtraConditionsDialog(new QRNSubWindow));
  list->AddExtra(new DialogExtraCurrCondItem());
  list->AddExtra(stage);
  list->AddExtra(filter);
  list->AddExtra(new DialogExtraStoryManagerData());
  struct Case {
    uint8_t type;
  };
  // The types are plain numbers, so an element whose type is renumbered is missed under its old
  // number.
  const Case cases[] = {{6}, {7}, {18}, {20}, {24}};
  for (const Case& test : cases) EXPECT_NE(QRNDialog::GetExtraData(w.window, test.type), nullptr) << int(test.type);
  EXPECT_EQ(QRNDialog::GetExtraData(w.window, kDialogExtraQuestStageData), stage);
  // Destroyed here rather than left to the window's destructor, which runs after the local flag
  // has gone out of scope.
  QRNDialog::DestroyExtraList(w.window);
  EXPECT_TRUE(deleted);
}
