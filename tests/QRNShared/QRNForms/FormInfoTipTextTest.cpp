// The tip text of a form in form lists.

#include "QRNShared/QRNForms/QRNForm.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"

namespace {

// Version control whose slot 5 is "Bryn".
class NamedUsers : public QRNVersionControlServices {
 public:
  uint8_t GetCurrentUser() const override { return 5; }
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

}  // namespace

TEST(FormInfoTipText, PlainAndCheckedOutFormsAndTheBufferSize) {
  ReportCapture capture;
  HandlerTestScope handler;
  NamedUsers users;
  QRNVersionControlServices::Install(&users);
  QRNPlaceholderForm form(kFormTypeSTAT);
  form.SetFormID(0x0001A2B3, false);
  form.SetEditorID("Anvil");
  form.SetStamp(0);  // nobody has it

  char text[512];
  form.GetInfoTipText(text, sizeof(text));
  EXPECT_STREQ(text, "'Anvil' (0001A2B3)");

  // Checked out by Bryn, who was also the last user; the form has no file.
  form.SetStamp(0x05059A0C);
  form.GetInfoTipText(text, sizeof(text));
  EXPECT_STREQ(text,
               "'Anvil' (0001A2B3) Current User: Bryn\n\n   Last User:\tBryn\n   Date:\t\t10/12/2015\n"
               "   File:\t\tUNKNOWN");

  // Cut to the buffer, always terminated; a zero size leaves the buffer alone.
  char small[8];
  form.GetInfoTipText(small, sizeof(small));
  EXPECT_STREQ(small, "'Anvil'");
  std::strcpy(small, "keep");
  form.GetInfoTipText(small, 0);
  EXPECT_STREQ(small, "keep");
  form.GetInfoTipText(nullptr, 16);  // ignored

  QRNVersionControlServices::Install(nullptr);
}
