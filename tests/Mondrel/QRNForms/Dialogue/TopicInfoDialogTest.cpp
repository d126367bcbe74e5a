// The topic info dialog (3369) driven through window messages: opening and
// OK keeps every field, each flag box sets its own bit, the reset time in
// hours, the prompt's counter, the response and link-to lists, SingleLinkTo
// keeping the list short, Insert through the response window and the topic
// picker, and the fragment panes committed on OK with the
// question before the fragment script is removed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/ErrorWindowAnswers.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/RealScriptCompilerScope.h"
#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Dialogue/QRNTopicInfo_Editor.h"
#include "Mondrel/QRNForms/Dialogue/ResponseWindow.h"
#include "Mondrel/QRNForms/Dialogue/TopicPickers.h"
#include "Mondrel/QRNForms/Dialogue/TopicInfoFragmentRemoveCheckFunctor.h"
#include "Mondrel/QRNForms/EditorDialogs.h"
#include "Mondrel/QRNForms/Quests/QuestItemCounter.h"
#include "Mondrel/Script/Fragments/FragmentDlg.h"
#include "Mondrel/Script/Fragments/FragmentScriptMap.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/DialogFramework/QRNObjectGroup.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FormComponents/QRNFormRecord.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QXSystem/TemporaryWorkingFolder.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

using Editor = QRNTopicInfoEditor;

// Fixture for a player topic that holds one info, with a second topic as link target. The dialog
// edits a local copy of m_info, so the tests read Copy(dialog) while the window is open and m_info
// once OK has been sent.
class TopicInfoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEditorDialogs();
    // The virtual machine has to exist before a test or TearDown asks its singleton for the
    // fragment script map.
    MondrelVM::Create();
    // Our own compiler takes the fragment script that OK writes.
    m_compiler = std::make_unique<RealScriptCompilerScope>();
    m_quest = Add(new QRNPlaceholderForm(kFormTypeQUST), 0x948, "InfoDialogQuest");
    m_topic = Add(new QRNTopic(), 0x949, "InfoDialogTopic");
    m_topic->SetQuest(m_quest);
    m_topic->SetSubtype(kPlayerTopicSubtype);
    m_topic->SetText("Where to?");
    m_other = Add(new QRNTopic(), 0x94A, "InfoDialogOther");
    m_other->SetQuest(m_quest);
    // The info joins through its topic's AddInfo and not through Add, so it carries a form ID but
    // no editor ID.
    m_info = new QRNTopicInfo();
    m_info->SetFormID(0x94B, false);
    m_topic->AddInfo(m_info);
    // Several tests read IsAltered after OK, so marks left by the setup calls are cleared here.
    // The casts give the braced list one element type, which the range-for needs.
    for (QRNForm* form : {m_quest, static_cast<QRNForm*>(m_topic), static_cast<QRNForm*>(m_other),
                          static_cast<QRNForm*>(m_info)}) {
      form->SetAltered(false);
    }
  }
  // Some tests end with a dialog open, and a failed ASSERT can leave one too, so the windows are
  // closed first. The drag group, the fragment script map and the script bindings are reached
  // through globals, and each test uses form ID 0x94B again, so entries left there would show up
  // in the next test.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    ObjectWindow::GetDragGroup().Clear(false);
    MondrelVM::GetSingleton()->GetFragmentScriptMap().RemoveFormFragments(m_info->GetFormID());
    bound_scripts::Unbind(m_info->GetFormID());
    m_compiler.reset();
  }
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  // Adds a topic with no quest or branch. A test that needs the topic offered by the picker has to
  // set those itself.
  QRNTopic* AddTopic(uint32_t id, const char* editorID) {
    QRNTopic* topic = Add(new QRNTopic(), id, editorID);
    topic->SetAltered(false);
    return topic;
  }
  // Numbers responses from 1 in list order: the first gets 0 + 1 = 1, the second 2.
  static void AddResponse(QRNTopicInfo* info, const char* text) {
    QRNResponse response;
    response.m_responseNumber = uint8_t(info->GetResponses().size() + 1);
    response.m_text.SetText(text);
    info->GetResponses().push_back(response);
  }
  // Looks the window up by the original form, not by the copy it edits. The result is null once
  // the dialog is gone, which the closing tests rely on.
  HWND Open() {
    QRNDialog::OpenFormDialog(m_info, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_info);
  }
  // Valid for the open dialog only. A dialog opened again has its own copy, so fetch it anew
  // instead of keeping the pointer across an OK.
  static QRNTopicInfo* Copy(HWND dialog) { return dynamic_cast<QRNTopicInfo*>(QRNDialog::GetLocalCopyForm(dialog)); }
  static void OK(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }
  // CheckDlgButton changes the check mark without notifying the parent, so the BN_CLICKED that a
  // real click would cause is sent by hand. Without it the dialog's handler would not run.
  static void Click(HWND dialog, int box, bool checked) {
    CheckDlgButton(dialog, box, checked ? BST_CHECKED : BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(box, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, box)));
  }
  // Sends the dialog the notification a list view gives on a key press. The list itself gets no
  // key, so this tests the dialog's reaction and needs no keyboard focus.
  static void Key(HWND dialog, int list, WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = GetDlgItem(dialog, list);
    down.hdr.idFrom = UINT_PTR(list);
    down.hdr.code = UINT(LVN_KEYDOWN);
    down.wVKey = key;
    SendMessageA(dialog, WM_NOTIFY, WPARAM(list), reinterpret_cast<LPARAM>(&down));
  }
  // Turns on selection and focus for one row. Rows already selected in a multiple-selection list
  // are not cleared by this message.
  static void Select(HWND dialog, int list, int row) {
    LVITEMA state{};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageA(dialog, list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
  }
  static std::vector<std::string> Texts(const QRNTopicInfo* info) {
    std::vector<std::string> texts;
    for (const QRNResponse& response : info->GetResponses()) texts.push_back(response.GetText());
    return texts;
  }
  // Bare pointers in list order, so a comparison checks both which topics are linked and their
  // sequence.
  static std::vector<QRNForm*> Links(const QRNTopicInfo* info) {
    std::vector<QRNForm*> links;
    for (const AliasFormSlot& link : info->GetLinkToTopics()) links.push_back(link.m_form);
    return links;
  }

  static constexpr uint16_t kPlayerTopicSubtype = 0;  // category 0: responses and choices

  // Declared first and therefore destroyed last, after the handler. Script sources are read by a
  // path relative to this folder.
  TemporaryWorkingFolder m_folder;
  HandlerTestScope m_handler;
  QRNForm* m_quest = nullptr;
  QRNTopic* m_topic = nullptr;
  QRNTopic* m_other = nullptr;
  QRNTopicInfo* m_info = nullptr;
  // Held by pointer so that the scope begins in SetUp, after the virtual machine is created, and
  // ends at the close of TearDown instead of with the fixture object.
  std::unique_ptr<RealScriptCompilerScope> m_compiler;
};

}  // namespace

// Runs each row through open and OK on the same info. The altered mark staying off shows that OK
// does not count an untouched control as an edit.
TEST_F(TopicInfoDialogTest, OpeningAndOKChangesNothing) {
  struct Case {
    uint16_t flags;
    uint16_t resetTime;
    uint8_t favorLevel;
    const char* prompt;
  };
  const std::string longPrompt(300, 'p');
  // The times catch an OK that reads the box back without need. A stored 1 is 24/65535, about
  // 0.0004 hours, and shows as 0.00, which would come back as 0. A stored 40000 is 14.6487 hours
  // and shows as 14.65, which would come back as 40003.
  const Case cases[] = {
      {0, 0, 0, ""},
      // Bits without a box, a time two decimals cannot show and a prompt longer than the box takes.
      {uint16_t(0x0008 | 0x8000 | QRNTopicInfo::kFlagNoLipFile | QRNTopicInfo::kFlagRandom), 1, 2, longPrompt.c_str()},
      {uint16_t(QRNTopicInfo::kFlagWalkAway | QRNTopicInfo::kFlagSingleLinkTo | QRNTopicInfo::kFlagSpendsFavorPoints),
       40000, 3, "Follow me."},
  };
  AddResponse(m_info, "Hello.");
  m_info->AddLinkToTopic(m_other);
  m_info->SetWalkAwayTopic(m_other);
  for (const Case& c : cases) {
    m_info->SetInfoFlags(c.flags);
    // The setter takes a fraction of a day and the stored value is cut down to a whole number. The
    // small addition, under 0.01 of a step, keeps a rounding error in the division from landing
    // one step too low.
    m_info->SetResetTime(float(c.resetTime) / 65535.0f + 1e-7f);
    m_info->SetFavorLevel(c.favorLevel);
    m_info->SetPrompt(c.prompt);
    m_info->SetAltered(false);
    // The value the info really stored is the reference, so the check concerns the dialog alone
    // and not the conversion above.
    const uint16_t resetTime = m_info->GetResetTime();
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // GetDlgItem searches direct children, so this also shows that the conditions panel's list
    // sits directly in the dialog.
    EXPECT_NE(GetDlgItem(dialog, kConditionsPanelList), nullptr);
    OK(dialog);
    EXPECT_FALSE(m_info->IsAltered()) << c.flags;
    EXPECT_EQ(m_info->GetInfoFlags(), c.flags);
    EXPECT_EQ(m_info->GetResetTime(), resetTime);
    EXPECT_EQ(m_info->GetFavorLevel(), c.favorLevel);
    EXPECT_EQ(std::string(m_info->GetPrompt()), c.prompt);
    EXPECT_EQ(m_info->GetWalkAwayTopic(), m_other);
    EXPECT_EQ(Texts(m_info), std::vector<std::string>{"Hello."});
  }
}

TEST_F(TopicInfoDialogTest, EachFlagBoxSetsItsOwnBit) {
  struct Case {
    int box;
    bool checked;
    uint16_t flags;
  };
  // The lip file box works in reverse: it opens checked when no flag is set, and clearing it sets
  // the bit. The other boxes set their bit when checked.
  const Case cases[] = {
      {Editor::kHasLipFileBox, false, QRNTopicInfo::kFlagNoLipFile},
      {Editor::kGoodbyeBox, true, 0x0001},
      {Editor::kRandomBox, true, 0x0002},
      {Editor::kSayOnceBox, true, 0x0004},
      {Editor::kRandomEndBox, true, 0x0020},
      {Editor::kForceSubtitleBox, true, 0x0200},
      {Editor::kCanMoveWhileGreetingBox, true, 0x0400},
      {Editor::kPostProcessBox, true, 0x1000},
      {Editor::kSpendsFavorPointsBox, true, 0x4000},
      {Editor::kTriggerBox, true, 0x0010},
      {Editor::kSingleLinkToBox, true, 0x0040},
      {Editor::kWalkAwayBox, true, 0x0080},
      {Editor::kWalkAwayInvisibleBox, true, 0x0100},
  };
  // The trigger box has to be enabled for its row, which the loop checks under this subtype. It is
  // set before the first dialog opens.
  m_topic->SetSubtype(Editor::kTriggerSubtype);
  AddResponse(m_info, "Hello.");
  for (const Case& c : cases) {
    // OK stored the previous row's bit in this same info. Starting from 0 lets the equality below
    // prove that one box sets one bit and touches no other.
    m_info->SetInfoFlags(0);
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, Editor::kTriggerBox)));
    EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kHasLipFileBox), UINT(BST_CHECKED));
    Click(dialog, c.box, c.checked);
    OK(dialog);
    EXPECT_EQ(m_info->GetInfoFlags(), c.flags) << c.box;
  }
}

TEST_F(TopicInfoDialogTest, TheResetTimeIsReadInHoursAndClampedToADay) {
  // Hours become a share of 65535 with the fraction dropped: 12/24 gives 32767.5 and stores 32767,
  // 6/24 gives 16383.75 and stores 16383. 30 is held to 24 hours, the full 65535, and -3 to 0.
  const struct {
    const char* typed;
    uint16_t resetTime;
  } cases[] = {{"12.00", 32767}, {"30", 65535}, {"-3", 0}, {"6", 16383}};
  AddResponse(m_info, "Hello.");
  for (const auto& c : cases) {
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    SetDlgItemTextA(dialog, Editor::kResetTimeEdit, c.typed);
    OK(dialog);
    EXPECT_EQ(m_info->GetResetTime(), c.resetTime) << c.typed;
  }
  // 32767 shows as 12.00 hours.
  m_info->SetResetTime(32767.0f / 65535.0f);
  // 32767 steps are 11.9998 hours, which two decimals round to 12.00, so the dropped fraction does
  // not show. This dialog stays open until TearDown closes it.
  HWND dialog = Open();
  char shown[32] = "";
  GetDlgItemTextA(dialog, Editor::kResetTimeEdit, shown, sizeof shown);
  EXPECT_STREQ(shown, "12.00");
}

TEST_F(TopicInfoDialogTest, ThePromptCounterTurnsBoldAbove40Characters) {
  AddResponse(m_info, "Hello.");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND counter = GetDlgItem(dialog, Editor::kPromptCounter);
  // The two lengths sit on either side of the limit: 40 keeps the normal font and 41 is the first
  // to turn bold.
  for (const int length : {40, 41}) {
    const std::string prompt(size_t(length), 'a');
    SetDlgItemTextA(dialog, Editor::kPromptEdit, prompt.c_str());
    // A multiline edit does not send EN_CHANGE when its text is set by message, so the
    // notification is sent explicitly and the counter's update does not hang on the edit's style.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kPromptEdit, EN_CHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, Editor::kPromptEdit)));
    char text[32] = "";
    GetWindowTextA(counter, text, sizeof text);
    EXPECT_EQ(std::string(text), "(" + std::to_string(length) + "/80)");
    const auto font = reinterpret_cast<HFONT>(SendMessageA(counter, WM_GETFONT, 0, 0));
    // Compares font handles, so the counter must use the shared bold font itself and not one that
    // merely looks like it.
    EXPECT_EQ(font == QuestItemCounter::GetBoldCounterFont(), length == 41) << length;
  }
  OK(dialog);
  EXPECT_EQ(std::string(m_info->GetPrompt()), std::string(41, 'a'));
}

TEST_F(TopicInfoDialogTest, TheResponseListMovesDeletesAndRefusesASecondSpokenResponse) {
  for (const char* text : {"One.", "Two.", "Three."}) AddResponse(m_info, text);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, Editor::kResponseList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  Select(dialog, Editor::kResponseList, 0);
  // Right moves the selected response one place down: One. goes from row 0 to row 1 and Two. takes
  // its place.
  Key(dialog, Editor::kResponseList, VK_RIGHT);
  EXPECT_EQ(Texts(Copy(dialog)), (std::vector<std::string>{"Two.", "One.", "Three."}));
  Select(dialog, Editor::kResponseList, 2);
  Key(dialog, Editor::kResponseList, VK_DELETE);
  EXPECT_EQ(Texts(Copy(dialog)), (std::vector<std::string>{"Two.", "One."}));
  OK(dialog);
  EXPECT_EQ(Texts(m_info), (std::vector<std::string>{"Two.", "One."}));
  // Spoken dialogue (category 7) takes one response per info.
  m_topic->SetSubtype(Editor::kTriggerSubtype);
  dialog = Open();
  // Has to be in place before the key is sent, so that the refusal is recorded instead of waiting
  // for a person to close a real message box.
  MessageBoxRecorder boxes;
  Key(dialog, Editor::kResponseList, VK_INSERT);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Only one response per info is allowed for spoken dialogue.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Operation Failure");
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(TopicInfoDialogTest, SingleLinkToKeepsTheWalkAwayTopicAndTheLastPick) {
  QRNTopic* picks[] = {AddTopic(0x94C, "InfoDialogPickA"), AddTopic(0x94D, "InfoDialogPickB"),
                       AddTopic(0x94E, "InfoDialogPickC")};
  AddResponse(m_info, "Hello.");
  // The walk-away topic is placed in the middle, so the cut below cannot pass by just keeping the
  // first two rows or the last two.
  m_info->AddLinkToTopic(picks[0]);
  m_info->AddLinkToTopic(m_other);
  m_info->AddLinkToTopic(picks[1]);
  m_info->SetWalkAwayTopic(m_other);
  m_info->SetInfoFlags(QRNTopicInfo::kFlagWalkAway);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // Checking the box cuts the list to its first topic and the walk-away topic.
  Click(dialog, Editor::kSingleLinkToBox, true);
  // From A, other, B the first topic and the walk-away topic stay. B is neither and is dropped.
  EXPECT_EQ(Links(Copy(dialog)), (std::vector<QRNForm*>{picks[0], m_other}));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, Editor::kWalkAwayInvisibleBox)));
  // With the flag on, the picks replace each other and the last one wins: C takes the place of A,
  // while the walk-away topic keeps its row. This changes the copy's list; the controls follow
  // with the refresh call below.
  Editor::AddLinkToTopics(Copy(dialog), {picks[1], picks[2]});
  EXPECT_EQ(Links(Copy(dialog)), (std::vector<QRNForm*>{picks[2], m_other}));
  Editor::RefreshLinkToControls(Copy(dialog), dialog);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Editor::kLinkToList, LVM_GETITEMCOUNT, 0, 0), 2);
  // A walk-away topic chosen in the combo holds while the list is refilled.
  HWND walkAway = GetDlgItem(dialog, Editor::kWalkAwayCombo);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the dialog hears of the choice through the message
  // that follows.
  SendMessageA(walkAway, CB_SETCURSEL, WPARAM(ComboBoxFindData(walkAway, picks[2])), 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(Editor::kWalkAwayCombo, CBN_SELCHANGE), reinterpret_cast<LPARAM>(walkAway));
  Editor::RefreshLinkToControls(Copy(dialog), dialog);
  EXPECT_EQ(ComboBoxGetSelectedData(walkAway), picks[2]);
  // Unchecking the walk-away box clears the topic and the hidden-in-menu flag.
  Click(dialog, Editor::kWalkAwayInvisibleBox, true);
  Click(dialog, Editor::kWalkAwayBox, false);
  EXPECT_EQ(IsDlgButtonChecked(dialog, Editor::kWalkAwayInvisibleBox), UINT(BST_UNCHECKED));
  OK(dialog);
  // The info started with a walk-away topic and its flag. Both are gone after OK, and so is the
  // hidden-in-menu flag that was set in between.
  EXPECT_EQ(m_info->GetWalkAwayTopic(), nullptr);
  EXPECT_EQ(m_info->GetInfoFlags(), QRNTopicInfo::kFlagSingleLinkTo);
  // Clearing the walk-away topic does not trim the links: m_other stays in the list although it is
  // no longer the walk-away topic.
  EXPECT_EQ(Links(m_info), (std::vector<QRNForm*>{picks[2], m_other}));
  // Without SingleLinkTo every pick is appended.
  m_info->SetInfoFlags(0);
  // AddLinkToTopics works on the info it is given and needs no open dialog, so here it changes
  // m_info directly.
  Editor::AddLinkToTopics(m_info, {picks[0], picks[1]});
  EXPECT_EQ(Links(m_info), (std::vector<QRNForm*>{picks[2], m_other, picks[0], picks[1]}));
}

TEST_F(TopicInfoDialogTest, OKCommitsTheFragmentsAndRemovingTheirScriptAsksFirst) {
  AddResponse(m_info, "Hello.");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  // The code typed into the begin pane, stored as its edit loses the focus,
  // tells the dialog to list the fragment script.
  MRScript::Internal::FragmentEditDlg* begin = Editor::GetFragmentPanel(Copy(dialog), 0)->GetTextPage();
  const std::string code = "Debug.Trace(\"begin\")";
  HWND edit = begin->GetItem(MRScript::EditDialogBase::kCodeEdit);
  ASSERT_NE(edit, nullptr);
  SetWindowTextA(edit, code.c_str());
  // Goes to the pane's own window, which handles its edit, and not to the topic info dialog.
  // Setting the text alone does not move the focus, so the loss of focus has to be sent.
  SendMessageA(begin->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCodeEdit, EN_KILLFOCUS), LPARAM(edit));
  MRScript::ListDlg* scripts = Editor::GetScriptPanel(Copy(dialog));
  // The script is listed while the dialog is still open, before OK stores anything in m_info.
  ASSERT_EQ(scripts->GetScripts().size(), 1u);
  const std::string name = scripts->GetScripts()[0]->GetScriptName().c_str();
  MessageBoxRecorder boxes;
  // Answers are used in order. The No goes to the removal question, so RemoveScript returns false
  // and the script stays listed.
  boxes.m_answers = {IDNO, IDYES};
  EXPECT_FALSE(scripts->RemoveScript(dialog, name));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, TopicInfoInternal::FragmentRemoveCheckFunctor::kQuestion);
  EXPECT_EQ(boxes.m_boxes[0].caption, "Topic Info Script Dialog");
  EXPECT_EQ(scripts->GetScripts().size(), 1u);
  OK(dialog);
  EXPECT_TRUE(Editor::StoreHasFragments(m_info));
  char cell[8] = "";
  // Column 13 marks an info that has fragments. The list text test below expects the same cell to
  // be empty for one without.
  m_info->GetListColumnText(13, cell, sizeof cell);
  EXPECT_STREQ(cell, "Y");
  // Opened again, the dialog shows the stored fragment and OK changes nothing.
  m_info->SetAltered(false);
  dialog = Open();
  MRScript::FragmentScriptInfo::Pointer shown;
  Editor::GetFragmentPanel(Copy(dialog), 0)->GetFragmentText(shown);
  // Stops the test here if no fragment came back, as the next line reads through the pointer.
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->code, code);
  OK(dialog);
  EXPECT_FALSE(m_info->IsAltered());
}

TEST_F(TopicInfoDialogTest, AWindowClosedWhileItsOKsCompileErrorsShowEndsThatOK) {
  AddResponse(m_info, "Hello.");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  MRScript::Internal::FragmentEditDlg* begin = Editor::GetFragmentPanel(Copy(dialog), 0)->GetTextPage();
  HWND edit = begin->GetItem(MRScript::EditDialogBase::kCodeEdit);
  ASSERT_NE(edit, nullptr);
  // The compiler refuses it: the variable is declared nowhere.
  SetWindowTextA(edit, "Debug.Trace(NoSuchVariable)");
  SendMessageA(begin->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCodeEdit, EN_KILLFOCUS), LPARAM(edit));
  std::vector<std::string> errors;
  const ModalDialogScript::Step answer = ReadErrorWindow(&errors);
  // Runs while the error window is up, that is, inside the dialog's own handling of OK. Destroying
  // a window also destroys the windows it owns, so the error window may already be gone, and it is
  // answered only if it still exists.
  ModalDialogScript script({[&](HWND window) {
    DestroyWindow(dialog);
    if (IsWindow(window)) answer(window);
  }});
  MessageBoxRecorder boxes;
  OK(dialog);
  EXPECT_EQ(script.Opened(), 1);
  // OK returned although its window was destroyed underneath it. The handler must not go on using
  // the dialog after the compile step, and the form must no longer count as being edited.
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(QRNDialog::FindFormDialog(m_info), nullptr);
  EXPECT_TRUE(boxes.m_boxes.empty());
  // What the fragment script map wrote stays; the rest of the OK was dropped with the window.
  const std::string name = MondrelVM::GetSingleton()->GetFragmentScriptMap().GetScriptName(m_info->GetFormID());
  std::ifstream source("Source/Scripts/" + name + ".osc");
  const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  // The source was written before the compiler refused it, so the typed code is kept on disk while
  // no compiled script exists.
  EXPECT_NE(text.find("Debug.Trace(NoSuchVariable)"), std::string::npos) << text;
  EXPECT_FALSE(RealScriptCompilerScope::Compiled(name));
}

TEST_F(TopicInfoDialogTest, CancelAfterTypedCodeLeavesNoFragmentEntryAndEachPaneGetsItsOwnFunction) {
  AddResponse(m_info, "Hello.");
  MRScript::FragmentScriptMap& map = MondrelVM::GetSingleton()->GetFragmentScriptMap();
  // Types code into pane index and leaves its edit, as a person moving on does.
  const auto type = [](HWND dialog, int index, const char* code) {
    MRScript::Internal::FragmentEditDlg* page = Editor::GetFragmentPanel(Copy(dialog), index)->GetTextPage();
    HWND edit = page->GetItem(MRScript::EditDialogBase::kCodeEdit);
    SetWindowTextA(edit, code);
    // Sent by hand because setting the text does not move the focus; the pane stores its code on
    // this notification.
    SendMessageA(page->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCodeEdit, EN_KILLFOCUS),
                 LPARAM(edit));
    return page;
  };
  // The second pass also presses Compile before cancelling, so Cancel has to undo an entry whether
  // or not its script was compiled.
  for (bool compiled : {false, true}) {
    SCOPED_TRACE(compiled);
    HWND dialog = Open();
    ASSERT_NE(dialog, nullptr);
    MRScript::Internal::FragmentEditDlg* page = type(dialog, 1, "Debug.Trace(\"end\")");
    if (compiled) {
      SendMessageA(page->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::EditDialogBase::kCompileButton, BN_CLICKED),
                   LPARAM(page->GetItem(MRScript::EditDialogBase::kCompileButton)));
    }
    // The map gets its entry as soon as code is typed, not at OK. That is why Cancel has to remove
    // it.
    EXPECT_TRUE(map.HasEntry(m_info->GetFormID()));
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    // A dialog still open for this info would spoil the next pass, so the test stops here.
    ASSERT_EQ(QRNDialog::FindFormDialog(m_info), nullptr);
    EXPECT_FALSE(map.HasEntry(m_info->GetFormID()));
    // A save writes no script data for the info.
    EXPECT_EQ(GetScriptDataPolicy().m_getObjectDataSize(uint8_t(m_info->GetFormType()), m_info), 0u);
    EXPECT_FALSE(m_info->IsAltered());
  }
  // Code in both panes, the script named in between: two functions, the first Fragment_0.
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  type(dialog, 0, "Debug.Trace(\"begin\")");
  // The begin pane was left first and holds Fragment_0, so the end pane has to take the next free
  // name, Fragment_1. Sharing one name would give two functions in the same script the same name.
  type(dialog, 1, "Debug.Trace(\"end\")");
  OK(dialog);
  MRScript::FragmentScriptInfo::Pointer begin, end;
  ASSERT_TRUE(map.GetTopicInfoFragments(m_info->GetFormID(), begin, end));
  ASSERT_TRUE(begin && end);
  EXPECT_EQ(begin->functionName, "Fragment_0");
  EXPECT_EQ(end->functionName, "Fragment_1");
  EXPECT_EQ(begin->scriptName, map.GetScriptName(m_info->GetFormID()));
  EXPECT_EQ(end->scriptName, begin->scriptName);
  // The counterpart to the check after Cancel: committed fragments make the info write script
  // data, where the cancelled ones gave size 0.
  EXPECT_GT(GetScriptDataPolicy().m_getObjectDataSize(uint8_t(m_info->GetFormType()), m_info), 0u);
}

TEST_F(TopicInfoDialogTest, TheInfoListTextsShowFlagsSharedResponsesAndCells) {
  struct FlagCase {
    uint16_t flags;
    float fraction;
    const char* prompt;
    bool pad;
    const char* text;
  };
  // With padding, nine places are kept and an absent mark leaves a space, so the time of the first
  // row starts at place 9, with 0.5 of a day shown as 12.00. Without padding the marks close up,
  // as in RPCWF. RandomEnd shows E where Random alone shows R, and a reset time of 0 adds nothing.
  const FlagCase flagCases[] = {
      {uint16_t(QRNTopicInfo::kFlagRandom | QRNTopicInfo::kFlagRandomEnd | QRNTopicInfo::kFlagGoodbye), 0.5f, "", true,
       "EG       O(12.00)"},
      {uint16_t(QRNTopicInfo::kFlagRandom | QRNTopicInfo::kFlagWalkAway | QRNTopicInfo::kFlagSpendsFavorPoints), 0.0f,
       "Ask", false, "RPCWF"},
      {uint16_t(QRNTopicInfo::kFlagSayOnce | QRNTopicInfo::kFlagTrigger | QRNTopicInfo::kFlagWalkAwayInvisibleInMenu),
       0.0f, "", true, "  SI   V "},
  };
  for (const FlagCase& c : flagCases) {
    m_info->SetInfoFlags(c.flags);
    m_info->SetResetTime(c.fraction);
    m_info->SetPrompt(c.prompt);
    QXString text;
    m_info->GetFlagsText(text, c.pad);
    EXPECT_STREQ(text.c_str(), c.text);
  }
  QRNTopicInfo* shared = new QRNTopicInfo();
  shared->SetFormID(0x94F, false);
  m_other->AddInfo(shared);
  m_info->SetSharedInfo(shared);
  // An altered info gets a star before its response text, as the last check shows, so the mark is
  // cleared before the cells are read.
  m_info->SetAltered(false);
  const auto cell = [this](uint32_t column) {
    char text[128] = "";
    m_info->GetListColumnText(column, text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(cell(3), "<<Shared>> EMPTY");
  // The response goes to the shared info, not to m_info, and still changes m_info's cell: the text
  // is fetched from the shared info on each call.
  AddResponse(shared, "Shared line.");
  EXPECT_EQ(cell(3), "<<Shared>> Shared line.");
  m_info->SetSharedInfo(nullptr);
  AddResponse(m_info, "First.");
  AddResponse(m_info, "Second.");
  // Without a shared info, column 3 joins the info's own responses with a bar, and column 4 shows
  // the form ID as eight hex digits in brackets.
  const struct {
    uint32_t column;
    const char* text;
  } cells[] = {{0, "InfoDialogQuest"}, {1, "UNKNOWN"}, {2, "InfoDialogTopic"}, {3, "First. | Second."},
               {4, "(0000094B)"},     {7, "2"},       {13, ""}};
  for (const auto& c : cells) EXPECT_EQ(cell(c.column), c.text) << c.column;
  m_info->SetAltered(true);
  EXPECT_EQ(cell(3), "* First. | Second.");
}

TEST_F(TopicInfoDialogTest, InsertAddsAResponseThroughTheResponseWindowAndLinksThroughThePicker) {
  AddResponse(m_info, "Hello.");
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  {
    // Set up before the key because Insert opens a modal window: Key does not return until that
    // window closes, so the script has to fill it in and press OK from inside. The braces end this
    // script before the picker's one begins.
    ModalDialogScript script({[](HWND window) {
      SetDlgItemTextA(window, ResponseWindow::kTextEdit, "Second.");
      SendMessageA(window, WM_COMMAND, IDOK, 0);
    }});
    Key(dialog, Editor::kResponseList, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  ASSERT_EQ(Texts(Copy(dialog)), (std::vector<std::string>{"Hello.", "Second."}));
  EXPECT_EQ(Copy(dialog)->GetResponses()[1].m_responseNumber, 2);
  OK(dialog);
  EXPECT_EQ(Texts(m_info), (std::vector<std::string>{"Hello.", "Second."}));

  // Insert in the link-to list: the picker offers the player topics of the info's quest.
  RegisterDialogClassClone("SpeakerClass");
  // A real quest object is needed here, as the fixture's quest is a placeholder form and has no
  // topic list to add to.
  QRNQuest* quest = Add(new QRNQuest(), 0x94D, "InfoDialogPickQuest");
  QRNTopic* pick = AddTopic(0x94C, "InfoDialogPickA");
  auto* branch = Add(new VLTDialogueBranch(), 0x94E, "InfoDialogPickBranch");
  branch->SetQuest(quest);
  // Each topic is tied to the branch and also listed in the quest, so that the picker can find it
  // from the info's own topic. m_topic gets the same links because the info's quest is reached
  // through it.
  for (QRNTopic* topic : {m_topic, pick}) {
    topic->SetBranch(branch);
    quest->AddTopic(topic);
  }
  dialog = Open();
  {
    // Picks the row by the topic it stands for, so the test does not depend on how the picker
    // sorts its list.
    ModalDialogScript script({[pick](HWND picker) {
                               ListViewSelectItemByData(GetDlgItem(picker, TopicPickers::kList), pick, false);
                               SendMessageA(picker, WM_COMMAND, IDOK, 0);
                             }},
                             {"SpeakerClass"});
    Key(dialog, Editor::kLinkToList, VK_INSERT);
    EXPECT_EQ(script.Opened(), 1);
  }
  EXPECT_EQ(Links(Copy(dialog)), std::vector<QRNForm*>{pick});
  // The row appears without a refresh call from the test, so Insert itself refills the list
  // control.
  EXPECT_EQ(SendDlgItemMessageA(dialog, Editor::kLinkToList, LVM_GETITEMCOUNT, 0, 0), 1);
  OK(dialog);
  EXPECT_EQ(Links(m_info), std::vector<QRNForm*>{pick});
}

TEST_F(TopicInfoDialogTest, CopyAllAndPasteMoveLinkTopicsThroughTheFormClipboard) {
  QRNTopic* second = AddTopic(0x94C, "InfoDialogPickA");
  AddResponse(m_info, "Hello.");
  m_info->AddLinkToTopic(m_other);
  m_info->AddLinkToTopic(second);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  const auto command = [dialog](int id) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, 0), 0); };
  command(Editor::kCopyLinksCommand);
  // Copy takes the whole list in order, with no row selected beforehand.
  EXPECT_EQ(ObjectWindow::GetDragGroup().GetObjects(), (std::vector<QRNForm*>{m_other, second}));
  // The clipboard's other forms and the topics the list holds are not pasted.
  ObjectWindow::GetDragGroup().AddObject(m_quest, false);
  // Row 0 is m_other, so after Delete it is on the clipboard but not in the list, while second is
  // in both.
  Select(dialog, Editor::kLinkToList, 0);
  Key(dialog, Editor::kLinkToList, VK_DELETE);
  EXPECT_EQ(Links(Copy(dialog)), std::vector<QRNForm*>{second});
  command(Editor::kPasteLinksCommand);
  // Of the three forms on the clipboard, m_quest is no topic and second is already linked. Only
  // m_other is added, at the end, so the order is now the reverse of the original.
  EXPECT_EQ(Links(Copy(dialog)), (std::vector<QRNForm*>{second, m_other}));
  EXPECT_EQ(SendDlgItemMessageA(dialog, Editor::kLinkToList, LVM_GETITEMCOUNT, 0, 0), 2);
  OK(dialog);
  EXPECT_EQ(Links(m_info), (std::vector<QRNForm*>{second, m_other}));
}
