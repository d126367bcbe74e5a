// The NPC dialog's pages 0 to 11: traits, statistics, factions,
// relationships, keywords, AI data, packages, inventory, spells, sounds,
// animation and attack data. The form components fill the controls they
// own (each only where the page has it); this file fills and reads the NPC's own.

#include "Mondrel/QRNForms/Character/QRNNPCDialog.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/Animation/AnimationSystemUtils.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTRelationship.h"
#include "QRNShared/QRNForms/Objects/QRNCombatStyle.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"

namespace npc_dialog_pages {

using Dialog = QRNNPCDialog;

// Masks tested against the actor base flags. FillPage and ReadPage carry the first two between the
// form and check boxes; the third is just read, to decide whether stats may be calculated.
constexpr uint32_t kFlagFemale = 0x1;
constexpr uint32_t kFlag80000 = 0x80000;
constexpr uint32_t kFlagPCLevelMult = 0x80;
// Skill i of the form is actor value 6 + i, so skill 0 takes its name from actor value 6 and skill
// 5 from actor value 11.
constexpr uint32_t kFirstSkillValue = 6;
// The position in this array is the value stored as the sound level: "Silent" is 2. Reordering the
// names would change the meaning of saved levels.
constexpr const char* kSoundLevels[] = {"Loud", "Normal", "Silent", "Very Loud"};

void NpcCheck(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// Fills a combo with the forms of one type, then selects the form's current link. The order
// matters, since the selection searches the rows just added. Does nothing when the page has no
// such control.
void NpcFillLinkCombo(HWND window, int id, uint8_t type, QRNForm* selected, bool leading) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, type, true, leading, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, selected);
}

// Null means that the control is absent or that the selected row carries no form. ReadPage stores
// that null for optional links, but skips the write for race and class, so those two keep their
// old value.
QRNForm* NpcSelectedForm(HWND window, int id) {
  HWND combo = GetDlgItem(window, id);
  return combo != nullptr ? static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)) : nullptr;
}

// ---- page 1 ----

void FillSkillList(QRNNPC* form, HWND window) {
  // Runs at page fill and again after each class or calculation change, so it must cope with a
  // list that already has rows and columns.
  HWND list = GetDlgItem(window, Dialog::kSkillList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  // Deleting the items leaves the columns in place, so the headings are added just the first time.
  // Without this test each refill would add three more.
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "技能", 90, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "值", 50, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "偏移", 50, LVCFMT_LEFT);
  }
  for (uint32_t i = 0; i < QRNNPC::kSkillCount; ++i) {
    const char* name = GetActorValueName(kFirstSkillValue + i);
    // The later columns are written to the row number the list returned, not to i, so they stay
    // with their name even if the list places the item elsewhere.
    const int row = ListViewInsertTextItem(list, name != nullptr ? name : "", int(i), -1,
                                           reinterpret_cast<void*>(uintptr_t(i)));
    // Sixteen characters hold the longest 32-bit value, "-2147483648", which needs eleven plus the
    // terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(form->GetSkill(i)));
    ListViewSetItemText(list, text, row, 1);
    std::snprintf(text, sizeof text, "%d", int(form->GetSkillOffset(i)));
    ListViewSetItemText(list, text, row, 2);
  }
}

void FillStatsPage(QRNNPC* form, HWND window) {
  NpcFillLinkCombo(window, Dialog::kClassCombo, kFormTypeCLAS, form->GetLink(QRNNPC::kClass), false);
  NpcCheck(window, Dialog::kCalcStatsBox, form->IsCalcStats());
  // The box cannot be clicked while the level multiplier flag is set: flags 0x81 & 0x80 give 0x80,
  // so it is disabled, while 0x01 gives 0 and enables it. The inner parentheses are needed because
  // == binds tighter than &.
  EnableDlgItem(window, Dialog::kCalcStatsBox, (form->GetActorBaseFlags() & kFlagPCLevelMult) == 0);
  FillSkillList(form, window);
  Dialog::ShowCalculatedValues(form, window);
}

// ---- page 2 ----

void FillCrimeFactionCombo(QRNNPC* form, HWND window) {
  HWND combo = GetDlgItem(window, Dialog::kCrimeFactionCombo);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The row carries a null pointer, which ReadPage stores as an empty crime faction link. It is
  // also the row that matches a form without one.
  ComboBoxAddItem(combo, " NONE ", nullptr, false);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeFACT, [&](QRNForm* candidate) -> uint32_t {
      auto* faction = dynamic_cast<QRNFaction*>(candidate);
      // Factions that do not track crime are left out of the choice.
      if (faction != nullptr && faction->HasFlag(QRNFaction::kFlagTrackCrime)) {
        ComboBoxAddItem(combo, faction->GetFormEditorID(), faction, false);
      }
      return 1;
    });
  }
  ComboBoxSelectByData(combo, form->GetLink(QRNNPC::kCrimeFaction));
}

// ---- page 3 ----

// The relationships that name the stored NPC as parent or child.
void FillRelationshipList(HWND window) {
  HWND list = GetDlgItem(window, Dialog::kRelationshipList);
  // Parents and children are compared with this pointer by identity, so it has to be the form the
  // relationships refer to.
  QRNForm* stored = QRNDialog::GetDialogForm(window);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (list == nullptr || handler == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "关系", 120, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "父", 90, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "子", 90, LVCFMT_LEFT);
  }
  // Leaving here shows an empty list with its headings. If the scan went on with a null form, a
  // relationship lacking a parent or child would compare equal to it and be listed.
  if (stored == nullptr) return;
  int row = 0;
  handler->ForEachFormOfType(kFormTypeRELA, [&](QRNForm* candidate) -> uint32_t {
    auto* relationship = dynamic_cast<VLTRelationship*>(candidate);
    // Skipping deleted relationships is what makes rows vanish when DeleteSelectedRelationships
    // refills the list, as deletion merely sets a flag.
    if (relationship == nullptr || relationship->IsDeleted() ||
        (relationship->GetParent() != stored && relationship->GetChild() != stored)) {
      return 1;
    }
    // The row number advances for matches alone, so the rows have no gaps. The relationship is
    // kept as item data, from which the delete step gets it back.
    const int item = ListViewInsertTextItem(list, relationship->GetFormEditorID(), row++, -1, relationship);
    ListViewSetItemText(list, relationship->GetParent() ? relationship->GetParent()->GetFormEditorID() : "", item, 1);
    ListViewSetItemText(list, relationship->GetChild() ? relationship->GetChild()->GetFormEditorID() : "", item, 2);
    return 1;
  });
}

void DeleteSelectedRelationships(HWND window) {
  HWND list = GetDlgItem(window, Dialog::kRelationshipList);
  // With nothing selected there is no question to answer, so the confirmation is not shown.
  if (list == nullptr || ListViewGetSelectedIndex(list) < 0) return;
  if (MessageBoxA(window,
                  "Are you sure you want to delete the selected relationships? This operation cannot be canceled or "
                  "undone.",
                  "Confirm", MB_YESNO) != IDYES) {
    return;
  }
  // Starts at -1 and asks for the next selected row after the last one: with rows 1 and 3 selected
  // it visits 1, then 3, then gets -1 and stops. The loop removes no rows, so the indices hold
  // until the refill afterwards.
  for (int row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); row >= 0;
       row = int(SendMessageA(list, LVM_GETNEXTITEM, WPARAM(row), LVNI_SELECTED))) {
    auto* relationship = static_cast<QRNForm*>(ListViewGetItemData(list, row));
    // A relationship that cannot be checked out is left as it was and is still in the list after
    // the refill. The others are marked deleted and altered; the objects themselves stay in
    // memory.
    if (relationship != nullptr && relationship->TryCheckOut()) {
      relationship->SetDeleted(true);
      relationship->SetAltered(true);
    }
  }
  FillRelationshipList(window);
}

// ---- page 7 ----

void FillOutfitItems(HWND window) {
  // Reads the two outfit combos, not the form, so the list follows a choice that has not been
  // stored yet. The combos must therefore be filled before this is called.
  HWND list = GetDlgItem(window, Dialog::kOutfitItemList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "服装物品", 200, LVCFMT_LEFT);
  int row = 0;
  // The default outfit's items come first, then the sleep outfit's. An item that is in both gets
  // two rows.
  for (int id : {Dialog::kDefaultOutfitCombo, Dialog::kSleepOutfitCombo}) {
    const auto* outfit = dynamic_cast<const VLTOutfit*>(NpcSelectedForm(window, id));
    // An empty choice gives null here and adds no rows, and the other outfit is still shown.
    if (outfit == nullptr) continue;
    for (QRNForm* item : outfit->GetItems()) {
      if (item != nullptr) ListViewInsertTextItem(list, item->GetFormEditorID(), row++, -1, item);
    }
  }
}

// ---- page 9 ----

void FillSoundsPage(QRNNPC* form, HWND window) {
  if (HWND level = GetDlgItem(window, Dialog::kSoundLevelCombo)) {
    SendMessageA(level, CB_RESETCONTENT, 0, 0);
    // The item data is the level number itself, not a pointer to anything. ReadPage casts it back
    // to an integer, so the two casts must stay in step.
    for (int i = 0; i < 4; ++i) ComboBoxAddItem(level, kSoundLevels[i], reinterpret_cast<void*>(intptr_t(i)), false);
    ComboBoxSelectByData(level, reinterpret_cast<void*>(intptr_t(form->GetSoundLevel())));
  }
  QRNForm* stored = QRNDialog::GetDialogForm(window);
  if (HWND templates = GetDlgItem(window, Dialog::kSoundTemplateCombo)) {
    SendMessageA(templates, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(templates, " NONE ", nullptr, false);
    if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
      handler->ForEachFormOfType(kFormTypeNPC_, [&](QRNForm* candidate) -> uint32_t {
        auto* npc = dynamic_cast<QRNNPC*>(candidate);
        // A candidate must be another NPC with creature sounds of its own, and must not take its
        // traits from a template. Testing against the stored form keeps the NPC from being offered
        // as its own source.
        if (npc != nullptr && npc != stored && npc->GetCreatureSounds() != nullptr && !npc->TakesTraitsFromTemplate()) {
          ComboBoxAddItem(templates, npc->GetFormEditorID(), npc, false);
        }
        return 1;
      });
    }
    ComboBoxSelectByData(templates, form->GetSoundTemplate());
  }
  if (HWND sounds = GetDlgItem(window, Dialog::kCreatureSoundList)) {
    SendMessageA(sounds, LVM_DELETEALLITEMS, 0, 0);
    if (ListViewGetColumnCount(sounds) == 0) ListViewInsertColumn(sounds, 0, "声音", 200, LVCFMT_LEFT);
    // The NPC's own creature sounds, or its sound template's.
    auto* source = dynamic_cast<QRNNPC*>(form->GetSoundTemplate());
    // The NPC's own table wins even when a template is set. Otherwise one step is taken to the
    // template's own table; a template of that template is not followed. With neither, the table
    // is null and the list stays empty.
    const CreatureSounds* table = form->GetCreatureSounds() != nullptr ? form->GetCreatureSounds()
                                  : source != nullptr                 ? source->GetCreatureSounds()
                                                                      : nullptr;
    int row = 0;
    for (uint32_t category = 0; table != nullptr && category < CreatureSounds::kCategoryCount; ++category) {
      const CreatureSounds::Category* entries = table->GetCategory(category);
      for (size_t i = 0; entries != nullptr && i < entries->size(); ++i) {
        const CreatureSoundEntry& entry = *(*entries)[i];
        char text[300];
        // A chance of 50 is shown as "category: sound (50%)", the doubled percent sign printing
        // one. An entry without a sound still gets a row, with its name left blank, and text
        // beyond 299 characters is cut.
        std::snprintf(text, sizeof text, "%s: %s (%d%%)", CreatureSounds::GetCategoryName(int32_t(category)),
                      entry.m_sound != nullptr ? entry.m_sound->GetFormEditorID() : "", int(entry.m_chance));
        ListViewInsertTextItem(sounds, text, row++, -1, entry.m_sound);
      }
    }
  }
}

}  // namespace npc_dialog_pages

// Unlike the other form combos, this one has a first row that names the voice the NPC gets from
// its race, so the text has to be built from the current race and sex.
void QRNNPCDialog::FillVoiceTypeCombo(QRNNPC* form, HWND window) {
  HWND combo = GetDlgItem(window, kVoiceTypeCombo);
  if (combo == nullptr) return;
  const auto* race = dynamic_cast<const QRNRace*>(form->GetRace());
  const QRNForm* raceVoice = race != nullptr ? race->GetVoiceType(QRNNPC::GetSex(form) == 1 ? 1 : 0) : nullptr;
  char text[300];
  std::snprintf(text, sizeof text, " DEFAULT (%s) ", raceVoice != nullptr ? raceVoice->GetFormEditorID() : "");
  QRNDialog::FillFormComboBox(combo, kFormTypeVTYP, true, false, nullptr, nullptr, nullptr, nullptr);
  // Added after the fill and at index 0. CB_INSERTSTRING does not sort, so the row stays on top
  // even in a sorted combo, and the item data set next belongs to index 0.
  SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageA(combo, CB_SETITEMDATA, 0, 0);
  // A form whose voice type is not among the rows falls back to the default row.
  if (ComboBoxSelectByData(combo, form->GetVoiceType()) < 0) ComboBoxSetCurSel(combo, 0);
}

// Shows the three calculated values beside the race's starting values. It reads the form, not the
// edit boxes, so callers must bring the form up to date first.
void QRNNPCDialog::ShowCalculatedValues(QRNNPC* form, HWND window) {
  const auto* race = dynamic_cast<const QRNRace*>(form->GetRace());
  // The order is health, thaumis, stamina, and has to match both edit arrays and actor values 24,
  // 25 and 26. Without a race the three values show as 0.
  const float raceValues[3] = {race != nullptr ? race->GetRaceData().m_startingHealth : 0.0f,
                               race != nullptr ? race->GetRaceData().m_startingThaumis : 0.0f,
                               race != nullptr ? race->GetRaceData().m_startingStamina : 0.0f};
  for (int i = 0; i < 3; ++i) {
    if (GetDlgItem(window, kCalculatedEdits[i]) == nullptr) continue;
    // Index 0 reads actor value 24 and index 2 reads 26. The conversion drops the fraction, so
    // 104.9 is shown as 104.
    SetDlgItemInt(window, kCalculatedEdits[i], UINT(form->GetActorValue(24 + uint32_t(i))), FALSE);
    SetDlgItemInt(window, kRaceValueEdits[i], UINT(raceValues[i]), FALSE);
  }
}

namespace npc_dialog_pages {

// The preview is registered and looked up under this key, so both calls have to use the same one.
constexpr uint32_t kAnimationPreviewKey = 1;

HavokAnimationPreviewControl* AnimationPreview(HWND window) {
  QXTSmartPointer<HavokAnimationPreviewControl> control;
  QRNDialog::GetHavokAnimationPreview(window, kAnimationPreviewKey, control);
  // The smart pointer gives up its reference on return. The raw pointer is good just as long as
  // something else holds the control, so use it at once and do not store it.
  return control.Get();
}

// Page 10's clock: a dialog timer while the page is shown.
constexpr UINT kAnimationTickMilliseconds = 50;

// The NPC's behaviour project: its own behaviour graph name, else its race's
// behaviour graph for its sex (the graph its body animates with).
bool AnimationProject(QRNNPC* form, QXFixedString& project) {
  if (GetBehaviorGraphPathForForm(form, project)) return true;
  auto* race = dynamic_cast<QRNRace*>(form->GetRace());
  if (race == nullptr) return false;
  const char* path = race->GetBehaviorGraphModel((form->GetActorBaseFlags() & kFlagFemale) != 0 ? 1 : 0).GetModelPath();
  // An empty path counts as no project. The caller then passes an empty name to the preview.
  if (path == nullptr || path[0] == '\0') return false;
  project = QXFixedString(path);
  return true;
}

// The body preview's model, which the animation drives (null for the head preview).
NiNode* AnimatedModel(HWND window) {
  // The radio button decides, so even a loaded preview reference gives no model while the body
  // preview is not chosen.
  if (!IsDlgItemChecked(window, QRNNPCDialog::kBodyPreviewRadio)) return nullptr;
  QRNObjectREFR* reference = QRNNPCDialog::GetPreviewReference(window);
  return reference != nullptr ? NiDynamicCast<NiNode>(reference->Get3D()) : nullptr;
}

// Page 10: the animations of the NPC's behaviour project in the dialog's
// animation preview, on the body preview's model when it shows one, and the
// page's clock.
void FillAnimationPage(QRNNPC* form, HWND window) {
  static constexpr int kIDs[4] = {QRNNPCDialog::kAnimationList, QRNNPCDialog::kAnimationSpeedSpin,
                                  QRNNPCDialog::kAnimationSpeedEdit, QRNNPCDialog::kAnimationPlayButton};
  QXFixedString project;
  const bool named = AnimationProject(form, project);
  QXTSmartPointer<HavokAnimationPreviewControl> control;
  QRNDialog::AddHavokAnimationPreview(window, kAnimationPreviewKey, kIDs, QRNNPCDialog::kAnimationMoveBox,
                                      named ? project.c_str() : "", AnimatedModel(window), control);
  // Without a control there is nothing to animate, so the clock is not started either.
  if (control.Get() == nullptr) return;
  control->InitControls(window);
  control->FillAnimationList(window);
  // The page can be filled again while the dialog is open. An existing timer is kept, so refilling
  // does not stack up clocks.
  if (QRNDialog::GetExtraData(window, kDialogExtraTimer) == nullptr) {
    QRNDialog::AddTimer(window, kAnimationTickMilliseconds);
    if (auto* timer = static_cast<DialogExtraTimer*>(QRNDialog::GetExtraData(window, kDialogExtraTimer))) {
      // The first tick measures from this moment. Left unset, the first step would be as long as
      // the gap from whatever value the field held.
      timer->m_lastTick = GetTickCount();
    }
  }
}

// A tick of page 10's clock: the playing animation advances by the time
// since the last tick (on the body preview's current model) and the preview
// is drawn again. False for another timer.
bool TickAnimationPage(HWND window, UINT_PTR timerID) {
  auto* timer = static_cast<DialogExtraTimer*>(QRNDialog::GetExtraData(window, kDialogExtraTimer));
  // False lets HandlePageMessage go on and offer the message to the preview control.
  if (timer == nullptr || timer->m_timerID != timerID) return false;
  const DWORD now = GetTickCount();
  // Unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x22 is 0x32,
  // or 50 ms, which gives 0.05 seconds.
  const float seconds = float(now - timer->m_lastTick) / 1000.0f;
  // Stored before the control is looked up, so time that passes without a control is not added to
  // a later step.
  timer->m_lastTick = now;
  HavokAnimationPreviewControl* control = AnimationPreview(window);
  if (control == nullptr) return true;
  // A rebuilt body preview is a new model for the animation.
  HavokAnimationPreviewContainer* container = control->GetContainer();
  NiNode* model = AnimatedModel(window);
  // The source is set again just when the model pointer has changed; doing so on each tick would
  // keep resetting it. With no body model the previous source stays.
  if (container != nullptr && model != nullptr && model != container->GetModel()) {
    control->SetSource(container->GetName().c_str(), model);
  }
  // Comes after the source change, so this step already moves the new model, and before the
  // preview update, so the picture shows the new pose.
  control->Update(seconds);
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, uint32_t(QRNNPCDialog::kPreview))) {
    // Zero seconds are passed because the elapsed time has already gone into the animation above.
    preview->Update(0.0f, true);
  }
  return true;
}

}  // namespace npc_dialog_pages

// Moves values from the form to the controls of one page; ReadPage is the way back and switches on
// the same page numbers. A value added here usually needs its counterpart there. Pages without a
// case get just what the components and the short name line fill.
void QRNNPCDialog::FillPage(QRNNPC* form, HWND window, int page) {
  using namespace npc_dialog_pages;
  // The components fill whatever controls of theirs the page has.
  form->QRNForm::SetFormDialog(window);
  SetDlgItemTextA(window, kShortNameEdit, form->GetShortName().GetText());
  switch (page) {
    case kTraitsPage:
      NpcCheck(window, kFemaleBox, (form->GetActorBaseFlags() & kFlagFemale) != 0);
      SetDlgItemFloat(window, kHeightEdit, form->GetHeight(), 2);
      ClampEditControl(GetDlgItem(window, kHeightEdit), 0.1f, 10.0f, false, 2);
      SetDlgItemFloat(window, kWeightEdit, form->GetBodyWeight(), 2);
      ClampEditControl(GetDlgItem(window, kWeightEdit), 0.1f, 100.0f, false, 2);
      SetDlgItemInt(window, kFarAwayEdit, form->GetFarAwayModelDistance(), FALSE);
      NpcCheck(window, kFlag80000Box, (form->GetActorBaseFlags() & kFlag80000) != 0);
      // Uses the form's race and sex flag, not the controls on this page, to name the default
      // voice.
      FillVoiceTypeCombo(form, window);
      NpcFillLinkCombo(window, kFarAwaySkinCombo, kFormTypeARMO, form->GetLink(QRNNPC::kFarAwaySkin), true);
      break;
    case kStatsPage: FillStatsPage(form, window); break;
    case kFactionsPage: FillCrimeFactionCombo(form, window); break;
    case kRelationshipsPage: FillRelationshipList(window); break;
    case kAIDataPage:
      NpcFillLinkCombo(window, kCombatStyleCombo, kFormTypeCSTY, form->GetCombatStyle(), true);
      NpcFillLinkCombo(window, kGiftFilterCombo, kFormTypeFLST, form->GetLink(QRNNPC::kGiftFilter), true);
      break;
    case kPackagesPage:
      NpcFillLinkCombo(window, kDefaultPackageListCombo, kFormTypeFLST, form->GetLink(QRNNPC::kDefaultPackList), true);
      break;
    case kInventoryPage:
      NpcFillLinkCombo(window, kDefaultOutfitCombo, kFormTypeOTFT, form->GetLink(QRNNPC::kDefaultOutfit), true);
      NpcFillLinkCombo(window, kSleepOutfitCombo, kFormTypeOTFT, form->GetLink(QRNNPC::kSleepOutfit), true);
      // Must follow the two combo fills, because the item list is built from what they have
      // selected.
      FillOutfitItems(window);
      SetDlgItemInt(window, kGearCountEdit, form->GetGearCount(), FALSE);
      // Limits typing to whole numbers from 0 to 9, the same upper bound ReadPage applies when it
      // stores the count.
      ClampEditControl(GetDlgItem(window, kGearCountEdit), 0.0f, 9.0f, true, 0);
      break;
    case kSoundsPage: FillSoundsPage(form, window); break;
    case kAnimationPage: FillAnimationPage(form, window); break;
    default: break;
  }
}

// Copies the page's controls into the form. The relationships and animation pages have no case:
// deleting a relationship acts on it directly, and the animation controls just drive the preview.
void QRNNPCDialog::ReadPage(QRNNPC* form, HWND window, int page) {
  using namespace npc_dialog_pages;
  switch (page) {
    case kTraitsPage:
      form->SetHeight(GetDlgItemFloat(window, kHeightEdit));
      form->SetBodyWeight(GetDlgItemFloat(window, kWeightEdit));
      form->SetFarAwayDistance(GetDlgItemFloat(window, kFarAwayEdit));
      // The qualified name calls the base data's own SetFlag, bypassing an override in a derived
      // class.
      form->QRNActorBaseData::SetFlag(kFlag80000, IsDlgItemChecked(window, kFlag80000Box));
      form->QRNActorBaseData::SetFlag(kFlagFemale, IsDlgItemChecked(window, kFemaleBox));
      // A null choice is not stored, so the NPC keeps its race; the skin link below is written
      // even when null, which clears it.
      if (QRNForm* race = NpcSelectedForm(window, kRaceCombo)) form->SetRace(race);
      form->SetLink(QRNNPC::kFarAwaySkin, NpcSelectedForm(window, kFarAwaySkinCombo));
      break;
    case kStatsPage:
      if (QRNForm* npcClass = NpcSelectedForm(window, kClassCombo)) form->SetClass(npcClass);
      break;
    case kFactionsPage: form->SetLink(QRNNPC::kCrimeFaction, NpcSelectedForm(window, kCrimeFactionCombo)); break;
    case kAIDataPage:
      // The cast gives null both for an empty choice and for a form of another type, and null is
      // what gets stored then.
      form->SetCombatStyle(dynamic_cast<QRNCombatStyle*>(NpcSelectedForm(window, kCombatStyleCombo)));
      form->SetLink(QRNNPC::kGiftFilter, NpcSelectedForm(window, kGiftFilterCombo));
      break;
    case kPackagesPage:
      form->SetLink(QRNNPC::kDefaultPackList, NpcSelectedForm(window, kDefaultPackageListCombo));
      break;
    case kInventoryPage:
      form->SetLink(QRNNPC::kDefaultOutfit, NpcSelectedForm(window, kDefaultOutfitCombo));
      form->SetLink(QRNNPC::kSleepOutfit, NpcSelectedForm(window, kSleepOutfitCombo));
      // The limit is applied before narrowing to a byte: 300 becomes 9, whereas narrowing first
      // would turn it into 44. Text that is not a number reads as 0.
      form->SetGearCount(uint8_t(std::min(9u, GetDlgItemInt(window, kGearCountEdit, nullptr, FALSE))));
      break;
    case kSoundsPage:
      // The level is left alone if the combo is missing, since a missing control has no value to
      // store.
      if (HWND level = GetDlgItem(window, kSoundLevelCombo)) {
        form->SetSoundLevel(uint8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(level))));
      }
      break;
    default: break;
  }
}

// True means the message is finished with; false lets handling continue. The order counts: page
// commands first, then the animation clock, then the animation preview's own messages, then the
// relationship list's key.
bool QRNNPCDialog::HandlePageMessage(QRNNPC* form, HWND window, int page, uint32_t message, WPARAM wParam,
                                     LPARAM lParam, INT_PTR* result) {
  using namespace npc_dialog_pages;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (page == kStatsPage && id == kCalcStatsBox && code == BN_CLICKED) {
      // The new setting must be in the form before the calculation looks at it, and the list and
      // values are redrawn after both.
      form->SetCalcStats(IsDlgItemChecked(window, kCalcStatsBox));
      form->CalcStatsIfNeeded();
      // Turning calculation on sets the skill offsets to 0. Turning it off leaves them as they
      // are.
      if (form->IsCalcStats()) {
        for (uint32_t i = 0; i < QRNNPC::kSkillCount; ++i) form->SetSkillOffset(i, 0);
      }
      FillSkillList(form, window);
      ShowCalculatedValues(form, window);
      return true;
    }
    // The typed offsets are taken into the form first, because the calculated values are worked
    // out from the form. False is returned so the edit's change notice is still handled elsewhere.
    if (page == kStatsPage && code == EN_CHANGE && (id == kOffsetEdits[0] || id == kOffsetEdits[1] || id == kOffsetEdits[2])) {
      form->QRNActorBaseData::GetComponentDialog(window);
      ShowCalculatedValues(form, window);
      return false;
    }
    if (page == kStatsPage && id == kClassCombo && code == CBN_SELCHANGE) {
      // Stored at once, not left to ReadPage, because the calculation that follows has to use the
      // new class.
      if (QRNForm* npcClass = NpcSelectedForm(window, kClassCombo)) form->SetClass(npcClass);
      form->CalcStatsIfNeeded();
      FillSkillList(form, window);
      ShowCalculatedValues(form, window);
      return true;
    }
    // Just the item list is rebuilt here; the outfit links in the form change when ReadPage runs.
    if (page == kInventoryPage && (id == kDefaultOutfitCombo || id == kSleepOutfitCombo) && code == CBN_SELCHANGE) {
      FillOutfitItems(window);
      return true;
    }
  }
  // The page's own tick is taken before the preview control sees the message. Another timer's
  // message falls through to it.
  if (page == kAnimationPage && message == WM_TIMER && TickAnimationPage(window, UINT_PTR(wParam))) {
    if (result != nullptr) *result = 0;
    return true;
  }
  if (page == kAnimationPage) {
    if (HavokAnimationPreviewControl* control = AnimationPreview(window)) {
      if (control->HandleMessage(window, message, wParam, lParam, result)) return true;
    }
  }
  if (message == WM_NOTIFY && lParam != 0 && page == kRelationshipsPage) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // The tests run left to right, so the notice is read as a key press only once the list and the
    // code have matched. Other notices carry a different structure behind lParam.
    if (header->idFrom == UINT_PTR(kRelationshipList) && header->code == UINT(LVN_KEYDOWN) &&
        reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
      DeleteSelectedRelationships(window);
      if (result != nullptr) *result = 0;
      return true;
    }
  }
  return false;
}
