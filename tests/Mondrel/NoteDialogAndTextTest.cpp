// The note dialog (3268) driven through window messages: the type radio
// buttons swap the content controls, the owner quests' list takes Insert,
// Delete, menu 270 and dropped quests only, the sound picker (a cancelled
// one clears the sound), OK writing the working copy back; and the note text
// export and import of the main window.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/QRNForms/Dialogue/VLTNote_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/MainWindow/SubsystemCommands.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/Dialogue/VLTNote.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = VLTNoteEditor;

// Held in a function-local static because the status hook is a lambda without captures, passed as
// a plain callback, so it needs a place it can reach by name. TearDown empties it so that one
// test's lines don't count in the next.
std::vector<std::string>& StatusTexts() {
  static std::vector<std::string> texts;
  return texts;
}

// Each test gets a freshly written and loaded plugin. The helpers reach the dialog through window
// messages and compare two notes: the loaded one and the working copy that Edited returns.
class NoteDialogTest : public ::testing::Test {
 protected:
  // The note editor is installed before the load, and the load ends in an ASSERT, so a test body
  // doesn't run on a plugin that failed to load.
  void SetUp() override {
    VLTNoteEditor::Install();
    FixtureBuilder b(false);
    const auto word = [&b](uint32_t value) { return b.Sub().U32(value).Get(); };
    const auto named = [&b](const char (&type)[5], uint32_t id, const char* editorID) {
      return b.Record(type, id, b.Text("EDID", editorID));
    };
    // The one-byte DATA chunk holds the note type as a number (0 sound, 1 text, 2 picture here).
    // The tail carries the chunks that belong to that type.
    const auto note = [&](uint32_t id, const char* editorID, uint8_t type, const std::string& tail) {
      return b.Record("NOTE", id, b.Text("EDID", editorID) + b.Sub().Chunk("DATA", std::string(1, char(type))).Get() + tail);
    };
    const std::string text = "<font face='$Handwritten'>Dear</font> friend,<IMG SRC='img://Note.dds' WIDTH=64>!";
    // The IDs link the records: note 0x8F0 names quest 0x810 as its owner and note 0x8F1 names
    // sound 0x850. Notes 0x8F2 and 0x8F4 are both text notes, one without a TNAM chunk and one
    // with a 300-character editor ID. Changing an ID here breaks the lookups by number in the
    // tests.
    m_data.WriteFile(
        "Notes.qdp",
        b.File(b.Group(0, CodeOf("SNDR"), named("SNDR", 0x850, "Bell") + named("SNDR", 0x851, "Gong")) +
               b.Group(0, CodeOf("NPC_"), named("NPC_", 0x840, "SampleNPC")) +
               b.Group(0, CodeOf("NOTE"),
                       note(0x8F0, "SampleNote", 1, b.Sub().Chunk("ONAM", word(0x810)).Chunk("TNAM", text + '\0').Get()) +
                           note(0x8F1, "SoundNote", 0, b.Sub().Chunk("SNAM", word(0x850)).Get()) +
                           note(0x8F2, "BlankNote", 1, "") +
                           note(0x8F3, "PictureNote", 2, b.Sub().Chunk("XNAM", std::string("Map.dds") + '\0').Get()) +
                           note(0x8F4, std::string(300, 'L').c_str(), 1,
                                b.Sub().Chunk("TNAM", std::string("out") + '\0').Get())) +
               b.Group(0, CodeOf("QUST"), named("QUST", 0x810, "SampleQUST") + named("QUST", 0x811, "OtherQUST") +
                                              named("QUST", 0x812, "ThirdQUST")) +
               b.Group(0, CodeOf("DIAL"), named("DIAL", 0x830, "SampleTopic"))));
    m_data.Select({}, "Notes.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // Closes dialogs that a failed ASSERT may have left open, then resets the drag group, the hooks
  // and the status lines, all of which outlive the fixture object.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    ObjectWindow::GetDragGroup().Clear(false);
    DataHandlerEditorHooks::Install(nullptr, nullptr);
    StatusTexts().clear();
  }
  // The cast gives null when the ID belongs to a form that is not a note.
  static VLTNote* Note(uint32_t id) { return dynamic_cast<VLTNote*>(QRNForm::LookupByID(id)); }
  // Returns whatever dialog is found for the form after opening, so callers check it against null
  // before sending messages.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // The edited note: the dialog's working copy.
  static VLTNote* Edited(HWND dialog) { return dynamic_cast<VLTNote*>(QRNDialog::GetLocalCopyForm(dialog)); }
  // Sends the notification a real click would cause, without touching the button itself. The check
  // marks seen afterwards are therefore the dialog's own work.
  static void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Delivers the list view's key notification straight to the dialog, so the list needs no
  // keyboard focus. SendMessage returns after the handler has run, which keeps the local structure
  // valid for the whole call.
  static void Key(HWND dialog, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, Editor::kOwnerQuestList);
    down.hdr.idFrom = UINT_PTR(Editor::kOwnerQuestList);
    down.hdr.code = UINT(LVN_KEYDOWN);
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(Editor::kOwnerQuestList), reinterpret_cast<LPARAM>(&down));
  }
  // A set, so the order of the owner quests in the note doesn't matter to the comparison. Rows
  // keeps order and duplicates, and is the one to use when those matter.
  static std::set<std::string> OwnerQuests(const VLTNote& note) {
    std::set<std::string> names;
    for (QRNForm* quest : note.GetOwnerQuests()) names.insert(quest->GetFormEditorID());
    return names;
  }
  // Reads the form stored as each row's item data, from top to bottom, so the result also shows
  // the current sort order.
  static std::vector<std::string> Rows(HWND dialog) {
    HWND list = GetDlgItem(dialog, Editor::kOwnerQuestList);
    std::vector<std::string> rows;
    for (int row = 0; row < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++row) {
      rows.push_back(static_cast<QRNForm*>(ListViewGetItemData(list, row))->GetFormEditorID());
    }
    return rows;
  }
  // A picker step choosing the row of the editor ID, or cancelling for null.
  static ModalDialogScript::Step Pick(const char* editorID) {
    // The step runs later, when the picker opens, and captures the pointer rather than the text.
    // The name passed in must outlive the script; string literals do.
    return [editorID](HWND picker) {
      if (editorID == nullptr) {
        SendMessageA(picker, WM_COMMAND, IDCANCEL, 0);
        return;
      }
      HWND rows = GetDlgItem(picker, QRNDialog::kFormPickerList);
      ListViewSelectItem(rows, ListViewFindItemByText(rows, editorID), false);
      SendMessageA(picker, WM_COMMAND, IDOK, 0);
    };
  }
  static QRNDescription* TextOf(VLTNote* note) { return note->GetText(); }
  static std::string PlainText(VLTNote* note) {
    // Keeps a note with no text object apart from one whose text is empty, which gives "".
    if (note->GetText() == nullptr) return "<no text>";
    QXString text;
    note->GetText()->GetText(text);
    return text.c_str() != nullptr ? text.c_str() : "";
  }
  std::string Read(const std::string& relative) const {
    // The marker stays when the file can't be opened, so a missing file differs from an empty one,
    // which gives "". Binary mode keeps "\r\n" as it is on disk.
    std::string out = "<missing>";
    if (FILE* file = std::fopen((m_data.GetPath() / relative).c_str(), "rb")) {
      out.clear();
      char chunk[512];
      for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) out.append(chunk, read);
      std::fclose(file);
    }
    return out;
  }
  void Write(const std::string& relative, const std::string& contents) const {
    // A test may write into NoteExport before an export has created it, so the parent folders are
    // made first.
    std::filesystem::create_directories((m_data.GetPath() / relative).parent_path());
    FILE* file = std::fopen((m_data.GetPath() / relative).c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(contents.data(), 1, contents.size(), file);
    std::fclose(file);
  }

  DataFolderScope m_data;
};

}  // namespace

TEST_F(NoteDialogTest, EachTypeRadioShowsOnlyItsControlsAndOKWritesTheVoiceNoteBack) {
  VLTNote* note = Note(0x8F0);
  HWND dialog = Open(note);
  ASSERT_NE(dialog, nullptr);
  struct TypeCase {
    int radio;
    int8_t type;
    std::vector<int> shown;
  };
  // The order matters. Index 2 must stay the text note, since the check on opening uses cases[2],
  // and the text row must not come first, or the first click would not change the type.
  const TypeCase cases[] = {
      {Editor::kSoundRadio, VLTNote::kTypeSound, {Editor::kSoundButton, Editor::kSoundLabel}},
      {Editor::kImageRadio, VLTNote::kTypeImage,
       {Editor::kImagePathControl, Editor::kImageBrowseButton, Editor::kImageCaption, Editor::kImagePreview,
        Editor::kImageFrame}},
      {Editor::kTextRadio, VLTNote::kTypeText, {Editor::kTextEdit}},
      {Editor::kVoiceRadio, VLTNote::kTypeVoice,
       {Editor::kTopicLabel, Editor::kSpeakerLabel, Editor::kTopicCombo, Editor::kSpeakerCombo}},
  };
  // The current case is recognised by its address, so callers must pass an element of cases by
  // reference. With a copy, no address would match and all radios would be expected unchecked.
  const auto expectShown = [dialog, &cases](const TypeCase& current) {
    for (const TypeCase& other : cases) {
      EXPECT_EQ(IsDlgButtonChecked(dialog, other.radio), UINT(&other == &current ? BST_CHECKED : BST_UNCHECKED))
          << other.radio;
      // IsWindowVisible returns a BOOL, so it is compared with FALSE to give a real bool that can
      // be matched with the address test.
      for (int id : other.shown) EXPECT_EQ(IsWindowVisible(GetDlgItem(dialog, id)) != FALSE, &other == &current) << id;
    }
  };
  // The text note opens with its text in the rich edit.
  expectShown(cases[2]);
  char text[256] = "";
  GetDlgItemTextA(dialog, Editor::kTextEdit, text, sizeof text);
  EXPECT_NE(std::string(text).find("friend,"), std::string::npos);
  // The first click turns the text note into a sound note, and the last leaves it a voice note.
  // The steps below rely on the text being gone by then.
  for (const TypeCase& row : cases) {
    Click(dialog, row.radio);
    EXPECT_EQ(Edited(dialog)->GetNoteType(), row.type);
    expectShown(row);
  }
  // The text note's text went with its type; the real note keeps it until OK.
  Click(dialog, Editor::kTextRadio);
  GetDlgItemTextA(dialog, Editor::kTextEdit, text, sizeof text);
  EXPECT_STREQ(text, "");
  EXPECT_NE(PlainText(note).find("friend,"), std::string::npos);
  Click(dialog, Editor::kVoiceRadio);
  // Each combo: " NONE " then the topics or the NPCs.
  HWND topics = GetDlgItem(dialog, Editor::kTopicCombo);
  HWND speakers = GetDlgItem(dialog, Editor::kSpeakerCombo);
  // Two rows: the empty choice plus the plugin's one topic. Row 0 is selected because the note has
  // no topic yet.
  ASSERT_EQ(SendMessageA(topics, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(SendMessageA(topics, CB_GETCURSEL, 0, 0), 0);
  // Row 0 is the empty choice, so a result of at least 1 means the topic itself was found. Win32
  // sends no CBN_SELCHANGE for a selection made by code, so the test sends it by hand.
  ASSERT_GE(ComboBoxSelectByData(topics, QRNForm::LookupByID(0x830)), 1);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kTopicCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(topics));
  ASSERT_GE(ComboBoxSelectByData(speakers, QRNForm::LookupByID(0x840)), 1);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kSpeakerCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(speakers));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(note->GetNoteType(), VLTNote::kTypeVoice);
  EXPECT_EQ(note->GetTopic(), QRNForm::LookupByID(0x830));
  EXPECT_EQ(note->GetSpeaker(), QRNForm::LookupByID(0x840));
  // Once the type is voice, OK leaves no text object at all, while the owner quest checked below
  // survives the change of type.
  EXPECT_EQ(note->GetText(), nullptr);
  EXPECT_EQ(OwnerQuests(*note), (std::set<std::string>{"SampleQUST"}));
}

TEST_F(NoteDialogTest, TheImageAndTextControlsShowTheNotesContentAndOKReadsItBack) {
  VLTNote* picture = Note(0x8F3);
  HWND dialog = Open(picture);
  ASSERT_NE(dialog, nullptr);
  char text[256] = "";
  GetDlgItemTextA(dialog, Editor::kImagePathControl, text, sizeof text);
  EXPECT_STREQ(text, "Map.dds");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_STREQ(picture->GetImage()->GetPath(), "Map.dds");
  QXTArray<QXFixedString> paths;
  picture->CollectAllAssetPaths(paths);
  bool listed = false;
  // The note stores "Map.dds", but its asset path is listed relative to the data folder, with
  // "Textures\" in front.
  for (const QXFixedString& path : paths) listed = listed || std::string(path.c_str()) == "Textures\\Map.dds";
  EXPECT_TRUE(listed);

  // This note was loaded without a TNAM chunk, so the case covers text typed into a note that had
  // none.
  VLTNote* blank = Note(0x8F2);
  dialog = Open(blank);
  ASSERT_NE(dialog, nullptr);
  SetDlgItemTextA(dialog, Editor::kTextEdit, "Written in the dialog");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(PlainText(blank), "Written in the dialog");
}

TEST_F(NoteDialogTest, TheOwnerQuestListTakesInsertDeleteItsMenuAndDroppedQuestsOnly) {
  VLTNote* note = Note(0x8F0);
  HWND dialog = Open(note);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, Editor::kOwnerQuestList);
  EXPECT_EQ(ListViewGetColumnCount(list), 1);
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"SampleQUST"}));
  // Asked while dragging, the list takes quests only.
  const struct {
    uint8_t type;
    LRESULT accepted;
  } drops[] = {{kFormTypeQUST, 1}, {kFormTypeNPC_, 0}, {kFormTypeDIAL, 0}, {kFormTypeNOTE, 0}};
  for (const auto& drop : drops) {
    // The message carries the dragged form's type and the list's window handle, and its return
    // value is the answer: 1 for a quest, 0 for the other three types.
    EXPECT_EQ(SendMessageA(dialog, QRNDialog::kAcceptsFormDropMessage, drop.type, reinterpret_cast<LPARAM>(list)),
              drop.accepted)
        << int(drop.type);
  }
  // Dropped: the quests join once, other forms are left out.
  SetDragGroup({QRNForm::LookupByID(0x811), QRNForm::LookupByID(0x840), QRNForm::LookupByID(0x811),
                                  QRNForm::LookupByID(0x810)});
  // The drop position is the middle of the list in screen coordinates, as GetWindowRect reports
  // them. The point is used again for the last drop of this test.
  RECT rect{};
  GetWindowRect(list, &rect);
  POINT point{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  SendMessageA(dialog, kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&point));
  // Of the four dropped forms, 0x811 joins once although it comes twice, the NPC 0x840 is left out
  // and 0x810 was already listed. That makes two rows, sorted by editor ID.
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"OtherQUST", "SampleQUST"}));
  // Insert picks a quest; the menu's new entry does too, only when opened over the list.
  {
    ModalDialogScript script({Pick("ThirdQUST")});
    Key(dialog, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"OtherQUST", "SampleQUST", "ThirdQUST"}));
  {
    // No right click on the list has come before the command, so the picker must stay closed. The
    // scripted cancel is there in case one opens, and Opened must report 0.
    ModalDialogScript script({Pick(nullptr)});
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kNewCommand, 0), 0);
    EXPECT_EQ(script.Opened(), 0);
  }
  // A header click reverses the sort.
  NMLISTVIEW header{};
  header.hdr = {list, UINT_PTR(Editor::kOwnerQuestList), UINT(LVN_COLUMNCLICK)};
  header.iSubItem = 0;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(Editor::kOwnerQuestList), reinterpret_cast<LPARAM>(&header));
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"ThirdQUST", "SampleQUST", "OtherQUST"}));
  // Delete removes the selected rows; the menu's delete entry after a right click removes one more.
  ListViewSelectItem(list, 0, false);
  // After the reversed sort, rows 0 and 2 are ThirdQUST and OtherQUST. Passing true adds to the
  // selection instead of replacing it, so one Delete removes both and SampleQUST stays.
  ListViewSelectItem(list, 2, true);
  Key(dialog, VK_DELETE);
  EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"SampleQUST"}));
  ListViewSelectItem(list, 0, false);
  // The right click over the list has to come before the menu command, because the dialog acts on
  // the command only when the menu belongs to the list.
  NMHDR click{list, UINT_PTR(Editor::kOwnerQuestList), UINT(NM_RCLICK)};
  SendMessageA(dialog, WM_NOTIFY, WPARAM(Editor::kOwnerQuestList), reinterpret_cast<LPARAM>(&click));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kDeleteCommand, 0), 0);
  EXPECT_TRUE(Rows(dialog).empty());
  // The real note is untouched until OK.
  EXPECT_EQ(OwnerQuests(*note), (std::set<std::string>{"SampleQUST"}));
  SetDragGroup({QRNForm::LookupByID(0x812)});
  SendMessageA(dialog, kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&point));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The working copy was empty before the last drop, so OK must replace the note's quests rather
  // than add to them: SampleQUST is gone.
  EXPECT_EQ(OwnerQuests(*note), (std::set<std::string>{"ThirdQUST"}));
}

TEST_F(NoteDialogTest, TheSoundButtonPicksASoundAndACancelledPickerClearsIt) {
  VLTNote* note = Note(0x8F1);
  HWND dialog = Open(note);
  ASSERT_NE(dialog, nullptr);
  char caption[64] = "";
  GetDlgItemTextA(dialog, Editor::kSoundButton, caption, sizeof caption);
  EXPECT_STREQ(caption, "Bell");
  {
    // The steps are used in order, one for each picker opened: the first click chooses Gong, the
    // second one cancels.
    ModalDialogScript script({Pick("Gong"), Pick(nullptr)});
    Click(dialog, Editor::kSoundButton);
    EXPECT_EQ(Edited(dialog)->GetSound(), QRNForm::LookupByID(0x851));
    GetDlgItemTextA(dialog, Editor::kSoundButton, caption, sizeof caption);
    EXPECT_STREQ(caption, "Gong");
    Click(dialog, Editor::kSoundButton);
    EXPECT_EQ(script.Opened(), 2);
  }
  EXPECT_EQ(Edited(dialog)->GetSound(), nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(note->GetSound(), nullptr);
  // Clearing the sound doesn't change the type: the note stays a sound note without a sound.
  EXPECT_EQ(note->GetNoteType(), VLTNote::kTypeSound);
}

TEST_F(NoteDialogTest, TheExportKeepsOnlyImageTagsAndWritesNothingForEmptyOrOtherNotes) {
  ReportCapture capture;
  // The hook collects the status bar texts, which are the sign that notes without an exported file
  // were still visited.
  DataHandlerEditorHooks::Install([](int, const char* text) { StatusTexts().push_back(text); }, nullptr);
  RunDialogueCommand(nullptr, VLTNote::kExportTextCommand);
  const std::string stripped = "Dear friend,<IMG SRC='img://Note.dds' WIDTH=64>!";
  EXPECT_EQ(Read("NoteExport/SampleNote.txt"), stripped);
  for (const char* name : {"BlankNote", "SoundNote", "PictureNote"}) {
    EXPECT_EQ(Read(std::string("NoteExport/") + name + ".txt"), "<missing>") << name;
  }
  // The combined file holds each exported text followed by an empty line. It contains one entry
  // here, so the skipped notes leave no blank entries behind.
  EXPECT_EQ(Read("NoteExport - Full Text.txt"), stripped + "\r\n\r\n");
  // An editor ID too long for a path names no file (cut short, it would name another).
  EXPECT_EQ(capture.Count("Note editor ID " + std::string(300, 'L') + " cannot be used as a file name.",
                          int(WarningCategory::Editor)),
            1);
  // Counts the folder's entries by walking to the end iterator. One entry means SampleNote.txt
  // alone, so the overlong name left no shortened file.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_data.GetPath() / "NoteExport"),
                          std::filesystem::directory_iterator()),
            1);
  const std::vector<std::string>& shown = StatusTexts();
  for (const char* text : {"Exporting note SoundNote", "Exporting note PictureNote", "Exporting notes...Done!"}) {
    EXPECT_EQ(std::count(shown.begin(), shown.end(), text), 1) << text;
  }
  EXPECT_EQ(shown.back(), "Exporting notes...Done!");
  struct TagCase {
    const char* text;
    const char* exported;
  } tags[] = {{"a<b>b</b>c", "abc"},           {"<img src=x>", "<img src=x>"}, {"x<i", "x"},
              {"<font <img y>z", "<img y>z"}, {"1 > 0", "1 > 0"},           {"<im>g", "g"}};
  // The pairs cover the edges of the tag scan. An unclosed "<i" is dropped up to the end of the
  // text, an image tag inside an unfinished font tag is kept, a lone ">" is plain text, and "<im>"
  // is too short to count as an image tag.
  for (const TagCase& row : tags) EXPECT_EQ(VLTNote::StripNoteTags(row.text), row.exported) << row.text;
}

TEST_F(NoteDialogTest, TheImportMakesASoundNoteATextNoteAndReadsLinesOfAnyLength) {
  ReportCapture capture;
  // Followed by a second line, so the test shows both that 3000 characters arrive whole and that
  // reading goes on after them.
  const std::string longLine(3000, 'w');
  Write("NoteExport/SoundNote.txt", longLine + "\r\nend");
  Write("NoteExport/BlankNote.txt", "");
  Write("NoteExport/SampleQUST.txt", "not a note");
  // Runs after the files are written by hand. The export writes nothing for the sound note and the
  // blank note, so their files survive it, while SampleNote.txt is created here for the import.
  RunDialogueCommand(nullptr, VLTNote::kExportTextCommand);
  RunDialogueCommand(nullptr, VLTNote::kImportTextCommand);
  VLTNote* sound = Note(0x8F1);
  EXPECT_EQ(sound->GetNoteType(), VLTNote::kTypeText);
  // The import turns the sound note into a text note, and its former sound must go with the old
  // type.
  EXPECT_EQ(sound->GetSound(), nullptr);
  EXPECT_EQ(PlainText(sound), longLine + "\r\nend");
  // An empty file only checks the note out.
  VLTNote* blank = Note(0x8F2);
  EXPECT_TRUE(blank->IsAltered());
  EXPECT_EQ(blank->GetNoteType(), VLTNote::kTypeText);
  EXPECT_EQ(PlainText(blank), "");
  // Exported and read back: the tags but the image tag are gone.
  EXPECT_EQ(PlainText(Note(0x8F0)), "Dear friend,<IMG SRC='img://Note.dds' WIDTH=64>!");
  // SampleQUST exists, but as a quest. A file named after it is reported like an unknown name, and
  // the import carries on with the rest.
  EXPECT_EQ(capture.Count("Could not find note with editor ID SampleQUST during import", int(WarningCategory::Editor)),
            1);
}

TEST_F(NoteDialogTest, ANoteThatCannotBeCheckedOutIsReportedAndLeftAsItIs) {
  ReportCapture capture;
  Write("NoteExport/SoundNote.txt", "new text");
  VLTNote* sound = Note(0x8F1);
  VersionControlUsers users;
  QRNLoadSettings::bUseVersionControl.SetBool(true);
  // Held by user 7: a note of a master file checked out by another user.
  QRNFile master("Held.qdm");
  master.SetStateFlag0(true);
  // The list is emptied first so that the master becomes the note's only file. The qualified call
  // runs QRNForm's own version and skips any override.
  sound->QRNForm::ClearFileList();
  sound->AddFile(&master);
  // The user number sits in the stamp's top byte: 0x07000000 shifted right by 24 bits is 7.
  sound->SetStamp(0x07000000);
  VLTNote::ImportNoteText();
  // The setting is global, so it is switched off before the checks and later tests run without
  // version control.
  QRNLoadSettings::bUseVersionControl.SetBool(false);
  sound->SetStamp(0);
  // The note still points to master, a local of this test, so the list must be cleared before
  // master is destroyed at the end of the scope.
  sound->QRNForm::ClearFileList();
  EXPECT_EQ(capture.Count("Could not checkout form 000008F1 during import", int(WarningCategory::Editor)), 1);
  // Type and sound are both as loaded, which shows that the refusal came before anything in the
  // note was changed.
  EXPECT_EQ(sound->GetNoteType(), VLTNote::kTypeSound);
  EXPECT_EQ(sound->GetSound(), QRNForm::LookupByID(0x850));
}
