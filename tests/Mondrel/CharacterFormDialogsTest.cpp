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
#include "Mondrel/QRNForms/Character/QRNClassDialog.h"
#include "Mondrel/QRNForms/Character/VLTEquipSlotDialog.h"
#include "Mondrel/QRNForms/Character/VLTRelationshipDialog.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Character/VLTIdleMarker.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/Character/VLTAssociationType.h"
#include "QRNShared/QRNForms/Character/VLTKeyword.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// The static_cast is unchecked, so type must be the form type code that belongs to Form; a
// mismatched pair would compile and then misuse the object.
template <class Form>
Form* NewCharacterForm(HandlerTestScope& handler, uint8_t type, const char* editorID) {
  auto* form = static_cast<Form*>(handler->CreateFormByType(type));
  form->SetEditorID(editorID);
  handler->AddForm(form);
  // Cleared last, after the editor ID is set and the form is added, so that setup done here does
  // not count when a test later reads IsAltered.
  form->SetAltered(false);
  return form;
}

// The dialog is looked up by its form after opening, so callers assert that the handle is not null
// before they send it messages.
HWND OpenCharacterDialog(QRNForm* form) {
  QRNDialog::OpenFormDialog(form, nullptr, false, 1);
  return QRNDialog::FindFormDialog(form);
}

// Sends the notification a real click would produce, but does not flip a check box. Tests
// therefore call CheckDlgButton first, which sets the state without notifying the dialog, and then
// this. SendMessageA returns after the dialog has handled the message, so results can be read on
// the next line.
void ClickCharacterButton(HWND dialog, int id) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The buffer starts zeroed, so a missing control or an empty one gives an empty string. Text
// beyond 63 characters is cut.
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
  // Hands the plain window to the keyword dialog code directly, since a dialog opened the normal
  // way has the controls and would never reach the report.
  KeywordDialog::SetFormDialog(keyword, window);
  EXPECT_EQ(capture.Count("Failed to create valid color control in keyword dialog.", int(WarningCategory::Dialogue)), 1);
  DestroyWindow(window);
  // The real dialog has them.
  HWND dialog = OpenCharacterDialog(keyword);
  ASSERT_NE(dialog, nullptr);
  // The capture still holds the report from the bare window, so a count that stays at 1 means the
  // real dialog added none.
  EXPECT_EQ(capture.Count("Failed to create valid color control"), 1);
  ClickCharacterButton(dialog, IDOK);
  // OK without an edit must leave the keyword unmarked, although the dialog was opened and
  // accepted.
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
  // CB_SELECTSTRING with -1 searches from the top of the list and sends no CBN_SELCHANGE, so the
  // choice has to be picked up when OK reads the combo.
  SendMessageA(combo, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(CharacterFormDialogs::kFemaleText));
  ClickCharacterButton(dialog, IDOK);
  // Two bits are expected: the default dialogue flag set before opening, and the female one added
  // by the combo. Losing the first would mean OK rebuilt the flags from the sex alone.
  EXPECT_EQ(voice->GetVoiceFlags(), 0x3);
  EXPECT_TRUE(voice->IsAltered());
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

TEST(CharacterFormDialogs, MovementTurnsShowInDegreesAndThresholdBoxesSwitchBetweenUncheckedAndZero) {
  HandlerTestScope handler;
  auto* movement = NewCharacterForm<VLTMovementType>(handler, kFormTypeMOVT, "Walk");
  movement->InitFormData();
  // 1.5708 radians is about 90.0002 degrees, which the edit rounds to "90.00". OK reads that text
  // back, and 90 degrees is 1.5707964 radians, so the stored value shifts slightly even though
  // nobody touched the field.
  movement->GetSpeeds().m_values[MovementTypeSpeeds::kRotateInPlaceRun] = 1.5708f;
  // Gives the two threshold boxes different starting states: speed change is 0, while the
  // direction threshold keeps what InitFormData gave it.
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
  // The check state set above has no effect on the edit until this notification runs the dialog's
  // handler.
  ClickCharacterButton(dialog, 5641);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5507)));
  EXPECT_EQ(CharacterEditText(dialog, 5507), "0.0000");
  CheckDlgButton(dialog, 5641, BST_UNCHECKED);
  ClickCharacterButton(dialog, 5641);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 5507)));
  // Toggling the direction box must leave the speed change box as it was.
  EXPECT_EQ(IsDlgButtonChecked(dialog, 5642), BST_CHECKED);
  ClickCharacterButton(dialog, IDOK);
  EXPECT_EQ(movement->GetSpeeds().m_values[MovementTypeSpeeds::kRotateInPlaceRun], 1.5707964f);
  EXPECT_EQ(movement->GetThreshold(VLTMovementType::kSpeedChange), 0.0f);
  // The cleared box has to win over its edit: the disabled edit shows 0, and reading that text
  // would store a threshold of 0 instead of FLT_MAX.
  EXPECT_EQ(movement->GetThreshold(VLTMovementType::kDirectionChange), FLT_MAX);
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

TEST(CharacterFormDialogs, UntickingFamilyClearsEveryAssociationFlag) {
  HandlerTestScope handler;
  auto* type = NewCharacterForm<VLTAssociationType>(handler, kFormTypeASTP, "Sibling");
  // 0x5 sets bits 0 and 2, so the check after OK proves that unticking the box drops both bits and
  // not just one.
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
  // In this pair of title indexes the second one picks the sex: (0, 0) filled the male parent
  // edit, and (0, 1) comes from the female parent edit.
  EXPECT_STREQ(type->GetTitle(0, 1), "Sister");
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

// Two unique NPCs A and B with a relationship between them, a third unique C
// and a non-unique guard; loaded so that the NPCs carry their actor flags.
std::string RelationshipDialogPlugin() {
  // The lambda writes ACBS as four bytes of flags followed by 20 zero bytes, 24 in all; the flags
  // are the part these tests vary.
  FixtureBuilder b(false);
  auto npc = [&](uint32_t id, const char* name, uint32_t flags) {
    return b.Record("NPC_", id, b.Text("EDID", name) + b.Sub().Chunk("ACBS", b.Sub().U32(flags).Get() + std::string(20, '\0')).Get());
  };
  // Anna, Bert and Cara share bit 0x20, which Guard lacks; that bit makes an NPC unique here. Both
  // relationships begin their DATA with parent 0x9C0, Anna. The first names Bert, 0x9C1, as child,
  // and the second has 0, so its child is still open when its dialog is shown.
  return b.File(b.Group(0, CodeOf("NPC_"), npc(0x9C0, "Anna", 0x21) + npc(0x9C1, "Bert", 0x20) + npc(0x9C2, "Cara", 0x21) +
                                               npc(0x9C3, "Guard", 0)) +
                b.Group(0, CodeOf("RELA"),
                        b.Record("RELA", 0x9C5, b.Text("EDID", "AnnaBert") +
                                                    b.Sub().Chunk("DATA", b.Sub().U32(0x9C0).U32(0x9C1).U32(3).U32(0).Get()).Get()) +
                            b.Record("RELA", 0x9C6, b.Text("EDID", "AnnaOther") +
                                                        b.Sub().Chunk("DATA", b.Sub().U32(0x9C0).U32(0).U32(3).U32(0).Get()).Get())));
}

// Compares whole entries, ignoring case, from the top of the list, so a longer name that merely
// starts with the text does not count. The spaces in " NONE " are therefore part of the match.
bool ComboOffers(HWND combo, const char* text) {
  return SendMessageA(combo, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(text)) != CB_ERR;
}

TEST(CharacterFormDialogs, ARelationshipsNPCListsOfferOnlyUniqueNPCsNotTiedElsewhereAndASecretEnemyReadsBack) {
  ReportCapture capture;
  DataFolderScope data;
  data.WriteFile("Bonds.qdp", RelationshipDialogPlugin());
  data.Select({}, "Bonds.qdp");
  ASSERT_TRUE(data->LoadFiles(false));
  VLTRelationshipDialog::Install();
  // The plugin is loaded without masters, and its forms are found under the same IDs the fixture
  // wrote.
  auto* first = dynamic_cast<VLTRelationship*>(QRNForm::LookupByID(0x9C5));
  auto* second = dynamic_cast<VLTRelationship*>(QRNForm::LookupByID(0x9C6));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The second relationship's parent is Anna: Bert is tied to her already.
  HWND dialog = OpenCharacterDialog(second);
  ASSERT_NE(dialog, nullptr);
  HWND child = GetDlgItem(dialog, VLTRelationship::kChildCombo);
  EXPECT_TRUE(ComboOffers(child, " NONE "));
  EXPECT_FALSE(ComboOffers(child, "Bert"));
  EXPECT_TRUE(ComboOffers(child, "Cara"));
  EXPECT_FALSE(ComboOffers(child, "Guard"));
  // Cancelled so that the second relationship still has no child when the first one is opened; a
  // child saved here could change which NPCs that list offers.
  ClickCharacterButton(dialog, IDCANCEL);
  QRNDialog::CloseAllFormDialogs();
  // The first relationship's own child stays offered; made a secret enemy it reads 0x80000007.
  dialog = OpenCharacterDialog(first);
  ASSERT_NE(dialog, nullptr);
  child = GetDlgItem(dialog, VLTRelationship::kChildCombo);
  EXPECT_TRUE(ComboOffers(child, "Bert"));
  HWND level = GetDlgItem(dialog, VLTRelationship::kLevelCombo);
  ASSERT_EQ(SendMessageA(level, CB_GETCOUNT, 0, 0), 9);
  SendMessageA(level, CB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("Enemy"));
  CheckDlgButton(dialog, VLTRelationship::kSecretBox, BST_CHECKED);
  ClickCharacterButton(dialog, IDOK);
  // Bit 31 comes from the secret box and the low 7 from "Enemy", which replaces the 3 loaded from
  // the plugin.
  EXPECT_EQ(first->GetRelationshipFlags(), 0x80000007u);
  EXPECT_EQ(first->GetChild(), QRNForm::LookupByID(0x9C1));
  QRNDialog::CloseAllFormDialogs();
}

TEST(CharacterFormDialogs, AnIdleMarkersDialogSetsItsOpenedBitAndStoresTheSandboxBox) {
  HandlerTestScope handler;
  VLTRelationshipDialog::Install();
  auto* marker = NewCharacterForm<VLTIdleMarker>(handler, kFormTypeIDLM, "Lean");
  HWND dialog = OpenCharacterDialog(marker);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(IsDlgButtonChecked(dialog, VLTIdleMarker::kIgnoredBySandboxBox), BST_UNCHECKED);
  CheckDlgButton(dialog, VLTIdleMarker::kIgnoredBySandboxBox, BST_CHECKED);
  ClickCharacterButton(dialog, IDOK);
  EXPECT_TRUE(marker->IsIgnoredBySandbox());
  // Masked, because the sandbox box ticked above may share this flag word.
  EXPECT_EQ(marker->GetIdleFlags() & VLTIdleMarker::kFlagDialogOpened, VLTIdleMarker::kFlagDialogOpened);
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

}  // namespace

namespace {

TEST(CharacterFormDialogs, EveryOpenClassDialogGetsItsSkillLabelsAndUntickedTrainingResetsTheTeaching) {
  HandlerTestScope handler;
  // The skill labels are compared with names from this table, so it is filled before a dialog
  // opens. It is a singleton that outlives the test, hence the Clear at the end.
  ActorValueTable::GetSingleton()->Fill();
  QRNClassDialog::Install();
  auto* warrior = NewCharacterForm<QRNClass>(handler, kFormTypeCLAS, "Warrior");
  auto* mage = NewCharacterForm<QRNClass>(handler, kFormTypeCLAS, "Mage");
  // Skill 10 and level 40 differ from the values expected after OK, so the reset is visible.
  warrior->SetTeachingSkill(10);
  warrior->SetMaxTrainingLevel(40);
  HWND first = OpenCharacterDialog(warrior);
  HWND second = OpenCharacterDialog(mage);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Comparing a std::string with a null char pointer is undefined, so the name is checked before
  // the loop uses it.
  ASSERT_NE(GetActorValueName(6), nullptr);
  // Both dialogs are open at once, so labels filled in for just one of them would fail here. Label
  // IDs and actor values run in step: label 0 shows value 6, and label 17 shows 6 + 17 = 23.
  for (HWND dialog : {first, second}) {
    EXPECT_EQ(CharacterEditText(dialog, QRNClass::kFirstSkillLabel), GetActorValueName(6));
    EXPECT_EQ(CharacterEditText(dialog, QRNClass::kFirstSkillLabel + 17), GetActorValueName(23));
    // "Trains" starts cleared: the teaching controls are disabled.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, QRNClass::kTeachingSkillCombo)));
  }
  CheckDlgButton(first, QRNClass::kTrainsBox, BST_CHECKED);
  ClickCharacterButton(first, QRNClass::kTrainsBox);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(first, QRNClass::kMaxTrainingEdit)));
  CheckDlgButton(first, QRNClass::kTrainsBox, BST_UNCHECKED);
  ClickCharacterButton(first, QRNClass::kTrainsBox);
  // Edit 1 belongs to actor value 6 + 1 = 7. The 7 typed into it is the weight, which matches that
  // index by coincidence.
  SetDlgItemInt(first, QRNClass::kFirstSkillEdit + 1, 7, FALSE);
  ClickCharacterButton(first, IDOK);
  // An unticked box resets the skill to 6, the first skill's actor value, and not to 0; the
  // training level does go to 0.
  EXPECT_EQ(warrior->GetTeachingSkill(), 6u);
  EXPECT_EQ(warrior->GetMaxTrainingLevel(), 0);
  EXPECT_EQ(warrior->GetValueWeight(7), 7);
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
  ActorValueTable::GetSingleton()->Clear();
}

}  // namespace

namespace {

TEST(CharacterFormDialogs, AnEquipSlotDroppedTwiceOnTheParentListJoinsOnceAndOnlySlotsAreAccepted) {
  HandlerTestScope handler;
  VLTEquipSlotDialog::Install();
  auto* hand = NewCharacterForm<VLTEquipSlot>(handler, kFormTypeEQUP, "EitherHand");
  auto* left = NewCharacterForm<VLTEquipSlot>(handler, kFormTypeEQUP, "LeftHand");
  auto* voice = NewCharacterForm<VLTVoiceType>(handler, kFormTypeVTYP, "NotASlot");
  HWND dialog = OpenCharacterDialog(hand);
  ASSERT_NE(dialog, nullptr);
  HWND list = GetDlgItem(dialog, VLTEquipSlot::kParentList);
  INT_PTR answer = 0;
  // The dialog may edit a local copy of the form, which OK then stores. The calls below must work
  // on that copy when there is one, and on the form itself otherwise.
  auto* copy = dynamic_cast<VLTEquipSlot*>(QRNDialog::GetLocalCopyForm(dialog));
  VLTEquipSlot* edited = copy != nullptr ? copy : hand;
  // The return value says that the message was handled; whether the drop is welcome comes back
  // through answer, 1 for an equip slot and 0 for a voice type.
  EXPECT_TRUE(VLTEquipSlotDialog::HandleMessage(edited, dialog, VLTEquipSlotDialog::kDropQueryMessage, kFormTypeEQUP,
                                                reinterpret_cast<LPARAM>(list), &answer));
  EXPECT_EQ(answer, 1);
  EXPECT_TRUE(VLTEquipSlotDialog::HandleMessage(edited, dialog, VLTEquipSlotDialog::kDropQueryMessage, kFormTypeVTYP,
                                                reinterpret_cast<LPARAM>(list), &answer));
  EXPECT_EQ(answer, 0);
  // Calls the drop step without asking the query first, so it has to filter by itself: the second
  // left is a duplicate and voice is no slot, which leaves one row from three forms.
  VLTEquipSlotDialog::AddDroppedSlots(edited, dialog, {left, left, voice});
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  CheckDlgButton(dialog, VLTEquipSlot::kUseAllParentsBox, BST_CHECKED);
  ClickCharacterButton(dialog, IDOK);
  // Asserted, since GetParent(0) below needs an entry to read.
  ASSERT_EQ(hand->GetParentCount(), 1u);
  EXPECT_EQ(hand->GetParent(0), left);
  EXPECT_EQ(hand->GetSlotFlags(), VLTEquipSlot::kFlagUseAllParents);
  QRNDialog::CloseAllFormDialogs();
  handler->ClearData();
}

}  // namespace
