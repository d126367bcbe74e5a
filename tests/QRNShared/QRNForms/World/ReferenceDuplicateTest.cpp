// Duplicating, copying and comparing references: a duplicate inherits no
// links, teleport data, enable or activate parents, multibound membership or
// persistence, and the source keeps every one of them in the same order.

#include <gtest/gtest.h>

#include <vector>

#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

std::vector<uint8_t> ExtraTypes(const QRNObjectREFR* reference) {
  std::vector<uint8_t> types;
  for (const QXExtraData* extra = reference->GetExtraDataList().GetHead(); extra != nullptr; extra = extra->GetNext()) {
    types.push_back(extra->GetType());
  }
  return types;
}

}  // namespace

TEST(ReferenceDuplicate, APersistentLinkedDoorDuplicatesWithoutLinksAndTheSourceKeepsThem) {
  ReportCapture capture;
  DataFolderScope data;
  QRNWorldSpace world;
  auto* persistentCell = new QRNObjectCELL();
  persistentCell->SetFlags(persistentCell->GetFlags() | QRNForm::kFlagPersistent);
  persistentCell->SetWorldSpace(&world);
  ASSERT_TRUE(world.SetPersistentCell(persistentCell));
  auto* exterior = new QRNObjectCELL();
  exterior->SetWorldSpace(&world);
  ASSERT_TRUE(world.AddCell(exterior));
  QRNBoundObject doorBase(kFormTypeDOOR);
  QRNBoundObject keyword(kFormTypeKYWD);
  auto* other = new QRNObjectREFR();
  other->SetBaseObject(&doorBase);
  exterior->AddReference(other);
  auto* door = new QRNObjectREFR();
  door->SetBaseObject(&doorBase);
  door->SetPosition({100.0f, 200.0f, 300.0f});
  door->SetAngle({0.1f, 0.2f, 0.3f});
  door->SetScale(1.5f);
  exterior->AddReference(door);
  door->SetPersistent(true);
  ASSERT_EQ(door->GetChildCell(), persistentCell);
  ExtraDataList& list = door->GetExtraDataList();
  list.SetTeleport(std::make_unique<TeleportData>());
  QXPointerHandle<QRNObjectREFR> otherHandle;
  other->GetHandle(otherHandle);
  list.SetEnableStateParent(otherHandle);
  list.SetLinkedRef(other, &keyword);
  list.SetMultiBoundRef(other);
  const std::vector<uint8_t> before = ExtraTypes(door);
  ASSERT_GE(before.size(), 4u);

  QRNDuplicateMap map;
  QRNForm* form = door->CreateDuplicate(false, &map);
  ASSERT_NE(form, nullptr);
  QRNObjectREFR* copy = form->AsReference();
  ASSERT_NE(copy, nullptr);
  // The copy: same base, place and scale; no links, not persistent, in no cell.
  EXPECT_EQ(copy->GetBaseObject(), &doorBase);
  EXPECT_FLOAT_EQ(copy->GetPosition().y, 200.0f);
  EXPECT_FLOAT_EQ(copy->GetAngle().z, 0.3f);
  EXPECT_EQ(copy->GetScalePercent(), 150u);
  EXPECT_FALSE(copy->IsPersistent());
  EXPECT_EQ(copy->GetParentCell(), nullptr);
  EXPECT_EQ(copy->GetChildCell(), nullptr);
  for (uint8_t type : {kExtraTeleport, kExtraEnableStateParent, kExtraRandomTeleportMarker, kExtraLinkedRef,
                       kExtraActivateRef, kExtraMultiBoundRef}) {
    EXPECT_EQ(copy->GetExtraDataList().GetExtraData(type), nullptr) << int(type);
  }
  EXPECT_EQ(persistentCell->GetReferenceCount(), 1u);  // the source only
  // The source keeps its cell, persistence and links, in their order.
  EXPECT_EQ(door->GetParentCell(), exterior);
  EXPECT_TRUE(door->IsPersistent());
  EXPECT_EQ(ExtraTypes(door), before);
  EXPECT_EQ(list.GetMultiBoundRef(), other);
  EXPECT_EQ(capture.Count("No copy function"), 0);
  // The two differ now (the copy lacks the links); a copy of the copy does not differ from it.
  EXPECT_TRUE(copy->IsDifferentForm(door));
  QRNObjectREFR second;
  second.CopyForm(copy);
  EXPECT_FALSE(second.IsDifferentForm(copy));
  second.SetPositionX(101.0f);
  EXPECT_TRUE(second.IsDifferentForm(copy));
  EXPECT_TRUE(second.IsDifferentForm(&doorBase));

  QRNObjectREFR::Release(copy);
  list.SetMultiBoundRef(nullptr);
  door->SetPersistent(false);
  exterior->RemoveReference(door);
  exterior->RemoveReference(other);
  QRNObjectREFR::Release(door);
  QRNObjectREFR::Release(other);
}

// Without its own editor ID a reference answers its base's while a data
// handler is there (nothing without a base); a copy takes only the source's
// own editor ID.
TEST(ReferenceEditorID, FallsBackToTheBaseObjectsEditorIDAndACopyKeepsItsOwn) {
  QRNBoundObject rock(kFormTypeSTAT);
  rock.SetEditorID("Rock01");
  QRNObjectREFR reference;
  EXPECT_STREQ(reference.GetFormEditorID(), "");
  reference.SetBaseObject(&rock);
  EXPECT_STREQ(reference.GetFormEditorID(), "");  // no data handler
  {
    ReportCapture capture;
    DataFolderScope data;
    EXPECT_STREQ(reference.GetFormEditorID(), "Rock01");
    EXPECT_STREQ(reference.GetEditorID().c_str(), "");
    QRNObjectREFR copy;
    copy.CopyForm(&reference);
    EXPECT_STREQ(copy.GetEditorID().c_str(), "");
    EXPECT_STREQ(copy.GetFormEditorID(), "Rock01");
    EXPECT_FALSE(copy.IsDifferentForm(&reference));
    reference.SetEditorID("MyRock");
    EXPECT_STREQ(reference.GetFormEditorID(), "MyRock");
    EXPECT_TRUE(copy.IsDifferentForm(&reference));
    reference.SetEditorID("");
    copy.SetBaseObject(nullptr);
    EXPECT_STREQ(copy.GetFormEditorID(), "");
  }
  reference.SetBaseObject(nullptr);
  rock.SetEditorID("");
}
