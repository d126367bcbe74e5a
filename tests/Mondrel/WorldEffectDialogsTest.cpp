// The shader particle geometry dialog (428) and the reference effect dialog
// (446) on the editor's own resources: fields filled and read back on OK,
// the particle type of no checked button, the combo boxes with " NONE ", and
// the enabling rule of the three flags.

#include "Mondrel/QRNForms/ReferenceEffectDialog.h"
#include "Mondrel/QRNForms/ShaderParticleGeometryDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/World/VLTReferenceEffect.h"
#include "QRNShared/QRNForms/World/VLTShaderParticleGeometryData.h"

#include "Platform/Win32/Win32.h"

namespace {

using Geometry = VLTShaderParticleGeometryData;
using Effect = VLTReferenceEffect;

// Drives the real dialogs through window messages. SendMessageA returns only once the dialog has
// handled the message, so a test can check controls and forms on the very next line without
// pumping a message loop.
class WorldEffectDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShaderParticleGeometryDialog::Install();
    ReferenceEffectDialog::Install();
  }
  // Runs even when a failed ASSERT has left a test early with its dialog still open on a form of
  // the handler, so the dialogs are closed before the data is cleared.
  void TearDown() override {
    QRNDialog::CloseAllFormDialogs();
    m_handler->ClearData();
  }
  // The altered flag is cleared last, so creating, naming and adding the form cannot by themselves
  // satisfy a later IsAltered check.
  QRNForm* Add(uint8_t formType, const char* editorID) {
    QRNForm* form = m_handler->CreateFormByType(formType);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    form->SetAltered(false);
    return form;
  }
  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  // Sends the notification a control would send its parent: the id in the low word, the code in
  // the high word. CheckDlgButton only changes the tick and notifies nobody, so a test calls this
  // when the dialog's own handler has to run.
  static void Command(HWND dialog, int id, int code = BN_CLICKED) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
  }
  // Text beyond 63 characters would be cut off; the longest string read here, the texture path,
  // has 19.
  static std::string Text(HWND dialog, int id) {
    char text[64] = "";
    GetDlgItemTextA(dialog, id, text, sizeof(text));
    return text;
  }
  static bool Checked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }
  static bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE; }
  // Selecting from code raises no CBN_SELCHANGE, so it is sent by hand to let the dialog apply its
  // enabling rule. Null data picks the " NONE " row.
  static void Select(HWND dialog, int id, void* data) {
    ComboBoxSelectByData(GetDlgItem(dialog, id), data);
    Command(dialog, id, CBN_SELCHANGE);
  }

  // Declared before the handler, so it is constructed first and destroyed last.
  ReportCapture m_capture;
  HandlerTestScope m_handler;
};

}  // namespace

TEST_F(WorldEffectDialogsTest, TheParticleDialogShowsEveryValueAndReadsThemBackOnOK) {
  auto* form = static_cast<Geometry*>(Add(kFormTypeSPGD, "Drizzle"));
  // These fractions are exact in binary, so the two-decimal texts expected below involve no
  // rounding.
  form->SetFloat(Geometry::kParticleSizeX, 1.5f);
  form->SetFloat(Geometry::kGravityVelocity, -300.25f);
  form->SetFloat(Geometry::kParticleDensity, 2.0f);
  form->SetUInt(Geometry::kSubtextureCountX, 4);
  form->SetUInt(Geometry::kParticleType, Geometry::kTypeSnow);
  form->SetPath("Effects\\Drizzle.dds");
  HWND dialog = Open(form);
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(Checked(dialog, Geometry::kRainButton));
  EXPECT_TRUE(Checked(dialog, Geometry::kSnowButton));
  EXPECT_EQ(Text(dialog, 5487), "1.50");
  EXPECT_EQ(Text(dialog, 5490), "-300.25");
  EXPECT_EQ(Text(dialog, 5493), "2.00");
  EXPECT_EQ(Text(dialog, 1014), "4");
  // No line above sets this field; 4096 is a starting value.
  EXPECT_EQ(Text(dialog, 5492), "4096");
  EXPECT_EQ(Text(dialog, Geometry::kTexturePathEdit), "Effects\\Drizzle.dds");

  SetDlgItemTextA(dialog, 5488, "7.5");
  SetDlgItemTextA(dialog, 1015, "3");
  SetDlgItemTextA(dialog, 5491, "12");
  // CheckDlgButton does not clear the other buttons of a group, so snow is unchecked by hand
  // before rain is checked.
  CheckDlgButton(dialog, Geometry::kSnowButton, BST_UNCHECKED);
  CheckDlgButton(dialog, Geometry::kRainButton, BST_CHECKED);
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(form->GetFloat(Geometry::kParticleSizeY), 7.5f);
  EXPECT_EQ(form->GetFloat(Geometry::kRotationVelocity), 12.0f);
  EXPECT_EQ(form->GetUInt(Geometry::kSubtextureCountY), 3u);
  // Not edited in the dialog: the 4 must survive the trip into text and back.
  EXPECT_EQ(form->GetUInt(Geometry::kSubtextureCountX), 4u);
  EXPECT_EQ(form->GetUInt(Geometry::kParticleType), Geometry::kTypeRain);
  EXPECT_STREQ(form->GetPath(), "Effects\\Drizzle.dds");
  EXPECT_TRUE(form->IsAltered());

  // Neither button checked stores 0xFFFFFFFF, which the precipitation builder reports.
  dialog = Open(form);
  ASSERT_NE(dialog, nullptr);
  // Rain was stored by the first OK, so unchecking it leaves neither button checked.
  CheckDlgButton(dialog, Geometry::kRainButton, BST_UNCHECKED);
  Command(dialog, IDOK);
  EXPECT_EQ(form->GetUInt(Geometry::kParticleType), 0xFFFFFFFFu);
}

TEST_F(WorldEffectDialogsTest, TheEffectDialogListsItsFormsAndKeepsTheFlagsConsistent) {
  QRNForm* flames = Add(kFormTypeARTO, "Flames");
  QRNForm* glow = Add(kFormTypeEFSH, "Glow");
  auto* effect = static_cast<Effect*>(Add(kFormTypeRFCT, "Burning"));
  effect->SetEffectShader(glow);
  effect->SetFlags(Effect::kFlagFaceTarget);
  HWND dialog = Open(effect);
  ASSERT_NE(dialog, nullptr);
  HWND art = GetDlgItem(dialog, Effect::kArtObjectCombo);
  HWND shader = GetDlgItem(dialog, Effect::kEffectShaderCombo);
  // " NONE " plus Flames; Glow is of another form type and must not be listed here.
  ASSERT_EQ(SendMessageA(art, CB_GETCOUNT, 0, 0), 2);
  EXPECT_EQ(ComboBoxGetItemData(art, 0), nullptr);
  EXPECT_EQ(ComboBoxGetItemData(art, 1), flames);
  EXPECT_EQ(ComboBoxGetSelectedData(art), nullptr);  // no art object: " NONE "
  EXPECT_EQ(ComboBoxGetSelectedData(shader), glow);
  EXPECT_TRUE(Checked(dialog, Effect::kFaceTargetCheck));
  EXPECT_TRUE(Enabled(dialog, Effect::kFaceTargetCheck));
  EXPECT_FALSE(Enabled(dialog, Effect::kInheritRotationCheck));

  // An art object enables attach to camera; attaching swaps which of the other two is enabled.
  Select(dialog, Effect::kArtObjectCombo, flames);
  EXPECT_TRUE(Enabled(dialog, Effect::kAttachToCameraCheck));
  CheckDlgButton(dialog, Effect::kAttachToCameraCheck, BST_CHECKED);
  Command(dialog, Effect::kAttachToCameraCheck);
  EXPECT_FALSE(Enabled(dialog, Effect::kFaceTargetCheck));
  EXPECT_TRUE(Enabled(dialog, Effect::kInheritRotationCheck));
  // No notification is sent: the tick only has to be there when OK reads the boxes.
  CheckDlgButton(dialog, Effect::kInheritRotationCheck, BST_CHECKED);
  // " NONE " again clears and disables attach to camera.
  Select(dialog, Effect::kArtObjectCombo, nullptr);
  EXPECT_FALSE(Checked(dialog, Effect::kAttachToCameraCheck));
  EXPECT_FALSE(Enabled(dialog, Effect::kAttachToCameraCheck));
  Select(dialog, Effect::kArtObjectCombo, flames);
  CheckDlgButton(dialog, Effect::kAttachToCameraCheck, BST_CHECKED);
  Command(dialog, IDOK);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(effect->GetArtObject(), flames);
  EXPECT_EQ(effect->GetEffectShader(), glow);
  // Face target was ticked from the start, inherit rotation before the switch to " NONE ", and
  // attach to camera just before OK. Getting all three back shows that disabling a box keeps its
  // tick, and that only attach to camera is cleared when the art object goes.
  EXPECT_EQ(effect->GetFlags(), Effect::kFlagFaceTarget | Effect::kFlagAttachToCamera | Effect::kFlagInheritRotation);
  EXPECT_EQ(flames->GetUserCount(), 1u);  // the copy onto the form records the user
  EXPECT_TRUE(effect->IsAltered());
}
