// The attached-scripts pane and the script pick window, headless by
// messages: the state table with its images and tips, removing, undeleting
// and removing all, the remove check, additions the script VM refuses or asks
// about, the drop messages, the source status cache, binding on apply; the
// pick window's titles, the new script's parent types, the exclusions, the
// hidden switch, the filter and the cases that keep it open.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Script/ChooseScriptDlg.h"
#include "Mondrel/Script/ListDlg.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/Script/Manager/ScriptRenameDialog.h"
#include "Mondrel/Script/ScriptUIHandler.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/RenderWindow/EditorTimer.h"
#include "Platform/Perforce/PerforceClient.h"
#include "Platform/Perforce/PerforceLocalDepot.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Menu.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

using Entry = VLTMRModifiableBoundScript::Pointer;
// The last digits of these IDs appear in the expected window titles as eight hex digits, such as
// 00B5C401, so a change here needs the same change there.
constexpr uint32_t kBenchID = 0x00B5C401;
constexpr uint32_t kQuestID = 0x00B5C402;
constexpr uint32_t kEffectID = 0x00B5C403;
constexpr uint32_t kPlacedID = 0x00B5C404;

// The script names double as file names under Data/Scripts. They share the beginning PaneTrial, by
// which PickRows tells them from other scripts, and their alphabetical order is what the pick
// window's expected rows rely on.
const char* const kPlain = "PaneTrialPlain";
const char* const kOther = "PaneTrialOther";
const char* const kHidden = "PaneTrialHidden";
const char* const kCondA = "PaneTrialCondA";
const char* const kCondB = "PaneTrialCondB";

// A compiled script whose type carries the user flags of mask (bit 0
// "hidden", bit 1 "conditional") and the documentation.
std::string Compiled(const char* name, uint32_t mask, const char* documentation = "") {
  compiled_script_writer::File file;
  compiled_script_writer::Class type(name);
  type.m_userFlags = mask;
  type.m_documentation = documentation;
  file.m_classes.push_back(type);
  // The table names flags by bit number while the type carries a mask. Mask 1 is bit 0 and makes
  // the script hidden, mask 2 is bit 1 and makes it conditional, and mask 0 is a plain script.
  file.m_userFlags = {{"hidden", 0}, {"conditional", 1}};
  return compiled_script_writer::WriteFile(file);
}

// Refuses the removal of one script by name and allows the others, counting the questions. It is
// handed to a pane as a plain pointer, so the test keeps its own NiPointer to it while the pane is
// in use.
class CountingRemoveCheck : public MRScript::ICanRemoveScriptFunctor {
 public:
  explicit CountingRemoveCheck(std::string protectedName) : m_protected(std::move(protectedName)) {}
  bool CanRemove(HWND, const VLTMRModifiableBoundScript& script) override {
    ++m_asked;
    // The left side is a std::string, so the text is compared and not the addresses. Upper and
    // lower case count as different.
    return m_protected != script.GetScriptName().c_str();
  }
  std::string m_protected;
  int m_asked = 0;
};

// Gives each test the five compiled scripts on disk, a script VM, a furniture form to attach
// scripts to and a host window with a placeholder. The helpers below drive a pane by the messages
// its controls would send, and read back from the list view what a user would see.
class ScriptListPaneTest : public ::testing::Test {
 protected:
  // The script files are written before the database scope is made, and TearDown ends the scope
  // before it deletes them, so the scope does not outlive the files it stands on.
  void SetUp() override {
    MondrelVM::Create();
    // An output stream does not create missing folders: without this the files below would
    // silently not be written. An existing folder is no error.
    std::filesystem::create_directories("Data/Scripts");
    const std::vector<std::pair<const char*, std::string>> files = {
        {kPlain, Compiled(kPlain, 0, "Says hello")},
        {kOther, Compiled(kOther, 0)},
        {kHidden, Compiled(kHidden, 1)},
        {kCondA, Compiled(kCondA, 2)},
        {kCondB, Compiled(kCondB, 2)},
    };
    for (const auto& [name, bytes] : files) {
      // Binary mode keeps the bytes as they are, where text mode would put a carriage return
      // before each byte 10. The stream is a temporary, so the file is closed when the statement
      // ends.
      std::ofstream(std::string("Data/Scripts/") + name + ".oex", std::ios::binary) << bytes;
    }
    m_database = std::make_unique<CompiledScriptDatabaseScope>();
    m_bench.SetFormID(kBenchID, false);
    m_bench.SetEditorID("PaneTrialBench");
    // Created without WS_VISIBLE, so nothing appears on the screen during the tests.
    m_host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 200, nullptr, nullptr, nullptr, nullptr);
    // For a child window the menu argument is the control's ID. Pane passes the same 5646 to
    // Create to say where in the host the pane goes, so the two numbers must agree.
    m_placeholder = CreateWindowExA(0, "Static", "", WS_CHILD, 5, 5, 300, 60, m_host, HMENU(5646), nullptr, nullptr);
  }
  void TearDown() override {
    // Destroying the host destroys its child windows with it, so the placeholder needs no call of
    // its own.
    DestroyWindow(m_host);
    // The next test uses the same form ID, and Pane starts by loading what is bound to it. Scripts
    // left bound here would turn up as extra rows there.
    bound_scripts::Unbind(kBenchID);
    m_database.reset();
    for (const char* name : {kPlain, kOther, kHidden, kCondA, kCondB}) {
      std::filesystem::remove(std::string("Data/Scripts/") + name + ".oex");
    }
  }

  // A pane of the bench with its window, holding the entries.
  NiPointer<MRScript::ListDlg> Pane(const std::vector<Entry>& entries,
                                    MRScript::ICanRemoveScriptFunctor* check = nullptr) {
    // The order matters: first what is bound to the bench, then the entries, then the window,
    // which is thus created over a filled pane. The rows appear in the order of the entries, and
    // the tests address them by that index.
    NiPointer<MRScript::ListDlg> pane(new MRScript::ListDlg(check));
    pane->LoadScriptsFromForm(kBenchID);
    for (const Entry& entry : entries) pane->SetScript(entry);
    EXPECT_TRUE(pane->Create(m_host, 5646));
    return pane;
  }
  // The states used in this file are 0 for a script added locally, 1 for inherited and edited, 2
  // for inherited and 3 for inherited and deleted. A test may set 3 here without there being a
  // parent.
  static Entry Local(const char* name, int32_t state = 0) {
    return VLTMRModifiableBoundScript::Create(QXFixedString(name), state);
  }
  // Reads the texts from the list view and not from the pane's entries, so a pane that changed its
  // entries without refreshing its list fails the comparison.
  static std::vector<std::string> Rows(MRScript::ListDlg& pane) {
    std::vector<std::string> rows;
    HWND list = pane.GetItem(MRScript::ListDlg::kScriptList);
    for (int i = 0; i < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
      QXFixedString text;
      MRScript::GetListViewItemText(list, i, text);
      rows.push_back(text.c_str());
    }
    return rows;
  }
  // UpdateControls is called outright, so the buttons match the new selection whether or not the
  // list view's own notification has led to it.
  static void Select(MRScript::ListDlg& pane, int item) {
    ListViewSelectItem(pane.GetItem(MRScript::ListDlg::kScriptList), item, false);
    pane.UpdateControls();
  }
  // Sends the pane what a clicked button sends to its parent. The message skips the button itself,
  // so a disabled one would not hold it back, and tests check IsWindowEnabled separately.
  static void Press(MRScript::ListDlg& pane, int id) {
    SendMessageA(pane.GetWindow(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(pane.GetItem(id)));
  }
  // Asks for a row's tip as the list view does when the mouse rests on it. SendMessage returns
  // after the pane has answered, so a buffer on the stack is enough, and an unanswered request
  // gives an empty string.
  static std::string Tip(MRScript::ListDlg& pane, int item) {
    char buffer[256] = {};
    NMLVGETINFOTIPA tip{};
    tip.hdr.hwndFrom = pane.GetItem(MRScript::ListDlg::kScriptList);
    tip.hdr.idFrom = MRScript::ListDlg::kScriptList;
    tip.hdr.code = UINT(LVN_GETINFOTIPA);
    tip.dwFlags = 1;  // the buffer holds no item text
    tip.pszText = buffer;
    tip.cchTextMax = sizeof buffer;
    tip.iItem = item;
    SendMessageA(pane.GetWindow(), WM_NOTIFY, tip.hdr.idFrom, LPARAM(&tip));
    return buffer;
  }
  // Plays the list view's request for the image of a row whose image comes from a callback, and
  // returns what the pane wrote into the structure.
  static int Image(MRScript::ListDlg& pane, int item) {
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = pane.GetItem(MRScript::ListDlg::kScriptList);
    info.hdr.idFrom = MRScript::ListDlg::kScriptList;
    info.hdr.code = UINT(LVN_GETDISPINFOA);
    info.item.mask = LVIF_IMAGE;
    info.item.iItem = item;
    // A mark that is no possible answer in the state table below, which uses -1 and 1 to 5.
    // Getting -7 back means that the pane left the request alone.
    info.item.iImage = -7;
    SendMessageA(pane.GetWindow(), WM_NOTIFY, info.hdr.idFrom, LPARAM(&info));
    return info.item.iImage;
  }

  std::unique_ptr<CompiledScriptDatabaseScope> m_database;
  QRNFurniture m_bench;
  HWND m_host = nullptr;
  HWND m_placeholder = nullptr;
};

TEST_F(ScriptListPaneTest, EachStateHasItsImageAndTip) {
  struct Case {
    int32_t state;
    bool values;
    int image;
    const char* text;
  };
  // A script added locally has two looks: image 1 as it was added and image 2 once it has values.
  // The state -4 stands for an unknown one and gets image -1 and a placeholder text.
  const Case cases[] = {
      {0, false, 1, "Script added locally"},
      {0, true, 2, "Script added and edited locally"},
      {1, false, 3, "Script inherited and edited locally"},
      {2, false, 5, "Script inherited from parent"},
      {3, false, 4, "Script inherited and deleted locally"},
      {-4, false, -1, "<unknown>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    EXPECT_EQ(MRScript::ListDlg::GetStateImage(c.state, c.values), c.image);
    EXPECT_STREQ(MRScript::ListDlg::GetStateText(c.state, c.values), c.text);
  }
  // Through the list: the image by callback, the tip with the documentation.
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain), Local(kOther, 3)});
  EXPECT_EQ(Image(*pane, 0), 1);
  EXPECT_EQ(Image(*pane, 1), 4);
  EXPECT_EQ(Image(*pane, 5), -7);  // no entry: the image stays
  // The documentation follows the state after an empty line. The script in row 1 was written
  // without documentation, so its tip ends after the state, with no empty line.
  EXPECT_EQ(Tip(*pane, 0), "状态：Script added locally\n\nSays hello");
  EXPECT_EQ(Tip(*pane, 1), "状态：Script inherited and deleted locally");
  // The pane has two rows, so index 9 is past the end and must give a text instead of reading an
  // entry that is not there.
  EXPECT_EQ(Tip(*pane, 9), "状态：<invalid list index>");
}

TEST_F(ScriptListPaneTest, RemovingALocalScriptErasesItAndTheSelectionMovesToTheSameIndexOrTheLast) {
  // With rows 0 to 2, removing row 1 moves the third script up to index 1, which stays selected.
  // Removing that one leaves a single row, so index 1 no longer exists and the selection falls
  // back to 0.
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain), Local(kOther), Local(kCondA)});
  EXPECT_FALSE(IsWindowEnabled(pane->GetItem(MRScript::ListDlg::kRemoveButton)));
  Select(*pane, 1);
  EXPECT_TRUE(IsWindowEnabled(pane->GetItem(MRScript::ListDlg::kRemoveButton)));
  Press(*pane, MRScript::ListDlg::kRemoveButton);
  EXPECT_EQ(Rows(*pane), (std::vector<std::string>{kPlain, kCondA}));
  EXPECT_EQ(ListViewGetSelectedIndex(pane->GetItem(MRScript::ListDlg::kScriptList)), 1);
  // No new selection is made before this second press: it works on the row that the first removal
  // left selected.
  Press(*pane, MRScript::ListDlg::kRemoveButton);
  EXPECT_EQ(Rows(*pane), std::vector<std::string>{kPlain});
  EXPECT_EQ(ListViewGetSelectedIndex(pane->GetItem(MRScript::ListDlg::kScriptList)), 0);
}

TEST_F(ScriptListPaneTest, ARemovedScriptWithoutParentIsUndeletedAsLocalAndTheButtonReadsUndelete) {
  // State 3 says removed, yet nothing is bound to the bench, so there is no parent to restore
  // from.
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain, 3)});
  Select(*pane, 0);
  char text[32] = {};
  GetWindowTextA(pane->GetItem(MRScript::ListDlg::kRemoveButton), text, sizeof text);
  EXPECT_STREQ(text, "Undelete");
  // While a script is marked removed its properties cannot be edited, so undeleting is what is
  // left to do with it.
  EXPECT_FALSE(IsWindowEnabled(pane->GetItem(MRScript::ListDlg::kPropertiesButton)));
  Press(*pane, MRScript::ListDlg::kRemoveButton);
  ASSERT_EQ(pane->GetScripts().size(), 1u);
  // Without a parent the script cannot become inherited, state 2, again. It comes back as a local
  // one, state 0, and the button changes its caption with it.
  EXPECT_EQ(pane->GetScripts()[0]->GetStatus(), 0);
  GetWindowTextA(pane->GetItem(MRScript::ListDlg::kRemoveButton), text, sizeof text);
  EXPECT_STREQ(text, "移除");
}

TEST_F(ScriptListPaneTest, AnInheritedScriptRemovedIsMarkedAndUndeletedTakesTheParentsValuesBack) {
  // The script is bound to the bench, and the placed reference has the bench as its base. Loaded
  // for the reference, the script therefore counts as inherited, which is image 5.
  bound_scripts::Bind(kBenchID, bound_scripts::Script(kPlain, {{"Greeting", bound_scripts::Float(2.5f)}}));
  QRNObjectREFR placed;
  placed.SetFormID(kPlacedID, false);
  placed.SetBaseObject(&m_bench);
  NiPointer<MRScript::ListDlg> pane(new MRScript::ListDlg);
  pane->LoadScriptsFromForm(kPlacedID);
  ASSERT_TRUE(pane->Create(m_host, 5646));
  ASSERT_EQ(Rows(*pane), std::vector<std::string>{kPlain});
  EXPECT_EQ(Image(*pane, 0), 5);
  Select(*pane, 0);
  Press(*pane, MRScript::ListDlg::kRemoveButton);
  // An inherited script keeps its row when it is removed, as the object must record that it does
  // without the parent's script. Erasing the entry would let the script be inherited again.
  ASSERT_EQ(pane->GetScripts().size(), 1u);
  EXPECT_EQ(pane->GetScripts()[0]->GetStatus(), 3);
  // Removing by the button also drops the property values. That makes the check after the undelete
  // meaningful: the value 2.5 found there can have come from the parent alone.
  EXPECT_EQ(pane->GetScripts()[0]->GetInner()->GetPropertyCount(), 0u);
  EXPECT_EQ(Image(*pane, 0), 4);
  char text[32] = {};
  GetWindowTextA(pane->GetItem(MRScript::ListDlg::kRemoveButton), text, sizeof text);
  EXPECT_STREQ(text, "Undelete");
  Press(*pane, MRScript::ListDlg::kRemoveButton);
  // The entry is inherited again, state 2, and not local, because this time a parent with the
  // script exists.
  EXPECT_EQ(pane->GetScripts()[0]->GetStatus(), 2);
  QXScriptBoundScript::PropertyValue value;
  ASSERT_TRUE(pane->GetScripts()[0]->GetPropertyValue(QXFixedString("Greeting"), value));
  EXPECT_EQ(value, bound_scripts::Float(2.5f));
  // Remove-all marks the inherited script removed and keeps the parent's values.
  pane->RemoveAllScripts(true);
  ASSERT_EQ(pane->GetScripts().size(), 1u);
  EXPECT_EQ(pane->GetScripts()[0]->GetStatus(), 3);
  // The value is still found although the state is 3, which differs from the button's way of
  // removing, where the property count went to 0.
  EXPECT_TRUE(pane->GetScripts()[0]->GetPropertyValue(QXFixedString("Greeting"), value));
  pane = nullptr;
  placed.SetBaseObject(nullptr);
}

TEST_F(ScriptListPaneTest, TheRemoveCheckKeepsItsScriptAndRemoveAllAsksUnlessSilent) {
  // Protects the middle script. The check is made before the pane and so is released after it.
  NiPointer<CountingRemoveCheck> check(new CountingRemoveCheck(kOther));
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain), Local(kOther), Local(kCondA)}, check);
  Select(*pane, 1);
  Press(*pane, MRScript::ListDlg::kRemoveButton);
  // The press on the protected script changes nothing and, as the recorder is not yet in place, no
  // question is expected from it.
  EXPECT_EQ(pane->GetScripts().size(), 3u);
  MessageBoxRecorder boxes;
  // Answers are given to the message boxes in the order in which they come, so they must be set
  // before the command is sent.
  boxes.m_answers = {IDNO};
  SendMessageA(pane->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::ListDlg::kRemoveAllCommand, 0), 0);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Are you sure you wish to remove ALL scripts?");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Attached Scripts");
  EXPECT_EQ(pane->GetScripts().size(), 3u);
  // With true the question is left out, and the box count below stays at 1. The remove check still
  // applies, so the protected script is the one row that remains.
  pane->RemoveAllScripts(true);
  EXPECT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(Rows(*pane), std::vector<std::string>{kOther});
}

TEST_F(ScriptListPaneTest, AScriptThatDoesNotLoadIsRefusedAndASecondConditionalScriptAsks) {
  NiPointer<MRScript::ListDlg> pane = Pane({});
  MessageBoxRecorder boxes;
  // No compiled file of this name was written, so the script cannot be loaded. The refusal must
  // tell the user and leave the pane empty.
  EXPECT_FALSE(pane->AddScript("PaneTrialMissing"));
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text,
            "Script \"PaneTrialMissing\" had errors while loading, it will not be added to the object.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Script");
  // The first conditional script has no rival, and the plain one after it is not conditional, so
  // the count of boxes stays at the one from the failed load.
  EXPECT_TRUE(pane->AddScript(kCondA));
  EXPECT_TRUE(pane->AddScript(kPlain));
  EXPECT_EQ(boxes.m_boxes.size(), 1u);  // the first conditional script asks nothing
  // The same script is tried twice. No refuses it and leaves the list as it was, so the second try
  // meets the same situation, asks again and is let through by Yes.
  boxes.m_answers = {IDNO, IDYES};
  EXPECT_FALSE(pane->AddScript(kCondB));
  ASSERT_EQ(boxes.m_boxes.size(), 2u);
  EXPECT_EQ(boxes.m_boxes[1].text,
            "The new script is a conditional script, but another conditional script is already attached. This may "
            "result in odd behavior. Continue?");
  EXPECT_TRUE(pane->AddScript(kCondB));
  EXPECT_EQ(Rows(*pane), (std::vector<std::string>{kCondA, kPlain, kCondB}));
  // A newly added script becomes the selected row: here it is the last of three, index 2.
  EXPECT_EQ(ListViewGetSelectedIndex(pane->GetItem(MRScript::ListDlg::kScriptList)), 2);
}

TEST_F(ScriptListPaneTest, DropsReachThePaneThroughItsControlsAndAddAScriptOnce) {
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain)});
  HWND list = pane->GetItem(MRScript::ListDlg::kScriptList);
  struct Case {
    HWND window;
    const char* name;
    bool wanted;
  };
  // Both the pane's window and the list inside it take a drop, since the mouse may be over either.
  // A script that is already attached is not wanted, and the host window around the pane is no
  // target.
  const Case cases[] = {
      {pane->GetWindow(), kOther, true}, {list, kOther, true}, {pane->GetWindow(), kPlain, false}, {list, kPlain, false},
      {m_host, kOther, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MRScript::DropTargetWantsScript(c.window, c.name), c.wanted);
  }
  // The first drop arrives through the list and the second through the pane's window. The second
  // finds the script attached and must not add another row.
  MRScript::AddScriptToDropTarget(list, kOther);
  MRScript::AddScriptToDropTarget(pane->GetWindow(), kOther);
  EXPECT_EQ(Rows(*pane), (std::vector<std::string>{kPlain, kOther}));
}

TEST_F(ScriptListPaneTest, TheFirstStatusQueryBeforeTheLifetimeAnswersTheInitialStatus) {
  NiPointer<MRScript::ListDlg> pane(new MRScript::ListDlg);
  const MRScript::ListDlg::SourceStatusRecord& record = pane->GetSourceStatus(kPlain);
  EXPECT_EQ(record.m_fileName, std::string(kPlain) + ".osc");
  EXPECT_EQ(record.m_status, MRScript::ListDlg::kSourceFree);
  // Before the timer passed the lifetime nothing is asked: the record keeps its time 0.
  const uint32_t now = EditorTimer::GetCurrentTimeMs();
  // A new record has time 0, so its age equals the timer's value. Up to the lifetime the initial
  // status counts as fresh and the time stays 0. Later the first query already refreshes the
  // record and stamps it, so the test allows for both, depending on how long the process has run.
  EXPECT_EQ(record.m_checkedAtMs, now <= MRScript::ListDlg::kStatusLifetimeMs ? 0u : now);
}

TEST_F(ScriptListPaneTest, ApplyBindsClonesOfTheEntriesAndUpdateReportsADifference) {
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain), Local(kOther)});
  // The pane holds two scripts and nothing is bound to the bench yet, so there is a difference to
  // report. Once they are applied the same call answers false.
  EXPECT_TRUE(pane->UpdateFormScripts(kBenchID));
  pane->ApplyScriptsToForm(kBenchID);
  EXPECT_EQ(bound_scripts::Names(kBenchID), (std::vector<std::string>{kPlain, kOther}));
  const bound_scripts::ScriptList bound = bound_scripts::Bound(kBenchID);
  ASSERT_EQ(bound.GetSize(), 2u);
  // The addresses must differ: if the form shared the pane's objects, an edit in the pane would
  // reach the form before it is applied.
  EXPECT_NE(bound[0].Get(), pane->GetScripts()[0]->GetInner().Get());
  EXPECT_FALSE(pane->UpdateFormScripts(kBenchID));
  // A fresh pane loads what was bound.
  NiPointer<MRScript::ListDlg> again(new MRScript::ListDlg);
  again->LoadScriptsFromForm(kBenchID);
  std::vector<std::string> names;
  again->GetScriptNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{kPlain, kOther}));
}

// The pick window run over the steps; each step ends the window.
std::vector<std::string> PickRows(HWND pick) {
  std::vector<std::string> rows;
  HWND list = GetDlgItem(pick, MRScript::ChooseScriptDlg::kScriptList);
  for (int i = 0; i < int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
    QXFixedString text;
    MRScript::GetListViewItemText(list, i, text);
    // Keeps the rows whose text begins with PaneTrial and the bracketed ones such as "[New
    // Script]", so other scripts that the database may hold cannot disturb the expected lists. The
    // call rfind with position 0 tests the beginning of the text alone.
    if (std::string(text.c_str()).rfind("PaneTrial", 0) == 0 || text.c_str()[0] == '[') rows.push_back(text.c_str());
  }
  return rows;
}

// The trial quest PaneTrialQuest with its alias "Keeper" (which it owns).
static VLTRefAlias* MakeTrialQuest(QRNQuest& quest) {
  quest.SetFormID(kQuestID, false);
  quest.SetEditorID("PaneTrialQuest");
  // The quest hands out the ID, so tests ask the alias for it instead of assuming a number. The
  // pointer that is returned stays valid no longer than the quest.
  auto* alias = new VLTRefAlias(&quest, quest.TakeNextAliasID());
  alias->SetName("Keeper");
  quest.AddAlias(alias);
  return alias;
}

TEST_F(ScriptListPaneTest, ThePickWindowsTitleNamesTheFormOrTheQuestsAlias) {
  QRNQuest quest;
  VLTRefAlias* alias = MakeTrialQuest(quest);
  EffectSetting effect;
  effect.SetFormID(kEffectID, false);
  effect.SetEditorID("PaneTrialEffect");
  std::string result;
  struct Case {
    uint32_t formID;
    int32_t alias;
    std::string title;
    std::string parent;
  };
  // The alias ID counts for a quest alone: the effect row passes 3 and is titled as a plain form.
  // On the quest, -1 means the quest itself, while 77, which it lacks, still makes an alias script
  // with the parent type ReferenceAlias and just loses the alias's name.
  const Case cases[] = {
      {0, -1, "Add script to <unknown> (00000000)", ""},
      {kBenchID, -1, "Add script to PaneTrialBench (00B5C401)", "ObjectReference"},
      {kQuestID, alias->GetAliasID(), "Add script to alias Keeper on quest PaneTrialQuest (00B5C402)", "ReferenceAlias"},
      {kQuestID, 77, "Add script to alias unknown on quest PaneTrialQuest (00B5C402)", "ReferenceAlias"},
      {kQuestID, -1, "Add script to PaneTrialQuest (00B5C402)", "任务"},
      {kEffectID, 3, "Add script to PaneTrialEffect (00B5C403)", "ActiveMagicEffect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    MRScript::ChooseScriptDlg dialog(c.formID, c.alias, {}, result);
    EXPECT_EQ(dialog.GetTitle(), c.title);
    EXPECT_EQ(dialog.GetNewScriptParentType(), c.parent);
  }
}

TEST_F(ScriptListPaneTest, ThePickWindowLeavesOutAttachedAndHiddenScriptsAndItsFilterKeepsTheSelection) {
  // Collects the rows after each action, to be compared once the window has ended. The places are:
  // 0 at the start, 1 with hidden scripts, 2 for the filter "ALOTH", 3 for the cleared filter, 4
  // the selected row at that moment, 5 for "zzqq" and 6 for "condb".
  std::vector<std::vector<std::string>> seen;
  bool okEnabledAtStart = true;
  bool stayedWithoutSelection = false;
  bool stayedOnNewScript = false;
  std::string newScriptTitle;
  std::string chosen;
  ModalDialogScript script({[&](HWND pick) {
    HWND list = GetDlgItem(pick, MRScript::ChooseScriptDlg::kScriptList);
    okEnabledAtStart = IsWindowEnabled(GetDlgItem(pick, IDOK)) != FALSE;
    seen.push_back(PickRows(pick));
    // OK without a selection stays open.
    SendMessageA(pick, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    // Visibility is asked as well as existence, because a dialog that is being ended can be hidden
    // while its window still exists.
    stayedWithoutSelection = IsWindow(pick) && IsWindowVisible(pick);
    // "[New Script]" opens the new-script window; cancelled, the pick window stays open.
    ListViewSelectItem(list, ListViewFindItemByText(list, "[New Script]"), false);
    // This call does not return until the new-script window has been opened and cancelled by the
    // second step below, so the line after it sees the state on return.
    SendMessageA(pick, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
    stayedOnNewScript = IsWindowVisible(pick) != FALSE;
    // The hidden switch shows the hidden script.
    CheckDlgButton(pick, MRScript::ChooseScriptDlg::kShowHiddenCheck, BST_CHECKED);
    // CheckDlgButton sets the mark without telling the dialog, so the click is sent by hand to
    // make it fill the list again.
    SendMessageA(pick, WM_COMMAND, MAKEWPARAM(MRScript::ChooseScriptDlg::kShowHiddenCheck, BN_CLICKED), 0);
    seen.push_back(PickRows(pick));
    // A filter keeps the selection while its item is shown, also once it is
    // cleared; one that matches nothing leaves "[New Script]".
    ListViewSelectItem(list, ListViewFindItemByText(list, kOther), false);
    // The filter finds a part of the name and ignores case: "ALOTH" matches PaneTrialOther across
    // the end of Trial and the start of Other, and "condb" matches PaneTrialCondB.
    for (const char* filter : {"ALOTH", "", "zzqq", "condb"}) {
      SetDlgItemTextA(pick, MRScript::ChooseScriptDlg::kFilterEdit, filter);
      SendMessageA(pick, WM_COMMAND, MAKEWPARAM(MRScript::ChooseScriptDlg::kFilterEdit, EN_CHANGE), 0);
      seen.push_back(PickRows(pick));
      // After the filter is cleared the rows are back, and the selected one must still be the
      // script chosen before filtering. This adds one more entry to the collection, which is why
      // four filters give five.
      if (std::string(filter).empty()) {
        QXFixedString text;
        MRScript::GetListViewItemText(list, ListViewGetSelectedIndex(list), text);
        seen.push_back({text.c_str()});
      }
    }
    // The filter "zzqq" has hidden the earlier selection, so a script is selected anew before the
    // OK that ends the window.
    ListViewSelectItem(list, ListViewFindItemByText(list, kCondB), false);
    SendMessageA(pick, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
  },
                            [&](HWND newScript) {
                              char title[128] = {};
                              GetWindowTextA(newScript, title, sizeof title);
                              newScriptTitle = title;
                              SendMessageA(newScript, WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
                            }});
  // These two count as attached and are left out of the rows from the start. The bench itself has
  // nothing bound: the exclusion works on the list that is passed.
  std::vector<Entry> attached = {Local(kPlain), Local(kCondA)};
  EXPECT_TRUE(MRScript::ChooseScriptForForm(m_host, kBenchID, attached, chosen));
  // Two windows in all: the pick window and the new-script window opened from inside it. The
  // refused OK without a selection opened none.
  EXPECT_EQ(script.Opened(), 2);
  EXPECT_EQ(newScriptTitle, "添加新脚本");
  EXPECT_EQ(chosen, kCondB);
  EXPECT_FALSE(okEnabledAtStart);
  EXPECT_TRUE(stayedWithoutSelection);
  EXPECT_TRUE(stayedOnNewScript);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0], (std::vector<std::string>{"[New Script]", kCondB, kOther}));
  EXPECT_EQ(seen[1], (std::vector<std::string>{"[New Script]", kCondB, kHidden, kOther}));
  EXPECT_EQ(seen[2], (std::vector<std::string>{"[New Script]", kOther}));
  // Clearing the filter brings back the hidden script too, as the switch set earlier is still on.
  EXPECT_EQ(seen[3], seen[1]);
  EXPECT_EQ(seen[4], std::vector<std::string>{kOther});
  EXPECT_EQ(seen[5], std::vector<std::string>{"[New Script]"});
  EXPECT_EQ(seen[6], (std::vector<std::string>{"[New Script]", kCondB}));
}

}  // namespace

namespace {

// The script folders of the working folder with the test compiler, put back afterwards.
struct PaneSourceFolders {
  // Needs a script VM that already exists: the fixture's SetUp creates it, and a test without the
  // fixture must do so itself before making this object.
  PaneSourceFolders() {
    MondrelVM::GetSingleton()->SetFolders("Source/Scripts/", "Data/Scripts/", TARNWICK_FAKE_COMPILER_DIR);
    std::filesystem::create_directories("Source/Scripts");
  }
  ~PaneSourceFolders() {
    MondrelVM::GetSingleton()->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                                          MondrelVM::kDefaultCompilerFolder);
    // Takes the whole Source folder of the working folder, including the temp folder in it, so
    // later tests start without script sources.
    std::filesystem::remove_all("Source");
  }
};

std::string PaneFileText(const char* path) {
  // A file that cannot be opened gives an empty string, not an error. Binary mode keeps the line
  // ends, which the tests compare exactly.
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

struct PaneMenuStates {
  std::vector<std::pair<UINT, bool>> enabled;
};

// Stands in for the popup menu, which would otherwise wait for the user. It notes for five
// commands whether they can be chosen and returns 0, so that no command is carried out.
UINT ReadPanePopup(HMENU menu, int, int, HWND, void* context) {
  for (UINT command : {40860u, 40863u, 40864u, 40865u, 40866u}) {
    // GetMenuState answers -1 for a command the menu lacks. That value has the grayed bit set too,
    // so a missing command is noted as not enabled.
    static_cast<PaneMenuStates*>(context)->enabled.emplace_back(
        command, (GetMenuState(menu, command, MF_BYCOMMAND) & MF_GRAYED) == 0);
  }
  return 0;
}

}  // namespace

TEST_F(ScriptListPaneTest, EditSourceOpensTheSourceInTheEditWindowAndSavesWhatWasCompiled) {
  PaneSourceFolders folders;
  // One of the two scripts gets a source file. The other exists in compiled form alone, which is
  // what sets the two menus apart.
  std::ofstream("Source/Scripts/PaneTrialPlain.osc", std::ios::binary) << "Scriptname PaneTrialPlain\r\n";
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain), Local(kOther)});
  // The menu offers the source only for a script that has one; nothing is open for check-in.
  auto menu = [&](int item) {
    Select(*pane, item);
    PaneMenuStates states;
    // The hook is given the address of a local variable, so it has to be taken out again before
    // this lambda returns.
    Win32SetPopupMenuHook(&ReadPanePopup, &states);
    NMHDR header{pane->GetItem(MRScript::ListDlg::kScriptList), UINT_PTR(MRScript::ListDlg::kScriptList),
                 UINT(NM_RCLICK)};
    SendMessageA(pane->GetWindow(), WM_NOTIFY, header.idFrom, LPARAM(&header));
    Win32SetPopupMenuHook(nullptr, nullptr);
    return states.enabled;
  };
  using States = std::vector<std::pair<UINT, bool>>;
  // Between the two rows the commands 40860 and 40863 change with the presence of a source, while
  // 40865 is offered for both and 40864 and 40866 for neither.
  EXPECT_EQ(menu(0), (States{{40860, true}, {40863, true}, {40864, false}, {40865, true}, {40866, false}}));
  EXPECT_EQ(menu(1), (States{{40860, false}, {40863, false}, {40864, false}, {40865, true}, {40866, false}}));
  Select(*pane, 0);
  std::string title, shown;
  bool readOnly = true;
  ModalDialogScript script({[&](HWND window) {
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    title = text;
    HWND edit = GetDlgItem(window, 1166);
    // One character more than the text, for the terminating zero that GetWindowTextA writes. The
    // 27 characters of this source need 28, and the next line cuts the string back to the number
    // copied.
    shown.assign(size_t(GetWindowTextLengthA(edit)) + 1, '\0');
    shown.resize(size_t(GetWindowTextA(edit, shown.data(), int(shown.size()))));
    readOnly = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
    SetWindowTextA(edit, "Scriptname PaneTrialPlain\r\n; kept\r\n");
    // The save is sent before the exit. Both are handled before SendMessage returns, so the file
    // is written by the time the window ends.
    SendMessageA(window, WM_COMMAND, 3182, 0);  // save
    SendMessageA(window, WM_COMMAND, 40852, 0);  // exit
  }});
  SendMessageA(pane->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::ListDlg::kEditSourceCommand, 0), 0);
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(title, "Editing script PaneTrialPlain");
  EXPECT_EQ(shown, "Scriptname PaneTrialPlain\r\n");
  EXPECT_FALSE(readOnly);
  // The file must hold the text typed into the window, with its added line, and the same line
  // ends.
  EXPECT_EQ(PaneFileText("Source/Scripts/PaneTrialPlain.osc"), "Scriptname PaneTrialPlain\r\n; kept\r\n");
  // The compile went through a temporary copy that is gone again.
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/temp/PaneTrialPlain.osc"));
}

TEST_F(ScriptListPaneTest, EditSourceWithoutASourceSaysItCannotReadIt) {
  PaneSourceFolders folders;
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kOther)});
  Select(*pane, 0);
  MessageBoxRecorder boxes;
  // No step for a window is registered here: a failed read must end in the message box and must
  // not go on to open an edit window.
  SendMessageA(pane->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::ListDlg::kEditSourceCommand, 0), 0);
  ASSERT_EQ(boxes.m_boxes.size(), 1u);
  EXPECT_EQ(boxes.m_boxes[0].text, "Unable to read in script source code.");
  EXPECT_EQ(boxes.m_boxes[0].caption, "Ostrel Script");
}

TEST(ScriptSourceHandler, CompilesTheEditedTextAheadOfTheSourceAndReadsAndWritesSourcesWhole) {
  // Declared first and so destroyed last: the folders object below cleans up its relative paths
  // while the temporary folder is still the working folder.
  TemporaryWorkingFolder folder;
  MondrelVM::Create();
  PaneSourceFolders folders;
  std::ofstream("Source/Scripts/PaneTrialSource.osc", std::ios::binary) << "Scriptname PaneTrialSource\r\n";
  NiPointer<MRScript::ScriptUIHandler> handler = new MRScript::ScriptUIHandler("PaneTrialSource", false);
  std::string output;
  // The edited text, not the saved source, is compiled.
  EXPECT_FALSE(handler->Compile("Scriptname PaneTrialSource\r\nerror\r\n", output));
  EXPECT_NE(output.find("error"), std::string::npos) << output;
  EXPECT_TRUE(handler->Compile("Scriptname PaneTrialSource\r\n", output)) << output;
  EXPECT_FALSE(std::filesystem::exists("Source/Scripts/temp/PaneTrialSource.osc"));
  // Compiling twice, once with a failure, must leave the saved source untouched: writing it is
  // left to Save.
  EXPECT_EQ(PaneFileText("Source/Scripts/PaneTrialSource.osc"), "Scriptname PaneTrialSource\r\n");
  // A temporary folder that cannot be made is reported in the output.
  std::filesystem::remove_all("Source/Scripts/temp");
  // A plain file takes the name of the temp folder, so the folder cannot be created. The text
  // passed next compiled before, so the failure comes from the folder.
  std::ofstream("Source/Scripts/temp") << "a file in the way";
  EXPECT_FALSE(handler->Compile("Scriptname PaneTrialSource\r\n", output));
  EXPECT_EQ(output, MRScript::ScriptUIHandler::kTemporaryFileFailure);
  // Save writes the bytes as they are, replacing a longer file; reading gives them back.
  EXPECT_TRUE(handler->Save(std::string("x\r\ny", 4)));
  EXPECT_EQ(PaneFileText("Source/Scripts/PaneTrialSource.osc"), "x\r\ny");
  QXFixedString text("old");
  EXPECT_TRUE(MRScript::ReadScriptSource("PaneTrialSource", text));
  EXPECT_STREQ(text.c_str(), "x\r\ny");
  // The variable still holds the text of the last read. A failed read must clear it, so that a
  // caller does not take the old text for this script's source.
  EXPECT_FALSE(MRScript::ReadScriptSource("PaneTrialMissing", text));
  EXPECT_STREQ(text.c_str(), "");
  // The folder in this path does not exist, and the function reports that instead of creating it.
  EXPECT_FALSE(MRScript::WriteTextFile("Source/Nowhere/x.osc", "x"));
}

TEST_F(ScriptListPaneTest, CheckInAsksForACommentAndSubmitsTheSelectedSourceOpenHere) {
  const std::filesystem::path root = std::filesystem::current_path() / "PaneTrialDepot";
  GetPerforceClient().SetConnection(std::make_unique<PerforceLocalDepot>((root / "store").string(),
                                                                         (root / "me").string(), "me", "me-ws"));
  MondrelVM* vm = MondrelVM::GetSingleton();
  // Made right after the connection is set, so the global state is put back even when an assertion
  // leaves the test early. Locals declared later, such as the pane, are destroyed before it runs.
  struct Restore {
    ~Restore() {
      GetPerforceClient().SetConnection(nullptr);
      MondrelVM::GetSingleton()->GetScriptVersionControl() = MRScript::ScriptVersionControl();
      MondrelVM::GetSingleton()->SetFolders(MondrelVM::kDefaultSourceFolder, MondrelVM::kDefaultCompiledFolder,
                                            MondrelVM::kDefaultCompilerFolder);
      std::filesystem::remove_all(std::filesystem::current_path() / "PaneTrialDepot");
    }
  } restore;
  // Has to come before the source is written: from here on the source folder is the one inside the
  // depot's working area, as the path below spells out.
  ASSERT_TRUE(vm->RefreshScriptSourceFolder());
  const std::filesystem::path source = root / "me/QRNVData/current/Source/Scripts/PaneTrialPlain.osc";
  std::filesystem::create_directories(source.parent_path());
  std::ofstream(source, std::ios::binary) << "Scriptname PaneTrialPlain\r\n";
  // Check-in works on sources that are open here, so the file is opened first. The check after it
  // makes sure that the loop below starts from that state.
  ASSERT_TRUE(vm->GetScriptVersionControl().CheckOutOrAdd("PaneTrialPlain.osc"));
  ASSERT_TRUE(vm->GetScriptVersionControl().IsOpenHere("PaneTrialPlain.osc"));
  NiPointer<MRScript::ListDlg> pane = Pane({Local(kPlain)});
  Select(*pane, 0);
  MessageBoxRecorder boxes;
  std::string comment;
  // The order matters: the empty comment must leave the file open, and the second pass then needs
  // it open to have something to submit.
  for (const char* typed : {"", "Pane trial kept"}) {
    // An empty comment submits nothing.
    ModalDialogScript script({[&](HWND dialog) {
      SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, typed);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      // If OK was refused the window is still there, and the command that opened it would not
      // return. Cancel ends it in that case.
      if (IsWindow(dialog) && IsWindowVisible(dialog)) SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
    }});
    SendMessageA(pane->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::ListDlg::kCheckInCommand, 0), 0);
    EXPECT_EQ(script.Opened(), 1);
    // Expects the file still open after the empty comment and no longer open after the typed one.
    EXPECT_EQ(vm->GetScriptVersionControl().IsOpenHere("PaneTrialPlain.osc"), typed[0] == '\0') << typed;
  }
  EXPECT_TRUE(boxes.m_boxes.empty());
  // Restore deletes the depot folder and nothing else, so the comment file is removed here.
  std::filesystem::remove(MRScript::kCheckInCommentFile);
}

// An alias's pane opens the alias's properties window: its title names the
// alias and the quest it belongs to ("<unknown>" for an alias ID the quest lacks).
TEST_F(ScriptListPaneTest, AnAliasScriptsPropertiesWindowNamesTheAliasAndItsQuest) {
  QRNQuest quest;
  VLTRefAlias* alias = MakeTrialQuest(quest);
  // The ID -1 is this table's mark for the quest's own scripts and picks the other load call
  // below. The value 77 is an ID that the quest does not have, and the pane must still open the
  // window.
  const struct {
    int32_t aliasID;
    const char* title;
  } cases[] = {
      {alias->GetAliasID(),
       "Properties for script PaneTrialPlain attached to alias Keeper attached to PaneTrialQuest (00B5C402)"},
      {77, "Properties for script PaneTrialPlain attached to alias <unknown> attached to PaneTrialQuest (00B5C402)"},
      {-1, "Properties for script PaneTrialPlain attached to PaneTrialQuest (00B5C402)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    NiPointer<MRScript::ListDlg> pane(new MRScript::ListDlg);
    if (c.aliasID == -1) {
      pane->LoadScriptsFromForm(kQuestID);
    } else {
      pane->LoadScriptsFromAlias(kQuestID, c.aliasID);
    }
    // Nothing is bound to the quest, so the script is put in by hand, before the window is
    // created.
    ASSERT_TRUE(pane->SetScript(Local(kPlain)));
    ASSERT_TRUE(pane->Create(m_host, 5646));
    Select(*pane, 0);
    std::string title;
    ModalDialogScript script({[&](HWND window) {
      // The title is copied inside the step, since the window no longer exists when the command
      // returns.
      char text[256] = "";
      GetWindowTextA(window, text, sizeof text);
      title = text;
      SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }});
    SendMessageA(pane->GetWindow(), WM_COMMAND, MAKEWPARAM(MRScript::ListDlg::kPropertiesCommand, 0), 0);
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_EQ(title, c.title);
    // The next turn creates its pane at the same placeholder in the same host, so this pane's
    // window is destroyed first.
    pane->Destroy();
    ShowWindow(m_placeholder, SW_SHOW);
  }
}
