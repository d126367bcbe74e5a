// The small character forms' dialogs driven by messages: the keyword dialog
// without its colour controls, a voice type made female, the movement
// type's degrees and thresholds, an association type's family box.

#include "Mondrel/QRNForms/Character/CharacterFormDialogs.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <string>

#include "Mondrel/QRNForms/Character/KeywordDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

template <class Form>
Form* NewCharacterForm(HandlerTestScope& handler, uint8_t type, const char* editorID) {
  auto* form = static_cast<Form*>(handler->CreateFormByType(type));
  form->SetEditorID(editorID);
  handler->AddForm(form);
  form->SetAltered(false);
  return form;
}

HWND OpenCharacterDialog(QRNForm* form) {
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  return QRNDialog::FindFormDialog(form);
}

void ClickCharacterButton(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string CharacterEditText(HWND dialog, int id) {
  char text[64] = {};
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

TEST(CharacterFormDialogs, AKeywordDialogWithoutColourControlsReportsItUnderDialogue) {
  ReportCapture capture;
  HandlerTestScope handler;
  auto* keyword = NewCharacterForm<VLTKeyword>(handler, kFormTypeKYWD, "Sharp");
  // A window of the keyword's without any of the colour control's ids.
  HWND window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  KeywordDialog::SetFormDialog(keyword, window);
  EXPECT_EQ(capture.Count("Failed to create valid color control in keyword dialog.", int(WarningCategory::Dialogue)), 1);
  DestroyWindow(window);
  // The real dialog has them.
  HWND dialog = OpenCharacterDialog(keyword);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(capture.Count("Failed to create valid color control"), 1);
  ClickCharacterButton(dialog, IDOK);
  EXPECT_FALSE(keyword->IsAltered());
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

TEST(CharacterFormDialogs, AVoiceTypeSavedAsFemaleKeepsItsDefaultDialogue) {
  HandlerTestScope handler;
  auto* voice = NewCharacterForm<VLTVoiceType>(handler, kFormTypeVTYP, "Even");
  voice->SetVoiceFlags(VLTVoiceType::kAllowDefaultDialogue);
  HWND dialog = OpenCharacterDialog(voice);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTVoiceType::kDefaultDialogueBox), BST_CHECKED);
  HWND combo = GetDlgItem(dialog, VLTVoiceType::kSexCombo);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 2);
  SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(CharacterFormDialogs::kFemaleText));
  ClickCharacterButton(dialog, IDOK);
  EXPECT_EQ(voice->GetVoiceFlags(), 0x3);
  EXPECT_TRUE(voice->IsAltered());
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

TEST(CharacterFormDialogs, MovementTurnsShowInDegreesAndThresholdBoxesSwitchBetweenUncheckedAndZero) {
  HandlerTestScope handler;
  auto* movement = NewCharacterForm<VLTMovementType>(handler, kFormTypeMOVT, "Walk");
  movement->InitFormData();
  movement->GetSpeeds().m_values[MovementTypeSpeeds::kRotateInPlaceRun] = 1.5708f;
  movement->SetThreshold(VLTMovementType::kSpeedChange, 0.0f);
  HWND dialog = OpenCharacterDialog(movement);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(CharacterEditText(dialog, 5506), "90.00");
  EXPECT_EQ(CharacterEditText(dialog, 5496), "100.00");
  // FLT_MAX: box cleared, edit disabled and 0; 0: box checked.
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5641), BST_UNCHECKED);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5507)));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5642), BST_CHECKED);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5508)));
  // Checking the direction box makes its threshold 0 (the dialog edits a working copy); clearing it again FLT_MAX.
  CheckDlgButton(dialog, 5641, BST_CHECKED);
  ClickCharacterButton(dialog, 5641);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5507)));
  EXPECT_EQ(CharacterEditText(dialog, 5507), "0.0000");
  CheckDlgButton(dialog, 5641, BST_UNCHECKED);
  ClickCharacterButton(dialog, 5641);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5507)));
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5642), BST_CHECKED);
  ClickCharacterButton(dialog, IDOK);
  EXPECT_EQ(movement->GetSpeeds().m_values[MovementTypeSpeeds::kRotateInPlaceRun], 1.5707964f);
  EXPECT_EQ(movement->GetThreshold(VLTMovementType::kSpeedChange), 0.0f);
  EXPECT_EQ(movement->GetThreshold(VLTMovementType::kDirectionChange), FLT_MAX);
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

TEST(CharacterFormDialogs, UntickingFamilyClearsEveryAssociationFlag) {
  HandlerTestScope handler;
  auto* type = NewCharacterForm<VLTAssociationType>(handler, kFormTypeASTP, "Sibling");
  type->SetAssociationFlags(0x5);
  type->SetTitle(0, 0, "Brother");
  HWND dialog = OpenCharacterDialog(type);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(CharacterEditText(dialog, VLTAssociationType::kMaleParentEdit), "Brother");
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTAssociationType::kFamilyBox), BST_CHECKED);
  CheckDlgButton(dialog, VLTAssociationType::kFamilyBox, BST_UNCHECKED);
  SetDlgItemTextA(dialog, VLTAssociationType::kFemaleParentEdit, "Sister");
  ClickCharacterButton(dialog, IDOK);
  EXPECT_EQ(type->GetAssociationFlags(), 0u);
  EXPECT_STREQ(type->GetTitle(0, 1), "Sister");
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

}  // namespace
