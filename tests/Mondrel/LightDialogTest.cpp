// The light dialog (resource 156) on the editor's own resource, driven
// through window messages: opened and applied it keeps the bits it has no
// button for, portal-strict and the form's own flag 0x20000; the fields it
// reads back, the radius bounded to 32 bits, and the effect buttons.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/QRNForms/Objects/QRNObjectLIGH_Editor.h"
#include "ModalDialogScript.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

#include "Platform/Win32/Win32.h"

namespace {

using Light = QRNObjectLIGH;
constexpr uint32_t kFormFlag20000 = 0x20000;

// The tests load a light, open its dialog and apply it. TearDown closes dialogs left open by an
// early failure while m_data and its forms still exist, because members are destroyed only after
// TearDown.
class LightDialogTest : public ::testing::Test {
 protected:
  // One light of the flags and form flags, loaded from a plugin.
  Light* LoadLight(uint32_t lightFlags, uint32_t formFlags) {
    FixtureBuilder b(false);
    // Twelve 32-bit words, with floats stored as their bit patterns. The tests rely on the radius
    // 300, the colour with low byte 0x30 and the frequency 0.5.
    const std::string data = b.Sub()
                                 .U32(0)
                                 .U32(300)
                                 .U32(0x00102030)
                                 .U32(lightFlags)
                                 .U32(b.Bits(1.0f))
                                 .U32(b.Bits(90.0f))
                                 .U32(b.Bits(2.0f))
                                 .U32(b.Bits(0.5f))
                                 .U32(b.Bits(0.25f))
                                 .U32(b.Bits(3.0f))
                                 .U32(0)
                                 .U32(0)
                                 .Get();
    const std::string record =
        b.Record("LIGH", 0x850, b.Text("EDID", "Lamp") + b.Sub().Chunk("DATA", data).Get(), formFlags);
    m_data.WriteFile("Light.qdp", b.File(b.Group(0, CodeOf("LIGH"), record)));
    m_data.Select({}, "Light.qdp");
    if (!m_data->LoadFiles(false)) return nullptr;
    // Gives null if the ID is absent or belongs to another form type, so the callers assert on the
    // result before using it.
    return dynamic_cast<Light*>(QRNForm::LookupByID(0x850));
  }
  static HWND Open(Light* light) {
    QRNDialog::OpenFormDialog(light, nullptr, false, 1);
    return QRNDialog::FindFormDialog(light);
  }
  // SendMessageA returns only after the dialog has handled OK, so the light's values can be
  // checked on the next line.
  static void Apply(HWND dialog) { SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0); }

  void TearDown() override { QRNDialog::CloseAllFormDialogs(); }

  ReportCapture m_capture;
  DataFolderScope m_data;
};

}  // namespace

TEST_F(LightDialogTest, OpenedAndAppliedItKeepsTheBitsWithoutButtonsPortalStrictAndFormFlag20000) {
  QRNObjectLIGHEditor::Install();
  struct Case {
    const char* name;
    uint32_t lightFlags;
    uint32_t formFlags;
  };
  const Case cases[] = {
      {"negative light", Light::kFlagNegative, 0},
      {"flicker slow alone", Light::kFlagFlickerSlow, 0},
      {"portal-strict, form flag clear", Light::kFlagPortalStrict, 0},
      {"portal-strict with form flag 0x20000", Light::kFlagPortalStrict | Light::kFlagNegative, kFormFlag20000},
      {"form flag 0x20000 alone", 0, kFormFlag20000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Light* light = LoadLight(c.lightFlags, c.formFlags);
    ASSERT_NE(light, nullptr);
    HWND dialog = Open(light);
    ASSERT_NE(dialog, nullptr);
    // The button follows the light's own flag: with form flag 0x20000 alone it must stay
    // unchecked.
    EXPECT_EQ(IsDlgItemChecked(dialog, 2298), (c.lightFlags & Light::kFlagPortalStrict) != 0);
    Apply(dialog);
    EXPECT_FALSE(IsWindow(dialog));
    // The show-radius bit is masked out, so the check holds whether or not the dialog sets it.
    EXPECT_EQ(light->GetLightFlagWord() & ~Light::kFlagShowRadius, c.lightFlags);
    EXPECT_EQ(light->GetFlags() & kFormFlag20000, c.formFlags);
    EXPECT_EQ(light->GetRadius(), 300u);
    EXPECT_EQ(light->GetColor()[0], 0x30);
    EXPECT_EQ(m_capture.Count("Failed to create valid color control in Light dialog."), 0);
    // The next case loads the same form ID 0x850 again, so the old light is dropped first; the
    // light pointer must not be used after this.
    m_data->ClearData();
  }
}

TEST_F(LightDialogTest, TheFieldsReadBackTheRadiusStaysWithin32BitsAndNoneClearsBothSlowBits) {
  QRNObjectLIGHEditor::Install();
  Light* light = LoadLight(Light::kFlagFlicker | Light::kFlagFlickerSlow | Light::kFlagPulseSlow, 0);
  ASSERT_NE(light, nullptr);
  HWND dialog = Open(light);
  ASSERT_NE(dialog, nullptr);
  // The effect's fields show the period (1 / frequency) and are enabled.
  EXPECT_FLOAT_EQ(GetDlgItemFloat(dialog, 1042), 2.0f);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1034)));
  // An omnidirectional light has no field of view to edit.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1032)));
  // This is 2 to the power 32, one more than 32 bits can hold. Cut to 32 bits it would become 0;
  // the test expects the largest value, 4294967295.
  SetDlgItemTextA(dialog, 5058, "4294967296");
  SetDlgItemTextA(dialog, 1117, "0.5");
  SetDlgItemTextA(dialog, 1035, "-12");
  // Choosing none clears the effect, the two slow bits with it.
  CheckRadioButton(dialog, 1036, 1041, 1041);
  // CheckRadioButton only moves the check mark and sends no notification, so the click is sent by
  // hand to make the dialog react.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1041, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1041)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1034)));
  // A shadow spotlight: its field of view and near clip are enabled.
  HWND types = GetDlgItem(dialog, 1050);
  SendMessageA(types, CB_SETCURSEL, 1, 0);
  // CB_SETCURSEL likewise raises no CBN_SELCHANGE, so the notification is sent by hand; without it
  // the dialog would not learn of the new type.
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1050, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1032)));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5384)));
  Apply(dialog);
  EXPECT_EQ(light->GetRadius(), 4294967295u);
  EXPECT_FLOAT_EQ(light->GetFade(), 0.5f);
  EXPECT_EQ(light->GetTime(), -12);
  // The flicker and both slow flags it was loaded with are gone, and only the newly chosen type
  // remains.
  EXPECT_EQ(light->GetLightFlagWord() & ~Light::kFlagShowRadius, Light::kFlagShadowSpotlight);
  EXPECT_FLOAT_EQ(light->GetFlickerFrequency(), 0.5f);  // without an effect the period is not read
}

TEST_F(LightDialogTest, TheSoundButtonPicksASoundFromTheHandlersSoundsAndShowsIt) {
  QRNObjectLIGHEditor::Install();
  Light* light = LoadLight(0, 0);
  ASSERT_NE(light, nullptr);
  auto* crackle = new QRNPlaceholderForm(kFormTypeSNDR);
  crackle->SetFormID(0x860, false);
  crackle->SetEditorID("FireCrackle");
  // The sound must be among the handler's forms before the picker opens, as the picker lists the
  // handler's sounds.
  ASSERT_TRUE(m_data->AddForm(crackle));
  HWND dialog = Open(light);
  ASSERT_NE(dialog, nullptr);
  char shown[64] = "";
  GetDlgItemTextA(dialog, 1451, shown, sizeof shown);
  EXPECT_STREQ(shown, "NONE");
  // The picker is modal and holds up the SendMessageA call below, so its selection and OK are
  // prepared here beforehand. Row 0 is the sound added above, the only one the test creates.
  ModalDialogScript script({[&](HWND picker) {
    ListViewSelectItem(GetDlgItem(picker, QRNDialog::kFormPickerList), 0, false);
    SendMessageA(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }});
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1451, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, 1451)));
  GetDlgItemTextA(dialog, 1451, shown, sizeof shown);
  EXPECT_STREQ(shown, "FireCrackle");
  Apply(dialog);
  EXPECT_EQ(light->GetSound(), crackle);
}
