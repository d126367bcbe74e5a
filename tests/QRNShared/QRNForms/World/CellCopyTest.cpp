// The cell's copy into and out of a temporary working copy (the Cells
// window's local copy): cell data of both kinds, extra data with its form
// users, the lighting template, the max-height data that the cell keeps,
// and the location bookkeeping of a stored cell.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Round-trips cells through CopyForm: a cell held by the data handler is copied into a temporary
// one, the temporary is edited, and the result is copied back. Checks after each leg compare the
// two cells by value and through IsDifferentForm, while IsUser searches a form's user list by
// pointer to see which cell is registered there. CopyFixture supplies the handler, the stored
// forms and the temporary cell. The tests clean up in order: the temporary is declared after the
// fixture, so it is destroyed while the handler still exists.
bool IsUser(const QRNForm* form, const QRNForm* user) {
  const QRNFormList* users = form->GetUsers();
  if (users == nullptr) return false;
  for (uint32_t i = 0; i < users->GetSize(); ++i) {
    if ((*users)[i] == user) return true;
  }
  return false;
}

// Members are destroyed in reverse order, so the report capture outlives the handler and is still
// in place while the handler is torn down.
struct CopyFixture {
  ReportCapture capture;
  HandlerTestScope handler;
  // The removal of form users is a hook of the extra data that the form code fills.
  CopyFixture() {
    ExtraDataList::SetRemoveFormUserFunction([](QRNForm* form, QRNForm* user) { form->RemoveFormUser(user); });
  }
  ~CopyFixture() {
    // The forms are cleared while the removal hook is still installed. The hook is set through a
    // static function, so it is reset afterwards to keep it from reaching later tests.
    handler->ClearData();
    ExtraDataList::SetRemoveFormUserFunction(nullptr);
  }
  QRNForm* Form(uint8_t type, const char* editorID) {
    QRNForm* form = handler->CreateFormByType(type);
    EXPECT_NE(form, nullptr);
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
  // The cell is never passed to AddForm, so the returned pointer is its owner, unlike the forms
  // from Form(), which are handed to the handler.
  std::unique_ptr<QRNObjectCELL> Temporary() {
    std::unique_ptr<QRNObjectCELL> copy(static_cast<QRNObjectCELL*>(handler->CreateFormByType(kFormTypeCELL)));
    copy->MakeTemporary();
    return copy;
  }
};

TEST(CellCopy, AnInteriorCellGoesIntoATemporaryCopyAndBackWithoutMakingTheCopyAUser) {
  CopyFixture f;
  QRNForm* dusk = f.Form(kFormTypeIMGS, "Dusk");
  QRNForm* dawn = f.Form(kFormTypeIMGS, "Dawn");
  auto* light = static_cast<VLTLightingTemplate*>(f.Form(kFormTypeLGTM, "Dim"));
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  hall->SetFullName("Hall of Doors");
  hall->SetCellFlag(QRNObjectCELL::kCellFlagHasWater, true);
  hall->SetWaterHeightValue(-40.0f);
  hall->SetLightingInheritFlags(0x7FF, false);
  hall->SetFogNear(123.0f);
  hall->GetExtraDataList().SetCellImageSpace(dusk);
  // Registers the hall with the forms its extra data refers to, which gives the copy back an entry
  // to take off Dusk.
  hall->GetExtraDataList().AddFormUsers(hall);
  hall->SetLightingTemplate(light);

  std::unique_ptr<QRNObjectCELL> copy = f.Temporary();
  copy->CopyForm(hall);
  EXPECT_TRUE(copy->IsInterior());
  EXPECT_STREQ(copy->GetFullName(), "Hall of Doors");
  EXPECT_EQ(copy->GetCellFlags(), hall->GetCellFlags());
  EXPECT_FLOAT_EQ(copy->GetWaterHeightValue(), -40.0f);
  EXPECT_FLOAT_EQ(copy->GetFogNear(), 123.0f);
  EXPECT_EQ(copy->GetExtraDataList().GetCellImageSpace(), dusk);
  EXPECT_EQ(copy->GetLightingTemplate(), light);
  // The copy points at the template without being listed as its user.
  EXPECT_FALSE(IsUser(light, copy.get()));
  EXPECT_FALSE(hall->IsDifferentForm(copy.get()));

  copy->SetFogNear(9.0f);
  copy->GetExtraDataList().SetCellImageSpace(dawn);
  EXPECT_TRUE(hall->IsDifferentForm(copy.get()));
  // The stored cell swaps its registration here: it leaves Dusk's users and joins Dawn's, while
  // the copy stays out of both lists.
  hall->CopyForm(copy.get());
  EXPECT_FLOAT_EQ(hall->GetFogNear(), 9.0f);
  EXPECT_EQ(hall->GetExtraDataList().GetCellImageSpace(), dawn);
  EXPECT_TRUE(IsUser(dawn, hall));
  EXPECT_FALSE(IsUser(dusk, hall));
  EXPECT_FALSE(IsUser(dawn, copy.get()));
  EXPECT_TRUE(IsUser(light, hall));
  EXPECT_EQ(f.capture.m_reports.size(), 0u);
}

TEST(CellCopy, AnExteriorCellCopiesItsGridAndLandHideBitsAndKeepsItsMaxHeightData) {
  CopyFixture f;
  auto* world = new QRNWorldSpace();
  world->SetFormID(0x5000, false);
  world->SetEditorID("Plains");
  f.handler->AddForm(world);
  QRNObjectCELL* field = f.handler->NewCell("Field", 3, -2, world);
  ASSERT_NE(field, nullptr);
  field->SetLandHideBit(2, true);
  field->GetExteriorData()->m_maxHeight = std::make_unique<MaxHeightData>();
  // A recognisable value, so the check after the copy back can tell the field's own data from a
  // freshly made block.
  field->GetExteriorData()->m_maxHeight->m_baseHeight = 77.0f;

  std::unique_ptr<QRNObjectCELL> copy = f.Temporary();
  copy->CopyForm(field);
  ASSERT_NE(copy->GetExteriorData(), nullptr);
  EXPECT_EQ(copy->GetGridX(), 3);
  EXPECT_EQ(copy->GetGridY(), -2);
  EXPECT_TRUE(copy->IsLandHideBitSet(2));
  // Whatever the copy holds of the max-height data makes no difference.
  EXPECT_FALSE(field->IsDifferentForm(copy.get()));

  // One bit is cleared and another set, so a copy that merely merged the bits would leave bit 2 on
  // and fail below.
  copy->SetLandHideBit(2, false);
  copy->SetLandHideBit(0, true);
  EXPECT_TRUE(field->IsDifferentForm(copy.get()));
  field->CopyForm(copy.get());
  EXPECT_TRUE(field->IsLandHideBitSet(0));
  EXPECT_FALSE(field->IsLandHideBitSet(2));
  ASSERT_NE(field->GetExteriorData()->m_maxHeight, nullptr);
  EXPECT_FLOAT_EQ(field->GetExteriorData()->m_maxHeight->m_baseHeight, 77.0f);

  // A copy of the other kind drops the cell data it had.
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  // The copy still holds exterior data from the field, so this changes the kind of a cell already
  // filled.
  copy->CopyForm(hall);
  EXPECT_TRUE(copy->IsInterior());
  EXPECT_NE(copy->GetLightingData(), nullptr);
  EXPECT_EQ(copy->GetExteriorData(), nullptr);
}

TEST(CellCopy, AStoredCellWhoseLocationChangesKeepsItsFirstLocationAsMasterLocation) {
  CopyFixture f;
  QRNForm* town = f.Form(kFormTypeLCTN, "Town");
  QRNForm* keep = f.Form(kFormTypeLCTN, "Keep");
  QRNObjectCELL* hall = f.handler->NewInteriorCell("Hall");
  hall->GetExtraDataList().SetLocation(town);
  std::unique_ptr<QRNObjectCELL> copy = f.Temporary();
  copy->CopyForm(hall);
  // The temporary takes over Town as its location but records no master location.
  EXPECT_EQ(copy->GetExtraDataList().GetMasterLocation(), nullptr);
  copy->GetExtraDataList().SetLocation(keep);
  // The hall goes from Town to Keep, and Town, the location it had before the copy, becomes its
  // master location.
  hall->CopyForm(copy.get());
  EXPECT_EQ(hall->GetExtraDataList().GetLocation(), keep);
  EXPECT_EQ(hall->GetExtraDataList().GetMasterLocation(), town);

  // Copying from something that is not a cell changes nothing.
  hall->CopyForm(town);
  EXPECT_EQ(hall->GetExtraDataList().GetLocation(), keep);
}

}  // namespace
