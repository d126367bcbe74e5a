// The sound forms' dialogs on the editor's own resources, driven through
// window messages: the descriptor dialog's type combo and pages (a new
// descriptor gets a standard definition), the sound page's labels, its
// conditions box and its file drops, and the sound marker's descriptor combo.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Gameplay/QRNSound_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTReverbParameters_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundCategory_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundOutput_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTSoundDescriptorForm_Editor.h"
#include "Mondrel/QRNForms/Gameplay/VLTStandardSoundDef_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/AI/QRNCondition.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/QRNSound.h"
#include "QRNShared/QRNForms/Gameplay/VLTReverbParameters.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundCategory.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundOutput.h"
#include "QRNShared/QRNForms/Gameplay/VLTStandardSoundDef.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Page = VLTStandardSoundDefEditor;

// Each test loads its own small data file, opens a form's dialog and drives it by messages.
// Changes made in a dialog are read through Edited before OK and from the form itself after it.
class SoundFormDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    VLTSoundDescriptorFormEditor::Install();
    QRNSoundEditor::Install();
    VLTSoundOutputEditor::Install();
    VLTSoundCategoryEditor::Install();
    VLTReverbParametersEditor::Install();
    FixtureBuilder b(false);
    // Builds a subrecord holding one 32-bit value. The array reference accepts a four-letter code
    // with its terminator and rejects other lengths when compiling.
    const auto word = [&b](const char(&code)[5], uint32_t value) {
      return b.Sub().Chunk(code, b.Sub().U32(value).Get()).Get();
    };
    // The records refer to each other by form ID: marker 0x940 to descriptor 0x930, that one to
    // category 0x910 and output model 0x920, and category 0x911 to its parent 0x910. The marker
    // comes before the descriptor it names, so a link may point forward in the file. Descriptor
    // 0x931 and category 0x910 have nothing but an editor ID.
    m_data.WriteFile(
        "Sounds.qdp",
        b.File(b.Group(0, CodeOf("SOUN"), b.Record("SOUN", 0x940, b.Text("EDID", "Marker") + word("SDSC", 0x930))) +
               b.Group(0, CodeOf("SNDR"),
                       b.Record("SNDR", 0x930, b.Text("EDID", "Tone") + word("CNAM", 0x1EEF540A) +
                                                   word("GNAM", 0x910) + b.Text("ANAM", "FX\\Tone.wav") +
                                                   word("ONAM", 0x920) + word("LNAM", 0x1000)) +
                           b.Record("SNDR", 0x931, b.Text("EDID", "Empty"))) +
               b.Group(0, CodeOf("SNCT"), b.Record("SNCT", 0x910, b.Text("EDID", "Effects")) +
                                              b.Record("SNCT", 0x911, b.Text("EDID", "Doors") + word("PNAM", 0x910))) +
               b.Group(0, CodeOf("REVB"), b.Record("REVB", 0x950, b.Text("EDID", "Hall") +
                                                                       b.Sub().Chunk("DATA", std::string(14, '\0')).Get())) +
               b.Group(0, CodeOf("SOPM"), b.Record("SOPM", 0x920, b.Text("EDID", "Speakers") + word("MNAM", 1)))));
    m_data.Select({}, "Sounds.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    // The cast gives null for a missing form as well as for one of another type. A failed ASSERT
    // in SetUp keeps the test body from running, so the tests use both pointers unchecked.
    m_tone = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(0x930));
    m_empty = dynamic_cast<VLTSoundDescriptorForm*>(QRNForm::LookupByID(0x931));
    ASSERT_NE(m_tone, nullptr);
    ASSERT_NE(m_empty, nullptr);
  }
  // Runs before the fixture's members are destroyed, so dialogs a test left open are closed while
  // m_data still exists.
  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }
  // Gives null when no dialog is registered for the form after the call; the callers assert on
  // that.
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // An open dialog can work on a local copy of its form, and unsaved changes are then in the copy
  // only. Without a copy the form itself is used. The result is null if the definition is missing
  // or not a standard one.
  static VLTStandardSoundDef* Edited(HWND dialog, VLTSoundDescriptorForm* form) {
    auto* copy = dynamic_cast<VLTSoundDescriptorForm*>(QRNDialog::GetLocalCopyForm(dialog));
    return dynamic_cast<VLTStandardSoundDef*>((copy != nullptr ? copy : form)->GetDefinition());
  }
  // Setting the position from code does not tell the dialog, so the scroll message follows by
  // hand. The position is set first, so that a handler finds the same value in the control and in
  // the message.
  static void Scroll(HWND dialog, int id, int position) {
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(control, UDM_SETPOS32, 0, position);
    SendMessageA(dialog, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(control));
  }
  // Sends what an edit control reports to its parent after a change: the ID and code in wParam,
  // the control's handle in lParam.
  static void Changed(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static std::string Text(HWND dialog, int id) {
    char text[64] = {};
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }

  // The two descriptors below belong to the loaded data; the fixture only points at them and never
  // deletes them.
  DataFolderScope m_data;
  VLTSoundDescriptorForm* m_tone = nullptr;
  VLTSoundDescriptorForm* m_empty = nullptr;
};

TEST_F(SoundFormDialogsTest, ANewDescriptorGetsAStandardDefinitionAndShowsItsSoundPage) {
  HWND dialog = Open(m_empty);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, VLTSoundDescriptorFormEditor::kTypeCombo);
  char type[32] = {};
  ComboBoxGetSelectedText(combo, type, sizeof(type));
  EXPECT_STREQ(type, "Standard");
  // The loaded record has no definition data, so a standard definition here must have been
  // supplied while the dialog opened.
  ASSERT_NE(Edited(dialog, m_empty), nullptr);
  HWND tabs = GetDlgItem(dialog, VLTSoundDescriptorFormEditor::kTabs);
  EXPECT_EQ(int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0)), 2);
  // GetDlgItem searches direct children only, so finding the list shows that the page's controls
  // sit on the dialog itself.
  EXPECT_NE(GetDlgItem(dialog, Page::kFileList), nullptr);
  EXPECT_EQ(Text(dialog, Page::kPriorityLabel), "Default");
  EXPECT_EQ(Text(dialog, Page::kAlternateLabel), "None");
}

TEST_F(SoundFormDialogsTest, TheSoundPageShowsTheFormAndOKKeepsWhatItReads) {
  HWND dialog = Open(m_tone);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, Page::kFileList);
  ASSERT_EQ(int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)), 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, Page::kEnvelopeFastRadio), UINT(BST_CHECKED));
  char name[32] = {};
  ComboBoxGetSelectedText(GetDlgItem(dialog, Page::kCategoryCombo), name, sizeof(name));
  EXPECT_STREQ(name, "Effects");
  // Loop instead of envelope fast, conditions on, priority 64.
  CheckRadioButton(dialog, Page::kNoLoopRadio, Page::kEnvelopeSlowRadio, Page::kLoopRadio);
  // CheckDlgButton and CheckRadioButton send the dialog no WM_COMMAND. The only message the test
  // sends it before looking at the condition list is the WM_HSCROLL below.
  CheckDlgButton(dialog, Page::kConditionsBox, BST_CHECKED);
  HWND priority = GetDlgItem(dialog, Page::kPriorityBar);
  // TBM_SETPOS moves the thumb without a notification, so the scroll message is sent by hand.
  SendMessageA(priority, TBM_SETPOS, TRUE, 64);
  SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, 64), reinterpret_cast<LPARAM>(priority));
  EXPECT_EQ(Text(dialog, Page::kPriorityLabel), "64");
  VLTStandardSoundDef* edited = Edited(dialog, m_tone);
  ASSERT_NE(edited->GetConditions(), nullptr);
  // A ticked box gives a list that exists but is empty, which is not the same as the null list of
  // an unticked box.
  EXPECT_TRUE(edited->GetConditions()->IsEmpty());
  // No message follows this change except OK, so OK itself has to read the page again for the list
  // to be dropped.
  CheckDlgButton(dialog, Page::kConditionsBox, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The definition is fetched anew from the form. The edited pointer may belong to the dialog's
  // copy and is not used after OK.
  auto* kept = dynamic_cast<VLTStandardSoundDef*>(m_tone->GetDefinition());
  ASSERT_NE(kept, nullptr);
  // The loop modes are radio buttons, one at a time. The mask compares just these bits and leaves
  // the other sound flags out of the check.
  EXPECT_EQ(kept->GetSoundFlags() & VLTStandardSoundDef::kLoopModeMask, VLTStandardSoundDef::kFlagLoop);
  EXPECT_EQ(kept->GetCharacteristics().GetPriority(), 64);
  EXPECT_EQ(kept->GetConditions(), nullptr);
  // The output model was not touched in the dialog, so this checks that OK also keeps a loaded
  // value.
  ASSERT_NE(kept->GetOutputModel(), nullptr);
  EXPECT_STREQ(kept->GetOutputModel()->GetFormEditorID(), "Speakers");
}

TEST_F(SoundFormDialogsTest, WavFilesDroppedFromTheSoundFolderJoinTheFileList) {
  HWND dialog = Open(m_tone);
  ASSERT_NE(dialog, nullptr);
  const char* paths[] = {"/home/me/game/Data/Sound/FX/Door.wav", "/home/me/game/Data/Sound/FX/notes.txt",
                         "/home/me/Music/Song.wav"};
  ASSERT_TRUE(Win32DropFiles(dialog, paths, 3, POINT{5, 5}));
  // The queue is emptied before the results are checked, so a drop that was posted and not sent
  // has been handled by then.
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  const VLTStandardSoundDef* edited = Edited(dialog, m_tone);
  // One file from the record plus one of the three dropped: notes.txt has the wrong extension and
  // Song.wav lies outside Data/Sound. The loaded file keeps index 0 and the new one goes behind
  // it.
  ASSERT_EQ(edited->GetSoundFiles().GetSize(), 2u);
  EXPECT_STREQ(edited->GetSoundFiles()[1].c_str(), "Data\\Sound\\FX\\Door.wav");
  EXPECT_EQ(int(SendMessageA(GetDlgItem(dialog, Page::kFileList), LVM_GETITEMCOUNT, 0, 0)), 2);
}

TEST_F(SoundFormDialogsTest, TheConditionsTabShowsThePanelEnabledOnlyWithAConditionList) {
  HWND dialog = Open(m_tone);
  ASSERT_NE(dialog, nullptr);
  HWND tabs = GetDlgItem(dialog, VLTSoundDescriptorFormEditor::kTabs);
  // TCM_SETCURSEL changes the tab without TCN_SELCHANGE, so the notification is built and sent by
  // hand; without it the page would not follow.
  auto showTab = [&](int tab) {
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(VLTSoundDescriptorFormEditor::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, VLTSoundDescriptorFormEditor::kTabs, reinterpret_cast<LPARAM>(&header));
  };
  showTab(1);
  // A page's controls can be found only while its tab is chosen. Handles must therefore not be
  // kept across a change of tab, and the panel is looked up again further down.
  EXPECT_EQ(GetDlgItem(dialog, Page::kFileList), nullptr);
  HWND panel = GetDlgItem(dialog, kConditionsPanelList);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(IsWindowEnabled(panel), FALSE);  // the tone has no condition list
  showTab(0);
  CheckDlgButton(dialog, Page::kConditionsBox, BST_CHECKED);
  showTab(1);  // the sound page is read back on the way
  ASSERT_NE(GetDlgItem(dialog, kConditionsPanelList), nullptr);
  // IsWindowEnabled promises only a nonzero value for an enabled window, so the test compares
  // against FALSE and not TRUE.
  EXPECT_NE(IsWindowEnabled(GetDlgItem(dialog, kConditionsPanelList)), FALSE);
  ASSERT_NE(Edited(dialog, m_tone)->GetConditions(), nullptr);
}

TEST_F(SoundFormDialogsTest, LabelsAndDroppedFilesFollowTheirRules) {
  char text[16];
  struct Priority {
    uint8_t value;
    const char* label;
  };
  // Just 1, 128 and 255 of these values have names; 64 is written as its number.
  for (const Priority& c : {Priority{1, "Highest"}, Priority{128, "Default"}, Priority{255, "Lowest"}, Priority{64, "64"}}) {
    Page::FormatPriority(c.value, text, sizeof(text));
    EXPECT_STREQ(text, c.label);
  }
  // An even split into 15 steps would give 93 for 14. The expected 98 is 14 * 7, and since 15 * 7
  // is 105, such a factor needs a limit at 100.
  EXPECT_EQ(Page::RumblePercent(15), 100u);
  EXPECT_EQ(Page::RumblePercent(14), 98u);
  struct Drop {
    const char* path;
    const char* stored;
  };
  // Case is ignored when matching the folder and the extension, but the stored path keeps the case
  // it was dropped with. It begins at the data folder, has backslashes whichever slashes came in,
  // and keeps subfolders. An empty string means the file is refused.
  for (const Drop& c : {Drop{"/home/me/game/Data/Sound/FX/Door.WAV", "Data\\Sound\\FX\\Door.WAV"},
                        Drop{"C:\\Game\\data\\sound\\fx\\a\\b.wav", "data\\sound\\fx\\a\\b.wav"},
                        Drop{"/home/me/game/Data/Sound/FX/notes.txt", ""},
                        Drop{"/home/me/Music/Door.wav", ""}}) {
    EXPECT_EQ(Page::DroppedSoundPath(c.path), c.stored) << c.path;
  }
}

TEST_F(SoundFormDialogsTest, TheMarkersComboListsTheDescriptorsAndOKKeepsTheChoice) {
  auto* marker = dynamic_cast<QRNSound*>(QRNForm::LookupByID(0x940));
  ASSERT_NE(marker, nullptr);
  HWND dialog = Open(marker);
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, QRNSoundEditor::kDescriptorCombo);
  // Tone and Empty, with no extra entry for no descriptor.
  EXPECT_EQ(int(SendMessageA(combo, CB_GETCOUNT, 0, 0)), 2);
  // Item data is an untyped pointer, and the descriptor form has more than one base, whose
  // addresses can differ. The entry must be read and selected as the same QRNForm pointer.
  EXPECT_EQ(ComboBoxGetSelectedData(combo), static_cast<QRNForm*>(m_tone));
  ComboBoxSelectByData(combo, static_cast<QRNForm*>(m_empty));
  // The test sends no CBN_SELCHANGE after the selection, so OK has to take the choice from the
  // combo itself.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_EQ(marker->GetDescriptor(), m_empty);
}

TEST_F(SoundFormDialogsTest, TheOutputModelsChannelsPickTheirRowAndAnUncheckedDistanceBoxDropsTheData) {
  auto* model = dynamic_cast<VLTSoundOutput*>(QRNForm::LookupByID(0x920));
  ASSERT_NE(model, nullptr);
  HWND dialog = Open(model);
  ASSERT_NE(dialog, nullptr);
  // The speaker edits have consecutive IDs; the first two are the left and right front.
  const int front = VLTSoundOutputEditor::kFirstSpeakerEdit;
  auto levels = [&] { return Text(dialog, front) + "," + Text(dialog, front + 1); };
  EXPECT_EQ(levels(), "100,100");  // mono
  // The row shown depends on two numbers, channel count and input channel. With 2 channels, input
  // 0 shows the left row and input 1 the right; with 1 channel the mono row shows whatever the
  // input is, as the return to 1 below proves.
  Scroll(dialog, VLTSoundOutputEditor::kChannelsUpDown, 2);
  EXPECT_EQ(levels(), "100,0");  // stereo left
  Scroll(dialog, VLTSoundOutputEditor::kInputUpDown, 1);
  EXPECT_EQ(levels(), "0,100");  // stereo right
  Scroll(dialog, VLTSoundOutputEditor::kChannelsUpDown, 1);
  EXPECT_EQ(levels(), "100,100");  // mono again; the input channel stays
  EXPECT_EQ(int(SendMessageA(GetDlgItem(dialog, VLTSoundOutputEditor::kInputUpDown), UDM_GETPOS32, 0, 0)), 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTSoundOutputEditor::kAttenuatesBox), UINT(BST_UNCHECKED));
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // An unticked box is stored as no attenuation data at all, while the speaker levels are kept.
  EXPECT_EQ(model->GetAttenuation(), nullptr);
  EXPECT_NE(model->GetSpeakerLevels(), nullptr);
}

TEST_F(SoundFormDialogsTest, TheCategoryOffersNoParentThatLoopsAndItsMenuBoxEnablesTheMenuValue) {
  auto* effects = dynamic_cast<VLTSoundCategory*>(QRNForm::LookupByID(0x910));
  ASSERT_NE(effects, nullptr);
  HWND dialog = Open(effects);
  ASSERT_NE(dialog, nullptr);
  HWND parents = GetDlgItem(dialog, VLTSoundCategoryEditor::kParentCombo);
  // Of the two loaded categories, Effects cannot be its own parent, and Doors already has Effects
  // as its parent.
  EXPECT_EQ(int(SendMessageA(parents, CB_GETCOUNT, 0, 0)), 1);  // "NONE": its own child would loop
  EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, VLTSoundCategoryEditor::kMenuValueEdit)), FALSE);
  CheckDlgButton(dialog, VLTSoundCategoryEditor::kMenuBox, BST_CHECKED);
  // Ticking the box from code sends no click, and it is the click that makes the dialog enable the
  // edit, so BN_CLICKED is sent by hand.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTSoundCategoryEditor::kMenuBox, BN_CLICKED), 0);
  EXPECT_NE(IsWindowEnabled(GetDlgItem(dialog, VLTSoundCategoryEditor::kMenuValueEdit)), FALSE);
  EXPECT_EQ(Text(dialog, VLTSoundCategoryEditor::kStaticVolumeEdit), "1.00");
  SetDlgItemTextA(dialog, VLTSoundCategoryEditor::kStaticVolumeEdit, "0.50");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  EXPECT_TRUE(effects->IsOnMenu());
  // The multiplier is a 16-bit fraction: 0.50 * 65535 = 32767.5, and the half is cut off, not
  // rounded up.
  EXPECT_EQ(effects->GetStaticVolumeMultiplier(), 32767);
  // The menu entries belong to the class and not to this test's data, so the category put on the
  // menu here is taken off again before other tests run.
  VLTSoundCategory::ClearAudioMenuEntries();
}

TEST_F(SoundFormDialogsTest, ApplyingAnUnsavedCategoryAsksToSaveItAndChangesNothing) {
  ReportCapture capture;
  struct Box {
    std::string text;
    std::string caption;
  } box;
  // The hook answers each message box at once with OK, so no box waits for a user. A lambda that
  // becomes a plain function pointer cannot capture, so box travels through the context pointer.
  Win32SetMessageBoxHook(
      [](HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
        *static_cast<Box*>(context) = {text != nullptr ? text : "", caption != nullptr ? caption : ""};
        return IDOK;
      },
      &box);
  VLTSoundCategory fresh;  // never saved: no category has its ID
  // Any open window will do as the owner; the handler is called directly with the unsaved category
  // as its form.
  HWND window = Open(m_empty);
  ASSERT_NE(window, nullptr);
  for (int button : {VLTSoundCategoryEditor::kApplyToSoundsButton, VLTSoundCategoryEditor::kMakeParentButton}) {
    // Cleared for each button, so the second one cannot pass on the text left by the first.
    box = {};
    INT_PTR result = 0;
    EXPECT_TRUE(VLTSoundCategoryEditor::HandleMessage(&fresh, window, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0,
                                                      &result));
    EXPECT_EQ(box.caption, "Unsaved Category") << button;
    EXPECT_EQ(box.text, "This category has not yet been saved. Please save the category before applying it to sounds "
                        "or other categories.");
  }
  // The hook keeps the address of box, which ends with this test.
  Win32SetMessageBoxHook(nullptr, nullptr);
  // Any captured report fails the test and shows its text.
  for (const CapturedReport& report : capture.m_reports) ADD_FAILURE() << report.m_text;
  // The tone still has Effects, its category from the file, so neither button applied the new one.
  EXPECT_EQ(dynamic_cast<VLTStandardSoundDef*>(m_tone->GetDefinition())->GetCategory()->GetFormID(), 0x910u);
}

TEST_F(SoundFormDialogsTest, TheReverbsEditsClampAndItsPresetsFillTheRows) {
  auto* reverb = dynamic_cast<VLTReverbParameters*>(QRNForm::LookupByID(0x950));
  ASSERT_NE(reverb, nullptr);
  HWND dialog = Open(reverb);
  ASSERT_NE(dialog, nullptr);
  // Room filter: -150 is written back as -100, the trackbar (offset -100) at 0.
  SetDlgItemTextA(dialog, 5754, "-150");
  // The clamp is done in answer to the change notification, and its result is written back into
  // the same edit.
  Changed(dialog, 5754);
  EXPECT_EQ(Text(dialog, 5754), "-100");
  EXPECT_EQ(int(SendMessageA(GetDlgItem(dialog, 5753), TBM_GETPOS, 0, 0)), 0);
  HWND presets = GetDlgItem(dialog, VLTReverbParametersEditor::kPresetCombo);
  EXPECT_EQ(int(SendMessageA(presets, CB_GETCOUNT, 0, 0)), 25);
  ComboBoxSelectString(presets, "Cave");
  // Selecting from code does not raise CBN_SELCHANGE; the message is what makes the preset fill
  // the rows.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(VLTReverbParametersEditor::kPresetCombo, CBN_SELCHANGE),
               reinterpret_cast<LPARAM>(presets));
  EXPECT_EQ(Text(dialog, 5746), "1.30");
  EXPECT_EQ(Text(dialog, 5755), "18");
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  // The record was loaded with zero bytes as its data, so these values come from the chosen preset
  // and reached the form through OK.
  EXPECT_EQ(reverb->GetData().m_decayTime, 2910);
  EXPECT_EQ(reverb->GetData().m_reflectDelay, 15);
}

}  // namespace
