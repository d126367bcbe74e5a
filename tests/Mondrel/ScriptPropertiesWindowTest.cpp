// The script properties window over compiled scripts, driven by messages
// inside its modal loop: what it lists, the value states and their icons,
// Clear, Edit and Revert with and without a parent's script, auto-fill from
// forms and quest aliases, and which selection changes commit a pane.

#include "Mondrel/Script/Properties/PropertiesDlg.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Mondrel/CompiledScriptDatabaseScope.h"
#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/Script/HandlePolicy.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTRefAlias.h"
#include "QXSystem/TemporaryWorkingFolder.h"
#include "tools/Script/CompiledScriptWriter.h"

namespace {

namespace writer = compiled_script_writer;
using PropertyValue = QXScriptBoundScript::PropertyValue;

// Opens the properties window modally over compiled scripts written into a temporary folder, and
// checks both what the window shows and what it leaves in the bound script. The fixture prepares
// script types, two globals and a quest. Run then hands control to a test's step from inside the
// modal loop and closes the window, and only the failing-compile test calls DoModal itself. Steps
// act through messages and copy what they read into locals of the test, because the controls are
// gone once the loop ends. The bound script outlives the window, so values are asserted afterwards
// through Value.
constexpr uint32_t kGlobalID = 0x9B8;
constexpr uint32_t kHiddenGlobalID = 0x9B9;
constexpr uint32_t kQuestID = 0x9BA;
constexpr int32_t kHeroAliasID = 3;

// The backing variable's name is derived from the property's: PropWinCount is stored in
// ::PropWinCount_var. WithProperties declares a variable under just that name, so the two have to
// stay in step. userFlags is a bit mask, with 0 for none.
writer::Property AutoProperty(const std::string& name, const std::string& type, uint32_t userFlags = 0) {
  writer::Property property;
  property.m_name = name;
  property.m_type = type;
  property.m_autoVariable = "::" + name + "_var";
  property.m_userFlags = userFlags;
  return property;
}

// Adds the backing variable together with its property, both of one type, so that no property in
// the written class points at a variable the class lacks.
writer::Class WithProperties(const std::string& name, const std::string& parent,
                             const std::vector<writer::Property>& properties) {
  writer::Class type(name, parent);
  for (const writer::Property& property : properties) {
    type.m_variables.emplace_back(property.m_autoVariable, property.m_type);
    type.m_properties.push_back(property);
  }
  return type;
}

// The machine over the compiled scripts of a temporary folder, the forms the
// auto-fill finds and a quest with one alias; all put back afterwards.
class PropertiesWindowTest : public ::testing::Test {
 protected:
  PropertiesWindowTest() {
    MondrelVM::Create();
    m_vm = MondrelVM::GetSingleton();
    m_database = std::make_unique<CompiledScriptDatabaseScope>();
    // Drops the types the machine may still hold from earlier use, so that the names are looked up
    // among the scripts written below.
    m_vm->ReleaseScriptTypes();
    // PropWinScript uses GlobalVariable and ReferenceAlias as property types and PropWinBase as
    // its parent, so each of the three gets a compiled script of its own.
    WriteScript("GlobalVariable", {writer::Class("GlobalVariable")});
    WriteScript("ReferenceAlias", {writer::Class("ReferenceAlias")});
    WriteScript("PropWinBase", {WithProperties("PropWinBase", "", {AutoProperty("PropWinBaseLevel", "INT")})});
    writer::File file;
    // The flag is declared with bit number 1, and PropWinHidden carries 1u << 1, that is 2, to
    // match it. File-level flags are the reason this script goes through WriteFile and not through
    // WriteScript.
    file.m_userFlags = {{"hidden", 1}};
    file.m_classes = {WithProperties("PropWinScript", "PropWinBase",
                                     {AutoProperty("PropWinCount", "INT"), AutoProperty("pPropWinGlobal", "GlobalVariable"),
                                      AutoProperty("Alias_PropWinHero", "ReferenceAlias"),
                                      AutoProperty("PropWinHidden", "GlobalVariable", 1u << 1),
                                      AutoProperty("PropWinText", "STRING")})};
    m_folder.Write("Data/Scripts/PropWinScript.oex", writer::WriteFile(file));
    m_global.SetFormType(9);
    m_global.SetFormID(kGlobalID, false);
    // Auto-fill matches by this editor ID: pPropWinGlobal without its leading "p" is
    // PropWinGlobal. The second global carries the property's whole name instead, so both ways of
    // matching are covered.
    m_global.SetEditorID("PropWinGlobal");
    m_hidden.SetFormType(9);
    m_hidden.SetFormID(kHiddenGlobalID, false);
    m_hidden.SetEditorID("PropWinHidden");
    m_quest.SetFormID(kQuestID, false);
    m_quest.SetEditorID("PropWinQuest");
    auto* hero = new VLTRefAlias(nullptr, kHeroAliasID);
    // Matched by name as well: the property Alias_PropWinHero without "Alias_" gives the alias's
    // name.
    hero->SetName("PropWinHero");
    m_quest.AddAlias(hero);
  }
  // The types go first, then the database scope they were loaded under. The members follow after
  // this body, in reverse order of declaration.
  ~PropertiesWindowTest() override {
    m_vm->ReleaseScriptTypes();
    m_database.reset();
  }

  void WriteScript(const std::string& name, const std::vector<writer::Class>& classes) {
    m_folder.Write("Data/Scripts/" + name + ".oex", writer::WriteCompiledScript(classes));
  }

  // The script with the given int and string values (state 1).
  static VLTMRModifiableBoundScript::Pointer Script(std::initializer_list<std::pair<const char*, int32_t>> ints) {
    VLTMRModifiableBoundScript::Pointer script = VLTMRModifiableBoundScript::Create(QXFixedString("PropWinScript"), 0);
    for (const auto& [name, number] : ints) {
      PropertyValue value(PropertyValue::kInt);
      value.SetInt(number);
      // The name is not checked against the script type here, which is how a test can plant a
      // value for PropWinGone, a property that no script declares.
      script->SetPropertyValue(QXFixedString(name), value);
    }
    return script;
  }

  // Runs the window over the script; step sees the window and its object, then the window is cancelled.
  bool Run(const VLTMRModifiableBoundScript::Pointer& script, const QXScriptBoundScript* parent, QRNForm* form,
           const std::function<void(HWND, MRScript::PropertiesDlg&)>& step, bool ok = false) {
    const QXScriptObjectTypeInfo::Pointer type = m_vm->GetScriptObjectType("PropWinScript");
    // An ASSERT cannot be used in a function that returns a value, so the check is an EXPECT
    // followed by an early return.
    EXPECT_TRUE(type);
    if (!type) return false;
    const QXTArray<QXFixedString> locked;
    MRScript::PropertiesDlg dialog("PropWinTitle", type, script, locked, form, parent);
    // The step has to be registered before DoModal, which returns only when the window has closed.
    // The lambda captures by reference, which works because dialog and step both live until then.
    ModalDialogScript steps({[&](HWND window) {
      step(window, dialog);
      // With ok set the window closes through IDOK, so that a test can see a full accept;
      // otherwise it is cancelled. Either way the command ends the modal loop, and without it
      // DoModal would not return.
      DialogDriving::Command(window, ok ? IDOK : IDCANCEL, BN_CLICKED);
    }});
    return dialog.DoModal(MRScript::PropertiesDlg::kResourceID, nullptr);
  }

  // Turns each row into its three columns joined by bars, such as "PropWinCount|Int|4". The text
  // is read back from the list control, so it is what the user would see and not the script's own
  // data.
  static std::vector<std::string> Rows(HWND window) {
    HWND list = GetDlgItem(window, MRScript::PropertiesDlg::kPropertyList);
    std::vector<std::string> rows;
    const int count = int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
      std::string line;
      for (int column = 0; column < 3; ++column) {
        char text[128] = "";
        LVITEMA item{};
        item.iSubItem = column;
        item.pszText = text;
        // The control copies at most this many characters with the terminator, so a cell longer
        // than 127 would come back cut.
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
        line += std::string(column != 0 ? "|" : "") + text;
      }
      rows.push_back(line);
    }
    return rows;
  }

  // Finds the row by its text and not by its index, so that the tests do not depend on the sort
  // order.
  static void Select(HWND window, const char* name) {
    HWND list = GetDlgItem(window, MRScript::PropertiesDlg::kPropertyList);
    ListViewSelectItem(list, ListViewFindItemByText(list, name), false);
  }

  // Gives "none" when the script holds no value under the name. In that case state is not written,
  // so a caller that reads it afterwards must have initialised it.
  static std::string Value(const VLTMRModifiableBoundScript& script, const char* name, uint16_t* state = nullptr) {
    PropertyValue value;
    if (!script.GetPropertyValue(QXFixedString(name), value)) return "none";
    if (state != nullptr) *state = value.GetState();
    QXFixedString text;
    MRScript::FormatScriptValue(value, text);
    return text.c_str();
  }

  // Declared first and therefore destroyed last: the script files are still there while the
  // database scope and the forms go.
  TemporaryWorkingFolder m_folder;
  MondrelVM* m_vm = nullptr;
  std::unique_ptr<CompiledScriptDatabaseScope> m_database;
  QRNForm m_global;
  QRNForm m_hidden;
  QRNQuest m_quest;
  // Collects message boxes as text and caption. Replies are queued in m_answers before the window
  // runs, since a box comes up while the test is still inside DoModal.
  MessageBoxRecorder m_boxes;
};

}  // namespace

// PropWinGone is not declared by the script or its parent. Opening the window is enough to drop
// its value, for Run ends with Cancel here.
TEST_F(PropertiesWindowTest, ListsTheWritableVisiblePropertiesAndDropsUndeclaredValues) {
  VLTMRModifiableBoundScript::Pointer script = Script({{"PropWinCount", 4}, {"PropWinGone", 9}});
  std::vector<std::string> rows;
  std::string caption, type;
  Run(script, nullptr, nullptr, [&](HWND window, MRScript::PropertiesDlg&) {
    rows = Rows(window);
    char text[64] = "";
    GetWindowTextA(window, text, sizeof text);
    caption = text;
    // The type label follows the selected row, so a row is selected before the label is read.
    Select(window, "PropWinCount");
    type = DialogDriving::Text(window, MRScript::PropertiesDlg::kTypeLabel);
  });
  // Sorted by name; the hidden one is left out, the parent's is there.
  EXPECT_EQ(rows, (std::vector<std::string>{"Alias_PropWinHero|ReferenceAlias|<<Default>>",
                                            "pPropWinGlobal|GlobalVariable|<<Default>>", "PropWinBaseLevel|Int|<<Default>>",
                                            "PropWinCount|Int|4", "PropWinText|String|<<Default>>"}));
  EXPECT_EQ(caption, "PropWinTitle");
  EXPECT_EQ(type, "Property type: Int");
  EXPECT_EQ(Value(*script, "PropWinGone"), "none");
  EXPECT_EQ(Value(*script, "PropWinCount"), "4");
  // The undeclared value goes without a message to the user.
  EXPECT_TRUE(m_boxes.m_boxes.empty());
}

// Each case starts from a local value of 4, and the parent's script, where there is one, holds 5.
// The number left at the end therefore tells where the value came from: 4 was kept, 5 was taken
// from the parent, 0 is a fresh int.
TEST_F(PropertiesWindowTest, ClearEditAndRevertFollowTheStateTable) {
  // The parent's script holds a value for the count.
  QXTArray<QXScriptBoundScript::Property> parentProperties;
  QXScriptBoundScript::Property counted;
  counted.m_name = QXFixedString("PropWinCount");
  counted.m_value = PropertyValue(PropertyValue::kInt);
  counted.m_value.SetInt(5);
  parentProperties.Add(counted);
  QXScriptBoundScript::Pointer parent;
  QXScriptBoundScript::Create(parent, QXFixedString("PropWinScript"), 0, parentProperties);

  // A state of 0 next to the value "none" means that the script holds no value at all, not that a
  // value is stored with state 0.
  struct Case {
    const char* name;
    bool withParent;
    std::vector<int> clicks;  // buttons in order
    std::string value;
    uint16_t state;
    int icon;
    std::string column;
  };
  // One button serves both ways: it clears a value that is set and starts editing one that is
  // cleared or absent. Two clicks are thus a clear followed by an edit, taking the value with a
  // parent from 4 in state 3 to 5 in state 1.
  const int kToggle = MRScript::PropertiesDlg::kEditValueButton;
  const int kRevert = MRScript::PropertiesDlg::kRevertButton;
  const std::vector<Case> cases = {
      {"clear with a parent keeps the value cleared", true, {kToggle}, "4", 3, 4, "4"},
      {"edit after clear takes the parent's value", true, {kToggle, kToggle}, "5", 1, 2, "5"},
      {"revert takes the parent's value", true, {kRevert}, "5", 2, 5, "5"},
      {"clear without a parent removes it", false, {kToggle}, "none", 0, 0, "<<Default>>"},
      {"edit without a value makes a fresh one", false, {kToggle, kToggle}, "0", 1, 2, "0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, because the clicks change the script itself.
    VLTMRModifiableBoundScript::Pointer script = Script({{"PropWinCount", 4}});
    int icon = -1;
    std::string column;
    bool revertEnabled = false;
    Run(script, c.withParent ? parent.Get() : nullptr, nullptr, [&](HWND window, MRScript::PropertiesDlg& dialog) {
      Select(window, "PropWinCount");
      // Read before the clicks, so that it reflects the untouched local value and not what a
      // button has made of it.
      revertEnabled = IsWindowEnabled(GetDlgItem(window, kRevert)) != FALSE;
      for (int button : c.clicks) DialogDriving::Command(window, button, BN_CLICKED);
      icon = dialog.GetIcon(QXFixedString("PropWinCount"));
      for (const std::string& row : Rows(window)) {
        // The bar in the prefix makes the match exact for the name. The text after the last bar is
        // the value column: "PropWinCount|Int|4" gives "4".
        if (row.rfind("PropWinCount|", 0) == 0) column = row.substr(row.rfind('|') + 1);
      }
    });
    uint16_t state = 0;
    // The window was cancelled, yet the changes are expected in the script: the buttons write to
    // it at once, without waiting for OK.
    EXPECT_EQ(Value(*script, "PropWinCount", &state), c.value);
    EXPECT_EQ(state, c.state);
    EXPECT_EQ(icon, c.icon);
    EXPECT_EQ(column, c.column);
    EXPECT_EQ(revertEnabled, c.withParent);
  }
}

// The quest is passed as the form the script belongs to, which brings its aliases into the search.
// Three properties find a match; the ints and the string have none.
TEST_F(PropertiesWindowTest, AutoFillTakesFormsAndAliasesNamedLikeTheProperty) {
  VLTMRModifiableBoundScript::Pointer script = Script({});
  std::string autoFillAllBox;
  m_boxes.m_answers = {IDOK};
  Run(script, nullptr, &m_quest, [&](HWND window, MRScript::PropertiesDlg&) {
    DialogDriving::Command(window, MRScript::PropertiesDlg::kAutoFillAllButton, BN_CLICKED);
  });
  MRScript::HandlePolicy& handles = m_vm->GetHandlePolicy();
  // "p" + the global's editor ID, "Alias_" + the quest's alias, and the hidden one by its own name.
  EXPECT_EQ(Value(*script, "pPropWinGlobal"), [&] {
    QXFixedString text;
    handles.DescribeHandle(MRScript::HandlePolicy::MakeFormHandle(kGlobalID), text);
    return std::string(text.c_str());
  }());
  EXPECT_NE(Value(*script, "Alias_PropWinHero").find("PropWinHero"), std::string::npos);
  // The hidden property has no row in the list, but Auto-Fill All fills it and counts it among the
  // three.
  EXPECT_NE(Value(*script, "PropWinHidden"), "none");
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  EXPECT_EQ(m_boxes.m_boxes[0].text, "3 properties auto-filled");
  EXPECT_EQ(m_boxes.m_boxes[0].caption, "Property Auto-Fill");

  // Auto-Fill All keeps set values; Auto-Fill on the selected property replaces them.
  PropertyValue other(PropertyValue::kObject);
  // Points at the other global on purpose: if the second run replaced set values, the handle would
  // change back and the check below would see it.
  other.SetObjectHandle(MRScript::HandlePolicy::MakeFormHandle(kHiddenGlobalID));
  script->SetPropertyValue(QXFixedString("pPropWinGlobal"), other);
  // The recorder keeps adding boxes, so without this the box at index 0 would still be the one
  // from the first run.
  m_boxes.m_boxes.clear();
  m_boxes.m_answers = {IDOK};
  Run(script, nullptr, &m_quest, [&](HWND window, MRScript::PropertiesDlg&) {
    DialogDriving::Command(window, MRScript::PropertiesDlg::kAutoFillAllButton, BN_CLICKED);
  });
  ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
  // All three matching properties hold a value by now, so nothing is left to fill.
  EXPECT_EQ(m_boxes.m_boxes[0].text, "0 properties auto-filled");
  PropertyValue kept;
  ASSERT_TRUE(script->GetPropertyValue(QXFixedString("pPropWinGlobal"), kept));
  uint64_t handle = 0;
  kept.GetObjectHandle(handle);
  EXPECT_EQ(handle, MRScript::HandlePolicy::MakeFormHandle(kHiddenGlobalID));
  Run(script, nullptr, &m_quest, [&](HWND window, MRScript::PropertiesDlg&) {
    Select(window, "pPropWinGlobal");
    DialogDriving::Command(window, MRScript::PropertiesDlg::kAutoFillButton, BN_CLICKED);
  });
  ASSERT_TRUE(script->GetPropertyValue(QXFixedString("pPropWinGlobal"), kept));
  kept.GetObjectHandle(handle);
  EXPECT_EQ(handle, MRScript::HandlePolicy::MakeFormHandle(kGlobalID));
}

// Leaving a row stores its pane only if the property has a local value. PropWinCount has one and
// takes the typed 11; PropWinBaseLevel has none, and the 12 put into its edit is lost, even though
// the window closes with OK.
TEST_F(PropertiesWindowTest, SelectingAnotherPropertyCommitsOnlyALocalValue) {
  VLTMRModifiableBoundScript::Pointer script = Script({{"PropWinCount", 4}});
  const bool ok = Run(
      script, nullptr, nullptr,
      [&](HWND window, MRScript::PropertiesDlg& dialog) {
        Select(window, "PropWinCount");
        // The int pane is the visible child holding the edit.
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
          // The visibility test picks the pane in use, as a hidden pane may hold an edit under the
          // same ID.
          if (IsWindowVisible(child) && GetDlgItem(child, 5489) != nullptr) SetDlgItemTextA(child, 5489, "11");
        }
        Select(window, "PropWinBaseLevel");  // no local value: its pane is not shown, nothing stored
        EXPECT_EQ(dialog.GetSelectedName(), QXFixedString("PropWinBaseLevel"));
        for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
          // No visibility test this time: the pane is hidden, and the text is forced into its edit
          // to show that leaving the row does not store it.
          if (GetDlgItem(child, 5489) != nullptr) SetDlgItemTextA(child, 5489, "12");
        }
        Select(window, "PropWinText");
      },
      true);
  EXPECT_TRUE(ok);
  EXPECT_EQ(Value(*script, "PropWinCount"), "11");
  EXPECT_EQ(Value(*script, "PropWinBaseLevel"), "none");
}

TEST_F(PropertiesWindowTest, AFailingCompileKeepsTheDeclarationAndShowsTheCompilersOutput) {
  // The script's source, which the stand-in compiler refuses ("error" in it).
  const std::string source = "Scriptname PropWinScript extends PropWinBase\r\n; error\r\n";
  m_folder.Write("Source/Scripts/PropWinScript.osc", source);
  // The folders are settings of the shared machine and outlast this test, so they are kept as
  // string copies and put back later.
  const std::string folders[3] = {m_vm->GetSourceFolder(), m_vm->GetCompiledFolder(), m_vm->GetCompilerFolder()};
  m_vm->SetFolders("Source/Scripts/", nullptr, TARNWICK_FAKE_COMPILER_DIR);
  const QXScriptObjectTypeInfo::Pointer type = m_vm->GetScriptObjectType("PropWinScript");
  ASSERT_TRUE(type);
  VLTMRModifiableBoundScript::Pointer script = Script({});
  const QXTArray<QXFixedString> locked;
  MRScript::PropertiesDlg dialog("PropWinTitle", type, script, locked, nullptr, nullptr);
  bool addEnabled = false;
  std::vector<std::string> rows;
  std::vector<std::string> windows;  // the top-level dialogs after the properties window
  // Every dialog made meanwhile (the panes too) takes a step; each acts by its caption.
  const ModalDialogScript::Step step = [&](HWND window) {
    // The panes are child dialogs and also take steps. They are passed over, so that only
    // top-level windows are answered and recorded.
    if ((GetWindowLongA(window, GWL_STYLE) & WS_CHILD) != 0) return;
    char caption[128] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (std::string(caption) == "PropWinTitle") {
      addEnabled = IsWindowEnabled(GetDlgItem(window, MRScript::PropertiesDlg::kAddPropertyButton)) != FALSE;
      // The add dialog and anything that follows it run nested inside this command, each calling
      // the same step again. The rows read on the next line therefore show the list after the
      // compile has failed.
      DialogDriving::Command(window, MRScript::PropertiesDlg::kAddPropertyButton, BN_CLICKED);
      rows = Rows(window);
      DialogDriving::Command(window, IDCANCEL, BN_CLICKED);
      return;
    }
    windows.push_back(caption);
    // Only the add dialog has this control. Name and type are filled in and the default value is
    // left empty; an error window skips this and is just closed with OK.
    if (GetDlgItem(window, 5502) != nullptr) {
      SetDlgItemTextA(window, 5502, "PropWinSpeed");
      SetWindowTextA(GetDlgItem(window, 5501), "float");
    }
    DialogDriving::Command(window, IDOK, BN_CLICKED);
  };
  {
    // A step is used up by each dialog that is created, panes included, so the same step is
    // supplied many times over instead of counting them exactly.
    ModalDialogScript steps(std::vector<ModalDialogScript::Step>(64, step));
    dialog.DoModal(MRScript::PropertiesDlg::kResourceID, nullptr);
  }
  // Done ahead of the assertions below, so that a failing one cannot leave the test with the
  // folders still changed.
  m_vm->SetFolders(folders[0].c_str(), folders[1].c_str(), folders[2].c_str());
  EXPECT_TRUE(addEnabled);
  // The declaration stays in the source; the list is as it was.
  std::ifstream file("Source/Scripts/PropWinScript.osc", std::ios::binary);
  const std::string after((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // With no default value the two spaces around it meet, hence the double space before Auto. With
  // one, the line would read "Speed = 1.5 Auto".
  EXPECT_EQ(after, source + "\r\nfloat Property PropWinSpeed  Auto  \r\n");
  // The same five visible properties as in the listing test; the new one is missing because no
  // compiled script declares it.
  EXPECT_EQ(rows.size(), 5u);
  // The compiler's output reached the user: the error window (or its box).
  ASSERT_FALSE(windows.empty());
  EXPECT_EQ(windows[0], "添加脚本财产");
  bool shown = windows.size() > 1;
  for (const ShownBox& box : m_boxes.m_boxes) shown = shown || box.caption == "Script Errors";
  EXPECT_TRUE(shown);
}

TEST_F(PropertiesWindowTest, TheTipNamesTheValuesStateAndIsCutToItsBuffer) {
  VLTMRModifiableBoundScript::Pointer script = Script({{"PropWinCount", 4}});
  std::vector<std::string> tips;
  Run(script, nullptr, nullptr, [&](HWND window, MRScript::PropertiesDlg&) {
    HWND list = GetDlgItem(window, MRScript::PropertiesDlg::kPropertyList);
    for (const char* name : {"PropWinCount", "PropWinText"}) {
      for (const int size : {256, 8}) {
        // Filled with x beforehand, so that a tip that is not written or not terminated does not
        // pass for a short text.
        std::string buffer(size_t(size), 'x');
        NMLVGETINFOTIPA tip{};
        tip.hdr.hwndFrom = list;
        tip.hdr.idFrom = MRScript::PropertiesDlg::kPropertyList;
        tip.hdr.code = UINT(LVN_GETINFOTIPA);
        tip.dwFlags = 1;  // the item's text is shown whole
        tip.pszText = buffer.data();
        tip.cchTextMax = size;
        tip.iItem = ListViewFindItemByText(list, name);
        // Sent straight to the window as the list's notification would be, so no mouse has to rest
        // on a row.
        SendMessageA(window, WM_NOTIFY, MRScript::PropertiesDlg::kPropertyList, reinterpret_cast<LPARAM>(&tip));
        tips.push_back(buffer.c_str());
      }
    }
  });
  // A buffer of 8 holds 7 bytes and the terminator. The cut counts bytes and not characters, so it
  // may fall inside a multibyte character, and the expected text is cut in the same way.
  EXPECT_EQ(tips, (std::vector<std::string>{"状态：Property edited locally", std::string("状态：").substr(0, 7),
                                            "状态：Property unmodified", std::string("状态：").substr(0, 7)}));
}
