/*
 * Round-trips description texts through a tab-separated text file. ExportDescriptionsToFile and
 * ImportDescriptionsFromFile are given only a path, so they find the forms through their
 * registration, and each test has to keep its forms alive across the call. The ID in a line picks
 * the form on import, and the text is the last field. Tabs, line breaks and quotes travel as
 * bracketed tokens, since a raw tab or line break would split the line.
 */
#include "QRNShared/FormComponents/QRNDescription.h"

#include "ComponentRecordCases.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <string>

using namespace record_cases;

namespace {

class DescribedForm : public QRNPlaceholderForm, public QRNDescription {
 public:
  DescribedForm(uint8_t formType, uint32_t formID, const char* editorID, const char* text)
      : QRNPlaceholderForm(formType) {
    SetFormID(formID, false);
    SetEditorID(editorID);
    QRNDescription::SetText(text);
  }
  std::string Text() const {
    const char* text = QRNDescription::GetDescription().GetText();
    // Building a std::string from a null pointer is undefined, so a missing text is read as an
    // empty one.
    return text != nullptr ? text : "";
  }
};

class DescriptionExportImportTest : public ::testing::Test {
 protected:
  std::string Path(const char* name) const { return (m_folder.GetPath() / name).string(); }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

TEST_F(DescriptionExportImportTest, ExportWritesOneTokenisedLinePerDescribedFormExceptBooksAndMessages) {
  DescribedForm spell(kFormTypeSPEL, 0x00012345, "FireBolt", "Burns\tfor\r\nten \"points\"");
  DescribedForm unnamed(kFormTypeSPEL, 0x00012346, "", "");
  DescribedForm book(kFormTypeBOOK, 0x00012347, "Tome", "Book text");
  DescribedForm message(kFormTypeMESG, 0x00012348, "Note", "Message text");
  ASSERT_TRUE(ExportDescriptionsToFile(Path("desc.txt").c_str()));
  const std::string written = m_folder.Read("desc.txt");
  // The pair \r\n becomes one [CRLF] token, not two, and the real \r\n ends the line.
  EXPECT_NE(written.find("FormID: 00012345\tFireBolt\t0\tBurns[TAB]for[CRLF]ten [QUOTE]points[QUOTE]\r\n"),
            std::string::npos);
  // An empty editor ID is written as a single space, while an empty text leaves nothing between
  // the last tab and the line end.
  EXPECT_NE(written.find("FormID: 00012346\t \t0\t\r\n"), std::string::npos);
  EXPECT_EQ(written.find("00012347"), std::string::npos);
  EXPECT_EQ(written.find("00012348"), std::string::npos);
}

TEST_F(DescriptionExportImportTest, ImportRestoresExportedTextsAndOnlyTouchesChangedForms) {
  DescribedForm changed(kFormTypeSPEL, 0x00022345, "Changed", "Line one\r\nLine\ttwo");
  DescribedForm same(kFormTypeSPEL, 0x00022346, "Same", "Unchanged");
  ASSERT_TRUE(ExportDescriptionsToFile(Path("desc.txt").c_str()));
  changed.QRNDescription::SetText("edited since");
  // Cleared after the edit, so that a flag found set below can only come from the import.
  changed.SetAltered(false);
  same.SetAltered(false);
  ASSERT_TRUE(ImportDescriptionsFromFile(Path("desc.txt").c_str()));
  EXPECT_EQ(changed.Text(), "Line one\r\nLine\ttwo");
  EXPECT_TRUE(changed.IsAltered());
  EXPECT_EQ(same.Text(), "Unchanged");
  EXPECT_FALSE(same.IsAltered());
}

TEST_F(DescriptionExportImportTest, ImportSkipsTabLinesReportsUnknownFormsAndToleratesShortLines) {
  DescribedForm form(kFormTypeSPEL, 0x00032345, "Target", "Old");
  // The last line has no line end and must still be imported.
  m_folder.Write("in.txt",
                 "\tFormID: 00032345\tTarget\t0\tFrom a tab line\r\n"
                 "FormID: 00099999\tGone\t0\tLost\r\n"
                 "short\r\n"
                 "\r\n"
                 "FormID: 00032345\tTarget\t0\tNew[TAB]text");
  ASSERT_TRUE(ImportDescriptionsFromFile(Path("in.txt").c_str()));
  EXPECT_EQ(form.Text(), "New\ttext");
  EXPECT_EQ(m_reports.Count("Could not find described object 00099999 during import."), 1);
  EXPECT_FALSE(ImportDescriptionsFromFile(Path("missing.txt").c_str()));
}

TEST_F(DescriptionExportImportTest, ImportLineWithoutTextFieldEmptiesTheDescription) {
  DescribedForm form(kFormTypeSPEL, 0x00042345, "Target", "Old");
  // The line ends after the editor ID. The missing text counts as empty and replaces "Old" instead
  // of leaving it.
  m_folder.Write("in.txt", "FormID: 00042345\tTarget\r\n");
  ASSERT_TRUE(ImportDescriptionsFromFile(Path("in.txt").c_str()));
  EXPECT_EQ(form.Text(), "");
}

}  // namespace
