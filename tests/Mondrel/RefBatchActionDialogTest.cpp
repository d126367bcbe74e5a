// The batch action's changes over the render window's selection: which
// references qualify, the target left alone, the flag actions and the
// enable-parent and multibound links with their usage records.

#include "Mondrel/misc/RenderWindow/BatchAction/VLTRefBatchActionDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowSelection.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Drives the batch action dialog over a render window's selection and checks the flags, extra data
// and user counts it leaves on the references. Place makes a reference and by default selects it;
// Run hands the action type and target to the one shared dialog instance and executes it at once.
// That instance outlives each test, so TearDown puts its type and target back to nothing. The
// references are released there too, before the base forms they point to are destroyed with the
// fixture.
class RefBatchActionTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The selection is emptied while the references it lists still exist.
    m_window.GetSelection().Clear(false);
    for (QRNObjectREFR* reference : m_references) QRNObjectREFR::Release(reference);
    VLTRefBatchActionDialog::GetInstance().SetActionType(0);
    VLTRefBatchActionDialog::GetInstance().SetTarget(QXPointerHandle<QRNObjectREFR>());
  }
  QRNObjectREFR* Place(QRNForm* base, bool select = true) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    m_references.push_back(reference);
    if (select) m_window.GetSelection().AddReference(HandleOf(reference), false);
    return reference;
  }
  static QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    return handle;
  }
  void Run(int32_t type, QRNObjectREFR* target) {
    VLTRefBatchActionDialog& dialog = VLTRefBatchActionDialog::GetInstance();
    dialog.SetActionType(type);
    // An empty handle stands for "no target", which is how a link is taken away.
    dialog.SetTarget(target != nullptr ? HandleOf(target) : QXPointerHandle<QRNObjectREFR>());
    EXPECT_TRUE(dialog.Execute());
  }

  VLTRenderWindow m_window;
  QRNObjectSTAT m_rock;
  QRNPlaceholderForm m_actor{kFormTypeNPC_};
  std::vector<QRNObjectREFR*> m_references;
};

}  // namespace

TEST_F(RefBatchActionTest, TheFlagActionSkipsActorsAndTheTargetIsNeverChanged) {
  QRNObjectREFR* rock = Place(&m_rock);
  QRNObjectREFR* actor = Place(&m_actor);
  // Selected and on the same base as rock, so only its role as target can keep the flag off it.
  QRNObjectREFR* target = Place(&m_rock);
  Run(2, target);
  EXPECT_NE(rock->GetFlags() & 0x10000000u, 0u);
  EXPECT_TRUE(rock->IsAltered());
  EXPECT_EQ(actor->GetFlags() & 0x10000000u, 0u);
  EXPECT_EQ(target->GetFlags() & 0x10000000u, 0u);
}

TEST_F(RefBatchActionTest, EnableParentAndMultiboundLinkEveryOtherReferenceToTheTarget) {
  QRNObjectREFR* first = Place(&m_rock);
  QRNObjectREFR* second = Place(&m_rock);
  // Not selected, so the parent is purely the target and gets no link itself.
  QRNObjectREFR* parent = Place(&m_rock, false);
  Run(3, parent);
  for (QRNObjectREFR* reference : {first, second}) {
    ExtraRefHandle handle;
    reference->GetExtraDataList().GetEnableStateParent(handle);
    EXPECT_EQ(handle.GetValue(), HandleOf(parent).GetValue());
  }
  // One use for each linked reference: first and second make 2, and removing both links brings it
  // back to 0.
  EXPECT_EQ(parent->GetUserCount(), 2u);
  // A second run with no target takes the parent away again.
  Run(3, nullptr);
  ExtraRefHandle handle;
  first->GetExtraDataList().GetEnableStateParent(handle);
  EXPECT_TRUE(handle.IsNull());
  EXPECT_EQ(parent->GetUserCount(), 0u);
  Run(7, parent);
  EXPECT_EQ(first->GetExtraDataList().GetMultiBoundRef(), parent);
  EXPECT_EQ(second->GetExtraDataList().GetMultiBoundRef(), parent);
  // Action 0 changes nothing.
  Run(0, nullptr);
  // The multibound set by action 7 survives although this run had no target.
  EXPECT_EQ(first->GetExtraDataList().GetMultiBoundRef(), parent);
}
