// Forms whose records left a master are taken out of the running editor: a
// deleted idle goes with the idles below it, out of the data handler and
// its tree, and a deleted camera path leaves its parent and the handler
// while its children stay.

#include <gtest/gtest.h>

#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

template <typename Form>
Form* MakeForm(uint32_t id) {
  auto* form = new Form();
  form->SetFormID(id, false);
  QRNDataHandler::GetSingleton()->AddForm(form);
  return form;
}

}  // namespace

TEST(CheckInRemoval, ADeletedIdleTakesItsSubtreeAlongAndACameraPathLetsItsChildrenGo) {
  LoadCapture capture;
  DataFolderScope data;
  QRNDataHandler* handler = data.operator->();
  auto* root = MakeForm<QRNIdleForm>(0xA00);
  auto* parent = MakeForm<QRNIdleForm>(0xA01);
  auto* child = MakeForm<QRNIdleForm>(0xA02);
  auto* grandChild = MakeForm<QRNIdleForm>(0xA03);
  root->AddChild(0, parent);
  parent->AddChild(0, child);
  child->AddChild(0, grandChild);
  auto* pathParent = MakeForm<VLTCameraPath>(0xB00);
  auto* path = MakeForm<VLTCameraPath>(0xB01);
  auto* pathChild = MakeForm<VLTCameraPath>(0xB02);
  ASSERT_TRUE(pathParent->AddChild(0, path));
  ASSERT_TRUE(path->AddChild(0, pathChild));
  const uint32_t idles = handler->GetFormCount(kFormTypeIDLE);
  const uint32_t paths = handler->GetFormCount(kFormTypeCPTH);

  // The deleted idle and one of the idles below it, as a check-in lists them.
  VersionControlCheckIn::RemoveFormsFromEditor({child, parent, path});

  for (uint32_t id : {0xA01u, 0xA02u, 0xA03u, 0xB01u}) EXPECT_EQ(QRNForm::LookupByID(id), nullptr) << std::hex << id;
  EXPECT_EQ(QRNForm::LookupByID(0xA00), root);
  EXPECT_EQ(root->GetChildCount(), 0u);
  EXPECT_EQ(handler->GetFormCount(kFormTypeIDLE), idles - 3);
  EXPECT_EQ(pathParent->GetChildCount(), 0u);
  EXPECT_EQ(QRNForm::LookupByID(0xB02), pathChild);
  EXPECT_EQ(pathChild->GetParent(), nullptr);
  EXPECT_EQ(handler->GetFormCount(kFormTypeCPTH), paths - 1);
}
