// The lighting template dialog on the editor's own resource: colours and the
// directional-ambient block through the dialog and back on OK, the clamped
// fields, set-from-ambient, the cell combo and taking values from a cell
// behind the warning box; and the directional-ambient page on its own.

#include "Mondrel/QRNForms/LightingTemplateDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/DirectionalAmbientPage.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/VLTLightingTemplate.h"

#include "Platform/Win32/Win32.h"

namespace {

// Red goes in the lowest byte: kRGB(10, 20, 30) is 0x001E140A. The channels are not masked, so
// each must be 0 to 255 or it spills into the next.
constexpr uint32_t kRGB(uint32_t red, uint32_t green, uint32_t blue) { return red | (green << 8) | (blue << 16); }

// Set up with the answer to give, then read for how often the box was asked and with what. Unless
// a test changes it, the answer is No.
struct BoxAnswer {
  int m_answer = IDNO;
  int m_count = 0;
  std::string m_text, m_caption;
  UINT m_type = 0;
};

// Stands in for the message box while hooked, so no real box blocks the test. The context is the
// BoxAnswer registered with the hook and must outlive it. Null text or caption is stored as an
// empty string, since a std::string cannot be assigned from null.
int AnswerBox(HWND, LPCSTR text, LPCSTR caption, UINT type, void* context) {
  auto* box = static_cast<BoxAnswer*>(context);
  ++box->m_count;
  box->m_text = text != nullptr ? text : "";
  box->m_caption = caption != nullptr ? caption : "";
  box->m_type = type;
  return box->m_answer;
}

class LightingTemplateDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LightingTemplateDialog::Install();
    m_template = static_cast<VLTLightingTemplate*>(m_handler->CreateFormByType(kFormTypeLGTM));
    ASSERT_NE(m_template, nullptr);
    m_template->SetEditorID("CaveLight");
    m_handler->AddForm(m_template);
    // Whatever the set-up steps did to the altered flag, each test starts with it clear.
    m_template->SetAltered(false);
  }
  void TearDown() override {
    // The hook goes first because its BoxAnswer is a local of the finished test. The dialogs close
    // before the data is cleared, since they were opened on a form of that data.
    Win32SetMessageBoxHook(nullptr, nullptr);
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  HWND Open() {
    QRNDialog::OpenFormDialog(m_template, nullptr, false, 1);
    return QRNDialog::FindFormDialog(m_template);
  }
  // Sends what a real click sends, the control's handle in lParam included, and returns once the
  // dialog has handled it.
  static void Command(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  static void SetText(HWND dialog, int id, const char* text) { SetDlgItemTextA(dialog, id, text); }
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }
  // A field that is empty or not a number reads as 0, since no success flag is asked for.
  static UINT Number(HWND dialog, int id) { return GetDlgItemInt(dialog, id, nullptr, FALSE); }
  // The colour the three fields from red show, 0x00BBGGRR.
  static uint32_t Fields(HWND dialog, const ColorControlIDs& ids) {
    return kRGB(Number(dialog, ids.m_red), Number(dialog, ids.m_green), Number(dialog, ids.m_blue));
  }
  // The reverse of Fields: 0x001E140A is taken apart into 10, 20 and 30, one byte per field.
  static void SetFields(HWND dialog, const ColorControlIDs& ids, uint32_t color) {
    SetDlgItemInt(dialog, ids.m_red, color & 0xFF, FALSE);
    SetDlgItemInt(dialog, ids.m_green, (color >> 8) & 0xFF, FALSE);
    SetDlgItemInt(dialog, ids.m_blue, (color >> 16) & 0xFF, FALSE);
  }

  ReportCapture m_capture;
  HandlerTestScope m_handler;
  VLTLightingTemplate* m_template = nullptr;
};

ColorControlIDs IDs(int red, int green, int blue) {
  ColorControlIDs ids;
  ids.m_red = red;
  ids.m_green = green;
  ids.m_blue = blue;
  return ids;
}

const ColorControlIDs kAmbientFields = IDs(1210, 1211, 1212);
// The control numbers of one colour need not follow one another, as 1111, 1034, 1112 show, so each
// is listed instead of counted up from red.
const ColorControlIDs kDirectionalFields = IDs(1111, 1034, 1112);
const ColorControlIDs kFogNearFields = IDs(1113, 1035, 1114);
const ColorControlIDs kFogFarFields = IDs(1121, 1037, 1122);

TEST_F(LightingTemplateDialogTest, ColoursAndTheDirectionalAmbientBlockGoThroughTheDialogAndBackOnOK) {
  m_template->SetAmbientColor(kRGB(10, 20, 30));
  m_template->SetDirectionalColor(kRGB(40, 50, 60));
  m_template->SetFogNearColor(kRGB(70, 80, 90));
  m_template->SetFogFarColor(kRGB(100, 110, 120));
  DirectionalAmbientColors& block = m_template->GetDirectionalAmbientColors();
  // Each colour differs from the others, for example 90, 91, 92 for index 3, so a swap of two axes
  // or two channels would be noticed.
  for (uint32_t i = 0; i < 6; ++i) block.m_colors[i] = kRGB(i * 30, i * 30 + 1, i * 30 + 2);
  block.m_reflectionColor = kRGB(200, 201, 202);
  block.m_fresnelPower = 1.5f;
  // Copied because block refers to the template's own data, which OK writes to.
  const DirectionalAmbientColors before = block;

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(LightingTemplateDialog::GetOpenDialog(), dialog);
  EXPECT_EQ(Fields(dialog, kAmbientFields), kRGB(10, 20, 30));
  EXPECT_EQ(Fields(dialog, kDirectionalFields), kRGB(40, 50, 60));
  EXPECT_EQ(Fields(dialog, kFogNearFields), kRGB(70, 80, 90));
  EXPECT_EQ(Fields(dialog, kFogFarFields), kRGB(100, 110, 120));
  // Indexes 0 to 5 are the axis colours and 6 is the reflection colour, in the dialog's IDs and in
  // GetWord alike.
  for (uint32_t i = 0; i < 7; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Fields(dialog, DirectionalAmbientPage::GetColorIDs(i)), before.GetWord(i));
  }
  EXPECT_EQ(Text(dialog, DirectionalAmbientPage::kFresnelPowerEdit), "1.50");
  EXPECT_EQ(m_capture.Count("Failed to create valid"), 0);

  // Unchanged, OK gives back the same 32 bytes and colours.
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(LightingTemplateDialog::GetOpenDialog(), nullptr);
  EXPECT_TRUE(m_template->GetDirectionalAmbientColors() == before);
  EXPECT_EQ(m_template->GetFogFarColor(), kRGB(100, 110, 120));

  // Edited, each field lands in its own colour.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetFields(dialog, kAmbientFields, kRGB(1, 2, 3));
  SetFields(dialog, kFogFarFields, kRGB(4, 5, 6));
  SetFields(dialog, DirectionalAmbientPage::GetColorIDs(3), kRGB(7, 8, 9));
  SetFields(dialog, DirectionalAmbientPage::GetColorIDs(6), kRGB(250, 251, 252));
  SetText(dialog, DirectionalAmbientPage::kFresnelPowerEdit, "3.25");
  Command(dialog, IDOK);
  EXPECT_EQ(m_template->GetAmbientColor(), kRGB(1, 2, 3));
  EXPECT_EQ(m_template->GetDirectionalColor(), kRGB(40, 50, 60));
  EXPECT_EQ(m_template->GetFogNearColor(), kRGB(70, 80, 90));
  EXPECT_EQ(m_template->GetFogFarColor(), kRGB(4, 5, 6));
  // Starts from the old block so that the words not edited are checked as unchanged too.
  DirectionalAmbientColors expected = before;
  expected.m_colors[3] = kRGB(7, 8, 9);
  expected.m_reflectionColor = kRGB(250, 251, 252);
  expected.m_fresnelPower = 3.25f;
  for (uint32_t i = 0; i < DirectionalAmbientColors::kWordCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m_template->GetDirectionalAmbientColors().GetWord(i), expected.GetWord(i));
  }
  EXPECT_TRUE(m_template->IsAltered());
}

TEST_F(LightingTemplateDialogTest, EveryNumberFieldIsClampedToItsRange) {
  struct Case {
    int m_edit;
    const char* m_typed;
    // A plain function pointer is enough as the lambdas capture nothing. The rotations are cast to
    // float so that one return type serves each row.
    float (*m_read)(const VLTLightingTemplate&);
    float m_expected;
  };
  // Each row tries one end of a range or a value inside it: 400 comes back as 360 and -5 as 0,
  // while 2.5 stays 2.5. The expected values are exact in binary, so comparing with EXPECT_EQ
  // works.
  const Case cases[] = {
      {1036, "400", [](const VLTLightingTemplate& t) { return float(t.GetDirectionalRotationXY()); }, 360.0f},
      {1116, "-5", [](const VLTLightingTemplate& t) { return float(t.GetDirectionalRotationZ()); }, 0.0f},
      {1115, "-200000", [](const VLTLightingTemplate& t) { return t.GetFogNear(); }, -163840.0f},
      {1118, "200000", [](const VLTLightingTemplate& t) { return t.GetFogFar(); }, 163840.0f},
      {1120, "2.5", [](const VLTLightingTemplate& t) { return t.GetFogPower(); }, 2.5f},
      {5697, "-170000", [](const VLTLightingTemplate& t) { return t.GetFogMax(); }, -163840.0f},
      {1119, "-1", [](const VLTLightingTemplate& t) { return t.GetFogClipDistance(); }, 0.0f},
      {1117, "12", [](const VLTLightingTemplate& t) { return t.GetDirectionalFade(); }, 10.0f},
      {1124, "170000", [](const VLTLightingTemplate& t) { return t.GetLightFadeStart(); }, 163840.0f},
      {1139, "100.5", [](const VLTLightingTemplate& t) { return t.GetLightFadeEnd(); }, 100.5f},
  };
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  for (const Case& c : cases) SetText(dialog, c.m_edit, c.m_typed);
  SetText(dialog, DirectionalAmbientPage::kFresnelPowerEdit, "0.5");
  Command(dialog, IDOK);
  ASSERT_FALSE(IsWindow(dialog));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_edit);
    EXPECT_EQ(c.m_read(*m_template), c.m_expected);
  }
  // The typed 0.5 is raised to 1, the lowest Fresnel power the page gives back.
  EXPECT_EQ(m_template->GetFresnelPower(), 1.0f);
}

TEST_F(LightingTemplateDialogTest, SetFromAmbientFillsThePageFromTheAmbientFields) {
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetFields(dialog, kAmbientFields, kRGB(255, 255, 255));
  Command(dialog, DirectionalAmbientPage::kSetFromAmbientButton);
  // Bright channels above 255 are clamped rather than wrapped.
  EXPECT_EQ(Fields(dialog, DirectionalAmbientPage::GetColorIDs(0)), kRGB(255, 255, 255));
  // The axes are scaled differently, and per channel: from 255 in each channel, index 4 gets 121,
  // 121, 115 and index 1, checked after OK, gets 229, 255, 243.
  EXPECT_EQ(Fields(dialog, DirectionalAmbientPage::GetColorIDs(4)), kRGB(121, 121, 115));
  EXPECT_EQ(Fields(dialog, DirectionalAmbientPage::GetColorIDs(6)), 0u);
  EXPECT_EQ(Text(dialog, DirectionalAmbientPage::kFresnelPowerEdit), "2.00");
  Command(dialog, IDOK);
  EXPECT_EQ(m_template->GetAmbientColor(), kRGB(255, 255, 255));
  EXPECT_EQ(m_template->GetDirectionalAmbientColor(1), kRGB(229, 255, 243));
  EXPECT_EQ(m_template->GetFresnelPower(), 2.0f);
}

TEST_F(LightingTemplateDialogTest, TakingValuesFromACellAsksFirstAndNoChangesNothing) {
  QRNObjectCELL* cell = m_handler->NewInteriorCell("Vault");
  cell->SetFormID(0x901, false);
  // Neither this cell without an editor ID nor the deleted one below may appear in the combo,
  // which leaves " NONE " and Vault, a count of 2.
  m_handler->NewInteriorCell("")->SetFormID(0x902, false);
  QRNObjectCELL* gone = m_handler->NewInteriorCell("Gone");
  gone->SetFormID(0x903, false);
  gone->SetDeleted(true);
  InteriorLightingData* lighting = cell->GetLightingData();
  ASSERT_NE(lighting, nullptr);
  lighting->m_ambientColor = kRGB(11, 12, 13);
  lighting->m_fogFarColor = kRGB(14, 15, 16);
  lighting->m_directionalRotationXY = 90;
  lighting->m_fogMax = 0.75f;
  lighting->m_lightFadeEnd = 900.0f;
  lighting->m_directionalAmbient.m_colors[5] = kRGB(1, 1, 1);
  lighting->m_directionalAmbient.m_fresnelPower = 4.0f;
  const float fresnelBefore = m_template->GetFresnelPower();
  // If the two powers were equal, the last check could not tell whether the cell's value had been
  // taken over.
  ASSERT_NE(fresnelBefore, 4.0f);

  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  HWND combo = GetDlgItem(dialog, LightingTemplateDialog::kCellCombo);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  char first[32] = "";
  SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(first));
  EXPECT_STREQ(first, " NONE ");
  EXPECT_EQ(ComboBoxGetItemData(combo, 1), cell);

  // " NONE ": no question.
  ComboBoxSetCurSel(combo, 0);
  BoxAnswer box;
  // Installed before the first click, so that a question asked for " NONE " would be counted
  // rather than block the test.
  Win32SetMessageBoxHook(&AnswerBox, &box);
  Command(dialog, LightingTemplateDialog::kTakeFromCellButton);
  EXPECT_EQ(box.m_count, 0);

  ComboBoxSetCurSel(combo, 1);
  box.m_answer = IDNO;
  Command(dialog, LightingTemplateDialog::kTakeFromCellButton);
  EXPECT_EQ(box.m_count, 1);
  EXPECT_EQ(box.m_caption, "警告");
  EXPECT_EQ(box.m_text, "This will replace all current values with values from the selected cell. Continue?");
  // The low four bits hold the button set; the icon and other options lie above them.
  EXPECT_EQ(box.m_type & 0xF, UINT(MB_YESNO));
  EXPECT_EQ(Fields(dialog, kAmbientFields), 0u);
  Command(dialog, IDOK);
  EXPECT_EQ(m_template->GetAmbientColor(), 0u);
  EXPECT_EQ(m_template->GetFogMax(), 1.0f);

  // The cell chosen last is selected again, and Yes takes its values.
  dialog = Open();
  ASSERT_NE(dialog, nullptr);
  combo = GetDlgItem(dialog, LightingTemplateDialog::kCellCombo);
  // The first window is gone after OK, so the choice must have been kept outside it.
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  box.m_answer = IDYES;
  Command(dialog, LightingTemplateDialog::kTakeFromCellButton);
  EXPECT_EQ(box.m_count, 2);
  EXPECT_EQ(Fields(dialog, kAmbientFields), kRGB(11, 12, 13));
  EXPECT_EQ(Number(dialog, 1036), 90u);
  Command(dialog, IDOK);
  EXPECT_EQ(m_template->GetAmbientColor(), kRGB(11, 12, 13));
  EXPECT_EQ(m_template->GetFogFarColor(), kRGB(14, 15, 16));
  EXPECT_EQ(m_template->GetDirectionalRotationXY(), 90);
  EXPECT_EQ(m_template->GetFogMax(), 0.75f);
  EXPECT_EQ(m_template->GetLightFadeEnd(), 900.0f);
  // The six colours and the reflection colour come over; the Fresnel power stays the template's.
  DirectionalAmbientColors expected = lighting->m_directionalAmbient;
  expected.m_fresnelPower = fresnelBefore;
  EXPECT_TRUE(m_template->GetDirectionalAmbientColors() == expected);
  EXPECT_EQ(m_template->GetDirectionalAmbientColors().m_colors[5], kRGB(1, 1, 1));
}

TEST_F(LightingTemplateDialogTest, ApplyShowsTheEditInTheOpenCellsTemplateAtOnce) {
  QRN::Create();
  QRNObjectCELL* cell = m_handler->NewInteriorCell("Hall");
  cell->SetLightingTemplate(m_template);
  // The cell uses the template and is the current interior, so Apply runs with an open cell that
  // the edit concerns. The checks cover the template's values and that the window stays open.
  QRN::GetSingleton()->SetCurrentInteriorCell(cell);
  HWND dialog = Open();
  ASSERT_NE(dialog, nullptr);
  SetFields(dialog, kDirectionalFields, kRGB(90, 91, 92));
  SetText(dialog, 1117, "2.5");
  Command(dialog, LightingTemplateDialog::kApplyButton);
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(m_template->GetDirectionalColor(), kRGB(90, 91, 92));
  EXPECT_EQ(m_template->GetDirectionalFade(), 2.5f);
  // The cell stops being current while it still exists, and the dialogs close while the QRN
  // singleton still does. The fixture's TearDown then clears the data.
  QRN::GetSingleton()->SetCurrentInteriorCell(nullptr);
  QRNDialog::CloseAllFormDialogs();
  QRN::Destroy();
}

// The page over a window that has only some of its controls.
INT_PTR CALLBACK PageProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Builds a window with just the controls the flags ask for. With withAxisColour it gets the edits,
// spin controls, button and static of one axis, so the page finds X+ and misses the rest. The
// caller must end it with DestroyPageWindow, which frees the extra list made here.
HWND MakePageWindow(const char* name, bool withFresnelEdit, bool withAxisColour) {
  Win32DialogTemplate t;
  t.caption = "Page";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 200;
  t.cy = 100;
  if (withFresnelEdit) t.items.push_back({2361, "Edit", "", WS_VISIBLE, 0, 0, 0, 40, 12});
  if (withAxisColour) {
    for (WORD id : {3804, 3805, 3806}) t.items.push_back({id, "Edit", "", WS_VISIBLE, 0, 0, 0, 40, 12});
    for (WORD id : {3807, 3808, 3809}) t.items.push_back({id, "msctls_updown32", "", WS_VISIBLE, 0, 0, 0, 10, 12});
    t.items.push_back({3810, "Button", "...", WS_VISIBLE, 0, 0, 0, 20, 12});
    t.items.push_back({3811, "Static", "", WS_VISIBLE, 0, 0, 0, 20, 12});
  }
  Win32RegisterDialogTemplate(name, t);
  HWND window = CreateDialogParamA(nullptr, name, nullptr, &PageProcedure, 0);
  if (window != nullptr) QRNDialog::CreateExtraList(window);
  return window;
}

void DestroyPageWindow(HWND window) {
  // The list is looked up by the window's handle, so it goes while the handle is still valid.
  QRNDialog::DestroyExtraList(window);
  DestroyWindow(window);
}

TEST(DirectionalAmbientPage, MissingAxisControlsAreReportedAndTheFresnelPowerIsNeverBelowOne) {
  struct Case {
    bool m_fresnelEdit;
    const char* m_typed;
    float m_expected;
  };
  // Too low, empty and missing all give 1, and only 1.75 is kept as typed.
  const Case cases[] = {{true, "0.5", 1.0f}, {true, "", 1.0f}, {true, "1.75", 1.75f}, {false, nullptr, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_typed != nullptr ? c.m_typed : "no edit");
    ReportCapture capture;
    HWND window = MakePageWindow("DirectionalAmbientPageTest", c.m_fresnelEdit, true);
    ASSERT_NE(window, nullptr);
    DirectionalAmbientColors block;
    block.m_colors[0] = kRGB(9, 8, 7);
    block.m_colors[1] = kRGB(1, 2, 3);
    DirectionalAmbientPage::Fill(block, window);
    // X+ exists; the other five axes cannot be made; the reflection colour goes unreported.
    EXPECT_EQ(capture.Count("Failed to create valid color control.", int(WarningCategory::Dialogue)), 5);
    EXPECT_EQ(GetDlgItemInt(window, 3804, nullptr, FALSE), 9u);
    if (c.m_fresnelEdit) SetDlgItemTextA(window, 2361, c.m_typed);
    // 3806 is the blue field of X+, so the colour read back changes from 9, 8, 7 to 9, 8, 77.
    SetDlgItemInt(window, 3806, 77, FALSE);

    DirectionalAmbientColors read;
    // Starts at 5 so that an expected 1 must have been written by Read, also when there is no edit
    // field.
    read.m_fresnelPower = 5.0f;
    DirectionalAmbientPage::Read(read, window);
    EXPECT_EQ(read.m_colors[0], kRGB(9, 8, 77));
    EXPECT_EQ(read.m_colors[1], 0x00FFFFFFu);  // no control: the field keeps its value
    EXPECT_EQ(read.m_fresnelPower, c.m_expected);

    INT_PTR result = 0;
    // The page claims the change of its Fresnel field, even in the case where that control does
    // not exist, and reports the unknown 1234 as not handled.
    EXPECT_TRUE(DirectionalAmbientPage::HandleMessage(window, WM_COMMAND, MAKEWPARAM(2361, EN_CHANGE), 0, &result));
    EXPECT_FALSE(DirectionalAmbientPage::HandleMessage(window, WM_COMMAND, MAKEWPARAM(1234, BN_CLICKED), 0, &result));
    DestroyPageWindow(window);
  }
}

}  // namespace
