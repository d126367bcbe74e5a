// The music and footstep dialogs on the editor's own resources: every one
// reads back its form and OK on an untouched dialog changes nothing; the
// track dialog's kinds and cue points, the music type's priority label and
// flag boxes, the footstep's tag limit, the footstep set's equal footstep and
// the acoustic space's looping sound caption; the track's typed paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/QRNForms/Gameplay/VLTAcousticSpace_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTFootstepSet_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTFootstep_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicPaletteTrack_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicSingleTrack_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicTrackFormWrapper_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTMusicType_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "ModalDialogScript.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTAcousticSpace.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstep.h"
#include "QRNShared/QRNForms/Gameplay/VLTFootstepSet.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicPaletteTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicSingleTrack.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicTrackFormWrapper.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"

namespace {

using Texts = std::vector<std::string>;

// Returns one sub-record with a 32-bit payload as raw bytes, ready to append to other sub-records.
// Floats have to be passed as their bit pattern through FixtureBuilder::Bits; a plain 2.0f would
// be converted to the integer 2.
std::string Word(FixtureBuilder& b, const char (&code)[5], uint32_t value) {
  return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
}

// Joins the entries in list order, so one string comparison checks content, order and count
// together; an empty list gives "". LB_GETTEXT is told no buffer size, so entries must stay
// shorter than 64 characters.
std::string ListBoxTexts(HWND list) {
  std::string texts;
  const int count = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[64] = "";
    SendMessageA(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    texts += std::string(i == 0 ? "" : ",") + text;
  }
  return texts;
}

// LVM_GETITEMTEXTA takes the row from wParam and the column from iSubItem, so the item needs no
// mask. Rows and columns count from 0.
std::string CellText(HWND list, int row, int column) {
  char text[260] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Unlike the list view's text message, TCM_GETITEMA fills in just what the mask asks for; without
// TCIF_TEXT the buffer would stay empty.
std::string TabText(HWND tabs, int index) {
  char text[64] = "";
  TCITEMA item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(tabs, TCM_GETITEMA, WPARAM(index), reinterpret_cast<LPARAM>(&item));
  return text;
}

// Hands the dialog the notification a list view sends for a key press, so the list needs neither
// focus nor real keyboard input. SendMessageA returns once the handler is done: a modal picker
// opened by the key has already closed by then, which is why its steps must be set up beforehand.
void Key(HWND dialog, int list, WORD key) {
  NMLVKEYDOWN down{};
  down.hdr.hwndFrom = GetDlgItem(dialog, list);
  down.hdr.idFrom = UINT_PTR(list);
  down.hdr.code = LVN_KEYDOWN;
  down.wVKey = key;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(list), LPARAM(&down));
}

// Tells the dialog that a button was clicked without touching the button itself. A check box
// therefore does not toggle; a test sets its new state first and then calls this to run the
// handler.
void Click(HWND dialog, int control) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(control, BN_CLICKED), 0); }

// Message box hook that notes "caption: text" in the Texts passed as context and answers as if the
// user had pressed OK. The Texts must outlive the time the hook is installed.
int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
  static_cast<Texts*>(context)->push_back(std::string(caption) + ": " + text);
  return IDOK;
}

// An impact data set, two equal footsteps, a footstep set, a single track
// (a loop, cue points 1 and 2), a silence, a palette of the single track, a
// music type listing the single track, a sound descriptor with its sound
// marker and an acoustic space.
class MusicDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureBuilder b(false);
    // Two floats in one chunk, 1.0 and 2.0, which the track dialog later lists as "1.00,2.00".
    const std::string cues =
        b.Sub().Chunk("FNAM", b.Sub().U32(FixtureBuilder::Bits(1.0f)).U32(FixtureBuilder::Bits(2.0f)).Get()).Get();
    const std::string bounds = b.Sub().Chunk("OBND", std::string(12, '\0')).Get();
    const std::string loop = b.Sub()
                                 .Chunk("LNAM", b.Sub().U32(FixtureBuilder::Bits(5.0f)).U32(FixtureBuilder::Bits(15.0f))
                                                    .U32(2).Get())
                                 .Get();
    // The records refer to each other by form ID, so a changed ID has to be changed in its users
    // too. Left and Twin share impact data 0x930 and the tag FootLeft and differ in editor ID
    // alone. The palette 0x936 and the music type 0x937 both point at track 0x934. Descriptor
    // 0x938 is reached from the sound marker 0x939 and directly from the acoustic space 0x93B.
    m_data.WriteFile(
        "Music.qdp",
        b.File(b.Group(0, CodeOf("IPDS"), b.Record("IPDS", 0x930, b.Text("EDID", "Dirt"))) +
               b.Group(0, CodeOf("FSTP"),
                       b.Record("FSTP", 0x931, b.Text("EDID", "Left") + Word(b, "DATA", 0x930) + b.Text("ANAM", "FootLeft")) +
                           b.Record("FSTP", 0x932, b.Text("EDID", "Twin") + Word(b, "DATA", 0x930) +
                                                       b.Text("ANAM", "FootLeft"))) +
               b.Group(0, CodeOf("FSTS"),
                       b.Record("FSTS", 0x933, b.Text("EDID", "Steps") +
                                                   b.Sub().Chunk("XCNT", b.Sub().U32(1).U32(0).U32(0).U32(0).U32(0).Get()).Get() +
                                                   Word(b, "DATA", 0x931))) +
               b.Group(0, CodeOf("MUST"),
                       b.Record("MUST", 0x934, b.Text("EDID", "Theme") + Word(b, "CNAM", VLTMusicTrack::kSingleTypeID) +
                                                   b.Text("ANAM", "Data\\Music\\Theme.wav") + loop + cues) +
                           b.Record("MUST", 0x935, b.Text("EDID", "Rest") + Word(b, "CNAM", VLTMusicTrack::kSilenceTypeID) +
                                                       Word(b, "FLTV", FixtureBuilder::Bits(2.0f))) +
                           b.Record("MUST", 0x936, b.Text("EDID", "Mix") + Word(b, "CNAM", VLTMusicTrack::kPaletteTypeID) +
                                                       Word(b, "FLTV", FixtureBuilder::Bits(10.0f)) +
                                                       Word(b, "DNAM", FixtureBuilder::Bits(1.0f)) + Word(b, "SNAM", 0x934))) +
               b.Group(0, CodeOf("MUSC"),
                       b.Record("MUSC", 0x937, b.Text("EDID", "Town") + Word(b, "FNAM", 0x4) + Word(b, "PNAM", 50) +
                                                   Word(b, "WNAM", 0) + Word(b, "TNAM", 0x934))) +
               b.Group(0, CodeOf("SNDR"),
                       b.Record("SNDR", 0x938, b.Text("EDID", "WindSD") + Word(b, "CNAM", VLTStandardSoundDef::kTypeHash))) +
               b.Group(0, CodeOf("SOUN"), b.Record("SOUN", 0x939, b.Text("EDID", "Wind") + bounds + Word(b, "SDSC", 0x938))) +
               b.Group(0, CodeOf("ASPC"),
                       b.Record("ASPC", 0x93B, b.Text("EDID", "Cave") + bounds + Word(b, "SNAM", 0x938)))));
    m_data.Select({}, "Music.qdp");
    // A fatal failure here keeps the test body from running, so the tests can count on a loaded
    // file. TearDown still runs.
    ASSERT_TRUE(m_data->LoadFiles(false));
  }
  // A failed ASSERT leaves a test before it sends OK or Cancel, and its dialog would stay open.
  // Closing here comes before m_data is destroyed, so no form dialog is left over for the next
  // test.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  // The dialog is modeless: the call returns while it is open, and the test then drives it with
  // messages. Gives null when no dialog was opened for the form, so callers assert on the result.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }

  // Holds the data folder and the loaded forms for one test. As a fixture member it is destroyed
  // after TearDown has closed the dialogs that show those forms.
  DataFolderScope m_data;
};

}  // namespace

TEST_F(MusicDialogs, EveryDialogReadsBackItsFormAndOKChangesNothing) {
  struct Case {
    uint32_t formID;
    int resource;
  };
  // The three track kinds expect the same template, 3366, because the template is looked up by
  // form type and all three are MUST records; the kind is a choice inside the dialog.
  for (const Case& c : {Case{0x931, 395}, Case{0x933, 396}, Case{0x934, 3366}, Case{0x935, 3366}, Case{0x936, 3366},
                        Case{0x937, 3344},
                        Case{0x93B, 373}}) {
    QRNForm* form = QRNForm::LookupByID(c.formID);
    ASSERT_NE(form, nullptr) << c.formID;
    EXPECT_EQ(QRNDialog::GetDialogTemplateForFormType(form->GetFormType()), c.resource);
    // Taken before the dialog opens, so a change made while filling the controls would show up as
    // well as one made by OK.
    const std::string before = world_record_test::SavedSubRecords(*form);
    HWND dialog = Open(form);
    ASSERT_NE(dialog, nullptr) << c.formID;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(world_record_test::SavedSubRecords(*form), before) << c.formID;
  }
}

TEST_F(MusicDialogs, TheTrackDialogOffersTheKindsAndItsCuePointsStayInRangeAndApart) {
  auto* theme = dynamic_cast<VLTMusicTrackFormWrapper*>(QRNForm::LookupByID(0x934));
  ASSERT_NE(theme, nullptr);
  HWND dialog = Open(theme);
  ASSERT_NE(dialog, nullptr);
  HWND kinds = GetDlgItem(dialog, VLTMusicTrackFormWrapperEditor::kKindCombo);
  ASSERT_EQ(SendMessageA(kinds, CB_GETCOUNT, 0, 0), 3);
  // The combo box carries the kind's type ID as item data, cast to a pointer, so kinds are
  // compared and selected by ID and not by their visible text.
  EXPECT_EQ(ComboBoxGetSelectedData(kinds), reinterpret_cast<void*>(uintptr_t(VLTMusicTrack::kSingleTypeID)));
  HWND tabs = GetDlgItem(dialog, VLTMusicTrackFormWrapperEditor::kTabs);
  EXPECT_EQ(TabText(tabs, 0), "Single Track");
  EXPECT_EQ(TabText(tabs, 1), "条件");
  char path[260] = "";
  GetDlgItemTextA(dialog, VLTMusicSingleTrackEditor::kTrackEdit, path, sizeof path);
  EXPECT_STREQ(path, "Data\\Music\\Theme.wav");
  HWND cues = GetDlgItem(dialog, VLTMusicSingleTrackEditor::kCueList);
  EXPECT_EQ(ListBoxTexts(cues), "1.00,2.00");
  // One attempt to add a cue: the text typed, then the list, the selected row and the total of
  // message boxes expected afterwards. The boxes add up over the cases and do not restart at 0.
  struct Cue {
    const char* typed;
    const char* list;
    int selected;
    size_t boxes;
  };
  Texts boxes;
  Win32SetMessageBoxHook(&RecordBox, &boxes);
  // The cases build on each other. 1.005 is too close to the cue at 1.00: nothing is added, row 0
  // is selected and no box appears. 3600.5 is past the upper limit: one box, with list and
  // selection as before. 1.5 is accepted and sorted in between, so row 1 is selected and the box
  // total stays 1.
  for (const Cue& c : {Cue{"1.005", "1.00,2.00", 0, 0}, Cue{"3600.5", "1.00,2.00", 0, 1},
                       Cue{"1.5", "1.00,1.50,2.00", 1, 1}}) {
    SetDlgItemTextA(dialog, VLTMusicSingleTrackEditor::kCueEdit, c.typed);
    Click(dialog, VLTMusicSingleTrackEditor::kAddCueButton);
    EXPECT_EQ(ListBoxTexts(cues), c.list) << c.typed;
    EXPECT_EQ(SendMessageA(cues, LB_GETCURSEL, 0, 0), c.selected) << c.typed;
    EXPECT_EQ(boxes.size(), c.boxes) << c.typed;
  }
  // The hook holds a pointer to the local boxes, so it is taken out before that goes out of scope.
  Win32SetMessageBoxHook(nullptr, nullptr);
  EXPECT_EQ(boxes, (Texts{"Invalid Cue Time: Valid Cue Times are between 0.0 and 3600.00"}));
  // The same kind again keeps the track; another kind starts from its defaults.
  ComboBoxSelectByData(kinds, reinterpret_cast<void*>(uintptr_t(VLTMusicTrack::kSingleTypeID)));
  // Selecting a combo box entry from code sends no CBN_SELCHANGE, so the dialog has to be told by
  // hand, as it would be after a user's choice.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTMusicTrackFormWrapperEditor::kKindCombo, CBN_SELCHANGE), LPARAM(kinds));
  // The list is looked up again instead of reusing cues, so the check does not rely on the old
  // control having survived the selection. The 1.50 added above shows that the edited track was
  // kept, not reloaded from the form.
  EXPECT_EQ(ListBoxTexts(GetDlgItem(dialog, VLTMusicSingleTrackEditor::kCueList)), "1.00,1.50,2.00");
  ComboBoxSelectByData(kinds, reinterpret_cast<void*>(uintptr_t(VLTMusicTrack::kSilenceTypeID)));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTMusicTrackFormWrapperEditor::kKindCombo, CBN_SELCHANGE), LPARAM(kinds));
  EXPECT_EQ(TabText(tabs, 0), "Silent Track");
  EXPECT_EQ(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0), 2);
  // Cancel: the form keeps its single track.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
  // Both the switch to silence and the added 1.5 were made on the dialog's working state. The form
  // still has a single track with its two loaded cue points; the type check here also makes the
  // cast below valid.
  ASSERT_NE(dynamic_cast<VLTMusicSingleTrack*>(theme->GetTrack()), nullptr);
  EXPECT_EQ(static_cast<VLTMusicSingleTrack*>(theme->GetTrack())->GetCuePoints().size(), 2u);
}

TEST_F(MusicDialogs, APalettesLayersStayWithinOneToThreeAndItsPickerOffersNoPalette) {
  auto* mix = dynamic_cast<VLTMusicTrackFormWrapper*>(QRNForm::LookupByID(0x936));
  ASSERT_NE(mix, nullptr);
  HWND dialog = Open(mix);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TabText(GetDlgItem(dialog, VLTMusicTrackFormWrapperEditor::kTabs), 0), "Palette Track");
  HWND list = GetDlgItem(dialog, VLTMusicPaletteTrackEditor::kTrackList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(CellText(list, 0, 0), "Theme");
  // Sends the notification of an up-down arrow, with delta as the requested step, and returns the
  // layer number the edit shows afterwards. A refused step shows as an unchanged number.
  auto spin = [dialog](int delta) {
    NMUPDOWN change{};
    change.hdr.hwndFrom = GetDlgItem(dialog, VLTMusicPaletteTrackEditor::kLayerSpin);
    change.hdr.idFrom = UINT_PTR(VLTMusicPaletteTrackEditor::kLayerSpin);
    change.hdr.code = UDN_DELTAPOS;
    change.iDelta = delta;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(VLTMusicPaletteTrackEditor::kLayerSpin), LPARAM(&change));
    return int(GetDlgItemInt(dialog, VLTMusicPaletteTrackEditor::kLayerEdit, nullptr, FALSE));
  };
  EXPECT_EQ(spin(-1), 1);  // below layer 1
  EXPECT_EQ(spin(1), 2);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  // Layer 2 has no track yet, so the step up is refused. Once the silence has been put there, the
  // same step reaches layer 3.
  EXPECT_EQ(spin(1), 2);  // upwards from an empty layer
  // The picker offers the single track and the silence, no palette; the silence goes into layer 2.
  bool offeredPalette = true;
  {
    // The script has to exist before the key is sent, because it catches the picker as its window
    // is created. Its step runs inside the picker's modal loop and ends it with OK; without that,
    // Key would not return. offeredPalette starts as true, so the check below also fails if the
    // step never ran.
    ModalDialogScript pick({[&offeredPalette](HWND picker) {
      HWND rows = GetDlgItem(picker, QRNDialog::kFormPickerList);
      offeredPalette = ListViewFindItemByText(rows, "Mix") >= 0;
      ListViewSelectItem(rows, ListViewFindItemByText(rows, "Rest"), false);
      SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    }});
    Key(dialog, VLTMusicPaletteTrackEditor::kTrackList, VK_INSERT);
    // Counts dialogs that reached their step, so a picker that did not open, or a second one,
    // fails here.
    EXPECT_EQ(pick.Opened(), 1);
  }
  EXPECT_FALSE(offeredPalette);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(CellText(list, 0, 1), "Silent Track");
  EXPECT_EQ(spin(1), 3);
  EXPECT_EQ(spin(1), 3);  // past layer 3
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  auto* palette = dynamic_cast<VLTMusicPaletteTrack*>(mix->GetTrack());
  ASSERT_NE(palette, nullptr);
  // GetLayer counts from 0 while the dialog shows layers from 1: the dialog's layer 2 is
  // GetLayer(1). The size is asserted first because the next line reads its first entry.
  ASSERT_EQ(palette->GetLayer(1).size(), 1u);
  EXPECT_EQ(palette->GetLayer(1)[0].m_form, QRNForm::LookupByID(0x935));
}

TEST_F(MusicDialogs, TheMusicTypeListsItsTracksLabelsItsPriorityAndTiesKeepOrderToCycle) {
  struct Label {
    int priority;
    const char* text;
  };
  // Three priorities have a word for a label; another value, such as 7, is shown as its number.
  for (const Label& l : {Label{1, "Highest"}, Label{50, "Default"}, Label{100, "Lowest"}, Label{7, "7"}}) {
    char text[32];
    VLTMusicTypeEditor::PriorityLabel(l.priority, text, sizeof text);
    EXPECT_STREQ(text, l.text);
  }
  auto* town = dynamic_cast<VLTMusicType*>(QRNForm::LookupByID(0x937));
  ASSERT_NE(town, nullptr);
  HWND dialog = Open(town);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTMusicTypeEditor::kTrackList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(CellText(list, 0, 0), "Theme");
  EXPECT_EQ(CellText(list, 0, 1), "Single Track");
  EXPECT_EQ(CellText(list, 0, 2), "00000934");
  char label[32] = "";
  GetDlgItemTextA(dialog, VLTMusicTypeEditor::kPriorityLabel, label, sizeof label);
  EXPECT_STREQ(label, "Default");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, VLTMusicTypeEditor::kKeepOrderBox)));
  // Keep-order is checked first so that finding it cleared afterwards proves the cycle handler did
  // it. The cycle box is cleared by hand because Click merely notifies the dialog.
  CheckDlgButton(dialog, VLTMusicTypeEditor::kKeepOrderBox, BST_CHECKED);
  CheckDlgButton(dialog, VLTMusicTypeEditor::kCycleBox, BST_UNCHECKED);
  Click(dialog, VLTMusicTypeEditor::kCycleBox);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTMusicTypeEditor::kKeepOrderBox), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTMusicTypeEditor::kKeepOrderBox)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, VLTMusicTypeEditor::kDuckingEdit)));
  // The only track deleted: the list is empty, and OK saves the change.
  ListViewSelectItem(list, 0, false);
  Key(dialog, VLTMusicTypeEditor::kTrackList, VK_DELETE);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(town->GetTracks().empty());
  // The record was loaded with flags 0x4. With the cycle box cleared, and keep-order cleared along
  // with it, OK stores 0.
  EXPECT_EQ(town->GetFlags(), 0u);
}

// The second half depends on the first: it is the changed tag that makes Left differ from Twin.
// With the loaded tag the two would be equal and the set would refuse Twin straight away.
TEST_F(MusicDialogs, AFootstepKeeps64CharactersOfItsTagAndASetTakesNoEqualFootstep) {
  auto* left = dynamic_cast<VLTFootstep*>(QRNForm::LookupByID(0x931));
  ASSERT_NE(left, nullptr);
  HWND dialog = Open(left);
  ASSERT_NE(dialog, nullptr);
  const std::string tag(70, 'x');
  // Setting the text from code is not held back by an edit control's typing limit, so all 70
  // characters reach the OK handler, which reports them and stores the first 64.
  SetDlgItemTextA(dialog, VLTFootstepEditor::kTagEdit, tag.c_str());
  {
    ReportCapture capture;
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(capture.Count("Tag size of 70 is greater than maximum allowed size of 64"), 1);
  }
  EXPECT_EQ(std::string(left->GetTag().c_str()), tag.substr(0, 64));

  auto* steps = dynamic_cast<VLTFootstepSet*>(QRNForm::LookupByID(0x933));
  ASSERT_NE(steps, nullptr);
  dialog = Open(steps);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTFootstepSetEditor::kFootstepList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(CellText(list, 0, 1), "Left");
  // Left's tag changed: Twin (FootLeft, Dirt) now differs and goes in; a second Twin does not.
  for (int i = 0; i < 2; ++i) {
    // A new script for each pass, since a script hands out its one step once and its count goes on
    // from there. The picker has to open both times: the second Twin is refused after it was
    // picked, not by keeping the picker shut.
    ModalDialogScript pick({[](HWND picker) {
      HWND rows = GetDlgItem(picker, QRNDialog::kFormPickerList);
      ListViewSelectItem(rows, ListViewFindItemByText(rows, "Twin"), false);
      SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    }});
    Key(dialog, VLTFootstepSetEditor::kFootstepList, VK_INSERT);
    EXPECT_EQ(pick.Opened(), 1);
  }
  // Left plus one Twin; a third row would mean that the equal footstep had been taken.
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(CellText(list, 1, 1), "Twin");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
}

TEST_F(MusicDialogs, TheAcousticSpacesCaptionGivesASoundMarkersDescriptorAndNothingForAnotherForm) {
  auto* cave = dynamic_cast<VLTAcousticSpace*>(QRNForm::LookupByID(0x93B));
  ASSERT_NE(cave, nullptr);
  QRNForm* descriptor = QRNForm::LookupByID(0x938);
  struct Case {
    const char* caption;
    QRNForm* sound;
  };
  // "Wind" names the sound marker and resolves to the descriptor it refers to, "Dirt" names an
  // impact data set and clears the link, "WindSD" names the descriptor itself. The order matters:
  // the form is loaded with this descriptor, so the last case proves a real write because the one
  // before left the link null.
  for (const Case& c : {Case{"Wind", descriptor}, Case{"Dirt", nullptr}, Case{"WindSD", descriptor}}) {
    HWND dialog = Open(cave);
    ASSERT_NE(dialog, nullptr);
    // The button's caption is the value here: OK looks up the form by this text, so setting the
    // caption stands in for choosing a sound.
    SetDlgItemTextA(dialog, VLTAcousticSpaceEditor::kLoopingSoundButton, c.caption);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    EXPECT_EQ(cave->GetLink(VLTAcousticSpace::kLoopingSound), c.sound) << c.caption;
  }
}

TEST_F(MusicDialogs, TheTrackAndFinalePathsTakeTypedTextUpTo260Characters) {
  auto* theme = dynamic_cast<VLTMusicTrackFormWrapper*>(QRNForm::LookupByID(0x934));
  ASSERT_NE(theme, nullptr);
  // One round of typing: the texts for both edits and the track path expected on the form, which
  // is shorter than the typed one when that was too long.
  struct Case {
    std::string track;  // typed over the whole edit
    std::string finale;
    std::string keptTrack;
  };
  // 11 characters of folder, 300 of name and 4 of extension make 315. Cut at 260, the path keeps
  // the folder and 249 of the letters and loses ".wav".
  const std::string longPath = "Data\\Music\\" + std::string(300, 'a') + ".wav";
  const Case cases[] = {
      {"Data\\Music\\Town.wav", "Data\\Music\\TownEnd.wav", "Data\\Music\\Town.wav"},
      {longPath, "", longPath.substr(0, VLTMusicSingleTrack::kMaxPathLength)},
  };
  // Selects the whole text and replaces it, so an empty string clears the edit. Replacing a
  // selection obeys the edit's length limit as typing does, whereas SetDlgItemTextA would go past
  // it.
  const auto type = [](HWND dialog, int edit, const std::string& text) {
    SendDlgItemMessageA(dialog, edit, EM_SETSEL, 0, -1);
    SendDlgItemMessageA(dialog, edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(text.c_str()));
  };
  // The second case starts from the form the first one saved, so its empty finale has to remove
  // TownEnd.wav and not merely leave an empty path empty.
  for (const Case& c : cases) {
    HWND dialog = Open(theme);
    ASSERT_NE(dialog, nullptr);
    type(dialog, VLTMusicSingleTrackEditor::kTrackEdit, c.track);
    type(dialog, VLTMusicSingleTrackEditor::kFinaleEdit, c.finale);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    // Fetched from the form again after OK, so the checks read the track the form holds now, even
    // if OK replaced the object.
    auto* track = dynamic_cast<VLTMusicSingleTrack*>(theme->GetTrack());
    ASSERT_NE(track, nullptr);
    EXPECT_EQ(std::string(track->GetTrackPath().c_str()), c.keptTrack);
    // An empty path may give a null c_str(), and a std::string must not be built from null, so
    // null is read as "".
    EXPECT_EQ(std::string(track->GetFinalePath().c_str() ? track->GetFinalePath().c_str() : ""), c.finale);
    // The record written holds what was typed: the finale only when there is one.
    const std::string saved = world_record_test::SavedSubRecords(*theme);
    // The terminating zero is part of the search, so a stored path that goes on past the expected
    // end does not match.
    EXPECT_NE(saved.find(c.keptTrack + '\0'), std::string::npos);
    EXPECT_EQ(saved.find("BNAM") != std::string::npos, !c.finale.empty());
  }
}
