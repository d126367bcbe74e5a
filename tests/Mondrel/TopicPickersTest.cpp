// The topic, subtype and category pickers (dialog 3226) and the branch
// picker, run modeless on the editor's resource and driven by messages; the
// branch page read back from its controls.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/QRNForms/Dialogue/TopicPickers.h"
#include "Mondrel/QRNForms/Dialogue/VLTDialogueBranch_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/RecordsTestSupport.h"

#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"

namespace {

// Drives the pickers and the branch page through the window messages a user's actions would cause,
// then checks their rows, the choices handed back and the forms they change. Each test starts from
// a loaded data file with two quests, adds branches and topics to them in memory, and opens a
// picker over a context or record on its own stack. The picker fills its list from that context
// while it is being created and writes the chosen items back into it, so the context has to
// outlive the picker's use. The fixture keeps one picker at a time in m_picker, which the list and
// click helpers work on.
constexpr uint32_t kQuestID = 0x944;
constexpr uint32_t kOtherQuestID = 0x945;

class TopicPickersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogClassClone("SpeakerClass");
    VLTDialogueBranchEditor::Install();
    FixtureBuilder b(false);
    // Alpha has the higher ID but sorts before Hunt by name, so rows of the other quest come first
    // once a picker lists more than one quest.
    m_data.WriteFile("Pickers.qdp",
                     b.File(b.Group(0, CodeOf("QUST"), b.Record("QUST", kQuestID, b.Text("EDID", "Hunt")) +
                                                           b.Record("QUST", kOtherQuestID, b.Text("EDID", "Alpha")))));
    m_data.Select({}, "Pickers.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_quest = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kQuestID));
    m_other = dynamic_cast<QRNQuest*>(QRNForm::LookupByID(kOtherQuestID));
    ASSERT_NE(m_quest, nullptr);
    ASSERT_NE(m_other, nullptr);
  }
  void TearDown() override {
    // This runs before m_data is destroyed, so the picker's window goes while the forms its rows
    // point to are still there.
    if (m_picker != nullptr) DestroyWindow(m_picker);
  }

  // The ID and editor ID are set before the form is added to the handler. The caller gets its own
  // pointer type back and can go on setting members without a cast.
  template <class Form>
  Form* Add(Form* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_data->AddForm(form);
    return form;
  }
  VLTDialogueBranch* Branch(uint32_t id, const char* editorID, QRNQuest* quest, uint32_t flags, uint32_t category = 0) {
    auto* branch = Add(new VLTDialogueBranch(), id, editorID);
    branch->SetCategory(category);
    branch->SetBranchFlags(flags);
    branch->SetQuest(quest);
    return branch;
  }
  QRNTopic* Topic(uint32_t id, const char* editorID, QRNQuest* quest, uint16_t subtype, QRNForm* branch) {
    auto* topic = Add(new QRNTopic(), id, editorID);
    topic->SetSubtype(subtype);
    // Without a branch the topic still belongs to the quest; the tests use this for combat and
    // scene topics.
    if (branch != nullptr) topic->SetBranch(branch);
    quest->AddTopic(topic);
    return topic;
  }
  // The picker runs modeless with the procedure over the context.
  HWND Open(DLGPROC procedure, void* context) {
    // The context reaches the procedure as the parameter of WM_INITDIALOG. Creation returns only
    // after that message is handled, so the rows are filled, and a choice made unasked is already
    // in the context, when Open returns.
    m_picker = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(TopicPickers::kResource), nullptr, procedure,
                                  reinterpret_cast<LPARAM>(context));
    return m_picker;
  }
  // Shown as the modal loop would show it, so that ending it hides it.
  HWND OpenShown(DLGPROC procedure, void* context) {
    if (Open(procedure, context) != nullptr) ShowWindow(m_picker, SW_SHOWNA);
    return m_picker;
  }
  HWND List() const { return GetDlgItem(m_picker, TopicPickers::kList); }
  int Rows() const { return int(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0)); }
  // Row data is a subtype or category number in some pickers and a form pointer in others;
  // uintptr_t holds both, so one helper serves them all.
  std::vector<uintptr_t> RowData() const {
    std::vector<uintptr_t> data;
    for (int row = 0; row < Rows(); ++row) data.push_back(reinterpret_cast<uintptr_t>(ListViewGetItemData(List(), row)));
    return data;
  }
  std::string Cell(int row, int column) const {
    char text[260] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(List(), LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  // Sends the notification a list view gives its parent for a key press, so neither focus nor real
  // keyboard input is needed. It is sent, not posted: the picker has handled the key when this
  // returns, including a modal prompt it may open.
  void Key(WORD key) {
    NMLVKEYDOWN down{};
    down.hdr.hwndFrom = List();
    down.hdr.idFrom = UINT_PTR(TopicPickers::kList);
    down.hdr.code = LVN_KEYDOWN;
    down.wVKey = key;
    SendMessageA(m_picker, WM_NOTIFY, WPARAM(TopicPickers::kList), reinterpret_cast<LPARAM>(&down));
  }
  // Only the notification is sent, so a check box does not change its own state here. Tests that
  // clear a box call CheckDlgButton first and then this, so that the picker reads the new state.
  void Click(int id) { SendMessageA(m_picker, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  // Ending a dialog that runs modeless only hides it; the window lives on until it is destroyed. A
  // picker that was never shown counts as ended too, which is why tests show it before they click
  // OK.
  bool Ended() const { return !IsWindowVisible(m_picker); }
  static void Pump() {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
  }

  DataFolderScope m_data;
  QRNQuest* m_quest = nullptr;
  QRNQuest* m_other = nullptr;
  HWND m_picker = nullptr;
};

TEST_F(TopicPickersTest, TheSubtypePickerOffersTheSubtypesAQuestMayStillTake) {
  // The quest holds every favor subtype but Custom, and the combat Attack.
  auto* favors = Branch(0x946, "HuntFavors", m_quest, VLTDialogueBranch::kFlagTopLevel, 1);
  // Favor subtypes 4 to 13 get the IDs 0x964 to 0x96D, clear of the branch at 0x946 and the attack
  // topic at 0x980. Subtype 3 is the one left free.
  for (uint16_t subtype = 4; subtype <= 13; ++subtype) {
    Topic(0x960 + subtype, ("Favor" + std::to_string(subtype)).c_str(), m_quest, subtype, favors);
  }
  Topic(0x980, "HuntAttack", m_quest, 20, nullptr);
  std::vector<uint32_t> combat;
  // The expected combat rows come from the subtype table itself: counting starts at 21, just past
  // the held Attack (20), and keeps what belongs to category 3.
  for (uint16_t subtype = 21; subtype < DialogueSubtypeTable::kSubtypeCount; ++subtype) {
    if (DialogueSubtypeTable::GetSubtype(subtype)->m_category == 3) combat.push_back(subtype);
  }
  const struct {
    uint32_t category;
    bool endsAtOnce;
    // An empty list means the rows are not compared, as for category 5, where only the selected
    // subtype is checked.
    std::vector<uint32_t> rows;
    std::vector<uint32_t> chosen;  // at once, or OK on the selected row
  } cases[] = {
      {0, true, {0}, {0}},            // category 0 takes subtype 0 unasked
      {1, true, {3}, {3}},            // only "Custom" is left: taken at once
      {3, false, combat, {combat.front()}},  // Attack is held: row 0 is selected
      {5, false, {}, {49}},           // nothing held: the category's first subtype is selected
  };
  for (const auto& c : cases) {
    TopicPickerContext context;
    context.m_quest = m_quest;
    context.m_category = c.category;
    context.m_mode = TopicPickerContext::kModeTopicListSubtypes;
    if (c.endsAtOnce) {
      // Run modally, it never shows: its loop does not start.
      EXPECT_EQ(TopicPickers::Run(nullptr, &SubtypePickerProc, context), 1) << c.category;
      EXPECT_EQ(context.m_chosenItems, c.chosen) << c.category;
      // The same context is used again for the modeless run below, so the first choice is dropped;
      // otherwise the final comparison could not tell the two runs apart.
      context.m_chosenItems.clear();
    }
    ASSERT_NE(Open(&SubtypePickerProc, &context), nullptr);
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_picker, TopicPickers::kTopLevelOnlyBox))) << c.category;
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(m_picker, TopicPickers::kCurrentQuestOnlyBox))) << c.category;
    if (!c.rows.empty()) {
      std::vector<uint32_t> rows;
      for (uintptr_t data : RowData()) rows.push_back(uint32_t(data));
      EXPECT_EQ(rows, c.rows) << c.category;
    }
    // These cases must leave the choice open until OK is pressed. The cases that end at once skip
    // this, as their choice was made while the dialog was created.
    if (!c.endsAtOnce) {
      EXPECT_TRUE(context.m_chosenItems.empty()) << c.category;
      ShowWindow(m_picker, SW_SHOWNA);
      Click(IDOK);
    }
    EXPECT_TRUE(Ended()) << c.category;
    EXPECT_EQ(context.m_chosenItems, c.chosen) << c.category;
    DestroyWindow(m_picker);
    // Cleared so that TearDown does not destroy the same window a second time if this was the last
    // case.
    m_picker = nullptr;
  }
}

TEST_F(TopicPickersTest, TheCategoryPickerNeverOffersTheSceneCategory) {
  TopicPickerContext context;
  context.m_mode = TopicPickerContext::kModeCategories;
  ASSERT_NE(Open(&CategoryPickerProc, &context), nullptr);
  // Category 2 is the one left out, so from there on the row number and the category differ: row 2
  // holds category 3 and row 5 holds category 6. The selection below goes by row, the result by
  // category.
  EXPECT_EQ(RowData(), (std::vector<uintptr_t>{0, 1, 3, 4, 5, 6, 7}));
  EXPECT_EQ(Cell(2, 0), "Combat");
  EXPECT_TRUE(context.m_chosenItems.empty());  // nothing is taken unasked
  // The message returns the edit control's window, so 0 means that the picker refused to start
  // label editing.
  EXPECT_EQ(SendMessageA(List(), LVM_EDITLABELA, 2, 0), 0);  // names are not edited
  ShowWindow(m_picker, SW_SHOWNA);
  ListViewSelectItem(List(), 2, false);
  // The last argument adds to the selection instead of replacing it, so both rows are handed back.
  ListViewSelectItem(List(), 5, true);
  Click(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(context.m_chosenItems, (std::vector<uint32_t>{3, 6}));
}

TEST_F(TopicPickersTest, TheLinkPickerHidesLinkedTopicsAndDeleteTurnsATopicsStateOver) {
  auto* branch = Branch(0x946, "HuntBranch", m_quest, VLTDialogueBranch::kFlagTopLevel);
  auto* start = Topic(0x990, "HuntStart", m_quest, 0, branch);
  auto* linked = Topic(0x991, "HuntLinked", m_quest, 0, branch);
  auto* free = Topic(0x992, "HuntFree", m_quest, 0, branch);
  Topic(0x993, "HuntAttack", m_quest, 20, nullptr);        // not of category 0
  Topic(0x994, "AlphaTalk", m_other, 0, Branch(0x947, "AlphaBranch", m_other, VLTDialogueBranch::kFlagTopLevel));
  auto* info = new QRNTopicInfo();
  ASSERT_TRUE(start->AddInfo(info));
  // The link is what keeps this topic out of the list. The info's own topic, in contrast, stays on
  // offer in this mode.
  info->AddLinkToTopic(linked);
  auto* spoken = new QRNTopicInfo();
  // With an info under it, deleting this topic brings up the question checked further down.
  ASSERT_TRUE(free->AddInfo(spoken));

  TopicPickerContext context;
  context.m_quest = m_quest;
  context.m_info = info;
  context.m_category = 0;
  context.m_mode = TopicPickerContext::kModeLinkTopics;
  ASSERT_NE(OpenShown(&TopicPickerProc, &context), nullptr);
  EXPECT_EQ(IsDlgButtonChecked(m_picker, TopicPickers::kCurrentQuestOnlyBox), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(m_picker, TopicPickers::kCurrentCategoryOnlyBox), BST_CHECKED);
  // When picking links the category box is checked and locked; only the quest box can widen the
  // list.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_picker, TopicPickers::kCurrentCategoryOnlyBox)));
  // The current quest only, sorted by quest, branch and editor ID; the linked topic is left out.
  EXPECT_EQ(RowData(), (std::vector<uintptr_t>{uintptr_t(free), uintptr_t(start)}));
  EXPECT_EQ(Cell(0, 0), "Hunt");
  EXPECT_EQ(Cell(0, 1), "HuntBranch");
  EXPECT_EQ(Cell(0, 2), "HuntFree");
  EXPECT_EQ(Cell(0, 3), "00000992");
  EXPECT_EQ(Cell(0, 4), "Custom");
  // Every quest once the box is cleared.
  CheckDlgButton(m_picker, TopicPickers::kCurrentQuestOnlyBox, BST_UNCHECKED);
  Click(TopicPickers::kCurrentQuestOnlyBox);
  // The two rows from before and AlphaTalk. The linked topic stays hidden and HuntAttack is still
  // left out by its category, since clearing the quest box lifts only the quest filter.
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(0, 2), "AlphaTalk");

  // Delete asks about a topic with infos, then deletes; a second Delete restores it, its deleted info stays.
  MessageBoxRecorder boxes;
  // The info is marked deleted before its topic is, so the later check can tell that restoring the
  // topic does not bring back its infos.
  spoken->SetFlags(spoken->GetFlags() | QRNForm::kFlagDeleted);
  ListViewSelectItem(List(), ListViewFindItemByData(List(), free), false);
  Key(VK_DELETE);
  EXPECT_TRUE(free->IsDeleted());
  // No answer was queued for this box, and the topic was deleted, so the recorder's answer without
  // a queue counts as Yes here.
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Topic 'HuntFree' is used by quest Hunt.\n\nAre you sure you wish to delete it?");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Are you sure?");
  ListViewSelectItem(List(), ListViewFindItemByData(List(), free), false);
  Key(VK_DELETE);
  EXPECT_FALSE(free->IsDeleted());
  EXPECT_TRUE(spoken->IsDeleted());
  // No answers Yes: the topic stays.
  boxes.m_answers.push_back(IDNO);
  ListViewSelectItem(List(), ListViewFindItemByData(List(), free), false);
  Key(VK_DELETE);
  EXPECT_FALSE(free->IsDeleted());

  // OK hands back the selected topics that are not deleted.
  start->SetFlags(start->GetFlags() | QRNForm::kFlagDeleted);
  ListViewSelectItem(List(), ListViewFindItemByData(List(), free), false);
  // Both rows are selected but this topic is marked deleted, so the choice must hold the other one
  // alone.
  ListViewSelectItem(List(), ListViewFindItemByData(List(), start), true);
  Click(IDOK);
  EXPECT_TRUE(Ended());
  std::vector<QRNForm*> chosen;
  for (QRNForm* topic : context.m_chosenTopics) chosen.push_back(topic);
  EXPECT_EQ(chosen, (std::vector<QRNForm*>{free}));
}

TEST_F(TopicPickersTest, ATopicMadeInThePickerForAnyCategoryTakesTheInfosTopicCategory) {
  auto* branch = Branch(0x946, "HuntBranch", m_quest, VLTDialogueBranch::kFlagTopLevel);
  // The picker is opened for any category, so the category of a new topic has to come from
  // somewhere else: this topic, which owns the info, has subtype 3 and with it category 1.
  auto* owner = Topic(0x990, "HuntStart", m_quest, 3, nullptr);  // favor dialogue (category 1)
  owner->SetBranch(branch);
  Topic(0x991, "HuntLow", m_quest, 0, branch)->SetPriority(10);
  Topic(0x992, "HuntHigh", m_quest, 0, branch)->SetPriority(90);
  // The topic of priority 10 was added before the one of 90. The list is put in order first,
  // because the place of the new topic between them means something only in a sorted list.
  SortTopicList(true);
  auto* info = new QRNTopicInfo();
  ASSERT_TRUE(owner->AddInfo(info));
  TopicPickerContext context;
  context.m_quest = m_quest;
  context.m_info = info;
  context.m_category = TopicPickerContext::kAnyCategory;
  context.m_mode = TopicPickerContext::kModeMoveInfos;
  ASSERT_NE(OpenShown(&TopicPickerProc, &context), nullptr);
  const int before = Rows();
  // The script has to be ready before the key is sent: Insert opens a modal prompt, and Key does
  // not return until the prompt is closed. The script types the editor ID and presses OK from
  // inside.
  ModalDialogScript script({[](HWND prompt) {
    SetDlgItemTextA(prompt, QRNDialog::kTextInputEdit, "HuntNew");
    SendMessageA(prompt, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  Key(VK_INSERT);
  Pump();
  auto* made = dynamic_cast<QRNTopic*>(QRNForm::LookupByEditorID("HuntNew"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetSubtypeCategory(), 1);
  EXPECT_EQ(made->GetSubtype(), DialogueSubtypeTable::GetCategory(1)->m_firstSubtype);
  // The new topic also takes its branch from the topic that owns the info.
  EXPECT_EQ(made->GetBranch(), branch);
  EXPECT_EQ(made->GetQuest(), m_quest);
  EXPECT_TRUE(made->IsAltered());
  EXPECT_EQ(Rows(), before + 1);
  // Filed by priority: after the topic of 90, before the one of 10.
  const int32_t high = m_data->FindFormIndex(kFormTypeDIAL, QRNForm::LookupByID(0x992));
  const int32_t low = m_data->FindFormIndex(kFormTypeDIAL, QRNForm::LookupByID(0x991));
  const int32_t at = m_data->FindFormIndex(kFormTypeDIAL, made);
  EXPECT_LT(high, at);
  EXPECT_LT(at, low);
  // Its row is in label editing with the editor ID; ending it renames the topic.
  HWND edit = reinterpret_cast<HWND>(SendMessageA(List(), LVM_GETEDITCONTROL, 0, 0));
  // The list view gives a null window when no label is being edited, so this also proves that
  // editing has begun.
  ASSERT_NE(edit, nullptr);
  char text[80] = "";
  GetWindowTextA(edit, text, sizeof text);
  EXPECT_STREQ(text, "HuntNew");
  SetWindowTextA(edit, "HuntRenamed");
  // Return ends label editing in the list view, which tells the picker the new text. The picker
  // gives it to the topic as editor ID and, as the last check shows, as topic text.
  SendMessageA(edit, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_STREQ(made->GetFormEditorID(), "HuntRenamed");
  EXPECT_STREQ(made->GetText(), "HuntRenamed");
}

TEST_F(TopicPickersTest, SceneTopicRowsShowTheSceneAndActionThatSpeakThem) {
  const uint16_t sceneSubtype = DialogueSubtypeTable::GetCategory(2)->m_firstSubtype;
  auto* named = Topic(0x990, "HuntNamedLine", m_quest, sceneSubtype, nullptr);
  auto* unnamed = Topic(0x991, "HuntPlainLine", m_quest, sceneSubtype, nullptr);
  auto* unspoken = Topic(0x992, "HuntLostLine", m_quest, sceneSubtype, nullptr);
  auto* own = Topic(0x993, "HuntOwn", m_quest, 20, nullptr);
  auto* scene = Add(new VLTScene(), 0x994, "HuntScene");
  m_quest->AddScene(scene);
  for (QRNTopic* topic : {named, unnamed}) {
    auto* action = new VLTSceneActionDialogue();
    // The index is asked for while the action is not yet in the scene, and the action is added
    // before the next turn, so the two get 1 and 2. These numbers show up in the expected "Action
    // 1" and "Action 2".
    action->SetIndex(scene->NextActionIndex());
    action->SetTopic(topic);
    if (topic == named) action->SetName("Greeting");
    scene->AddAction(action);
  }
  auto* info = new QRNTopicInfo();
  // The info makes this topic the source of the move, and a move to the topic it is already in is
  // not offered.
  ASSERT_TRUE(own->AddInfo(info));
  TopicPickerContext context;
  context.m_quest = m_quest;
  context.m_info = info;
  context.m_mode = TopicPickerContext::kModeMoveInfos;
  ASSERT_NE(OpenShown(&TopicPickerProc, &context), nullptr);
  const struct {
    QRNTopic* topic;
    const char* scene;
    const char* action;
  } cases[] = {{named, "HuntScene", "Action 1 (Greeting)"}, {unnamed, "HuntScene", "Action 2"},
               {unspoken, "--", "Unknown action"}};
  EXPECT_EQ(ListViewFindItemByData(List(), own), -1);  // never the info's own topic
  for (const auto& c : cases) {
    const int row = ListViewFindItemByData(List(), c.topic);
    ASSERT_GE(row, 0) << c.topic->GetFormEditorID();
    // For scene topics the second column shows the scene where other topics show their branch, and
    // the third the action in place of the editor ID. A topic that no action speaks gets
    // placeholders in both.
    EXPECT_EQ(Cell(row, 1), c.scene) << c.topic->GetFormEditorID();
    EXPECT_EQ(Cell(row, 2), c.action) << c.topic->GetFormEditorID();
  }
}

// Each pair isolates one sort key. Zed comes before able because its branch, alpha, comes before
// Bravo; Baker comes before Aaa because subtype is compared before editor ID. The mixed capitals
// show that case is ignored: by character code "Bravo" would precede "alpha". A null topic sorts
// before a real one, and the direction argument -1 turns every result over, nulls included.
TEST_F(TopicPickersTest, TopicRowsSortByQuestBranchSubtypeAndEditorID) {
  auto* b = Branch(0x946, "Bravo", m_quest, VLTDialogueBranch::kFlagTopLevel);
  auto* a = Branch(0x947, "alpha", m_quest, VLTDialogueBranch::kFlagTopLevel);
  auto* first = Topic(0x990, "Zed", m_quest, 0, a);
  auto* second = Topic(0x991, "able", m_quest, 0, b);
  auto* third = Topic(0x992, "Baker", m_quest, 0, b);
  auto* loose = Topic(0x993, "Loose", m_quest, 20, nullptr);  // "--" sorts before letters
  auto* rumor = Topic(0x994, "Aaa", m_quest, 2, b);           // "Rumors" after "Custom"
  auto* elsewhere = Topic(0x995, "Zzz", m_other, 0, nullptr);
  const struct {
    QRNTopic* a;
    QRNTopic* b;
    int sign;
  } cases[] = {
      {nullptr, first, -1}, {first, nullptr, 1}, {nullptr, nullptr, 0}, {elsewhere, first, -1},
      {first, second, -1},  {second, third, -1}, {loose, first, -1},   {third, rumor, -1},
      {second, second, 0},
  };
  for (const auto& c : cases) {
    const int ascending = CompareTopicsByQuestAndBranch(LPARAM(c.a), LPARAM(c.b), 1);
    const int descending = CompareTopicsByQuestAndBranch(LPARAM(c.a), LPARAM(c.b), -1);
    // The comparison promises only a sign, not a size, so the result is reduced to -1, 0 or 1
    // before it is compared.
    EXPECT_EQ((ascending > 0) - (ascending < 0), c.sign) << (c.a ? c.a->GetFormEditorID() : "null");
    EXPECT_EQ((descending > 0) - (descending < 0), -c.sign);
  }
}

TEST_F(TopicPickersTest, TheBranchPickerListsTheQuestsBranchesWithTheirFlags) {
  auto* plain = Branch(0x946, "HuntPlain", m_quest, VLTDialogueBranch::kFlagTopLevel | VLTDialogueBranch::kFlagExclusive);
  auto* blocking = Branch(0x947, "HuntBlock", m_quest, VLTDialogueBranch::kFlagBlocking);
  auto* favor = Branch(0x948, "HuntFavor", m_quest, 0);
  // The record asks for category 0, so this branch stays out of the list even when all quests are
  // shown.
  favor->SetCategory(1);
  auto* elsewhere = Branch(0x949, "AlphaTalk", m_other, VLTDialogueBranch::kFlagTopLevel);
  auto* topic = Topic(0x990, "HuntStart", m_quest, 0, blocking);
  BranchPickerRecord record;
  record.m_topic = topic;
  record.m_category = 0;
  // This branch is to be selected when the picker opens. The test checks the selection again after
  // the refill.
  record.m_select = blocking;
  m_picker = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(VLTDialogueBranchEditor::kPickerResource), nullptr,
                                &BranchPickerProc, reinterpret_cast<LPARAM>(&record));
  ASSERT_NE(m_picker, nullptr);
  ShowWindow(m_picker, SW_SHOWNA);
  EXPECT_EQ(IsDlgButtonChecked(m_picker, VLTDialogueBranchEditor::kCurrentQuestOnlyBox), BST_CHECKED);
  EXPECT_EQ(RowData(), (std::vector<uintptr_t>{uintptr_t(plain), uintptr_t(blocking)}));
  EXPECT_EQ(ListViewGetSelectedData(List()), blocking);
  EXPECT_EQ(SendMessageA(List(), LVM_EDITLABELA, 0, 0), 0);  // renamed on the panel only
  // The last column spells the flags as letters: T for top level, E for exclusive and B for
  // blocking, so the first branch, which has two flags, reads "TE".
  const std::vector<std::vector<std::string>> cells = {{"Hunt", "HuntPlain", "00000946", "TE"},
                                                       {"Hunt", "HuntBlock", "00000947", "B"}};
  for (int row = 0; row < 2; ++row) {
    for (int column = 0; column < 4; ++column) EXPECT_EQ(Cell(row, column), cells[size_t(row)][size_t(column)]);
  }
  CheckDlgButton(m_picker, VLTDialogueBranchEditor::kCurrentQuestOnlyBox, BST_UNCHECKED);
  Click(VLTDialogueBranchEditor::kCurrentQuestOnlyBox);
  EXPECT_EQ(Rows(), 3);
  EXPECT_EQ(ListViewGetSelectedData(List()), blocking);  // kept over the refill
  // Added to the selection that survived the refill, so OK hands back two branches.
  ListViewSelectItem(List(), ListViewFindItemByData(List(), elsewhere), true);
  Click(IDOK);
  EXPECT_TRUE(Ended());
  EXPECT_EQ(record.m_chosen.size(), 2u);
}

TEST_F(TopicPickersTest, TheBranchPageReadsBackWhatItShows) {
  auto* branch = Branch(0x946, "HuntBranch", m_quest, VLTDialogueBranch::kFlagTopLevel | VLTDialogueBranch::kFlagExclusive);
  auto* start = Topic(0x990, "HuntStart", m_quest, 0, branch);
  auto* next = Topic(0x991, "HuntNext", m_quest, 1, branch);
  branch->SetStartingTopic(start);
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // The page is a plain window whose controls carry the IDs the editor looks for, so filling and
  // reading work on it without the dialog resource.
  for (int id : {VLTDialogueBranchEditor::kTopLevelBox, VLTDialogueBranchEditor::kBlockingBox,
                 VLTDialogueBranchEditor::kExclusiveBox, VLTDialogueBranchEditor::kNormalBox}) {
    CreateWindowExA(0, "Button", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 20, 10, page, HMENU(intptr_t(id)), nullptr, nullptr);
  }
  CreateWindowExA(0, "ComboBox", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 100, 100, page,
                  HMENU(intptr_t(VLTDialogueBranchEditor::kStartingTopicCombo)), nullptr, nullptr);
  std::unique_ptr<VLTDialogueBranch> copy(new VLTDialogueBranch());
  copy->MakeTemporary();
  copy->CopyForm(branch);
  // The editor works on the temporary copy; the original stays untouched and serves as the measure
  // for what was changed.
  VLTDialogueBranchEditor::FillBranchPage(copy.get(), page, branch);
  HWND combo = GetDlgItem(page, VLTDialogueBranchEditor::kStartingTopicCombo);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  char text[100] = "";
  SendMessageA(combo, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
  // An entry is the topic's editor ID followed by the name of its subtype, here subtype 1.
  EXPECT_STREQ(text, "HuntNext (ForceGreet)");
  EXPECT_EQ(IsDlgButtonChecked(page, VLTDialogueBranchEditor::kNormalBox), BST_UNCHECKED);
  // Shown and read back: nothing changes.
  VLTDialogueBranchEditor::ReadBranchPage(copy.get(), page);
  EXPECT_FALSE(branch->IsDifferentForm(copy.get()));
  // Each box sets its own flag; the combo box the starting topic.
  CheckDlgButton(page, VLTDialogueBranchEditor::kTopLevelBox, BST_UNCHECKED);
  CheckDlgButton(page, VLTDialogueBranchEditor::kBlockingBox, BST_CHECKED);
  CheckDlgButton(page, VLTDialogueBranchEditor::kNormalBox, BST_CHECKED);  // never read
  SendMessageA(combo, CB_SETCURSEL, 1, 0);
  VLTDialogueBranchEditor::ReadBranchPage(copy.get(), page);
  // The exclusive box was not touched after filling, so its flag is still set next to the new
  // blocking flag, while top level is gone.
  EXPECT_EQ(copy->GetBranchFlags(), VLTDialogueBranch::kFlagBlocking | VLTDialogueBranch::kFlagExclusive);
  EXPECT_EQ(copy->GetStartingTopic(), next);
  // Disabled: every box cleared, the combo box empty.
  EnableBranchPage(page, false);
  EXPECT_FALSE(IsWindowEnabled(combo));
  EXPECT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(IsDlgButtonChecked(page, VLTDialogueBranchEditor::kBlockingBox), BST_UNCHECKED);
  // The copy lets go of its starting topic before it is destroyed, while the topic itself still
  // exists.
  copy->SetStartingTopic(nullptr);
  copy.reset();
  DestroyWindow(page);
}

}  // namespace
