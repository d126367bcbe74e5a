// The dialog side of the item, model, texture, keyword, actor and AI
// components, driven by messages on a dialog made from a small template that
// carries their control ids.

#include "Mondrel/QRNForms/FormComponents/ComponentPopupMenu.h"
#include "Mondrel/QRNForms/FormComponents/DialogImage.h"
#include "Mondrel/QRNForms/FormComponents/QRNAIFormDialog.h"
#include "QRNShared/FormComponents/QRNAIForm.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelPSA.h"
#include "QRNShared/FormComponents/QRNModelRDT.h"
#include "QRNShared/FormComponents/QRNModelTri.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/FormComponents/QRNTexture1024.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFileDialogs.h"
#include "Platform/DDSTestBuilder.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXResource/FileFinder.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cfloat>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kTemplateName = "ComponentDialogTest";

// The component the test dialog forwards its messages to, and the messages
// the dialog received (its own refresh and recalculate messages among them).
BaseFormComponent* s_component = nullptr;
std::vector<UINT> s_received;

// Notes messages from WM_USER up before forwarding them, so they are counted whether or not a
// component handles them. With no component set, the dialog only records. When the component
// handles a message, its result goes into DWLP_MSGRESULT and TRUE is returned, which is how a
// dialog procedure hands a value back to SendMessage; FALSE leaves the message to the default
// handling.
INT_PTR CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message >= WM_USER) s_received.push_back(message);
  INT_PTR result = 0;
  if (s_component != nullptr && s_component->HandleComponentDialogMessage(dialog, message, wParam, lParam, &result)) {
    SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
    return TRUE;
  }
  return FALSE;
}

// Builds one dialog that serves several components at once, so an id removed here can break a test
// that never mentions it: the missing controls test expects each of its components to accept this
// dialog.
void RegisterTemplate() {
  Win32DialogTemplate t;
  t.caption = "Components";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 400;
  t.cy = 300;
  auto add = [&t](WORD id, const char* className, DWORD style = WS_VISIBLE, short cx = 60, short cy = 12) {
    t.items.push_back({id, className, "", style, 0, 0, 0, cx, cy});
  };
  for (WORD id : {1060, 1029, 1478, 1053, 2421, 5500, 2496, 1063, 1064, 1065, 5305, 5304, 1024, 1013, 1066, 5461, 1563, 1564,
                  1565, 5078, 5076, 5079}) {
    add(id, "Edit");
  }
  for (WORD id : {1091, 1085, 2545, 1052, 1567, 1569, 1568, 1570, 1566}) add(id, "ComboBox", WS_VISIBLE | CBS_DROPDOWNLIST);
  for (WORD id : {2420, 2423, 1090, 1205}) add(id, "Button");
  for (WORD id : {2297, 1684, 1685, 1180, 1182, 1181, 1690, 1691, 5077}) add(id, "Button", WS_VISIBLE | BS_AUTOCHECKBOX);
  for (WORD id : {1058, 3211, 2176, 5645}) add(id, "Static");
  add(2175, "Static", WS_VISIBLE, 100, 80);
  for (WORD id : {5320, 1088, 1977}) add(id, "SysListView32", WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 200, 120);
  Win32RegisterDialogTemplate(kTemplateName, t);
}

// Gives text and item data in list order, so one comparison covers content, order and the forms
// behind the entries. CB_GETLBTEXT is not told the size of the buffer, so entry texts must stay
// below 260 characters.
std::vector<std::pair<std::string, intptr_t>> ComboEntries(HWND combo) {
  std::vector<std::pair<std::string, intptr_t>> entries;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[260] = {};
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
    entries.emplace_back(text, intptr_t(ComboBoxGetItemData(combo, i)));
  }
  return entries;
}

intptr_t Data(const void* form) { return intptr_t(form); }

// The text of a list view cell asked from the component as the list asks it.
std::string CellText(BaseFormComponent& component, HWND dialog, HWND list, int id, int row, int column) {
  NMLVDISPINFOA info = {};
  info.hdr.hwndFrom = list;
  info.hdr.idFrom = UINT_PTR(id);
  info.hdr.code = LVN_GETDISPINFOA;
  char text[260] = {};
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = column;
  // The component is expected to write into this buffer. If it pointed pszText at a string of its
  // own, text would stay empty and the cell would read as blank.
  info.item.pszText = text;
  info.item.cchTextMax = int(sizeof(text));
  // A list view fills lParam with the row's item data in a real request, and the component may
  // need it to find the form behind the row.
  info.item.lParam = LPARAM(ListViewGetItemData(list, row));
  INT_PTR result = 0;
  component.HandleComponentDialogMessage(dialog, WM_NOTIFY, WPARAM(id), LPARAM(&info), &result);
  return text;
}

// The file picker's answer: the full path chosen (empty: cancelled), and what it was asked.
struct PickerState {
  std::string m_answer;
  std::string m_filter, m_title, m_initialFolder;
  int m_asked = 0;
};

// Records what the picker was asked and then answers it. A filter is a run of zero-separated
// strings, so the assignment keeps its first one, for example Tri Files (*.TRI). An empty answer
// means the user cancelled: isAccepted is false although paths still holds one empty string.
void AnswerPicker(Win32CommonDialogKind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
  auto* state = static_cast<PickerState*>(context);
  auto* ofn = static_cast<OPENFILENAMEA*>(dialog);
  state->m_filter = ofn->lpstrFilter != nullptr ? ofn->lpstrFilter : "";
  state->m_title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
  state->m_initialFolder = ofn->lpstrInitialDir != nullptr ? ofn->lpstrInitialDir : "";
  ++state->m_asked;
  answer->isAccepted = !state->m_answer.empty();
  answer->paths = {state->m_answer};
}

class ComponentDialogTest : public ::testing::Test {
 protected:
  // The dialog hook and the data root are process-wide, so each test sets them up before the
  // dialog exists and TearDown takes them back. The template has to be registered before
  // CreateDialogParamA looks it up by name.
  void SetUp() override {
    RegisterTemplate();
    s_received.clear();
    QRNDialog::ResetDataRoot();
    Win32SetCommonDialogHook(&AnswerPicker, &m_picker);
    m_dialog = CreateDialogParamA(nullptr, kTemplateName, nullptr, &TestDialogProc, 0);
    ASSERT_NE(m_dialog, nullptr);
    QRNDialog::CreateExtraList(m_dialog);  // as the form dialogs have
  }
  void TearDown() override {
    // The editor IDs leave the process-wide map with the test.
    for (QRNForm* form : m_forms) form->SetEditorID("");
    // Components that live in a test's body are gone by now. Clearing the pointer before the
    // window is destroyed keeps the messages sent during destruction from reaching one of them.
    s_component = nullptr;
    Win32SetCommonDialogHook(nullptr, nullptr);
    QRNDialog::ResetDataRoot();
    QRNDialog::DestroyExtraList(m_dialog);
    DestroyWindow(m_dialog);
    m_handler->ClearData();  // deletes the forms filed by the test
  }
  HWND Item(int id) { return GetDlgItem(m_dialog, id); }
  std::string Text(int id) {
    char text[300] = {};
    GetDlgItemTextA(m_dialog, id, text, int(sizeof(text)));
    return text;
  }
  void SetText(int id, const char* text) { SetDlgItemTextA(m_dialog, id, text); }
  bool Checked(int id) { return IsDlgButtonChecked(m_dialog, id) == BST_CHECKED; }
  void Check(int id, bool on) { CheckDlgButton(m_dialog, id, on ? BST_CHECKED : BST_UNCHECKED); }
  // Sends the message through the dialog, as the window layer delivers it.
  LRESULT Send(UINT message, WPARAM wParam, LPARAM lParam = 0) { return SendMessageA(m_dialog, message, wParam, lParam); }
  // Calls the component without the dialog procedure in between, so a test sees its own return
  // value and result and does not need s_component.
  bool Handle(BaseFormComponent& component, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
    return component.HandleComponentDialogMessage(m_dialog, message, wParam, lParam, result);
  }
  // Covers the time since s_received was last cleared, and only messages from WM_USER up, as the
  // dialog procedure records no others.
  int Received(UINT message) { return int(std::count(s_received.begin(), s_received.end(), message)); }
  // The handler takes ownership and deletes the form in TearDown, so it must come from new or the
  // handler's own factory and never be a local. The ID and editor ID are set before the form is
  // filed. m_forms keeps the pointer only so that TearDown can take the editor ID away first.
  QRNForm* AddForm(QRNForm* form, uint32_t id, const char* editorID) {
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    m_forms.push_back(form);
    return form;
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
  PickerState m_picker;
  HWND m_dialog = nullptr;
  std::vector<QRNForm*> m_forms;  // owned by the data handler
};

// ---- value, weight, enchantment ---------------------------------------------------------

TEST_F(ComponentDialogTest, ValueAndWeightShowTheirNumbersAndReadBackClamped) {
  struct Case {
    const char* m_typed;
    int32_t m_value;
    const char* m_weightTyped;
    float m_weight;
  };
  // The value edit reads an unsigned 32-bit number, and 4294967295 stored in the signed field
  // comes back as -1. A negative entry does not wrap that way: -7 is held at 0, and so is the
  // weight -3.
  const Case cases[] = {
      {"250", 250, "1.5", 1.5f},
      {"4294967295", -1, "0.123456", 0.123456f},  // a weight keeps all its decimals
      {"-7", 0, "-3", 0.0f},                      // the edits keep to 0 and above
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_typed);
    QRNValueForm value;
    QRNWeightForm weight;
    value.SetValue(12);
    weight.SetWeight(2.25f);
    value.LoadDialog(m_dialog);
    weight.LoadDialog(m_dialog);
    EXPECT_EQ(Text(1029), "12");
    EXPECT_FLOAT_EQ(std::strtof(Text(1478).c_str(), nullptr), 2.25f);
    SetText(1029, c.m_typed);
    SetText(1478, c.m_weightTyped);
    value.GetComponentDialog(m_dialog);
    weight.GetComponentDialog(m_dialog);
    EXPECT_EQ(value.GetValue(), c.m_value);
    EXPECT_FLOAT_EQ(weight.GetWeight(), c.m_weight);
  }
  // A weight with more decimals than shown comes back with four.
  QRNWeightForm weight;
  weight.SetWeight(0.123456f);
  weight.LoadDialog(m_dialog);
  EXPECT_FLOAT_EQ(std::strtof(Text(1478).c_str(), nullptr), 0.1235f);
  // The field clamps from the moment the page loads: what it shows after losing the focus keeps to the bounds.
  SetText(1478, "-12.5");
  // The message goes to the edit itself, since the edit does its own clamping when it loses the
  // focus; nothing is read back into a component here.
  SendMessageA(GetDlgItem(m_dialog, 1478), WM_KILLFOCUS, 0, 0);
  EXPECT_FLOAT_EQ(std::strtof(Text(1478).c_str(), nullptr), 0.0f);
  // 1e39 is beyond the largest float, about 3.4e38, so the field must settle on FLT_MAX.
  SetText(1478, "1e39");
  SendMessageA(GetDlgItem(m_dialog, 1478), WM_KILLFOCUS, 0, 0);
  EXPECT_FLOAT_EQ(std::strtof(Text(1478).c_str(), nullptr), FLT_MAX);
}

TEST_F(ComponentDialogTest, MissingControlsAreReportedByEachComponent) {
  // A window without any children: each component must refuse it with its own message, reported
  // once, and then accept the full dialog.
  HWND bare = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  QRNValueForm value;
  QRNWeightForm weight;
  QRNEnchantableForm enchantable;
  QRNModel model;
  QRNTexture texture;
  QRNActorBaseData actor;
  QRNAIForm ai;
  model.InitComponent();
  texture.InitComponent();
  const std::pair<BaseFormComponent*, const char*> cases[] = {
      {&value, "Dialog box missing IDC_VALUE control for QRNValueForm form component."},
      {&weight, "Dialog box missing IDC_WEIGHT control for QRNWeightForm form component."},
      {&enchantable, "Dialog box missing IDC_ENCHANTING control for QRNEnchantableForm form component."},
      {&model, "Dialog box missing IDC_MODEL_NAME (2421) control for QRNModel form component."},
      {&texture, "Dialog box missing IDC_TEXTURE_NAME (2496) control for QRNTexture form component."},
      {&actor, "Dialog box missing IDC_LEVEL control in QRNActorBase form component."},
      {&ai, "Dialog box missing IDC_AI control in QRNAIForm form component."},
  };
  for (const auto& [component, message] : cases) {
    SCOPED_TRACE(message);
    EXPECT_FALSE(component->ValidateComponentDialog(bare));
    EXPECT_EQ(m_reports.Count(message, int(WarningCategory::Editor)), 1);
    EXPECT_TRUE(component->ValidateComponentDialog(m_dialog));
  }
  DestroyWindow(bare);
}

class TestArmour : public QRNPlaceholderForm, public QRNEnchantableForm {
 public:
  TestArmour() : QRNPlaceholderForm(kFormTypeARMO) {}
  using QRNEnchantableForm::GetComponentDialog;
  using QRNEnchantableForm::LoadDialog;
};

TEST_F(ComponentDialogTest, EnchantmentComboListsTheValidEnchantmentsAfterNone) {
  QRNForm* fire = AddForm(m_handler->CreateFormByType(kFormTypeENCH), 0x900, "EnchFire");
  QRNForm* frost = AddForm(m_handler->CreateFormByType(kFormTypeENCH), 0x901, "EnchFrostWeaponOnly");
  QRNForm* shock = AddForm(m_handler->CreateFormByType(kFormTypeENCH), 0x902, "EnchShock");
  // The validity function is process-wide, so the installed one is kept and put back at the end of
  // the test.
  const EnchantmentValidityFunction installedValidity = GetEnchantmentValidityFunction();
  // Rejects by a part of the editor ID, which leaves EnchFrostWeaponOnly out of the combo while
  // the other two stay.
  SetEnchantmentValidityFunction([](const QRNForm* enchantment, const QRNForm*) {
    return std::string(enchantment->GetFormEditorID()).find("WeaponOnly") == std::string::npos;
  });
  auto* armour = new TestArmour;
  AddForm(armour, 0x910, "Cuirass");
  armour->SetAmount(500);

  struct Case {
    QRNForm* m_current;
    int m_selected;
    int m_warnings;
  };
  // The combo holds NONE at 0, EnchFire at 1 and EnchShock at 2. The frost enchantment is set on
  // the armour but is not listed, so the selection falls back to NONE with a warning. Reports are
  // not cleared between rows, so the row that warns has to come last.
  const Case cases[] = {{nullptr, 0, 0}, {shock, 2, 0}, {frost, 0, 1}};
  for (const Case& c : cases) {
    armour->SetEnchantment(c.m_current);
    armour->LoadDialog(m_dialog);
    EXPECT_EQ(ComboEntries(Item(1091)),
              (std::vector<std::pair<std::string, intptr_t>>{{" NONE ", 0}, {"EnchFire", Data(fire)}, {"EnchShock", Data(shock)}}));
    EXPECT_EQ(SendMessageA(Item(1091), CB_GETCURSEL, 0, 0), c.m_selected);
    EXPECT_EQ(m_reports.Count("Could not select enchanting \"EnchFrostWeaponOnly\" (00000901) in LoadDialog for "
                              "QRNEnchantableForm form component."),
              c.m_warnings);
    EXPECT_EQ(Text(1053), "500");
  }
  ComboBoxSetCurSel(Item(1091), 1);
  // 70000 does not fit in 16 bits; it is held at 65535, where a plain conversion would give 4464.
  SetText(1053, "70000");
  armour->GetComponentDialog(m_dialog);
  EXPECT_EQ(armour->GetEnchantmentForm(), fire);
  EXPECT_EQ(armour->GetAmount(), 65535);
  ComboBoxSetCurSel(Item(1091), 0);
  armour->GetComponentDialog(m_dialog);
  EXPECT_EQ(armour->GetEnchantmentForm(), nullptr);
  SetEnchantmentValidityFunction(installedValidity);
}

// ---- model ------------------------------------------------------------------------------

TEST_F(ComponentDialogTest, ModelBrowsePicksBelowMeshesSuggestsAnEditorIDAndClearsOnCancel) {
  struct Case {
    const char* m_answer;
    const char* m_editorID;   // in the box before
    const char* m_path;
    const char* m_editorIDAfter;
    bool m_lodEnabled;
  };
  // The part of the path below Meshes becomes the model path. An empty editor ID box gets a
  // suggestion made of folders and name without separators, hyphen or extension, so
  // Clutter\Bowl-01.nif gives ClutterBowl01; a box with text keeps it. The empty answer is a
  // cancel and clears the stored path as well as the box.
  const Case cases[] = {
      {"C:\\Vardel\\Data\\Meshes\\Clutter\\Bowl-01.nif", "", "Clutter\\Bowl-01.nif", "ClutterBowl01", true},
      {"C:\\Vardel\\Data\\Meshes\\Clutter\\Cup.nif", "MyCup", "Clutter\\Cup.nif", "MyCup", false},
      {"", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_path);
    QRNModel model;
    model.InitComponent();
    model.SetModelPath("Old\\Thing.nif");
    model.LoadDialog(m_dialog);
    EXPECT_EQ(Text(2421), "Old\\Thing.nif");
    SetText(5500, c.m_editorID);
    // Enabled and checked before the browse, so the cleared check and the enabled state found
    // afterwards are the work of this browse and not left over from an earlier row.
    EnableWindow(Item(2297), TRUE);
    Check(2297, true);
    m_picker.m_answer = c.m_answer;
    // Drops what loading the page sent, so the count of 0x40A below belongs to the browse. That
    // message is WM_USER + 10 and so is among those recorded.
    s_received.clear();
    INT_PTR result = -1;
    EXPECT_TRUE(Handle(model, WM_COMMAND, MAKEWPARAM(2420, 0), 0, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_picker.m_title, "Select NetImmerse Model");
    EXPECT_STREQ(model.GetModelPath(), c.m_path);
    EXPECT_EQ(Text(2421), c.m_path);
    EXPECT_EQ(Text(5500), c.m_editorIDAfter);
    EXPECT_FALSE(Checked(2297));
    EXPECT_EQ(IsWindowEnabled(Item(2297)) != FALSE, c.m_lodEnabled);
    EXPECT_EQ(Received(0x40A), 1);
  }
  // Another control or a notification other than 0 is not the browse button.
  QRNModel model;
  model.InitComponent();
  INT_PTR result = -1;
  EXPECT_FALSE(Handle(model, WM_COMMAND, MAKEWPARAM(2420, EN_CHANGE), 0, &result));
  EXPECT_FALSE(Handle(model, WM_COMMAND, MAKEWPARAM(2421, 0), 0, &result));
  // The path control's text is read back into the path.
  SetText(2421, "Architecture\\Wall.nif");
  model.GetComponentDialog(m_dialog);
  EXPECT_STREQ(model.GetModelPath(), "Architecture\\Wall.nif");
}

TEST_F(ComponentDialogTest, ModelVariantsBrowseTheirOwnFileTypes) {
  struct Case {
    std::unique_ptr<QRNModel> m_model;
    const char* m_filter;
    const char* m_title;
    const char* m_editorID;  // suggested into an empty box
  };
  // The same Brow.tri answer goes to the three variants, which shows that the chosen extension is
  // not checked against the filter. Only the tri model suggests an editor ID, built from folders
  // and name as ActorsHeadBrow; the other two leave the empty box empty.
  Case cases[3];
  cases[0] = {std::make_unique<QRNModelPSA>(), "Pose Matching Files (*.PSA)", "Select Ragdoll Template File", ""};
  cases[1] = {std::make_unique<QRNModelRDT>(), "Ragdoll Template Files (*.RDT)", "Select Ragdoll Template File", ""};
  cases[2] = {std::make_unique<QRNModelTri>(), "Tri Files (*.TRI)", "Select Tri File", "ActorsHeadBrow"};
  for (Case& c : cases) {
    SCOPED_TRACE(c.m_title);
    c.m_model->InitComponent();
    SetText(2421, "Actors\\Old.x");
    SetText(5500, "");
    m_picker.m_answer = "/games/Data/Meshes/Actors/Head/Brow.tri";
    INT_PTR result = -1;
    // Here the browse changes only the text box, while QRNModel in the test before this one stores
    // the path at once. The forward slashes of the answer come out as backslashes.
    EXPECT_TRUE(Handle(*c.m_model, WM_COMMAND, MAKEWPARAM(2420, 0), 0, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_picker.m_filter, c.m_filter);
    EXPECT_EQ(m_picker.m_title, c.m_title);
    EXPECT_EQ(Text(2421), "Actors\\Head\\Brow.tri");
    EXPECT_EQ(Text(5500), c.m_editorID);
    // The path itself is taken when the dialog is read back.
    EXPECT_STREQ(c.m_model->GetModelPath(), "");
    m_picker.m_answer = "";
    EXPECT_TRUE(Handle(*c.m_model, WM_COMMAND, MAKEWPARAM(2420, 0), 0, &result));
    EXPECT_EQ(Text(2421), "");
  }
}

// ---- textures and icons ------------------------------------------------------------------

class TestIconForm : public QRNPlaceholderForm, public QRNIcon {
 public:
  TestIconForm() : QRNPlaceholderForm(kFormTypeMISC) {}
  using QRNIcon::GetComponentDialog;
  using QRNIcon::InitComponent;
  using QRNIcon::LoadDialog;
  QRNTexture& Texture() { return *this; }
};

void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  // The parent folders have to exist first, since ofstream does not create them; binary mode keeps
  // the image bytes unchanged.
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

TEST_F(ComponentDialogTest, TextureBrowseTakesThePathBelowTheRootAndClearsOnCancel) {
  struct Case {
    const char* m_answer;
    const char* m_editorID;
    const char* m_path;
    const char* m_editorIDAfter;
  };
  // Works like the model browse, but with Textures as the root and with the underscore kept in the
  // suggestion: Clutter\Cup_01.dds gives ClutterCup_01.
  const Case cases[] = {
      {"C:\\Vardel\\Data\\Textures\\Clutter\\Cup_01.dds", "", "Clutter\\Cup_01.dds", "ClutterCup_01"},
      {"C:\\Vardel\\Data\\Textures\\Clutter\\Cup.dds", "Mine", "Clutter\\Cup.dds", "Mine"},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_path);
    TestIconForm icon;
    icon.InitComponent();
    icon.SetPath("Old\\Icon.dds");
    icon.LoadDialog(m_dialog);
    EXPECT_EQ(Text(2496), "Old\\Icon.dds");
    EXPECT_TRUE(IsWindowEnabled(Item(2423)));
    SetText(5500, c.m_editorID);
    m_picker.m_answer = c.m_answer;
    INT_PTR result = -1;
    EXPECT_TRUE(Handle(icon.Texture(), WM_COMMAND, MAKEWPARAM(2423, BN_CLICKED), 0, &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(m_picker.m_initialFolder.empty(), false);
    EXPECT_STREQ(icon.GetPath(), c.m_path);
    EXPECT_EQ(Text(2496), c.m_path);
    EXPECT_EQ(Text(5500), c.m_editorIDAfter);
  }
  // Closing the page disables the button under the browse caption.
  QRNIcon icon;
  icon.InitComponent();
  icon.CloseComponentDialog(m_dialog);
  EXPECT_EQ(Text(2423), "Add Icon Image");
  EXPECT_FALSE(IsWindowEnabled(Item(2423)));
  // A typed path loses one leading backslash.
  SetText(2496, "\\Items\\Key.dds");
  icon.GetComponentDialog(m_dialog);
  EXPECT_STREQ(icon.GetPath(), "Items\\Key.dds");
}

TEST_F(ComponentDialogTest, PreviewsFollowThePathTheSizeRuleAndTheAlphaRule) {
  FileFinder finder(false);
  finder.AddSearchFolder("Data");  // as start-up makes it
  // A 2 x 1 image of one colour whose alpha differs, and a wide one.
  std::vector<uint8_t> oneColour = DDSTest::Build(D3DFMT_A8R8G8B8, 2, 1, 1);
  // The image is 2 x 1 with 4 bytes a pixel, so its pixels are the last 8 bytes of the file.
  const size_t texels = oneColour.size() - 8;
  // Bytes run blue, green, red, alpha. Both pixels have the same colour and differ in alpha, 0x40
  // against 0xC0. Read as a little-endian number the first is 0x40302010, which the plain texture
  // shows as it is; the icon turns its alpha 0x40 into the opaque grey 0xFF404040.
  const uint8_t pixels[8] = {0x10, 0x20, 0x30, 0x40, 0x10, 0x20, 0x30, 0xC0};
  std::copy(pixels, pixels + 8, oneColour.begin() + std::ptrdiff_t(texels));
  WriteFile(m_folder.GetPath() / "Data/Textures/Items/Flat.dds", oneColour);
  WriteFile(m_folder.GetPath() / "Data/Textures/Items/Wide.dds", DDSTest::Build(D3DFMT_A8R8G8B8, 1025, 1, 1));

  struct Case {
    std::unique_ptr<QRNTexture> m_texture;
    const char* m_path;
    bool m_hasPreview;
    uint32_t m_firstPixel;
  };
  // A first pixel of 0 means that the row does not check one. The 1025 pixel wide image is
  // accepted by the plain texture and refused, with the report counted below, by the variant
  // limited to 1024.
  Case cases[4];
  cases[0] = {std::make_unique<QRNTexture>(), "Items\\Flat.dds", true, 0x40302010u};
  cases[1] = {std::make_unique<QRNIcon>(), "Items\\Flat.dds", true, 0xFF404040u};  // alpha shown as grey
  cases[2] = {std::make_unique<QRNTexture>(), "Items\\Wide.dds", true, 0};
  cases[3] = {std::make_unique<QRNTexture1024>(), "Items\\Wide.dds", false, 0};
  for (Case& c : cases) {
    SCOPED_TRACE(c.m_path);
    c.m_texture->InitComponent();
    c.m_texture->SetPath(c.m_path);
    c.m_texture->LoadDialog(m_dialog);
    // An assertion and not an expectation, because the next check dereferences the preview.
    ASSERT_EQ(c.m_texture->GetPreview() != nullptr, c.m_hasPreview);
    if (c.m_firstPixel != 0) {
      EXPECT_EQ(c.m_texture->GetPreview()->GetPixel(0, 0), c.m_firstPixel);
    }
  }
  EXPECT_EQ(m_reports.Count("Icon/Texture file 'Textures\\Items\\Wide.dds' (1025x1) incorrect size. Image must be "
                            "1024x1024 or less.",
                            int(WarningCategory::Textures)),
            1);

  // The picture control is drawn from the preview; an empty path frees it.
  QRNTexture& texture = *cases[0].m_texture;
  DRAWITEMSTRUCT item = {};
  item.CtlID = 1058;
  item.hwndItem = Item(1058);
  item.hDC = GetDC(Item(1058));
  item.rcItem = {0, 0, 32, 16};
  INT_PTR result = 0;
  EXPECT_TRUE(Handle(texture, WM_DRAWITEM, 1058, LPARAM(&item), &result));
  EXPECT_EQ(result, 1);
  ReleaseDC(Item(1058), item.hDC);
  // Loading with an empty path drops the preview, and the component then declines the same draw
  // message it handled before.
  texture.SetPath("");
  texture.LoadDialog(m_dialog);
  EXPECT_EQ(texture.GetPreview(), nullptr);
  EXPECT_FALSE(Handle(texture, WM_DRAWITEM, 1058, LPARAM(&item), &result));
  // A missing file leaves no picture and keeps the path.
  texture.SetPath("Items\\Gone.dds");
  texture.LoadDialog(m_dialog);
  EXPECT_EQ(texture.GetPreview(), nullptr);
  EXPECT_STREQ(texture.GetPath(), "Items\\Gone.dds");
}

// ---- keywords ----------------------------------------------------------------------------

class KeywordedForm : public QRNPlaceholderForm, public VLTKeywordForm {
 public:
  KeywordedForm() : QRNPlaceholderForm(kFormTypeMISC) {}
  using VLTKeywordForm::LoadDialog;
  VLTKeywordForm& Keywords() { return *this; }
};

TEST_F(ComponentDialogTest, KeywordMenuDeleteRemovesTheSelectedRowsAndSelectsTheNextOne) {
  std::vector<QRNForm*> keywords;
  for (uint32_t i = 0; i < 4; ++i) {
    keywords.push_back(AddForm(m_handler->CreateFormByType(kFormTypeKYWD), 0x920 + i, ("Keyword" + std::to_string(i)).c_str()));
  }
  KeywordedForm form;
  for (QRNForm* keyword : keywords) form.AddKeyword(keyword);
  // The menu command below arrives through the dialog, so the dialog procedure needs to know which
  // component to pass it to.
  s_component = &form.Keywords();
  form.LoadDialog(m_dialog);
  HWND list = Item(5320);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(CellText(form.Keywords(), m_dialog, list, 5320, 3, 0), "Keyword3");
  EXPECT_EQ(CellText(form.Keywords(), m_dialog, list, 5320, 3, 1), "(00000923)");
  ASSERT_NE(QRNDialog::FindPopupMenu(m_dialog, 3131), nullptr);

  // The menu's delete, opened for the list, takes the Delete key's path.
  ListViewSelectItem(list, 2, false);
  // Puts the menu in the state a right click on list 5320 leaves behind. The delete command acts
  // only while the menu is tied to the list, and handling it resets the tie to 0, which is why the
  // second delete changes nothing.
  SetComponentPopupMenuControl(m_dialog, 3131, 5320);
  Send(WM_COMMAND, MAKEWPARAM(251, 0));
  EXPECT_EQ(form.GetKeywordCount(), 3u);
  EXPECT_FALSE(form.HasKeyword(keywords[2]));
  EXPECT_EQ(GetComponentPopupMenuControl(m_dialog, 3131), 0);
  // Keyword3 moved up into row 2 when Keyword2 went, and the selection stays on that row.
  EXPECT_EQ(ListViewGetSelectedIndex(list), 2);
  // Without the menu opened for the list the command is someone else's.
  Send(WM_COMMAND, MAKEWPARAM(251, 0));
  EXPECT_EQ(form.GetKeywordCount(), 3u);
}

// ---- actor base data ---------------------------------------------------------------------

class TestNPC : public QRNPlaceholderForm, public QRNActorBaseData {
 public:
  TestNPC() : QRNPlaceholderForm(kFormTypeNPC_) {}
  using QRNActorBaseData::GetComponentDialog;
  using QRNActorBaseData::HandleComponentDialogMessage;
  using QRNActorBaseData::InitComponent;
  using QRNActorBaseData::LoadDialog;
  void GetFormDialog(HWND window) override { GetComponentDialog(window); }
  // The component asks its owner form to refill the pages through this override. It really loads
  // them, so control states can be checked after a refill, and counts the calls.
  void SetFormDialog(HWND window) override {
    ++m_refills;
    LoadDialog(window);
  }
  void TemplateDataChanged() override { ++m_templateChanges; }
  QRNActorBaseData& Data() { return *this; }
  int m_refills = 0;
  int m_templateChanges = 0;
};

class ActorDialogTest : public ComponentDialogTest {
 protected:
  void SetUp() override {
    // The base setup runs first, as it creates the dialog. Guard is the edited NPC; GuardChild has
    // it as template and so may not be offered as a template of Guard; Bandit and the leveled list
    // are allowed choices. s_component is set last, so the dialog starts forwarding once the forms
    // exist.
    ComponentDialogTest::SetUp();
    m_npc = NewNPC(0x930, "Guard");
    m_child = NewNPC(0x931, "GuardChild");  // its template is the edited NPC
    m_child->SetTemplate(m_npc);
    m_other = NewNPC(0x932, "Bandit");
    m_leveled = AddForm(m_handler->CreateFormByType(kFormTypeLVLN), 0x933, "LvlBandit");
    m_deathItem = AddForm(m_handler->CreateFormByType(kFormTypeLVLI), 0x934, "DeathItemGold");
    m_voice = AddForm(m_handler->CreateFormByType(kFormTypeVTYP), 0x935, "MaleGuard");
    // Filed with Zeta before Alpha, so the sorted order of the faction list differs from the order
    // in which ranks are given.
    m_factionA = AddForm(new QRNPlaceholderForm(kFormTypeFACT), 0x936, "Zeta");
    m_factionB = AddForm(new QRNPlaceholderForm(kFormTypeFACT), 0x937, "Alpha");
    s_component = &m_npc->Data();
  }
  TestNPC* NewNPC(uint32_t id, const char* editorID) {
    auto* npc = new TestNPC;
    // The constructor does not initialise the component, so this has to come before any use of its
    // data.
    npc->InitComponent();
    AddForm(npc, id, editorID);
    return npc;
  }
  TestNPC* m_npc = nullptr;
  TestNPC* m_child = nullptr;
  TestNPC* m_other = nullptr;
  QRNForm* m_leveled = nullptr;
  QRNForm* m_deathItem = nullptr;
  QRNForm* m_voice = nullptr;
  QRNForm* m_factionA = nullptr;
  QRNForm* m_factionB = nullptr;
};

TEST_F(ActorDialogTest, CombosListTheRightFormsAfterNone) {
  m_npc->SetDeathItem(m_deathItem);
  m_npc->SetVoiceType(m_voice);
  m_npc->SetTemplate(m_leveled);
  m_npc->LoadDialog(m_dialog);
  using Entries = std::vector<std::pair<std::string, intptr_t>>;
  struct Case {
    int m_id;
    Entries m_entries;
    int m_selected;
  };
  // Index 0 is NONE in each combo. The template combo lists Bandit and LvlBandit, so the leveled
  // list set as template is found at index 2.
  const Case combos[] = {
      {1085, {{" NONE ", 0}, {"DeathItemGold", Data(m_deathItem)}}, 1},
      {2545, {{" NONE ", 0}, {"MaleGuard", Data(m_voice)}}, 1},
      // Not the edited NPC, not one whose template chain holds it; then the leveled lists.
      {1052, {{" NONE ", 0}, {"Bandit", Data(m_other)}, {"LvlBandit", Data(m_leveled)}}, 2},
  };
  for (const Case& c : combos) {
    SCOPED_TRACE(c.m_id);
    EXPECT_EQ(ComboEntries(Item(c.m_id)), c.m_entries);
    EXPECT_EQ(SendMessageA(Item(c.m_id), CB_GETCURSEL, 0, 0), c.m_selected);
  }
  // A leveled template: the unique box is cleared and locked, the template boxes are open.
  EXPECT_FALSE(IsWindowEnabled(Item(1181)));
  EXPECT_TRUE(IsWindowEnabled(Item(1690)));

  ComboBoxSetCurSel(Item(1085), 0);
  ComboBoxSetCurSel(Item(2545), 0);
  SetText(1066, "50");
  // Index 0 is read back as null, which clears the death item and the voice set at the start.
  m_npc->ReadTraitControls(m_dialog);
  EXPECT_EQ(m_npc->GetDeathItem(), nullptr);
  EXPECT_EQ(m_npc->GetVoiceType(), nullptr);
  EXPECT_EQ(m_npc->GetBaseDisposition(), 50);
}

TEST_F(ActorDialogTest, ChoosingATemplateRefillsThePagesAndNoTemplateClearsTheTemplateFlags) {
  m_npc->SetTemplateFlags(0x3);
  m_npc->SetTemplate(m_other);
  m_npc->LoadDialog(m_dialog);
  EXPECT_TRUE(Checked(1690));
  ComboBoxSetCurSel(Item(1052), 0);
  // Setting a combo's selection from code sends no notification, so the test sends the one a
  // user's choice would cause.
  Send(WM_COMMAND, MAKEWPARAM(1052, CBN_SELENDOK), LPARAM(Item(1052)));
  EXPECT_EQ(m_npc->GetTemplate(), nullptr);
  EXPECT_EQ(m_npc->GetTemplateFlags(), 0);
  EXPECT_EQ(m_npc->m_templateChanges, 1);
  EXPECT_EQ(m_npc->m_refills, 1);
  EXPECT_FALSE(IsWindowEnabled(Item(1690)));
}

TEST_F(ActorDialogTest, FlagBoxesKeepEssentialAndProtectedApartAndTheMultiplierResetsTheLevel) {
  m_npc->SetLevel(12);
  m_npc->LoadDialog(m_dialog);
  EXPECT_EQ(Text(1063), "12");
  EXPECT_FALSE(IsWindowEnabled(Item(1064)));
  // 1684 switches the level to a multiplier of 1.00 and opens the calc level edits.
  Check(1684, true);
  // CheckDlgButton changes the box without a click message, so the click follows by hand.
  Send(WM_COMMAND, MAKEWPARAM(1684, BN_CLICKED));
  // With the multiplier on, the level field holds thousandths: 1000 stands for 1.00 and the typed
  // 2.5 is stored as 2500. Either switch drops the old number, so the 12 from the start is gone
  // and turning the box off leaves level 1.
  EXPECT_EQ(m_npc->GetLevelField(), 1000);
  EXPECT_EQ(Text(1063), "1.00");
  EXPECT_EQ(Text(3211), "等级倍数");
  EXPECT_TRUE(IsWindowEnabled(Item(1064)));
  EXPECT_EQ(Received(WM_USER + 24), 1);
  // A typed multiplier is read when the edit loses the focus.
  SetText(1063, "2.5");
  Send(WM_COMMAND, MAKEWPARAM(1063, EN_KILLFOCUS));
  EXPECT_EQ(m_npc->GetLevelField(), 2500);
  Check(1684, false);
  Send(WM_COMMAND, MAKEWPARAM(1684, BN_CLICKED));
  EXPECT_EQ(m_npc->GetLevelField(), 1);
  // Essential and protected uncheck each other as they are clicked.
  Check(1180, true);
  Send(WM_COMMAND, MAKEWPARAM(1180, BN_CLICKED));
  Check(1182, true);
  Send(WM_COMMAND, MAKEWPARAM(1182, BN_CLICKED));
  EXPECT_FALSE(Checked(1180));
  // Both checked by hand: protected wins on read-back.
  Check(1180, true);
  // The read-back has to settle the conflict itself, because no click message passed to uncheck
  // one of the boxes.
  m_npc->GetComponentDialog(m_dialog);
  EXPECT_EQ(m_npc->Data().GetFlags() & (QRNActorBaseData::kEssential | QRNActorBaseData::kProtected),
            QRNActorBaseData::kProtected);
  // The bleedout edit follows its box.
  Check(1685, true);
  Send(WM_COMMAND, MAKEWPARAM(1685, BN_CLICKED));
  EXPECT_TRUE(IsWindowEnabled(Item(5461)));
}

TEST_F(ActorDialogTest, FactionListShowsRanksSortsByColumnAndDeletesTheSelectedFactions) {
  m_npc->SetFactionRank(m_factionA, 2);
  m_npc->SetFactionRank(m_factionB, 0);
  m_npc->LoadDialog(m_dialog);
  HWND list = Item(1088);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  EXPECT_EQ(ListViewGetColumnCount(list), 2);
  // Before any column click the rows follow the order in which the ranks were set, so Zeta with
  // rank 2 is first.
  EXPECT_EQ(CellText(m_npc->Data(), m_dialog, list, 1088, 0, 0), "2");
  EXPECT_EQ(CellText(m_npc->Data(), m_dialog, list, 1088, 0, 1), "Zeta");

  // Column clicks: editor ID ascending, then descending on the second click.
  struct Case {
    int m_column;
    const char* m_first;
  };
  // The third click goes to the other column and starts ascending again: by rank, Alpha with 0
  // comes before Zeta with 2. Alpha is therefore in row 0 for the edit and the deletion that
  // follow.
  for (const Case& c : {Case{1, "Alpha"}, Case{1, "Zeta"}, Case{0, "Alpha"}}) {
    NMLISTVIEW click = {};
    click.hdr = {list, 1088, UINT(LVN_COLUMNCLICK)};
    click.iSubItem = c.m_column;
    Send(WM_NOTIFY, 1088, LPARAM(&click));
    EXPECT_EQ(CellText(m_npc->Data(), m_dialog, list, 1088, 0, 1), c.m_first);
  }
  // Finishing an in-place edit sets the rank, kept to -1 at the bottom.
  NMLVDISPINFOA edit = {};
  edit.hdr = {list, 1088, UINT(LVN_ENDLABELEDITA)};
  char typed[] = "-9";
  edit.item.iItem = 0;
  edit.item.pszText = typed;
  Send(WM_NOTIFY, 1088, LPARAM(&edit));
  EXPECT_EQ(m_npc->GetFactionRank(m_factionB, false), -1);
  // The drop query takes factions only.
  INT_PTR result = -1;
  // The return value only says that the query was answered. The answer is in result: 1 accepts the
  // form type in wParam, 0 refuses it.
  EXPECT_TRUE(Handle(m_npc->Data(), WM_USER + 8, kFormTypeFACT, LPARAM(list), &result));
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(Handle(m_npc->Data(), WM_USER + 8, kFormTypeNPC_, LPARAM(list), &result));
  EXPECT_EQ(result, 0);
  // Delete removes the selected row's faction.
  ListViewSelectItem(list, 0, false);
  NMLVKEYDOWN key = {};
  key.hdr = {list, 1088, UINT(LVN_KEYDOWN)};
  key.wVKey = VK_DELETE;
  Send(WM_NOTIFY, 1088, LPARAM(&key));
  EXPECT_EQ(m_npc->GetFactions().size(), 1u);
  EXPECT_EQ(m_npc->GetFactionRank(m_factionB, false), QRNActorBaseData::kNoRank);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
}

TEST_F(ActorDialogTest, ThePageKeepsItsFirstSizeAndThePreviewGrowsWithIt) {
  m_npc->LoadDialog(m_dialog);
  ASSERT_NE(QRNDialog::GetRects(m_dialog), nullptr);
  RECT window = {}, client = {}, preview = {};
  GetWindowRect(m_dialog, &window);
  GetClientRect(m_dialog, &client);
  GetWindowRect(Item(2175), &preview);
  // Growing the client area grows the preview by as much.
  Send(WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right + 50, client.bottom + 30));
  RECT grown = {};
  GetWindowRect(Item(2175), &grown);
  EXPECT_EQ(grown.right - grown.left, preview.right - preview.left + 50);
  EXPECT_EQ(grown.bottom - grown.top, preview.bottom - preview.top + 30);
  // Sizing below the first size is held at it, from either edge.
  struct Case {
    WPARAM m_edge;
    RECT m_asked;
    RECT m_kept;
  };
  // The limit is the whole window, frame included, because WM_SIZING passes window rectangles and
  // not client ones.
  const LONG w = window.right - window.left, h = window.bottom - window.top;
  // The edge being dragged gives way and the opposite one stays. Dragging the bottom right, the 10
  // x 10 request is widened from the fixed corner 100, 100; dragging the top left, right and
  // bottom stay at 110 and left and top move out. The last row is 5 larger than the limit both
  // ways and passes unchanged.
  const Case cases[] = {
      {WMSZ_BOTTOMRIGHT, {100, 100, 110, 110}, {100, 100, 100 + w, 100 + h}},
      {WMSZ_TOPLEFT, {100, 100, 110, 110}, {110 - w, 110 - h, 110, 110}},
      {WMSZ_RIGHT, {0, 0, w + 5, h + 5}, {0, 0, w + 5, h + 5}},
  };
  for (const Case& c : cases) {
    RECT sizing = c.m_asked;
    Send(WM_SIZING, c.m_edge, LPARAM(&sizing));
    EXPECT_EQ(sizing.left, c.m_kept.left);
    EXPECT_EQ(sizing.top, c.m_kept.top);
    EXPECT_EQ(sizing.right, c.m_kept.right);
    EXPECT_EQ(sizing.bottom, c.m_kept.bottom);
  }
}

// ---- AI data -----------------------------------------------------------------------------

const char* TestAttributeNames(uint32_t actorValue, uint32_t index) {
  static const char* const kNames[] = {"Zero", "One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight"};
  const uint32_t count = actorValue == 3 ? 4 : actorValue == 4 ? 8 : 5;  // morality 4 names, mood 8
  // A null name ends the list, so the index where it begins sets the number of combo entries.
  return index < count ? kNames[index] : nullptr;
}

TEST_F(ComponentDialogTest, AIControlsFillFromTheAttributesAndReadBack) {
  const AIAttributeNamesFunction installedNames = GetAIAttributeNamesFunction();
  SetAIAttributeNamesFunction(&TestAttributeNames);
  QRNAIForm ai;
  ai.InitComponent();
  ai.SetAggression(2);
  ai.SetMood(7);
  ai.SetEnergy(50);
  ai.SetAggroRadiusBehavior(true);
  ai.SetAggroRadius(0, 300);
  QRNForm* package = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x940, "GuardSandbox");
  ai.AddPackage(package);
  ai.FillControls(m_dialog);
  struct Case {
    int m_id;
    int m_count;
    int m_selected;
  };
  // The test sets aggression 2 and mood 7. The 4, 3 and 0 of the other combos are what a newly
  // initialised component holds.
  for (const Case& c : {Case{1567, 5, 2}, Case{1568, 5, 4}, Case{1570, 4, 3}, Case{1566, 8, 7}, Case{1569, 5, 0}}) {
    SCOPED_TRACE(c.m_id);
    EXPECT_EQ(SendMessageA(Item(c.m_id), CB_GETCOUNT, 0, 0), c.m_count);
    EXPECT_EQ(SendMessageA(Item(c.m_id), CB_GETCURSEL, 0, 0), c.m_selected);
  }
  EXPECT_EQ(Text(1564), "50");
  EXPECT_EQ(Text(5078), "300");
  EXPECT_TRUE(IsWindowEnabled(Item(5078)));
  ASSERT_EQ(SendMessageA(Item(1977), LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(ListViewGetItemData(Item(1977), 0), package);

  ComboBoxSetCurSel(Item(1567), 4);
  ComboBoxSetCurSel(Item(1570), 1);
  // Energy is kept to 8 bits and the radius to 16, so 300 becomes 255 and 70000 becomes 65535. The
  // mood combo is not touched, and reading it back gives the same 7.
  SetText(1564, "300");
  SetText(5076, "70000");
  ai.ReadControls(m_dialog);
  EXPECT_EQ(ai.GetAggression(), 4);
  EXPECT_EQ(ai.GetMorality(), 1);
  EXPECT_EQ(ai.GetMood(), 7);
  EXPECT_EQ(ai.GetEnergy(), 255);
  EXPECT_EQ(ai.GetAggroRadius(1), 65535u);
  // The radius box enables and disables the three edits.
  Check(5077, false);
  INT_PTR result = 0;
  // The handler changes the edits but reports the click as not handled, so false is the expected
  // answer here.
  EXPECT_FALSE(Handle(ai, WM_COMMAND, MAKEWPARAM(5077, BN_CLICKED), 0, &result));
  EXPECT_FALSE(IsWindowEnabled(Item(5079)));
  SetAIAttributeNamesFunction(installedNames);
}

}  // namespace

namespace {

// The AI dialog works on a copy: moves and deletions reach the component on OK only.
TEST_F(ComponentDialogTest, AIDialogEditsACopyThatOKCommitsAndCancelDrops) {
  QRNForm* first = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x950, "PackFirst");
  QRNForm* second = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x951, "PackSecond");
  QRNForm* third = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x952, "PackThird");
  QRNAIForm edited;
  edited.InitComponent();
  edited.SetEnergy(20);
  for (QRNForm* package : {first, second, third}) edited.AddPackage(package);
  const std::vector<QRNForm*> original = edited.GetPackages();

  struct Case {
    int m_button;  // how the dialog ends
    std::vector<QRNForm*> m_packages;
    uint8_t m_energy;
  };
  // Cancel comes first: it leaves the component as it was, so both passes start from three
  // packages and energy 20. The edits are the same in both. From first, second, third the move
  // down gives second, first, third, and deleting row 2 leaves second, first.
  const Case cases[] = {{IDCANCEL, original, 20}, {IDOK, {second, first}, 99}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_button);
    // The component to edit goes in as the creation parameter, which Windows passes to the
    // procedure with WM_INITDIALOG.
    HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(QRNAIForm::kAIDialog), nullptr,
                                     &QRNAIFormDialog::AIDialogProc, LPARAM(&edited));
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, 1977);
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
    char energy[16] = {};
    GetDlgItemTextA(dialog, 1564, energy, int(sizeof(energy)));
    EXPECT_STREQ(energy, "20");
    // ">>" moves the selected first package down; the first row cannot move up.
    ListViewSelectItem(list, 0, false);
    // 4008 is the move up, tried on the top row, where it must change nothing.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4008, BN_CLICKED), 0);
    EXPECT_EQ(ListViewGetItemData(list, 0), first);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(4009, BN_CLICKED), 0);
    EXPECT_EQ(ListViewGetItemData(list, 1), first);
    EXPECT_EQ(ListViewGetSelectedData(list), first);
    // Delete removes the selected rows.
    ListViewSelectItem(list, 2, false);
    NMLVKEYDOWN key = {};
    key.hdr = {list, 1977, UINT(LVN_KEYDOWN)};
    key.wVKey = VK_DELETE;
    SendMessageA(dialog, WM_NOTIFY, 1977, LPARAM(&key));
    EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
    // The drop query takes packages only.
    EXPECT_EQ(SendMessageA(dialog, WM_USER + 8, kFormTypePACK, LPARAM(list)), TRUE);
    // A dialog procedure's own result is kept in DWLP_MSGRESULT: 1 accepts the package, 0 refuses
    // the NPC.
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 1);
    SendMessageA(dialog, WM_USER + 8, kFormTypeNPC_, LPARAM(list));
    EXPECT_EQ(GetWindowLongPtrA(dialog, DWLP_MSGRESULT), 0);
    // Training off disables its controls and sets the amount to 0.
    CheckDlgButton(dialog, 1542, BST_UNCHECKED);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1542, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1061)));
    GetDlgItemTextA(dialog, 1061, energy, int(sizeof(energy)));
    EXPECT_STREQ(energy, "0");

    // Typed in both passes, so the energy of 20 after Cancel shows that the edit was dropped.
    SetDlgItemTextA(dialog, 1564, "99");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(c.m_button, BN_CLICKED), 0);
    EXPECT_EQ(edited.GetPackages(), c.m_packages);
    EXPECT_EQ(edited.GetEnergy(), c.m_energy);
    // CreateDialogParamA makes a modeless dialog, so the test destroys the window itself.
    DestroyWindow(dialog);
  }
}

TEST_F(ComponentDialogTest, ModelFileExistsLooksBelowMeshesWithNifAsTheDefaultExtension) {
  FileFinder finder(false);
  WriteFile(m_folder.GetPath() / "Data/Meshes/Rocks/Rock.nif", {1, 2, 3});
  struct Case {
    const char* m_path;
    bool m_exists;
  };
  for (const Case& c : {Case{"Rocks\\Rock.nif", true}, Case{"Rocks\\Rock", true}, Case{"Rocks\\Stone.nif", false},
                        Case{"", false}}) {
    SCOPED_TRACE(c.m_path);
    QRNModel model;
    model.InitComponent();
    model.SetModelPath(c.m_path);
    EXPECT_EQ(model.ModelFileExists(), c.m_exists);
  }
}

}  // namespace

namespace {

// Plays a user who closes the menu without a choice: it collects the item ids and returns 0, so no
// command follows.
UINT DismissPopup(HMENU menu, int, int, HWND, void* context) {
  auto* ids = static_cast<std::vector<UINT>*>(context);
  for (int i = 0; i < GetMenuItemCount(menu); ++i) ids->push_back(GetMenuItemID(menu, i));
  return 0;
}

// A right click on a list shows the component's menu and remembers the list.
TEST_F(ComponentDialogTest, RightClicksShowTheListMenusAndRememberTheList) {
  // Two components load into the same dialog; they use different lists, 5320 and 1088, and so do
  // not disturb each other.
  KeywordedForm form;
  form.LoadDialog(m_dialog);
  TestNPC npc;
  npc.InitComponent();
  npc.LoadDialog(m_dialog);
  std::vector<UINT> shown;
  Win32SetPopupMenuHook(&DismissPopup, &shown);
  struct Case {
    BaseFormComponent* m_component;
    int m_list;
    uint32_t m_menu;
    std::vector<UINT> m_ids;
  };
  const Case cases[] = {
      {&form.Keywords(), 5320, 3131, {249, 40660, 251, 0, 40915, 40917}},
      {&npc.Data(), 1088, 3136, {249, 250, 251, 40915, 40917}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_menu);
    shown.clear();
    NMHDR click = {Item(c.m_list), UINT_PTR(c.m_list), UINT(NM_RCLICK)};
    INT_PTR result = -1;
    EXPECT_TRUE(Handle(*c.m_component, WM_NOTIFY, WPARAM(c.m_list), LPARAM(&click), &result));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, c.m_ids);
    // This tie between menu and list is what the menu's later command looks up, as in the keyword
    // deletion test.
    EXPECT_EQ(GetComponentPopupMenuControl(m_dialog, c.m_menu), c.m_list);
  }
  // The hook points at the local vector and must not outlive it.
  Win32SetPopupMenuHook(nullptr, nullptr);
}

class NamedForm : public QRNPlaceholderForm, public QRNFullName {
 public:
  explicit NamedForm(uint8_t type) : QRNPlaceholderForm(type) {}
  using QRNFullName::InitComponent;
  using QRNFullName::LoadDialog;
  QRNFullName& Name() { return *this; }
};

TEST_F(ComponentDialogTest, FullNameEditsTrimTrailingBlanksAndCountOnlyForInventoryItems) {
  struct Case {
    uint8_t m_type;
    bool m_counter;
  };
  for (const Case& c : {Case{kFormTypeMISC, true}, Case{kFormTypeACTI, false}}) {
    SCOPED_TRACE(int(c.m_type));
    NamedForm form(c.m_type);
    form.InitComponent();
    form.SetFullName("Iron Key");
    form.LoadDialog(m_dialog);
    EXPECT_EQ(Text(1060), "Iron Key");
    // The two blanks inside stay and the three at the end go, which leaves 13 characters: the
    // number that the counter shows.
    SetText(1060, "Old  Iron Key   ");
    INT_PTR result = 0;
    EXPECT_TRUE(Handle(form.Name(), WM_COMMAND, MAKEWPARAM(1060, EN_CHANGE), 0, &result));
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(form.Name().GetFullName(), "Old  Iron Key");
    // Reads the style bit and not IsWindowVisible, which also asks whether the parent is visible,
    // and the test dialog is created without WS_VISIBLE. The control starts visible from the
    // template, so the second row shows that it gets hidden.
    EXPECT_EQ((GetWindowLongA(Item(5645), GWL_STYLE) & WS_VISIBLE) != 0, c.m_counter);
    if (c.m_counter) {
      EXPECT_EQ(Text(5645), "13/" + std::to_string(GetMaxInventoryItemNameLength()));
    }
  }
}

}  // namespace

namespace {

// The stack items of menu 3130 copy one actor's packages and paste them into another's list.
TEST_F(ComponentDialogTest, AIDialogCopiesAndPastesItsPackageStack) {
  QRNForm* first = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x960, "StackFirst");
  QRNForm* second = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x961, "StackSecond");
  QRNForm* third = AddForm(m_handler->CreateFormByType(kFormTypePACK), 0x962, "StackThird");
  QRNAIForm source;
  source.InitComponent();
  source.AddPackage(first);
  source.AddPackage(second);
  QRNAIForm target;
  target.InitComponent();
  // The target shares one package with the source, so the paste has both a new one and a duplicate
  // to deal with.
  target.AddPackage(third);
  target.AddPackage(second);

  HWND dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(QRNAIForm::kAIDialog), nullptr,
                                   &QRNAIFormDialog::AIDialogProc, LPARAM(&source));
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, 40915, 0);
  // Cancelling and destroying the source dialog must not lose the copied stack, so it has to be
  // kept outside the dialog.
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  DestroyWindow(dialog);

  dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(QRNAIForm::kAIDialog), nullptr, &QRNAIFormDialog::AIDialogProc,
                              LPARAM(&target));
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, 40917, 0);
  // The second package is listed already: only the first is appended.
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 1977), LVM_GETITEMCOUNT, 0, 0), 3);
  // OK commits the pasted list: the target's own order stays and the new package comes last.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_EQ(target.GetPackages(), (std::vector<QRNForm*>{third, second, first}));
  DestroyWindow(dialog);
}

}  // namespace
