/*
 * Checks the full name component through its whole life: reading and writing the FULL sub-record,
 * copying and comparing, editing in a dialog, the inventory length limit, and the text files that
 * export and import names. Most tests drive the component directly or through a small form class,
 * then look at its name, the bytes written or the captured reports. CompareComponent answers true
 * when two components differ, so EXPECT_FALSE on it means they are equal. The export and import
 * test goes through the data handler, which must hold the forms first and is cleared at the end.
 */
#include "QRNShared/FormComponents/QRNFullName.h"

#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/Setting.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The using declarations select the component's versions of these names for calls on the form.
// IsBoundObject is true for every type, so differences between an item and a faction in these
// tests come from the form type.
class NamedForm : public QRNPlaceholderForm, public QRNFullName {
 public:
  explicit NamedForm(uint8_t type) : QRNPlaceholderForm(type) { QRNFullName::InitComponent(); }
  using QRNFullName::GetFullName;
  using QRNFullName::HandleComponentDialogMessage;
  using QRNFullName::LoadDialog;
  using QRNFullName::ValidateComponentDialog;
  bool IsBoundObject() const override { return true; }
};

class FullNameComponentTest : public ::testing::Test {
 protected:
  // The record buffer is static and outlives the fixture, so it is released after each test.
  void TearDown() override { QRNRecordBuffer::Free(); }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

TEST_F(FullNameComponentTest, LoadsFullAndWarnsOfATrailingBlank) {
  struct Case {
    const char* m_text;
    int m_warnings;
  };
  // A trailing blank is reported, but not when the name starts with a blank as well. The text
  // itself is loaded unchanged in all four cases, blanks included.
  const Case cases[] = {{"Iron Sword", 0}, {"Iron Sword ", 1}, {" Iron Sword ", 0}, {"", 0}};
  for (const Case& c : cases) {
    // The capture adds up over the loop, so it is emptied to make each count belong to one case.
    m_reports.m_reports.clear();
    QRNFullName name;
    name.InitComponent();
    LoadSubRecords(m_folder, Bytes().Chunk("EDID", std::string("X") + '\0').Chunk("FULL", std::string(c.m_text) + '\0').Get(),
                   40, [&](QRNFile& file) { name.LoadFullName(&file); });
    EXPECT_STREQ(name.GetFullName(), c.m_text);
    EXPECT_EQ(m_reports.Count("has at least one space after it.", int(WarningCategory::Forms)), c.m_warnings) << c.m_text;
  }
}

TEST_F(FullNameComponentTest, SavesFullOnlyWithAName) {
  QRNFullName name;
  name.InitComponent();
  // An empty name writes no sub-record at all, not an empty FULL.
  EXPECT_EQ(SaveSubRecords([&] { name.SaveFullName(); }), "");
  name.SetFullName("Iron Sword");
  const std::string bytes = SaveSubRecords([&] { name.SaveFullName(); });
  EXPECT_EQ(bytes, Bytes().Chunk("FULL", std::string("Iron Sword") + '\0').Get());
  QRNFullName loaded;
  loaded.InitComponent();
  LoadSubRecords(m_folder, bytes, 40, [&](QRNFile& file) { loaded.LoadFullName(&file); });
  EXPECT_FALSE(loaded.CompareComponent(&name));
}

TEST_F(FullNameComponentTest, CopyAndCompare) {
  QRNFullName a;
  QRNFullName b;
  a.InitComponent();
  b.InitComponent();
  b.SetFullName("Cup");
  EXPECT_TRUE(a.CompareComponent(&b));
  a.CopyComponent(&b);
  EXPECT_FALSE(a.CompareComponent(&b));
  // The copy holds its own text: changing b afterwards makes the two differ again. The comparison
  // also heeds case, and a null component counts as different.
  b.SetFullName("cup");
  EXPECT_TRUE(a.CompareComponent(&b));
  EXPECT_TRUE(a.CompareComponent(nullptr));
}

TEST_F(FullNameComponentTest, DialogDropsTrailingBlanksAndCountsForItemsOnly) {
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(dialog, nullptr);
  NamedForm item(kFormTypeMISC);
  // The window has no name edit yet, so validation must fail and name the missing control.
  EXPECT_FALSE(item.ValidateComponentDialog(dialog));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_FULL_NAME control for QRNFullName form component."), 1);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 50, 20, dialog,
                              reinterpret_cast<HMENU>(intptr_t(QRNFullName::kNameControl)), nullptr, nullptr);
  HWND counter = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, dialog,
                                 reinterpret_cast<HMENU>(intptr_t(QRNFullName::kLengthCounterControl)), nullptr, nullptr);
  // The trailing blanks go but the two inner ones stay: 4 + 2 + 3 characters leave 9, which the
  // counter shows as "9/24".
  SetWindowTextA(edit, "Iron  Cup   ");
  INT_PTR result = 0;
  // The parent is a plain STATIC window that won't pass the notification on to the component, so
  // the test hands it over itself.
  EXPECT_TRUE(item.HandleComponentDialogMessage(dialog, WM_COMMAND, MAKEWPARAM(QRNFullName::kNameControl, EN_CHANGE),
                                                LPARAM(edit), &result));
  EXPECT_EQ(result, 1);
  EXPECT_STREQ(item.GetFullName(), "Iron  Cup");
  char text[32] = {};
  GetWindowTextA(counter, text, sizeof(text));
  EXPECT_STREQ(text, "9/24");

  NamedForm faction(kFormTypeFACT);
  // Loading an unnamed form must overwrite the text that the item left in the edit.
  faction.LoadDialog(dialog);
  GetWindowTextA(edit, text, sizeof(text));
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(IsWindowVisible(counter));
  DestroyWindow(dialog);
}

TEST_F(FullNameComponentTest, InventoryNameLengthCheck) {
  struct Case {
    std::string m_name;
    uint8_t m_type;
    bool m_reported;
  };
  // 24 characters pass and 25 are reported. The book's name has 36 but holds an alias tag and is
  // not reported; a faction is no inventory item, so its 30 pass.
  const Case cases[] = {
      {std::string(24, 'a'), kFormTypeMISC, false},
      {std::string(25, 'a'), kFormTypeMISC, true},
      {"The <ALIAS=Name> is a very long name", kFormTypeBOOK, false},
      {std::string(30, 'a'), kFormTypeFACT, false},
  };
  for (const Case& c : cases) {
    NamedForm form(c.m_type);
    form.SetFullName(c.m_name.c_str());
    EXPECT_EQ(CheckInventoryItemNameLength(&form), c.m_reported) << c.m_name;
  }
  EXPECT_EQ(m_reports.Count("that is too long (24 limit).", int(WarningCategory::Forms)), 1);
}

TEST_F(FullNameComponentTest, ExportColumn) {
  NamedForm form(kFormTypeMISC);
  form.SetFullName("Cup");
  QXString line;
  // The header call ignores the component, which may be null. A null component in a data row still
  // writes its tab, so later columns stay aligned.
  QRNFullName::WriteExportColumn(line, nullptr, true);
  QRNFullName::WriteExportColumn(line, &form, false);
  QRNFullName::WriteExportColumn(line, nullptr, false);
  EXPECT_STREQ(line.c_str(), "Full Name\t\"Cup\"\t\t");
}

TEST_F(FullNameComponentTest, NamesExportAndImportRoundTrip) {
  auto* cup = new NamedForm(kFormTypeMISC);
  cup->SetFormID(0x901, false);
  cup->SetEditorID("Cup");
  // Quotes and tabs would clash with the tab-separated file, so the export writes them as [QUOTE]
  // and [TAB] and the import turns them back.
  cup->SetFullName("Tin \"Cup\"\tOld");
  m_handler->AddForm(cup);
  auto* noEditorID = new NamedForm(kFormTypeBOOK);
  noEditorID->SetFormID(0x902, false);
  noEditorID->SetFullName("Book");
  m_handler->AddForm(noEditorID);
  auto* unnamed = new NamedForm(kFormTypeMISC);
  unnamed->SetFormID(0x903, false);
  m_handler->AddForm(unnamed);

  ASSERT_TRUE(ExportNames("names.txt"));
  // Binary mode keeps the "\r\n" line ends visible to the comparison.
  std::ifstream in("names.txt", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  // One line per named form, in the form-ID map's order.
  std::string expected;
  // The expected text is built by walking the same map, so the test doesn't depend on its order. A
  // missing editor ID is written as one blank, and the unnamed form gets no line.
  ForEachFormInFormIDMap([&](QRNForm* form) {
    if (form->GetFormID() == 0x902) expected += "FormID: 00000902\t \tBOOK\t \tBook\r\n";
    if (form->GetFormID() == 0x901) expected += "FormID: 00000901\tCup\tMISC\t \tTin [QUOTE]Cup[QUOTE][TAB]Old\r\n";
  });
  EXPECT_EQ(text.str(), expected);
  // Makes sure the walk met both named forms; otherwise two empty texts would match.
  EXPECT_EQ(std::count(expected.begin(), expected.end(), '\n'), 2);

  // Import: a changed name is set, an equal one is left, unknown IDs are reported.
  {
    // The inner block closes the file, and so flushes it, before the import reads it.
    std::ofstream out("import.txt", std::ios::binary);
    out << "FormID: 00000901\tCup\tMISC\t \tTin [QUOTE]Mug[QUOTE]\r\n"
        << "\tskipped line\r\n\r\n"
        << "FormID: 00000902\t \tBOOK\t \tBook\r\n"
        << "FormID: 00000999\tX\tMISC\t \tNothing\r\n"
        << "FormID: 00000903\tX\tMISC\n";
  }
  // Building the forms may have marked them altered; clearing the flag lets the checks below see
  // what the import did.
  cup->SetFlags(cup->GetFlags() & ~QRNForm::kFlagAltered);
  noEditorID->SetFlags(noEditorID->GetFlags() & ~QRNForm::kFlagAltered);
  ASSERT_TRUE(ImportNames("import.txt"));
  EXPECT_STREQ(cup->GetFullName(), "Tin \"Mug\"");
  EXPECT_TRUE(cup->IsAltered());
  EXPECT_FALSE(noEditorID->IsAltered());
  // The line for 00000903 stops before the name column, so the form keeps its empty name.
  EXPECT_STREQ(unnamed->GetFullName(), "");
  EXPECT_EQ(m_reports.Count("Could not find named object 00000999 during import."), 1);
  EXPECT_FALSE(ImportNames("missing.txt"));
  m_handler->ClearData();
}

}  // namespace
