// The book dialog (144) driven through window messages, the book text
// export and import of the main window, and the check of book texts against
// the fonts' valid characters.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Mondrel/QRNForms/Objects/QRNObjectBOOK_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectBOOK.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32.h"

namespace {

// Runs the book text export and import, the font character check and the book dialog against a
// small plugin made for each fixture test. SetUp writes four BOOK records and loads them, so the
// tests can fetch the forms by ID. The export and import tests compare files on disk with the text
// held by the form. The dialog tests set up a book, drive its window with messages and read the
// form back after OK; TearDown closes the dialogs a failed assertion leaves open.
class BookToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QRNObjectBOOKEditor::Install();
    FixtureBuilder b(false);
    auto book = [&b](uint32_t id, const char* editorID, const std::string& text) {
      // An empty text leaves the DESC chunk out altogether, so Blank loads without one; other
      // texts are stored with their terminating zero.
      const std::string desc = text.empty() ? std::string() : b.Sub().Chunk("DESC", text + '\0').Get();
      return b.Record("BOOK", id, b.Text("EDID", editorID) + desc);
    };
    // The Runes literal is split after \xAD because a hex escape takes every hex digit that
    // follows, and the b would be read as part of it.
    m_data.WriteFile("Books.qdp", b.File(b.Group(0, CodeOf("BOOK"), book(0x8A0, "Tale", "Once\r\nupon") +
                                                                         book(0x8A1, "Blank", "") +
                                                                         book(0x8A2, "Short", "x") +
                                                                         book(0x8A3, "Runes", "a\xE4\xB8\xAD" "b\tz"))));
    m_data.Select({}, "Books.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  // Null when the form with this ID is not a book.
  static QRNObjectBOOK* Book(uint32_t id) { return dynamic_cast<QRNObjectBOOK*>(QRNForm::LookupByID(id)); }
  static std::string TextOf(QRNObjectBOOK* book) {
    QXString text;
    book->QRNDescription::GetText(text);
    return text.c_str() != nullptr ? text.c_str() : "";
  }
  // The marker keeps an absent file apart from one that exists but is empty.
  std::string Read(const std::string& relative) const {
    return m_data.Exists(relative) ? ReadWholeFileForBooks(m_data.GetPath() / relative) : std::string("<missing>");
  }
  static std::string ReadWholeFileForBooks(const std::filesystem::path& path) {
    std::string out;
    // Binary mode keeps each \r\n as written, which the expected texts compare byte for byte. A
    // file that cannot be opened reads as empty.
    if (FILE* file = std::fopen(path.c_str(), "rb")) {
      char chunk[512];
      for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) out.append(chunk, read);
      std::fclose(file);
    }
    return out;
  }

  // Destroyed only after TearDown has run, so the dialogs close before the data scope ends.
  DataFolderScope m_data;
};

}  // namespace

TEST_F(BookToolsTest, ExportWritesEachTextAndTheCombinedFileAndSkipsUnusableNames) {
  ReportCapture capture;
  QRNObjectBOOKEditor::ExportBooks();
  EXPECT_EQ(Read("BookExport/Tale.txt"), "Once\r\nupon");
  EXPECT_EQ(Read("BookExport/Blank.txt"), "<missing>");  // an empty text writes no file
  EXPECT_EQ(Read("BookExport/Short.txt"), "x");
  // Each text is followed by two line breaks, the last one too; Blank adds neither text nor
  // breaks.
  EXPECT_EQ(Read("BookExport - Full Text.txt"), "Once\r\nupon\r\n\r\nx\r\n\r\na\xE4\xB8\xAD" "b\tz\r\n\r\n");
}

TEST(QRNObjectBOOKEditor, OnlyEditorIDsThatStayInsideTheFolderNameAFile) {
  struct NameCase {
    const char* editorID;
    bool usable;
  };
  // Two dots in a row are refused even inside a name, as are both kinds of slash, a colon and the
  // empty ID.
  const NameCase cases[] = {{"Tale", true},      {"..", false},  {"a..b", false}, {"a\\b", false},
                            {"a/b", false},      {"C:x", false}, {"", false},     {"Tale2", true}};
  for (const NameCase& row : cases) EXPECT_EQ(QRNObjectBOOKEditor::IsUsableFileName(row.editorID), row.usable) << row.editorID;
}

TEST_F(BookToolsTest, ImportAddsTheMarkupOnceOverRepeatedCycles) {
  ReportCapture capture;
  // No export has run yet in this test, so the import folder has to be made by hand.
  std::filesystem::create_directories(m_data.GetPath() / "BookExport");
  FILE* file = std::fopen((m_data.GetPath() / "BookExport" / "Tale.txt").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("a\r\nb", file);
  std::fclose(file);
  file = std::fopen((m_data.GetPath() / "BookExport" / "Nobody.txt").c_str(), "wb");
  std::fclose(file);
  QRNObjectBOOKEditor::ImportBooks();
  // The div goes in front once and a <br> before the line break; the last line has no break and
  // gets none.
  const std::string marked = "<div align=\"left\">a<br>\r\nb";
  EXPECT_EQ(TextOf(Book(0x8A0)), marked);
  EXPECT_TRUE(Book(0x8A0)->IsAltered());
  EXPECT_EQ(capture.Count("Could not find book with editor ID Nobody during import", int(WarningCategory::Editor)), 1);
  // A second export and import leaves the text as it is.
  QRNObjectBOOKEditor::ExportBooks();
  QRNObjectBOOKEditor::ImportBooks();
  EXPECT_EQ(TextOf(Book(0x8A0)), marked);
  // Only breaks still lacking a <br> gain one: the first line keeps its single tag, the second
  // receives its own.
  EXPECT_EQ(QRNObjectBOOKEditor::MarkUpImportedText("x<br>\r\ny\r\n"), "<div align=\"left\">x<br>\r\ny<br>\r\n");
}

TEST_F(BookToolsTest, WithoutTheFontFileEveryCharacterButTabsAndLineBreaksIsReported) {
  ReportCapture capture;
  QRNObjectBOOK::CheckBookCharacters();
  // "Once\r\nupon" has eight, "x" one, "a中b\tz" four (the Chinese character is one).
  EXPECT_EQ(capture.Count("has invalid character", int(WarningCategory::Forms)), 13);
  EXPECT_EQ(capture.Count("Book 'Runes' (000008A3) has invalid character \xE4\xB8\xAD."), 1);
  // One report per occurrence, with case kept apart: the capital O of Once does not count, which
  // leaves the o of upon.
  EXPECT_EQ(capture.Count("Book 'Tale' (000008A0) has invalid character o."), 1);
}

TEST_F(BookToolsTest, TheValidCharactersComeFromTheLastValidNameCharsLine) {
  std::filesystem::create_directories(m_data.GetPath() / "Data" / "Interface");
  // The second list replaces the first instead of adding to it, so a and b are absent from the
  // result, and the keyword matches in either case.
  m_data.WriteFile("Interface/FontConfig.txt", "fontLib x\r\nvalidNameChars abc\r\nVALIDNAMECHARS Onceupz\xE4\xB8\xAD\r\n");
  EXPECT_EQ(QRNObjectBOOK::ReadValidCharacters("Interface\\FontConfig.txt"), "Onceupz\xE4\xB8\xAD");
}

TEST_F(BookToolsTest, TheRadioButtonsSwapTheTeachesFlags) {
  QRNObjectBOOK* book = Book(0x8A0);
  // Set before the dialog opens, so that it starts with the skill radio checked and the skills
  // listed.
  book->SetTeachesSkill(10);
  QRNDialog::OpenFormDialog(book, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(book);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, QRNObjectBOOKEditor::kTeachesSkillRadio), UINT(BST_CHECKED));
  EXPECT_EQ(SendDlgItemMessageA(dialog, QRNObjectBOOKEditor::kTeachesCombo, CB_GETCOUNT, 0, 0), 20);
  // CheckDlgButton changes the state without notifying the dialog, so the old radio is cleared by
  // hand and the BN_CLICKED of a real click is sent below. That message makes the dialog refill
  // the combo, from 20 entries to 1.
  CheckDlgButton(dialog, QRNObjectBOOKEditor::kTeachesSkillRadio, BST_UNCHECKED);
  CheckDlgButton(dialog, QRNObjectBOOKEditor::kTeachesSpellRadio, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(QRNObjectBOOKEditor::kTeachesSpellRadio, BN_CLICKED),
               LPARAM(GetDlgItem(dialog, QRNObjectBOOKEditor::kTeachesSpellRadio)));
  // The spells' list: only its none entry here.
  EXPECT_EQ(SendDlgItemMessageA(dialog, QRNObjectBOOKEditor::kTeachesCombo, CB_GETCOUNT, 0, 0), 1);
  CheckDlgButton(dialog, QRNObjectBOOKEditor::kCannotBeTakenBox, BST_CHECKED);
  // SendMessage returns only after the dialog has handled OK, so the window and the book can be
  // checked at once.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  // Teaching a spell, none chosen: neither kind stays set.
  EXPECT_EQ(book->GetBookFlags(), QRNObjectBOOK::kFlagCannotBeTaken);
  EXPECT_EQ(book->GetTeachesSkill(), -1);
}

TEST_F(BookToolsTest, ChoosingNoneAmongTheSkillsClearsTheTaughtSkill) {
  QRNObjectBOOK* book = Book(0x8A0);
  book->SetTeachesSkill(12);
  QRNDialog::OpenFormDialog(book, nullptr, false, 1);
  HWND dialog = QRNDialog::FindFormDialog(book);
  ASSERT_NE(dialog, nullptr);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so OK has to take the choice from the combo itself. The
  // skill radio stays checked, yet the flag must still be cleared.
  SendDlgItemMessageA(dialog, QRNObjectBOOKEditor::kTeachesCombo, CB_SETCURSEL, 0, 0);  // " NONE "
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(book->GetTeachesSkill(), -1);
  EXPECT_EQ(book->GetBookFlags() & QRNObjectBOOK::kFlagTeachesSkill, 0);
}
