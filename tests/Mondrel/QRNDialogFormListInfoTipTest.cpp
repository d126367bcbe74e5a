// The info tips of form list rows.

#include "Mondrel/misc/DialogFramework/QRNDialogFormListDraw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

namespace {

// Version control whose slot 5 is "Bryn".
class NamedUsers : public QRNVersionControlServices {
 public:
  uint8_t GetCurrentUser() const override { return 5; }
  // Just slot 5 has a name; another slot yields null.
  const char* GetUserName(uint32_t slot) const override { return slot == 5 ? "Bryn" : nullptr; }
  uint32_t GetDateStamp() const override { return 0; }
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

// The tip text the handler leaves for row, starting from "(list text)".
std::string TipOf(HWND list, int row, int size = 512) {
  char buffer[512];
  // The starting text works as a marker: if it comes back unchanged, the handler wrote nothing.
  std::strcpy(buffer, "(list text)");
  NMLVGETINFOTIPA tip = {};
  tip.hdr.hwndFrom = list;
  tip.hdr.code = LVN_GETINFOTIPA;
  tip.pszText = buffer;
  // The size given to the handler may be smaller than the real 512 bytes, so cutting can be tested
  // without writing outside the buffer. It must not be larger than 512.
  tip.cchTextMax = size;
  tip.iItem = row;
  // The handler returns 0 whether or not it supplied a tip, so callers cannot tell the two apart
  // by the result.
  EXPECT_EQ(QRNDialog::HandleFormListInfoTip(&tip), 0);
  return buffer;
}

}  // namespace

TEST(QRNDialogFormListInfoTip, RowsShowTheirFormsTipTextWhenToolTipsAreOn) {
  ReportCapture capture;
  HandlerTestScope handler;
  NamedUsers users;
  QRNVersionControlServices::Install(&users);
  // The setting is shared beyond this test, so its value is kept here and put back at the end.
  const bool wasOn = QRNDialog::bUseToolTips.GetBool();
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_POPUP | LVS_REPORT, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr);
  QRNPlaceholderForm plain(kFormTypeSTAT), held(kFormTypeSTAT);
  plain.SetFormID(0x00000A10, false);
  plain.SetEditorID("Barrel");
  plain.SetStamp(0);  // nobody has it
  held.SetFormID(0x00000A11, false);
  held.SetEditorID("Crate");
  // The two top bytes are both 05, so current and last user both resolve to slot 5, "Bryn". The
  // low half, 0x9A0C, is shown as 10/12/2015.
  held.SetStamp(0x05059A0C);
  ListViewInsertTextItem(list, "Barrel", -1, 0, &plain);
  ListViewInsertTextItem(list, "Crate", -1, 0, &held);
  // A row may carry no form; the handler has to notice the null item data.
  ListViewInsertTextItem(list, "empty", -1, 0, nullptr);

  struct Case {
    bool toolTips;
    int row;
    int size;
    std::string tip;
  };
  // A held form gets the long tip, while a stamp of 0 gives just the name and form ID. No file is
  // assigned to the form here, and its line reads UNKNOWN.
  const std::string heldTip =
      "'Crate' (00000A11) Current User: Bryn\n\n   Last User:\tBryn\n   Date:\t\t10/12/2015\n   File:\t\tUNKNOWN";
  // In the cut case a size of 8 leaves seven characters and the terminator, which is exactly
  // 'Crate' with its quotes. Row -1 is what a caller might pass when no row is meant.
  const Case cases[] = {
      {true, 0, 512, "'Barrel' (00000A10)"},
      {true, 1, 512, heldTip},
      {true, 1, 8, "'Crate'"},          // cut to the buffer
      {true, 2, 512, "(list text)"},    // a row without a form
      {true, -1, 512, "(list text)"},   // outside the rows
      {false, 0, 512, "(list text)"},   // tool tips off
      {false, 1, 512, "(list text)"},
  };
  for (const Case& c : cases) {
    // Set anew for each case, since the handler reads the setting when the tip is requested.
    QRNDialog::bUseToolTips.SetBool(c.toolTips);
    EXPECT_EQ(TipOf(list, c.row, c.size), c.tip) << c.toolTips << " row " << c.row << " size " << c.size;
  }

  QRNDialog::bUseToolTips.SetBool(wasOn);
  DestroyWindow(list);
  // The services object is local, so the installed pointer must not outlive this function.
  QRNVersionControlServices::Install(nullptr);
}
