// The text colours of form list rows.

#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"

#include <gtest/gtest.h>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Version control with the current user in slot 5.
class UserFive : public QRNVersionControlServices {
 public:
  uint8_t GetCurrentUser() const override { return 5; }
  const char* GetUserName(uint32_t) const override { return nullptr; }
  uint32_t GetDateStamp() const override { return 0; }
  // The overrides from here on keep no state and answer null, zero or false.
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile, bool*) override { return nullptr; }
  void CloseSideFile(QRNBitArrayFile*) override {}
  uint8_t GetCheckOutEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetCheckOutEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  uint8_t GetVersionEntry(QRNBitArrayFile*, uint32_t) override { return 0; }
  void SetVersionEntry(QRNBitArrayFile*, uint32_t, uint8_t) override {}
  bool GetIDEntry(QRNBitArrayFile*, uint32_t) override { return false; }
  void SetIDEntry(QRNBitArrayFile*, uint32_t, bool) override {}
  QRNFile* GetPassFile(QRNVersionControl*, uint32_t) override { return nullptr; }
  bool OpenPassFile(QRNVersionControl*, QRNFile*) override { return false; }
  bool WriteFormToMaster(QRNVersionControl*, QRNForm*) override { return false; }
  QRNFile* GetCheckInMasterFile() const override { return nullptr; }
};

}  // namespace

TEST(QRNDialogFormListDraw, RowsTakeTheColourOfTheirCheckOutOrTheirReferences3D) {
  ReportCapture capture;
  UserFive services;
  // Installs a pointer to a local object, so it has to be taken out again before the test returns.
  QRNVersionControlServices::Install(&services);
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr);
  QRNPlaceholderForm mine(kFormTypeSTAT), theirs(kFormTypeSTAT), region(kFormTypeSTAT), free(kFormTypeSTAT);
  // The top byte of a stamp is the slot that holds the form. Slot 5 is the current user and gives
  // green, another user's slot 7 gives red, and 255 gives grey. The form named free gets no stamp
  // and keeps the default colour.
  mine.SetStamp(5u << 24);
  theirs.SetStamp(7u << 24);
  region.SetStamp(255u << 24);
  QRNObjectREFR highlighted, culled;
  NiPointer<NiNode> lit = new NiNode, hidden = new NiNode;
  // For references the flags of the 3D decide: bit 21 turns the row cyan, bit 0 magenta.
  lit->SetFlags(1u << 21);
  hidden->SetFlags(1u);
  highlighted.Set3D(lit, false);
  culled.Set3D(hidden, false);
  QRNForm* rows[] = {&mine, &theirs, &region, &free, &highlighted, &culled, nullptr};
  // Rows are inserted in array order, so row n is checked against expected[n]. The last row
  // carries a null form and must be left alone.
  for (QRNForm* form : rows) ListViewInsertTextItem(list, "row", -1, 0, form);

  NMLVCUSTOMDRAW draw = {};
  draw.nmcd.hdr.hwndFrom = list;
  draw.nmcd.dwDrawStage = CDDS_PREPAINT;
  // Without this answer to the first stage, the list view would send no item stages and no row
  // could be coloured.
  EXPECT_EQ(QRNDialog::HandleFormListCustomDraw(&draw), CDRF_NOTIFYITEMDRAW);
  const COLORREF expected[] = {RGB(0, 120, 0), RGB(255, 0, 0), RGB(160, 160, 160), 0, RGB(0, 255, 255),
                               RGB(255, 0, 255), 0};
  for (int row = 0; row < 7; ++row) {
    draw.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    draw.nmcd.dwItemSpec = DWORD_PTR(row);
    // Cleared for each row, or the colour of the row before would remain and pass for a result.
    draw.clrText = 0;
    const LRESULT result = QRNDialog::HandleFormListCustomDraw(&draw);
    // An expected 0 stands for an untouched row, which must return CDRF_DODEFAULT; a changed
    // colour must be reported with CDRF_NEWFONT.
    EXPECT_EQ(result, expected[row] != 0 ? CDRF_NEWFONT : CDRF_DODEFAULT) << "row " << row;
    EXPECT_EQ(draw.clrText, expected[row]) << "row " << row;
  }
  // Detaches the nodes while both references and the list are still alive.
  highlighted.Set3D(nullptr, false);
  culled.Set3D(nullptr, false);
  DestroyWindow(list);
  QRNVersionControlServices::Install(nullptr);
}
