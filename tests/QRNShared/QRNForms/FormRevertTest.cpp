// Reverting a form reloads it from its master file.

#include <gtest/gtest.h>

#include "QRNShared/DataFilesTestSupport.h"

namespace {

TEST(FormRevert, RevertReloadsTheFormFromItsMaster) {
  LoadCapture capture;
  DataFolderScope data;
  data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"KYWD", 0x801, "Keyword"}, {"KYWD", 0x802, "Other"}}));
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* form = QRNForm::LookupByID(0x802);
  ASSERT_NE(form, nullptr);
  QRNFile* master = form->GetLastMasterFile();
  ASSERT_NE(master, nullptr);

  // Changes the form in memory only, so the name "Other" can come back only from the file.
  form->SetEditorID("Changed");
  EXPECT_TRUE(form->Revert());
  EXPECT_STREQ(form->GetFormEditorID(), "Other");
  EXPECT_EQ(form->GetLastMasterFile(), master);
  // The record is read into the existing object: the ID still leads to the same pointer, so
  // references to the form stay good.
  EXPECT_EQ(QRNForm::LookupByID(0x802), form);
  // Reverting also tidies up after itself: the master is closed again and the busy mark is
  // cleared.
  EXPECT_FALSE(master->IsOpen());
  EXPECT_FALSE(FormThreadMarks::Get().m_busy);
  EXPECT_EQ(capture.Count("Revert"), 0);
}

TEST(FormRevert, AFormMissingFromItsMasterIsReported) {
  LoadCapture capture;
  DataFolderScope data;
  data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"KYWD", 0x801, "Keyword"}}));
  data.Select({"Base.qdm"});
  ASSERT_TRUE(data->LoadFiles(false));
  QRNForm* loaded = QRNForm::LookupByID(0x801);
  ASSERT_NE(loaded, nullptr);
  QRNForm* added = data->CreateFormByType(kFormTypeKYWD);
  ASSERT_NE(added, nullptr);
  added->SetEditorID("NotThere");
  // Ties the new form to the master although that file has no record for it, so the search for its
  // record must fail.
  added->AddFile(loaded->GetLastMasterFile());
  data->AddForm(added);

  EXPECT_FALSE(added->Revert());
  EXPECT_EQ(capture.Count("Could not find form 'NotThere'"), 1);
  // A failed revert leaves the form as it was.
  EXPECT_STREQ(added->GetFormEditorID(), "NotThere");
  EXPECT_FALSE(loaded->GetLastMasterFile()->IsOpen());
}

}  // namespace
