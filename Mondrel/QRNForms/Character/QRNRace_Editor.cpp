/*
 * Fills, reads and drives the race dialog, whose pages are made one at a time inside a tab
 * control. HandleMessage passes commands and notifications to HandleCommand and HandleNotify,
 * while SetFormDialog builds the tabs and has ShowTab make the first page. Plain fields stay in
 * their controls until ReadPage stores them, which must happen before the page is released or the
 * shown sex changes. Lists and pickers mostly write to the race at once and refill themselves. The
 * page number kept on the tab control decides which handlers answer, because control ids repeat
 * between pages.
 */
#include "Mondrel/QRNForms/Character/QRNRace_Editor.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "Mondrel/QRNForms/Character/RacePhonemePage.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Region.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/QRNForms/Character/VLTEquipSlot.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTMovementType.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceDialogState.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace race_editor {

using Editor = QRNRaceEditor;

constexpr uint32_t kRacePageKey = 159;
constexpr uint8_t kNoSkill = 0xFF;

// The dialog's window state (the shown sex and the clipboards are RaceDialogState's).
struct RaceWindowState {
  // Holds a page number, not a tab position. ShowTab stores it and SelectPageTab looks up the
  // matching tab when a dialog is next filled.
  int m_selectedTab = 0;
  // Set once by RecordInitialSize and not reset, so later race dialogs are measured against the
  // first one's size.
  bool m_sizeRecorded = false;
  SIZE m_initialSize = {0, 0};
  RECT m_previewRect = {0, 0, 0, 0};  // in client coordinates at the initial size
};
RaceWindowState g_race;
// The shown sex, the pending sex and the clipboards are reached through this, not through the
// window. What one race's dialog copies can therefore be pasted after another race is opened.
RaceDialogState& Shared() { return RaceDialogState::Get(); }

// Indexed by page number, so the order must match RacePage and Editor::kPageTemplates, which
// ShowTab indexes with the same number.
constexpr const char* kPageLabels[Editor::kPageCount] = {"General", "Body Data", "Blood", "Text", "Movement",
                                                         "Attack Data", "Combat", "FaceFX", "Face Data", "Tints",
                                                         "Presets"};
// These numbers travel as the tabs' item data and, raised by one, in the tab control's user data.
// A new page needs a label and a template at the same position, and a case in FillPage and
// ReadPage if it has fields of its own.
enum RacePage {
  kGeneralPage = 0,
  kBodyPage = 1,
  kBloodPage = 2,
  kTextPage = 3,
  kMovementPage = 4,
  kAttackPage = 5,
  kCombatPage = 6,
  kPhonemePage = 7,
  kFaceDataPage = 8,
  kTintPage = 9,
  kPresetPage = 10,
};

// The general page's flag boxes, in the order of the race flags.
struct RaceFlagBox {
  int m_control;
  uint32_t m_flag;
};
constexpr uint32_t kSwims = 0x40, kFlies = 0x80, kWalks = 0x100, kImmobile = 0x200, kNotPushable = 0x400,
                   kNoCombatInWater = 0x800, kNoRotatingToHeadTrack = 0x1000, kUseHeadTrackAnims = 0x8000,
                   kAvoidsRoads = 0x80000000u;
// FillGeneralPage and ReadGeneralPage both walk this table, so a row here is enough to show and
// store a flag. The boxes that immobility rules out are picked by flag value, not by position.
constexpr RaceFlagBox kGeneralFlags[] = {
    {5428, 0x1},        {1011, 0x4},       {5292, 0x2},      {5816, 0x20000000}, {1688, 0x20},     {1297, 0x8},
    {1296, 0x10},       {5140, 0x10000},   {5141, 0x20000},  {5595, 0x40000},    {5430, 0x80000},  {5142, 0x1000000},
    {1217, kSwims},     {1218, kFlies},    {1219, kWalks},   {1223, kAvoidsRoads}, {1008, kNotPushable},
    {1009, kNoRotatingToHeadTrack},       {1220, kNoCombatInWater},             {1010, kUseHeadTrackAnims},
    {5139, 0x400000},   {1689, 0x100000},  {1197, 0x200000}, {1222, 0x800000},   {1221, kImmobile}};
// What an immobile race cannot be: these flags are cleared, their boxes (and AvoidsRoads's) not read.
constexpr uint32_t kClearedByImmobile =
    kSwims | kFlies | kWalks | kNotPushable | kNoCombatInWater | kNoRotatingToHeadTrack | kUseHeadTrackAnims;
// The blood page's boxes show the inverse of their flags.
constexpr RaceFlagBox kBloodFlags[] = {{1005, 0x2000}, {1006, 0x4000}, {1007, 0x2000000}};
// Control 5817 also occurs on the movement page, where it stands for a bit of m_flags2. As one
// page exists at a time, the shown page tells the two apart.
constexpr RaceFlagBox kCombatFlags[] = {{5814, 0x10000000}, {5817, 0x40000000}};
// HandleCommand unchecks the box of one of these flags when the other's is checked.
constexpr uint32_t kCoverHeadPartList = 0x4000000, kOverwriteHeadPartList = 0x8000000;
constexpr uint32_t kFacePresetFlag = 0x4;  // actor-base flag of an NPC that is a race's face preset
constexpr const char* kSizeNames[] = {"Small", "Medium", "Large", "Extra Large"};

bool IsChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }
void Check(HWND window, int id, bool on) { CheckDlgButton(window, id, on ? BST_CHECKED : BST_UNCHECKED); }

// The user data holds the page number plus one, so the zero of a fresh control reads as -1,
// meaning no page. The general page, number 0, is stored as 1. A missing tab control gives -1 too.
int ShownPage(HWND window) {
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  return tabs != nullptr ? int(GetWindowLongPtrA(tabs, GWLP_USERDATA)) - 1 : -1;
}
void SetShownPage(HWND window, int page) {
  if (HWND tabs = GetDlgItem(window, Editor::kTabs)) SetWindowLongPtrA(tabs, GWLP_USERDATA, LONG_PTR(page + 1));
}

// The stored race the dialog edits (the working copy's original), or null for a new one.
QRNForm* StoredRace(HWND window) { return QRNDialog::GetDialogForm(window); }

// ---- general page ----

void ShowBoostSum(HWND window) {
  int sum = 0;
  for (int i = 0; i < int(RaceData::kSkillBoostCount); ++i) {
    if (GetDlgItem(window, Editor::kFirstBoostEdit + i) == nullptr) return;
    sum += int(GetDlgItemInt(window, Editor::kFirstBoostEdit + i, nullptr, TRUE));
  }
  SetDlgItemInt(window, Editor::kBoostSum, UINT(sum), TRUE);
}

// A skill set to "none" has no boost.
void FollowSkillChoice(HWND window, int slot) {
  HWND combo = GetDlgItem(window, Editor::kFirstSkillCombo + slot);
  const bool none = uintptr_t(ComboBoxGetSelectedData(combo)) == kNoSkill;
  if (none) SetDlgItemInt(window, Editor::kFirstBoostEdit + slot, 0, TRUE);
  EnableDlgItem(window, Editor::kFirstBoostEdit + slot, !none);
}

void FillOtherRaces(HWND window, int id, const RaceFormSlot& current) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  QRNDialog::FillRaceComboBox(combo, true);
  // A race is not its own morph or armour race.
  if (QRNForm* self = StoredRace(window)) {
    const int index = ComboBoxFindData(combo, self);
    // An index of 0 or below is passed over, so the list's first entry stays and a race that is
    // not listed deletes nothing.
    if (index > 0) SendMessageA(combo, CB_DELETESTRING, WPARAM(index), 0);
  }
  ComboBoxSelectByData(combo, current.m_form);
}

// Order counts for each slot: the skill is selected, the boost set, and then FollowSkillChoice
// adjusts the edit. The sum comes after the loop, so it adds the final numbers.
void FillGeneralPage(QRNRace* form, HWND window) {
  const RaceData& data = form->GetRaceData();
  for (int i = 0; i < int(RaceData::kSkillBoostCount); ++i) {
    HWND combo = GetDlgItem(window, Editor::kFirstSkillCombo + i);
    if (combo == nullptr) continue;
    QRNDialog::FillSkillComboBox(combo, false);
    // "none" goes in at index 0 with kNoSkill as its data, so an unused slot, stored as 0xFF, is
    // found like any other choice.
    SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>("none"));
    SendMessageA(combo, CB_SETITEMDATA, 0, LPARAM(kNoSkill));
    const uint8_t skill = data.m_skillBoosts[i].m_skill;
    // Without the extra entry the stored number would match nothing in the list, and
    // ReadGeneralPage could not read it back.
    if (skill != kNoSkill && ComboBoxFindData(combo, reinterpret_cast<void*>(uintptr_t(skill))) < 0) {
      // A skill the list does not offer is kept, shown by its number.
      char number[16];
      std::snprintf(number, sizeof number, "%u", unsigned(skill));
      ComboBoxAddItem(combo, number, reinterpret_cast<void*>(uintptr_t(skill)), false);
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(data.m_skillBoosts[i].m_skill)));
    SetDlgItemInt(window, Editor::kFirstBoostEdit + i, UINT(int(data.m_skillBoosts[i].m_boost)), TRUE);
    // The limits are those of int8_t, the type ReadGeneralPage stores the boost in.
    if (HWND edit = GetDlgItem(window, Editor::kFirstBoostEdit + i)) ClampEditControl(edit, -128.0f, 127.0f, true, 0);
    FollowSkillChoice(window, i);
  }
  ShowBoostSum(window);
  const float values[] = {data.m_startingHealth, data.m_startingThaumis, data.m_startingStamina, data.m_baseCarryWeight,
                          data.m_healthRegen,    data.m_thaumisRegen,    data.m_staminaRegen,    data.m_flightRadius};
  // The edits have consecutive ids, 5464 to 5471, in the order of the array above. ReadGeneralPage
  // lists the same fields in the same order, so the two arrays must change together.
  for (int i = 0; i < 8; ++i) SetDlgItemFloat(window, 5464 + i, values[i], 2);
  if (HWND size = GetDlgItem(window, Editor::kSizeCombo)) {
    SendMessageA(size, CB_RESETCONTENT, 0, 0);
    for (uint32_t i = 0; i < 4; ++i) ComboBoxAddItem(size, kSizeNames[i], reinterpret_cast<void*>(uintptr_t(i)), false);
    // A stored size of 4 or more has no name and is shown as index 1, Medium. ReadGeneralPage
    // stores the selected index, so reading the page then makes it 1.
    ComboBoxSetCurSel(size, data.m_size < 4 ? int(data.m_size) : 1);
  }
  FillOtherRaces(window, Editor::kMorphRaceCombo, form->GetMorphRace());
  FillOtherRaces(window, Editor::kArmorRaceCombo, form->GetArmorParentRace());
  const uint32_t flags = data.m_flags;
  // The box shows immobile only when the flag is set and the race neither swims, flies nor walks.
  // Flags of 0x300, immobile and walking, leave the box unchecked and the movement boxes enabled.
  const bool immobile = (flags & kImmobile) != 0 && (flags & (kSwims | kFlies | kWalks)) == 0;
  for (const RaceFlagBox& box : kGeneralFlags) Check(window, box.m_control, (flags & box.m_flag) != 0);
  Check(window, Editor::kImmobileBox, immobile);
  for (const RaceFlagBox& box : kGeneralFlags) {
    if ((kClearedByImmobile & box.m_flag) != 0 || box.m_flag == kAvoidsRoads) EnableDlgItem(window, box.m_control, !immobile);
  }
}

// Reverses FillGeneralPage into the same fields. A missing skill combo leaves its slot untouched,
// and a size combo that is missing or has no selection leaves the size as it was.
void ReadGeneralPage(QRNRace* form, HWND window) {
  RaceData& data = form->GetRaceData();
  for (int i = 0; i < int(RaceData::kSkillBoostCount); ++i) {
    HWND combo = GetDlgItem(window, Editor::kFirstSkillCombo + i);
    if (combo == nullptr) continue;
    data.m_skillBoosts[i].m_skill = uint8_t(uintptr_t(ComboBoxGetSelectedData(combo)));
    const int boost = int(GetDlgItemInt(window, Editor::kFirstBoostEdit + i, nullptr, TRUE));
    // The number is limited before the cast, because int8_t cannot hold all that an edit can: 200
    // becomes 127 and -300 becomes -128. A plain cast would turn 200 into -56.
    data.m_skillBoosts[i].m_boost = int8_t(boost < -128 ? -128 : boost > 127 ? 127 : boost);
  }
  float* values[] = {&data.m_startingHealth, &data.m_startingThaumis, &data.m_startingStamina, &data.m_baseCarryWeight,
                     &data.m_healthRegen,    &data.m_thaumisRegen,    &data.m_staminaRegen,    &data.m_flightRadius};
  for (int i = 0; i < 8; ++i) *values[i] = GetDlgItemFloatKeeping(window, 5464 + i, *values[i], 2);
  if (HWND size = GetDlgItem(window, Editor::kSizeCombo)) {
    const int selected = int(SendMessageA(size, CB_GETCURSEL, 0, 0));
    if (selected >= 0) data.m_size = uint32_t(selected);
  }
  form->SetMorphRace(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, Editor::kMorphRaceCombo))));
  form->SetArmorParentRace(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, Editor::kArmorRaceCombo))));
  uint32_t flags = data.m_flags;
  const bool immobile = IsChecked(window, Editor::kImmobileBox);
  for (const RaceFlagBox& box : kGeneralFlags) {
    // With the immobile box checked these boxes are passed over. AvoidsRoads thus keeps its stored
    // bit, while the others are cleared together after the loop.
    if (immobile && ((kClearedByImmobile & box.m_flag) != 0 || box.m_flag == kAvoidsRoads)) continue;
    flags = IsChecked(window, box.m_control) ? flags | box.m_flag : flags & ~box.m_flag;
  }
  // The cleared bits add up to 0x9DC0. Stored flags of 0x140, swimming and walking, come out as
  // 0x200 when the immobile box is checked and no other box is.
  if (immobile) flags = (flags | kImmobile) & ~kClearedByImmobile;
  data.m_flags = flags;
}

// ---- body page ----

void FillBipedNames(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kBipedNameList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "Biped Object", 200, LVCFMT_LEFT);
  for (uint32_t slot = 0; slot < QRNRace::kBipedObjectNameCount; ++slot) {
    char text[300];
    const char* name = form->GetBipedObjectName(slot);
    std::snprintf(text, sizeof text, "%d - %s", int(slot + 30), name != nullptr ? name : "");
    ListViewInsertTextItem(list, text, int(slot), -1, reinterpret_cast<void*>(uintptr_t(slot)));
  }
}

// Offers the named slots; one without a name gets no entry. With the shift by one, a stored -1
// selects NONE and a stored slot 2 is looked up as 3.
void FillBipedCombo(QRNRace* form, HWND window, int id, int32_t current) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // Item data slot + 1: 0 is "NONE" (-1).
  ComboBoxAddItem(combo, "NONE", nullptr, false);
  for (uint32_t slot = 0; slot < QRNRace::kBipedObjectNameCount; ++slot) {
    const char* name = form->GetBipedObjectName(slot);
    if (name != nullptr && name[0] != '\0') ComboBoxAddItem(combo, name, reinterpret_cast<void*>(intptr_t(slot + 1)), true);
  }
  ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(current + 1)));
}

// Takes the shift of FillBipedCombo off again: data 3 gives slot 2, and NONE, whose data is null,
// gives -1. Without the combo the current value comes back unchanged.
int32_t ReadBipedCombo(HWND window, int id, int32_t current) {
  HWND combo = GetDlgItem(window, id);
  return combo != nullptr ? int32_t(intptr_t(ComboBoxGetSelectedData(combo))) - 1 : current;
}

void FillFormCombo(HWND window, int id, uint8_t type, QRNForm* current) {
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  QRNDialog::FillFormComboBox(combo, type, true, true, nullptr, nullptr, nullptr, nullptr);
  ComboBoxSelectByData(combo, current);
}

// Height, weight, the three models, voice and decapitation armour are shown for the shown sex.
// Body part data, mass and the biped slots are held once for the race, so they look the same for
// both sexes.
void FillBodyPage(QRNRace* form, HWND window) {
  const uint32_t sex = Shared().m_shownSex;
  SetDlgItemTextA(window, Editor::kSexGroup, sex == 0 ? "Male Data" : "Female Data");
  SetDlgItemFloat(window, Editor::kHeightEdit, form->GetHeight(sex), 2);
  SetDlgItemFloat(window, Editor::kWeightEdit, form->GetRaceData().m_weights[sex], 2);
  for (int id : {Editor::kHeightEdit, Editor::kWeightEdit}) {
    if (HWND edit = GetDlgItem(window, id)) ClampEditControl(edit, 0.5f, 2.0f, false, 2);
  }
  SetDlgItemTextA(window, 2421, form->GetSkeletonModel(sex).GetModelPath());
  SetDlgItemTextA(window, 2520, form->GetBodyTextureModel(sex).GetModelPath());
  SetDlgItemTextA(window, 2422, form->GetBehaviorGraphModel(sex).GetModelPath());
  FillFormCombo(window, 1700, kFormTypeVTYP, form->GetVoiceType(sex));
  FillFormCombo(window, 1088, kFormTypeARMO, form->GetDecapitationArmor(sex));
  FillFormCombo(window, 1086, kFormTypeBPTD, form->GetBodyPartData());
  FillBipedNames(form, window);
  FillBipedCombo(form, window, Editor::kShieldBipedCombo, form->GetRaceData().m_shieldBipedObject);
  FillBipedCombo(form, window, Editor::kBodyBipedCombo, form->GetRaceData().m_bodyBipedObject);
  SetDlgItemFloat(window, Editor::kMassEdit, form->GetRaceData().m_mass, 2);
}

// The body page's model fields of the shown sex: path edit and browse button each.
struct BodyModelField {
  int m_path;
  int m_button;
};
// The position in this table is the field number that BodyModel takes: 0 the skeleton, 1 the body
// texture, 2 the behaviour graph. Reordering the rows would make a button change another model.
constexpr BodyModelField kBodyModelFields[] = {{2421, 2420}, {2520, 2519}, {2422, 2423}};

// Field 0 has no test of its own; whatever is not 1 or 2 gives the skeleton model.
QRNModel& BodyModel(QRNRace* form, uint32_t sex, size_t field) {
  if (field == 1) return form->GetBodyTextureModel(sex);
  if (field == 2) return form->GetBehaviorGraphModel(sex);
  return form->GetSkeletonModel(sex);
}

// A browse button: the model's own file dialog sets its path, shown in its
// edit; the preview follows. False for another control.
bool BrowseBodyModel(QRNRace* form, HWND window, int id) {
  for (size_t field = 0; field < std::size(kBodyModelFields); ++field) {
    if (kBodyModelFields[field].m_button != id) continue;
    QRNModel& model = BodyModel(form, Shared().m_shownSex, field);
    // The model is told which edit and button are its own before it gets the command below, which
    // repeats the button press this dialog received.
    model.SetControlIds(uint32_t(kBodyModelFields[field].m_path), kBodyModelFields[field].m_button);
    INT_PTR ignored = 0;
    model.HandleComponentDialogMessage(window, WM_COMMAND, MAKEWPARAM(id, 0), 0, &ignored);
    SetDlgItemTextA(window, kBodyModelFields[field].m_path, model.GetModelPath());
    // Posted, not called, so the preview is rebuilt after this command has returned and the new
    // path is in place.
    PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
    return true;
  }
  return false;
}

// Writes to the shown sex, so it must run before ShowTab changes that sex. Model paths and biped
// names are not read here, because BrowseBodyModel and the label edit in HandleNotify have already
// stored them.
void ReadBodyPage(QRNRace* form, HWND window) {
  const uint32_t sex = Shared().m_shownSex;
  RaceData& data = form->GetRaceData();
  form->SetHeight(sex, GetDlgItemFloat(window, Editor::kHeightEdit));
  data.m_weights[sex] = GetDlgItemFloat(window, Editor::kWeightEdit);
  form->SetVoiceType(sex, static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, 1700))));
  form->SetDecapitationArmor(sex, static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, 1088))));
  form->SetBodyPartData(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, 1086))));
  data.m_shieldBipedObject = ReadBipedCombo(window, Editor::kShieldBipedCombo, data.m_shieldBipedObject);
  data.m_bodyBipedObject = ReadBipedCombo(window, Editor::kBodyBipedCombo, data.m_bodyBipedObject);
  data.m_mass = GetDlgItemFloat(window, Editor::kMassEdit);
}

// ---- blood, movement and combat pages ----

void FillInvertedFlags(HWND window, uint32_t flags) {
  for (const RaceFlagBox& box : kBloodFlags) Check(window, box.m_control, (flags & box.m_flag) == 0);
  // The blood effects' own control is usable only while the race has both kinds of blood.
  EnableDlgItem(window, 2329, (flags & (kBloodFlags[0].m_flag | kBloodFlags[1].m_flag)) == 0);
}

// A corpse sound button shows its sound's editor ID, or its own caption without one.
void ShowCorpseSound(HWND window, int id, const RaceFormSlot& sound) {
  const char* caption = id == Editor::kCorpseOpenSoundButton ? "Corpse Open Sound" : "Corpse Close Sound";
  SetDlgItemTextA(window, id, sound.m_form != nullptr ? sound.m_form->GetFormEditorID() : caption);
}

// The corpse sounds have no combo: their buttons show the choice as a caption, and PickCorpseSound
// changes it.
void FillBloodPage(QRNRace* form, HWND window) {
  FillInvertedFlags(window, form->GetRaceFlags());
  FillFormCombo(window, Editor::kBloodMaterialCombo, kFormTypeMATT, form->GetBloodMaterial().m_form);
  FillFormCombo(window, Editor::kDecapitationBloodArtCombo, kFormTypeARTO, form->GetDecapitationBloodArt().m_form);
  FillFormCombo(window, Editor::kBloodImpactDataSetCombo, kFormTypeIPDS, form->GetBloodImpactDataSet().m_form);
  ShowCorpseSound(window, Editor::kCorpseOpenSoundButton, form->GetCorpseOpenSound());
  ShowCorpseSound(window, Editor::kCorpseCloseSoundButton, form->GetCorpseCloseSound());
}

// The combo's form, or the field's own when the choice is unchanged (an
// unresolved file ID is kept so).
template <class Setter>
void ReadFormCombo(HWND window, int id, const RaceFormSlot& current, QRNRace* form, Setter set) {
  // The setter arrives as a pointer to a QRNRace method and is called on form when the choice
  // differs. Two nulls count as equal, so an empty choice on a field without a resolved form calls
  // nothing.
  HWND combo = GetDlgItem(window, id);
  if (combo == nullptr) return;
  auto* chosen = static_cast<QRNForm*>(ComboBoxGetSelectedData(combo));
  if (chosen != current.m_form) (form->*set)(chosen);
}

// Inverts the boxes back: a checked box clears its flag and an unchecked one sets it. The corpse
// sounds are absent because PickCorpseSound stores them directly.
void ReadBloodPage(QRNRace* form, HWND window) {
  uint32_t flags = form->GetRaceFlags();
  for (const RaceFlagBox& box : kBloodFlags) flags = IsChecked(window, box.m_control) ? flags & ~box.m_flag : flags | box.m_flag;
  form->SetRaceFlags(flags);
  ReadFormCombo(window, Editor::kBloodMaterialCombo, form->GetBloodMaterial(), form, &QRNRace::SetBloodMaterial);
  ReadFormCombo(window, Editor::kDecapitationBloodArtCombo, form->GetDecapitationBloodArt(), form,
                &QRNRace::SetDecapitationBloodArt);
  ReadFormCombo(window, Editor::kBloodImpactDataSetCombo, form->GetBloodImpactDataSet(), form,
                &QRNRace::SetBloodImpactDataSet);
}

// Buttons 5699 and 5700: a sound descriptor picked becomes the corpse sound.
void PickCorpseSound(QRNRace* form, HWND window, int id) {
  // The same code serves both sounds, and the button id decides which getter and setter are used.
  const bool open = id == Editor::kCorpseOpenSoundButton;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // With no data handler or no sound descriptors there is nothing to offer, so the picker is not
  // opened.
  if (handler == nullptr || handler->GetFormCount(kFormTypeSNDR) == 0) return;
  QXTArray<QRNForm*> sounds;
  handler->ForEachFormOfType(kFormTypeSNDR, [&](QRNForm* sound) -> uint32_t {
    sounds.Add(sound);
    return 1;
  });
  const RaceFormSlot& current = open ? form->GetCorpseOpenSound() : form->GetCorpseCloseSound();
  QRNForm* chosen = QRNDialog::ShowFormSelectionDialog(window, current.m_form, &sounds, nullptr, nullptr, false);
  // A picker that gives no form leaves the sound as it was; a chosen one goes into the race at
  // once, without waiting for ReadBloodPage.
  if (chosen == nullptr) return;
  if (open) {
    form->SetCorpseOpenSound(chosen);
  } else {
    form->SetCorpseCloseSound(chosen);
  }
  ShowCorpseSound(window, id, open ? form->GetCorpseOpenSound() : form->GetCorpseCloseSound());
}

// The position is the base movement type's number in the race and also its row in the list.
constexpr const char* kBaseMovementNames[QRNRace::kBaseMovementTypeCount] = {"Walk", "Run", "Swim", "Fly", "Sneak", "Sprint"};

// The six base movement types: "MoveType", "Editor ID", "ID" ("(%08X)").
void FillBaseMovementTypes(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kBaseMovementList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "MoveType", 70, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Editor ID", 140, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "ID", 80, LVCFMT_LEFT);
  }
  // Deleting the rows loses the selection, so it is kept here and set again at the end.
  // HandleCommand refills the list after changing the selected type, and the user stays on that
  // row.
  const int selected = ListViewGetSelectedIndex(list);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < QRNRace::kBaseMovementTypeCount; ++i) {
    const int row = ListViewInsertTextItem(list, kBaseMovementNames[i], int(i), -1, reinterpret_cast<void*>(uintptr_t(i)));
    const QRNForm* type = form->GetBaseMovementType(i).m_form;
    char id[16] = "";
    // The form ID takes ten characters and a terminator, which fits the sixteen bytes. A type that
    // is not set keeps the empty text.
    if (type != nullptr) std::snprintf(id, sizeof id, "(%08X)", type->GetFormID());
    ListViewSetSubItemText(list, type != nullptr ? type->GetFormEditorID() : "", row, 1);
    ListViewSetSubItemText(list, id, row, 2);
  }
  if (selected >= 0) ListViewSelectItem(list, selected, false);
}

// The movement overrides: one row per movement type.
void FillMovementOverrides(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kMovementOverrideList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "Movement Type", 150, LVCFMT_LEFT);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0; i < form->GetMovementOverrideCount(); ++i) {
    QRNForm* type = form->GetMovementOverride(i).m_movementType.m_form;
    if (type != nullptr) ListViewInsertTextItem(list, type->GetFormEditorID(), int(i), -1, type);
  }
  for (int e = 0; e < int(MovementTypeSpeeds::kCount); ++e) {
    EnableDlgItem(window, Editor::kFirstSpeedEdit + e, form->GetMovementOverrideCount() > 0);
  }
}

// Shows zeros when no type is given or the race has no override for it, so the edits do not keep
// the numbers of the row shown before.
void ShowOverrideSpeeds(QRNRace* form, HWND window, QRNForm* type) {
  MovementTypeSpeeds speeds;
  const bool found = type != nullptr && form->FindMovementOverride(type, &speeds);
  for (int e = 0; e < int(MovementTypeSpeeds::kCount); ++e) {
    SetDlgItemFloat(window, Editor::kFirstSpeedEdit + e, found ? speeds.m_values[e] : 0.0f, 2);
  }
}

// Changes an override that exists and does not make a new one: a null type, or one without an
// override, is ignored. It serves both ways of leaving a row, selecting another one in
// HandleNotify and reading the page in ReadMovementPage.
void StoreOverrideSpeeds(QRNRace* form, HWND window, QRNForm* type) {
  MovementTypeSpeeds speeds;
  if (type == nullptr || !form->FindMovementOverride(type, &speeds)) return;
  for (int e = 0; e < int(MovementTypeSpeeds::kCount); ++e) {
    speeds.m_values[e] = GetDlgItemFloat(window, Editor::kFirstSpeedEdit + e);
  }
  form->SetMovementOverride(type, &speeds);
}

// Insert: a movement type picked; a new override starts from the type's own speeds; its row is selected.
void InsertMovementOverride(QRNRace* form, HWND window) {
  QXTArray<QRNForm*> types;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeMOVT, [&types](QRNForm* type) {
      types.Add(type);
      return 1u;
    });
  }
  // When the picker gives null the cast gives null as well, as it does for a form of another
  // class, and the test below ends the insertion.
  auto* type = dynamic_cast<VLTMovementType*>(QRNDialog::ShowFormSelectionDialog(window, nullptr, &types, nullptr,
                                                                                  nullptr, false));
  if (type == nullptr) return;
  // Passing null for the speeds only asks whether the override exists. A type that already has one
  // keeps its edited speeds, and its row is merely selected again.
  if (!form->FindMovementOverride(type, nullptr)) form->SetMovementOverride(type, &type->GetSpeeds());
  FillMovementOverrides(form, window);
  // Selecting the row makes the list send LVN_ITEMCHANGED, and HandleNotify answers by showing
  // that override's speeds.
  ListViewSelectItemByData(GetDlgItem(window, Editor::kMovementOverrideList), type, false);
}

void FillMovementPage(QRNRace* form, HWND window) {
  const RaceData& data = form->GetRaceData();
  SetDlgItemFloat(window, 5469, data.m_accelerationRate, 2);
  SetDlgItemFloat(window, 5493, data.m_decelerationRate, 2);
  SetDlgItemFloat(window, 5494, data.m_angularAccelerationRate, 2);
  SetDlgItemFloat(window, 5495, data.m_angularTolerance, 2);
  // Bit 0x1 of m_flags2 belongs to this page and bit 0x2 to the combat page, so each reader
  // changes its own bit and keeps the rest of the word.
  Check(window, 5817, (data.m_flags2 & 0x1) != 0);
  FillMovementOverrides(form, window);
  FillBaseMovementTypes(form, window);
  QRNDialog::FillFormComboBox(GetDlgItem(window, Editor::kBaseMovementCombo), kFormTypeMOVT, true, true, nullptr,
                              nullptr, nullptr, nullptr);
}

void ReadMovementPage(QRNRace* form, HWND window) {
  RaceData& data = form->GetRaceData();
  data.m_accelerationRate = GetDlgItemFloat(window, 5469);
  data.m_decelerationRate = GetDlgItemFloat(window, 5493);
  data.m_angularAccelerationRate = GetDlgItemFloat(window, 5494);
  data.m_angularTolerance = GetDlgItemFloat(window, 5495);
  data.m_flags2 = IsChecked(window, 5817) ? data.m_flags2 | 0x1 : data.m_flags2 & ~0x1u;
  // The row still selected when the page is read has had no change of selection to store its
  // edits, so they are stored here. With no row selected the type is null and StoreOverrideSpeeds
  // returns.
  StoreOverrideSpeeds(form, window,
                      static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(window, Editor::kMovementOverrideList))));
}

// A check-box list's row shown checked or not (state image 2 or 1).
void SetRowChecked(HWND list, int row, bool checked) {
  LVITEMA state = {};
  // The mask limits the change to the state image bits, so selection and focus stay as they are.
  // INDEXTOSTATEIMAGEMASK shifts the image number up by twelve bits: checked is 0x2000 and
  // unchecked 0x1000.
  state.stateMask = LVIS_STATEIMAGEMASK;
  state.state = INDEXTOSTATEIMAGEMASK(checked ? 2 : 1);
  SendMessageA(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
}

// Rows go in by type number, so a row's index is its weapon type, which the double-click in
// HandleNotify relies on. The boxes show the race's state, and ReadCombatPage does not read them.
void FillEquipTypes(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kEquipTypeList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "Equip Types", 200, LVCFMT_LEFT);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t type = 0; type < QRNRace::kEquipTypeCount; ++type) {
    const char* name = GetWeaponTypeName(type);
    const int row = ListViewInsertTextItem(list, name != nullptr ? name : "", int(type), -1,
                                           reinterpret_cast<void*>(uintptr_t(type)));
    SetRowChecked(list, row, form->IsEquipTypeAllowed(type));
  }
}

// Compares form pointers. FillEquipSlots uses it for the check mark and HandleNotify to choose
// between adding and removing the slot.
bool RaceHasEquipSlot(const QRNRace* form, const QRNForm* slot) {
  for (const RaceFormSlot& held : form->GetEquipSlots()) {
    if (held.m_form == slot) return true;
  }
  return false;
}

// Every equip slot without parent slots, by editor ID, checked when the race has it.
void FillEquipSlots(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kEquipSlotList);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (list == nullptr || handler == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "Equip Slots", 200, LVCFMT_LEFT);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  // Candidates that are not equip slots or have parent slots are passed over. row advances only
  // for those listed, so the rows have no gaps.
  handler->ForEachFormOfType(kFormTypeEQUP, [&](QRNForm* candidate) -> uint32_t {
    const auto* slot = dynamic_cast<const VLTEquipSlot*>(candidate);
    if (slot == nullptr || slot->GetParentCount() > 0) return 1;
    const int index = ListViewInsertTextItem(list, candidate->GetFormEditorID(), row++, -1, candidate);
    SetRowChecked(list, index, RaceHasEquipSlot(form, candidate));
    return 1;
  });
}

void FillCombatPage(QRNRace* form, HWND window) {
  const RaceData& data = form->GetRaceData();
  // One table gives each edit its text and its limits. The injured health value is a fraction from
  // 0 to 1, and 1.0e9 leaves the two unarmed values practically open upwards.
  const struct {
    int m_id;
    float m_value;
    float m_minimum;
    float m_maximum;
  } edits[] = {{5473, data.m_unarmedDamage, 0.0f, 1.0e9f},
               {5474, data.m_unarmedReach, 0.0f, 1.0e9f},
               {5471, data.m_injuredHealthPercent, 0.0f, 1.0f},
               {5475, data.m_aimAngleTolerance, 0.0f, 360.0f}};
  for (const auto& edit : edits) {
    SetDlgItemFloat(window, edit.m_id, edit.m_value, 2);
    if (HWND control = GetDlgItem(window, edit.m_id)) ClampEditControl(control, edit.m_minimum, edit.m_maximum, false, 2);
  }
  FillFormCombo(window, 5550, kFormTypeEQUP, form->GetUnarmedEquipSlot());
  for (const RaceFlagBox& box : kCombatFlags) Check(window, box.m_control, (data.m_flags & box.m_flag) != 0);
  Check(window, 2003, (data.m_flags2 & 0x2) != 0);
  FillEquipSlots(form, window);
  FillEquipTypes(form, window);
}

// Equip slots and equip types are not read here, because HandleNotify writes each double-click to
// the race at once. The flag words are changed bit by bit, so bits shown on other pages keep their
// values.
void ReadCombatPage(QRNRace* form, HWND window) {
  RaceData& data = form->GetRaceData();
  data.m_unarmedDamage = GetDlgItemFloat(window, 5473);
  data.m_unarmedReach = GetDlgItemFloat(window, 5474);
  data.m_injuredHealthPercent = GetDlgItemFloat(window, 5471);
  data.m_aimAngleTolerance = GetDlgItemFloat(window, 5475);
  form->SetUnarmedEquipSlot(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, 5550))));
  for (const RaceFlagBox& box : kCombatFlags) {
    data.m_flags = IsChecked(window, box.m_control) ? data.m_flags | box.m_flag : data.m_flags & ~box.m_flag;
  }
  data.m_flags2 = IsChecked(window, 2003) ? data.m_flags2 | 0x2 : data.m_flags2 & ~0x2u;
}

// ---- FaceGen pages ----

// A list of the forms of slots (column caption given) and the combo of its
// default: " (none)" first, then the same forms, current selected.
void FillFormsWithDefault(HWND list, const char* column, HWND combo, const std::vector<RaceFormSlot>* slots,
                          const QRNForm* current) {
  // The list and the combo are handled separately, so a page that lacks one of them still gets the
  // other filled.
  if (list != nullptr) {
    if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, column, 150, LVCFMT_LEFT);
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  }
  if (combo != nullptr) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(combo, " (none)", nullptr, false);
  }
  // Without slots both controls stay cleared, and the combo holds " (none)" with nothing selected.
  if (slots == nullptr) return;
  int row = 0;
  for (const RaceFormSlot& slot : *slots) {
    // A slot without a resolved form has no editor ID to show, so it is left out, and row does not
    // advance for it.
    if (slot.m_form == nullptr) continue;
    if (list != nullptr) ListViewInsertTextItem(list, slot.m_form->GetFormEditorID(), row++, -1, slot.m_form);
    if (combo != nullptr) ComboBoxAddItem(combo, slot.m_form->GetFormEditorID(), slot.m_form, true);
  }
  // A null current finds " (none)", whose data is null as well.
  if (combo != nullptr) ComboBoxSelectByData(combo, const_cast<QRNForm*>(current));
}

// PasteHeadData uses this to see whether the default texture set is still among the listed ones.
bool ListsForm(const std::vector<RaceFormSlot>& slots, const QRNForm* form) {
  for (const RaceFormSlot& slot : slots) {
    if (slot.m_form == form) return true;
  }
  return false;
}

// Takes the first slot holding form out of slots.
void EraseFormSlot(std::vector<RaceFormSlot>& slots, const QRNForm* form) {
  for (auto it = slots.begin(); it != slots.end(); ++it) {
    if (it->m_form == form) {
      // Returns straight after the erase, which invalidates the iterator. A form held twice
      // therefore keeps its second slot, and a form that is not held changes nothing.
      slots.erase(it);
      return;
    }
  }
}


// The base head part types, one row each.
struct BaseHeadPartRow {
  const char* m_name;
  uint32_t m_type;
};
// IsBaseHeadPartType walks this table too, so adding a type here also takes its parts out of the
// extra head part list.
constexpr BaseHeadPartRow kBaseHeadParts[] = {{"Face", VLTHeadPart::kFace},
                                              {"Eyes", VLTHeadPart::kEyes},
                                              {"Hair", VLTHeadPart::kHair},
                                              {"Facial Hair", VLTHeadPart::kFacialHair},
                                              {"Eyebrows", VLTHeadPart::kEyebrows}};
struct MorphGroupRow {
  const char* m_name;
  const char* m_countSetting;
};
// The position is the group number passed to the availability mask and packed into the item data
// of FillMorphPresets, so the rows must keep their order.
constexpr MorphGroupRow kMorphGroups[RaceHeadData::kMorphGroupCount] = {
    {"NoseType", "iNoseMorphCount"}, {"BrowType", "iBrowMorphCount"}, {"EyesType", "iEyeMorphCount"},
    {"LipType", "iLipMorphCount"}};


// The highest preset number of a morph group: its count setting, kept within the mask's 256 bits.
uint32_t MorphPresetLimit(uint32_t group) {
  // The result is inclusive: a setting of 3 offers presets 0 to 3. A missing or negative setting
  // gives 0, which still leaves preset 0, and a setting of 256 or more gives 255, the last bit of
  // the mask.
  const Setting* count = GameSettingCollection::GetSingleton()->Find(kMorphGroups[group].m_countSetting);
  const int value = count != nullptr ? count->GetInt() : 0;
  return uint32_t(value < 0 ? 0 : value >= int(RaceHeadData::kMaxPresets) ? int(RaceHeadData::kMaxPresets) - 1 : value);
}

void FillBaseHeadParts(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kBaseHeadPartList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "Type", 70, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Head Part", 110, LVCFMT_LEFT);
  }
  const int selected = ListViewGetSelectedIndex(list);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  int row = 0;
  for (const BaseHeadPartRow& base : kBaseHeadParts) {
    const QRNForm* part = form->FindBaseHeadPart(Shared().m_shownSex, base.m_type);
    // The item data is the head part type, not the row number. HandleNotify fills the combo by it,
    // and HandleCommand finds the part to remove by it.
    ListViewInsertTextItem(list, base.m_name, row, -1, reinterpret_cast<void*>(uintptr_t(base.m_type)));
    ListViewSetSubItemText(list, part != nullptr ? part->GetFormEditorID() : "(none)", row++, 1);
  }
  // Selecting the row again raises LVN_ITEMCHANGED, through which HandleNotify refills the head
  // part combo to match.
  if (selected >= 0) ListViewSelectItem(list, selected, false);
}

// The head parts of the selected base type valid for the race and the shown sex, the current one selected.
void FillHeadPartChoices(QRNRace* form, HWND window, uint32_t type) {
  HWND combo = GetDlgItem(window, Editor::kHeadPartCombo);
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (combo == nullptr || handler == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  // The empty entry has null data. Choosing it makes HandleCommand remove the current part, and it
  // is also what gets selected when the race has no part of this type.
  ComboBoxAddItem(combo, "", nullptr, false);
  VLTHeadPart::Filter filter;
  filter.m_type = type;
  filter.m_sex = Shared().m_shownSex;
  // The filter gets the stored race when there is one; the working copy stands in for a new race
  // that has no stored form yet.
  filter.m_race = StoredRace(window) != nullptr ? StoredRace(window) : form;
  handler->ForEachFormOfType(kFormTypeHDPT, [&](QRNForm* candidate) -> uint32_t {
    const auto* part = dynamic_cast<const VLTHeadPart*>(candidate);
    if (part != nullptr && part->MatchesHeadPartFilter(filter)) ComboBoxAddItem(combo, candidate->GetFormEditorID(), candidate, true);
    return 1;
  });
  ComboBoxSelectByData(combo, form->FindBaseHeadPart(Shared().m_shownSex, type));
}

void FillExtraHeadParts(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kExtraHeadPartList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "Type", 70, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Editor ID", 110, LVCFMT_LEFT);
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  if (head == nullptr) return;
  int row = 0;
  for (const RaceFormSlot& slot : head->GetHeadParts()) {
    auto* part = dynamic_cast<VLTHeadPart*>(slot.m_form);
    // Base types have their own list and are left out here, as is a slot whose form is missing or
    // not a head part.
    if (part == nullptr || Editor::IsBaseHeadPartType(part->GetPartType())) continue;
    const char* type = VLTHeadPart::GetTypeName(part->GetPartType());
    ListViewInsertTextItem(list, type != nullptr ? type : "", row, -1, part);
    ListViewSetSubItemText(list, part->GetFormEditorID(), row++, 1);
  }
}

// Morph presets "%s%d" per group and preset, checked when the shown sex's mask has the preset.
void FillMorphPresets(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kMorphPresetList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "Morph", 120, LVCFMT_LEFT);
  // Kept before the rows are deleted and restored at the end, so that toggling a preset far down
  // does not throw the list back to its top.
  const int top = int(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  int row = 0;
  for (uint32_t group = 0; group < RaceHeadData::kMorphGroupCount; ++group) {
    const uint32_t limit = MorphPresetLimit(group);
    for (uint32_t preset = 0; preset <= limit; ++preset) {
      char text[64];
      std::snprintf(text, sizeof text, "%s%d", kMorphGroups[group].m_name, int(preset));
      // Group and preset share the item data, with the group in the upper sixteen bits: group 2,
      // preset 5 is 0x20005. HandleNotify takes the two apart again on a double-click.
      const int index = ListViewInsertTextItem(list, text, row++, -1, reinterpret_cast<void*>(uintptr_t(group << 16 | preset)));
      // A sex without head data counts as having each preset available, and HandleNotify starts
      // from the same reading.
      SetRowChecked(list, index, head == nullptr || head->IsMorphPresetAvailable(group, preset));
    }
  }
  if (top > 0) ListViewScrollToItem(list, top);
}

void FillHairColors(QRNRace* form, HWND window) {
  // Without head data for the sex, null slots are passed on, which leaves the list empty and the
  // combo with " (none)" alone.
  const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  FillFormsWithDefault(GetDlgItem(window, Editor::kHairColorList), "Hair Color",
                       GetDlgItem(window, Editor::kDefaultHairColorCombo), head != nullptr ? &head->GetHairColors() : nullptr,
                       head != nullptr ? head->GetDefaultHairColor().m_form : nullptr);
}

void FillFaceDataPage(QRNRace* form, HWND window) {
  const uint32_t flags = form->GetRaceFlags();
  // Control 1007 below also occurs on the blood page, for another flag and with the inverse
  // meaning, so it must be read only while its own page is shown.
  Check(window, 5626, (flags & kCoverHeadPartList) != 0);
  Check(window, 1007, (flags & kOverwriteHeadPartList) != 0);
  FillBaseHeadParts(form, window);
  FillExtraHeadParts(form, window);
  FillMorphPresets(form, window);
  FillHairColors(form, window);
  FillBipedCombo(form, window, Editor::kHeadBipedCombo, form->GetRaceData().m_headBipedObject);
  FillBipedCombo(form, window, Editor::kHairBipedCombo, form->GetRaceData().m_hairBipedObject);
}

// Delete on the extra head parts and the hair colours; a removed default hair colour is cleared.
void DeleteFromFaceDataList(QRNRace* form, HWND window, int id) {
  const uint32_t sex = Shared().m_shownSex;
  // The row's data is the form itself, not its slot. It can still be compared with the default
  // colour after the slot has been erased.
  auto* selected = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(window, id)));
  RaceHeadData* head = form->GetHeadData(sex);
  if (selected == nullptr || head == nullptr) return;
  if (id == Editor::kExtraHeadPartList) {
    form->RemoveHeadPart(sex, selected);
    FillExtraHeadParts(form, window);
    return;
  }
  EraseFormSlot(head->GetHairColors(), selected);
  if (head->GetDefaultHairColor().m_form == selected) form->SetDefaultHairColor(sex, nullptr);
  FillHairColors(form, window);
  PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
}

// Head parts, morph presets and hair colours are written by the handlers as they change, which
// leaves the two biped slots and two flags to be read here.
void ReadFaceDataPage(QRNRace* form, HWND window) {
  RaceData& data = form->GetRaceData();
  data.m_headBipedObject = ReadBipedCombo(window, Editor::kHeadBipedCombo, data.m_headBipedObject);
  data.m_hairBipedObject = ReadBipedCombo(window, Editor::kHairBipedCombo, data.m_hairBipedObject);
  // Both bits are cleared first and then set from their boxes, so the rest of the flag word keeps
  // its value.
  uint32_t flags = form->GetRaceFlags() & ~(kCoverHeadPartList | kOverwriteHeadPartList);
  if (IsChecked(window, 5626)) flags |= kCoverHeadPartList;
  if (IsChecked(window, 1007)) flags |= kOverwriteHeadPartList;
  form->SetRaceFlags(flags);
}

// Each row's data points at a mask object that the head data owns. After a mask is removed the
// list must be refilled before SelectedTintMask is used, or a row could give a pointer to a mask
// that no longer exists.
void FillTintMasks(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kTintMaskList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "Texture", 120, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Num defaults", 60, LVCFMT_LEFT);
    ListViewInsertColumn(list, 2, "Type", 80, LVCFMT_LEFT);
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  const uint32_t count = head != nullptr ? head->GetTintMaskCount() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const RaceTintMask* mask = head->GetTintMask(i);
    const int row = ListViewInsertTextItem(list, mask->GetTexture().empty() ? "(none)" : mask->GetTexture().c_str(),
                                           int(i), -1, const_cast<RaceTintMask*>(mask));
    char text[32];
    std::snprintf(text, sizeof text, "%d", int(mask->GetPresetCount()));
    ListViewSetSubItemText(list, text, row, 1);
    const char* type = RaceTintMask::GetTypeName(mask->GetMaskType());
    ListViewSetSubItemText(list, type != nullptr ? type : "", row, 2);
  }
}

// Gives null when no mask row is selected, which the callers test. The pointer is borrowed from
// the head data and holds until that mask is removed.
RaceTintMask* SelectedTintMask(HWND window) {
  return static_cast<RaceTintMask*>(ListViewGetSelectedData(GetDlgItem(window, Editor::kTintMaskList)));
}

// The selected mask's type (the fifteen names) and default colour (" (none)" and its preset colours).
void FillTintMaskControls(HWND window, const RaceTintMask* mask) {
  if (HWND types = GetDlgItem(window, Editor::kTintTypeCombo)) {
    SendMessageA(types, CB_RESETCONTENT, 0, 0);
    for (uint32_t type = 0; type < RaceTintMask::kTypeCount; ++type) {
      const char* name = RaceTintMask::GetTypeName(type);
      ComboBoxAddItem(types, name != nullptr ? name : "", reinterpret_cast<void*>(uintptr_t(type)), true);
    }
    // Without a mask, -1 clears the selection, and both combos are disabled at the end.
    ComboBoxSetCurSel(types, mask != nullptr ? int(mask->GetMaskType()) : -1);
  }
  if (HWND colors = GetDlgItem(window, Editor::kTintDefaultColorCombo)) {
    SendMessageA(colors, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(colors, " (none)", nullptr, false);
    if (mask != nullptr) {
      for (const RaceFormSlot& color : mask->GetPresetColors()) {
        if (color.m_form != nullptr) ComboBoxAddItem(colors, color.m_form->GetFormEditorID(), color.m_form, true);
      }
      ComboBoxSelectByData(colors, mask->GetDefaultColor().m_form);
    }
  }
  for (int id : {Editor::kTintTypeCombo, Editor::kTintDefaultColorCombo}) EnableDlgItem(window, id, mask != nullptr);
}

// The selected preset's default value: trackbar position value x 100, the edit the value.
void ShowTintPresetValue(HWND window) {
  const RaceTintMask* mask = SelectedTintMask(window);
  const int j = ListViewGetSelectedIndex(GetDlgItem(window, Editor::kTintPresetList));
  // A value is shown only when there is a mask, a selected row and a stored default for that row.
  // Otherwise the controls show 0 and are disabled, so nothing can be typed for a preset that is
  // not there.
  const bool any = mask != nullptr && j >= 0 && uint32_t(j) < mask->GetPresetDefaults().size();
  const float value = any ? mask->GetPresetDefaults()[size_t(j)] : 0.0f;
  if (HWND bar = GetDlgItem(window, Editor::kTintValueTrackbar)) {
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(bar, TBM_SETPAGESIZE, 0, 10);
    // Rounded, not cut off, because a float times 100 can fall just short of the whole number. A
    // value of 0.35 gives position 35.
    SendMessageA(bar, TBM_SETPOS, TRUE, LPARAM(int(std::lround(value * 100.0f))));
  }
  SetDlgItemFloat(window, Editor::kTintValueEdit, value, 2);
  for (int id : {Editor::kTintValueTrackbar, Editor::kTintValueEdit, 1149, 1150}) EnableDlgItem(window, id, any);
}

// Takes the trackbar's value, the edit's or a plain 0 and limits it to 0 to 1, so 1.7 is stored as
// 1. The row's text is replaced in place instead of refilling the list, which keeps the selection
// that the next steps rely on.
void StoreTintPresetValue(HWND window, float value) {
  RaceTintMask* mask = SelectedTintMask(window);
  const int j = ListViewGetSelectedIndex(GetDlgItem(window, Editor::kTintPresetList));
  if (mask == nullptr || j < 0 || uint32_t(j) >= mask->GetPresetDefaults().size()) return;
  mask->GetPresetDefaults()[size_t(j)] = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", double(mask->GetPresetDefaults()[size_t(j)]));
  ListViewSetSubItemText(GetDlgItem(window, Editor::kTintPresetList), text, j, 1);
  // Brings the trackbar and the edit to the limited value. TBM_SETPOS sends no WM_HSCROLL, so this
  // does not lead back to another store.
  ShowTintPresetValue(window);
}

void FillTintPresets(HWND window);

// Delete: preset j leaves the three arrays; a default colour that was it is cleared.
void DeleteTintPreset(HWND window) {
  RaceTintMask* mask = SelectedTintMask(window);
  HWND list = GetDlgItem(window, Editor::kTintPresetList);
  const int j = ListViewGetSelectedIndex(list);
  if (mask == nullptr || j < 0 || uint32_t(j) >= mask->GetPresetCount()) return;
  // Compared before the removal, while j still names the preset that is going away.
  if (mask->GetPresetColors()[size_t(j)] == mask->GetDefaultColor()) mask->GetDefaultColor() = RaceFormSlot();
  mask->RemovePresetAt(uint32_t(j));
  FillTintPresets(window);
}

// Buttons 4010 and 4011: the selected preset swaps with its neighbour in all three arrays.
void MoveTintPreset(HWND window, bool up) {
  RaceTintMask* mask = SelectedTintMask(window);
  HWND list = GetDlgItem(window, Editor::kTintPresetList);
  const int j = ListViewGetSelectedIndex(list);
  if (mask == nullptr || j < 0) return;
  const size_t count = mask->GetPresetColors().size();
  const size_t from = size_t(j);
  // The first preset cannot go up nor the last one down. The test for 0 also has to precede from -
  // 1, since an unsigned 0 minus 1 would wrap to a huge index.
  if (from >= count || (up && from == 0) || (!up && from + 1 >= count)) return;
  const size_t to = up ? from - 1 : from + 1;
  std::swap(mask->GetPresetColors()[from], mask->GetPresetColors()[to]);
  // Defaults and indices may be shorter than the colours, so each array is swapped only if it
  // holds both positions.
  if (to < mask->GetPresetDefaults().size() && from < mask->GetPresetDefaults().size()) {
    std::swap(mask->GetPresetDefaults()[from], mask->GetPresetDefaults()[to]);
  }
  if (to < mask->GetPresetIndices().size() && from < mask->GetPresetIndices().size()) {
    std::swap(mask->GetPresetIndices()[from], mask->GetPresetIndices()[to]);
  }
  FillTintPresets(window);
  // The refill dropped the selection. Selecting the new position lets repeated presses go on
  // moving the same preset.
  ListViewSelectItem(list, int(to), false);
}

// The selected mask's presets: the colour form's editor ID and the default value.
void FillTintPresets(HWND window) {
  HWND list = GetDlgItem(window, Editor::kTintPresetList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "Color", 120, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "Default", 60, LVCFMT_LEFT);
  }
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const RaceTintMask* mask = SelectedTintMask(window);
  // Called before the null test, so that the type and default colour combos are cleared and
  // disabled when no mask is selected.
  FillTintMaskControls(window, mask);
  if (mask == nullptr) return;
  for (uint32_t j = 0; j < mask->GetPresetCount(); ++j) {
    const QRNForm* color = mask->GetPresetColors()[j].m_form;
    const int row = ListViewInsertTextItem(list, color != nullptr ? color->GetFormEditorID() : "", int(j), -1,
                                           reinterpret_cast<void*>(uintptr_t(j)));
    char value[32];
    // A preset beyond the end of the defaults is shown as 0.00.
    std::snprintf(value, sizeof value, "%.2f", double(j < mask->GetPresetDefaults().size() ? mask->GetPresetDefaults()[j] : 0.0f));
    ListViewSetSubItemText(list, value, row, 1);
  }
}

// Ctrl+C: the selected mask's presets and default colour into the tint clipboard.
void CopyTintPresets(HWND window) {
  const RaceTintMask* mask = SelectedTintMask(window);
  if (mask == nullptr) return;
  RaceTintClipboard& clipboard = Shared().m_tintClipboard;
  // Colours and defaults are copied without the preset indices, because PasteTintPresets hands out
  // new ones.
  clipboard.m_presetColors = mask->GetPresetColors();
  clipboard.m_presetDefaults = mask->GetPresetDefaults();
  clipboard.m_defaultColor = mask->GetDefaultColor();
  // Set even when the mask had no presets. Pasting such a copy empties the target mask, whereas a
  // clipboard that was never filled changes nothing.
  clipboard.m_holdsData = true;
}

// Ctrl+V: the clipboard's presets replace the selected mask's; each takes a
// new preset index from the race's tint index counter.
void PasteTintPresets(QRNRace* form, HWND window) {
  RaceTintMask* mask = SelectedTintMask(window);
  const RaceTintClipboard& clipboard = Shared().m_tintClipboard;
  if (mask == nullptr || !clipboard.m_holdsData) return;
  while (mask->GetPresetCount() > 0) mask->RemovePresetAt(mask->GetPresetCount() - 1);
  for (size_t j = 0; j < clipboard.m_presetColors.size(); ++j) {
    // With the counter at 12, three presets get 13, 14 and 15, and the counter ends at 15. It is
    // stored in each round, so the next round starts past the index just used.
    const uint16_t index = uint16_t(form->GetTintIndexCounter() + 1);
    form->SetTintIndexCounter(index);
    mask->AddPreset(clipboard.m_presetColors[j].m_form,
                    j < clipboard.m_presetDefaults.size() ? clipboard.m_presetDefaults[j] : 0.0f, index);
  }
  mask->GetDefaultColor() = clipboard.m_defaultColor;
  FillTintPresets(window);
}

// The face texture sets (5637) and the default one (combo 5805, " (none)" first).
void FillFaceTextureSets(QRNRace* form, HWND window) {
  // Passes null slots and a null default when the sex has no head data, as FillHairColors does.
  const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  FillFormsWithDefault(GetDlgItem(window, Editor::kFaceTextureSetList), "Face Texture Set",
                       GetDlgItem(window, Editor::kDefaultFaceTextureSetCombo),
                       head != nullptr ? &head->GetFaceTextureSets() : nullptr,
                       head != nullptr ? head->GetDefaultFaceTextureSet().m_form : nullptr);
}

// Delete: the selected face texture set leaves the list; a default that was it is cleared.
void DeleteFaceTextureSet(QRNRace* form, HWND window) {
  const uint32_t sex = Shared().m_shownSex;
  RaceHeadData* head = form->GetHeadData(sex);
  auto* selected = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(window, Editor::kFaceTextureSetList)));
  if (head == nullptr || selected == nullptr) return;
  // The slot is taken out before the default is compared. selected is the form itself, so it
  // outlives the slot.
  EraseFormSlot(head->GetFaceTextureSets(), selected);
  if (head->GetDefaultFaceTextureSet().m_form == selected) form->SetDefaultFaceTextureSet(sex, nullptr);
  FillFaceTextureSets(form, window);
}

void ReadPage(QRNRace* form, HWND window, int page);

// Button 1151: both sexes' tint masks and face texture sets into the head data clipboard.
void CopyHeadData(QRNRace* form, HWND window) {
  // ReadPage has no case for the tint page, whose handlers store their changes at once, so this
  // call comes down to QRNForm's GetFormDialog.
  ReadPage(form, window, kTintPage);
  for (uint32_t sex = 0; sex < 2; ++sex) {
    std::unique_ptr<RaceHeadData>& copy = Shared().m_headDataClipboard[sex];
    const RaceHeadData* head = form->GetHeadData(sex);
    // A sex without head data empties its clipboard entry, so PasteHeadData skips that sex instead
    // of pasting an older copy.
    copy.reset(head != nullptr ? new RaceHeadData : nullptr);
    if (head == nullptr) continue;
    // Each mask is copied into an object of its own, so later edits to the race's masks do not
    // reach the clipboard.
    for (uint32_t i = 0; i < head->GetTintMaskCount(); ++i) copy->AddTintMask(std::make_unique<RaceTintMask>(*head->GetTintMask(i)));
    for (const RaceFormSlot& set : head->GetFaceTextureSets()) copy->AddFaceTextureSet(set);
  }
}

// Button 1152: the clipboard's masks and sets replace the race's for each sex
// it holds; the race uses the pasted forms, and its tint index counter stays
// past every pasted index so that new masks and presets never repeat one.
void PasteHeadData(QRNRace* form, HWND window) {
  for (uint32_t sex = 0; sex < 2; ++sex) {
    const RaceHeadData* copy = Shared().m_headDataClipboard[sex].get();
    if (copy == nullptr) continue;
    if (RaceHeadData* head = form->GetHeadData(sex)) {
      while (head->GetTintMaskCount() > 0) head->RemoveTintMask(head->GetTintMask(0));
      std::vector<RaceFormSlot> sets;
      // The swap empties the race's list but keeps the old entries at hand, so their forms can
      // still be told that the race no longer uses them.
      sets.swap(head->GetFaceTextureSets());
      for (const RaceFormSlot& set : sets) {
        if (set.m_form != nullptr) set.m_form->RemoveFormUser(form);
      }
    }
    // Pasted masks and presets keep their indices, unlike those of PasteTintPresets, so the
    // counter is raised instead. From 8, a mask of index 10 with presets 11 and 14 takes it to 14,
    // and InsertTintMask goes on at 15. A counter that is already higher stays.
    uint16_t counter = form->GetTintIndexCounter();
    for (uint32_t i = 0; i < copy->GetTintMaskCount(); ++i) {
      RaceTintMask* mask = form->AddTintMask(sex, std::make_unique<RaceTintMask>(*copy->GetTintMask(i)));
      if (mask->GetIndex() > counter) counter = mask->GetIndex();
      for (uint16_t index : mask->GetPresetIndices()) counter = index > counter ? index : counter;
      for (const RaceFormSlot& color : mask->GetPresetColors()) {
        if (color.m_form != nullptr) color.m_form->AddFormUser(form);
      }
    }
    form->SetTintIndexCounter(counter);
    for (const RaceFormSlot& set : copy->GetFaceTextureSets()) form->AddFaceTextureSet(sex, set.m_form);
    // Fetched again, because the race may have had no head data for this sex before the masks and
    // sets were added.
    RaceHeadData* head = form->GetHeadData(sex);
    // A default left from before the paste is cleared if it is not among the pasted sets, since
    // the combo offers just the listed ones.
    if (head != nullptr && head->GetDefaultFaceTextureSet().m_form != nullptr &&
        !ListsForm(head->GetFaceTextureSets(), head->GetDefaultFaceTextureSet().m_form)) {
      form->SetDefaultFaceTextureSet(sex, nullptr);
    }
  }
  // The mask list goes first: its rows still point at the masks removed above, and FillTintPresets
  // works on the selected row's mask.
  FillTintMasks(form, window);
  FillTintPresets(window);
  FillFaceTextureSets(form, window);
}

// Insert makes a mask whose index is the race's tint index counter plus one (the counter advances).
void InsertTintMask(QRNRace* form, HWND window) {
  // Masks and presets draw on the same counter, so their indices do not collide: after a mask of
  // index 15 the next preset pasted gets 16.
  const uint16_t index = uint16_t(form->GetTintIndexCounter() + 1);
  form->SetTintIndexCounter(index);
  form->AddTintMask(Shared().m_shownSex, std::make_unique<RaceTintMask>(index));
  FillTintMasks(form, window);
  HWND list = GetDlgItem(window, Editor::kTintMaskList);
  // The new mask is taken to be the last row. Selecting it makes HandleNotify fill the preset list
  // and the combos for it.
  ListViewSelectItem(list, int(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0)) - 1, false);
}

void DeleteTintMask(QRNRace* form, HWND window) {
  RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  const RaceTintMask* mask = SelectedTintMask(window);
  if (head == nullptr || mask == nullptr) return;
  head->RemoveTintMask(mask);
  // Refilled straight after the removal, because the old row still holds the removed mask's
  // pointer. FillTintPresets then finds no selected mask and clears its controls.
  FillTintMasks(form, window);
  FillTintPresets(window);
}

// Buttons 4008 and 4009 move the selected mask.
void MoveTintMask(QRNRace* form, HWND window, bool up) {
  RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  HWND list = GetDlgItem(window, Editor::kTintMaskList);
  const int i = ListViewGetSelectedIndex(list);
  // The row number is the mask's index, as FillTintMasks inserts the masks in order. When the head
  // data refuses the move by returning false, the list and the selection stay as they are.
  if (head == nullptr || i < 0 || !head->MoveTintMask(uint32_t(i), up)) return;
  FillTintMasks(form, window);
  ListViewSelectItem(list, up ? i - 1 : i + 1, false);
}

void FillPresetPage(QRNRace* form, HWND window) {
  HWND list = GetDlgItem(window, Editor::kPresetList);
  if (list == nullptr) return;
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "Preset NPC", 200, LVCFMT_LEFT);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  if (head == nullptr) return;
  int row = 0;
  for (const RaceFormSlot& slot : head->GetPresetNPCs()) {
    if (slot.m_form != nullptr) ListViewInsertTextItem(list, slot.m_form->GetFormEditorID(), row++, -1, slot.m_form);
  }
}

// Delete: the selected preset NPC leaves the list only when it can be checked
// out; it stops being a face preset (actor-base flag 0x4) and is marked changed.
void DeletePresetNPC(QRNRace* form, HWND window) {
  RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
  auto* npc = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(window, Editor::kPresetList)));
  // The check-out comes last in the test, so it is asked for only once there is an NPC to take off
  // the list.
  if (head == nullptr || npc == nullptr || !npc->TryCheckOut()) return;
  EraseFormSlot(head->GetPresetNPCs(), npc);
  // This changes the NPC form itself, at once, and not just the race being edited.
  if (auto* data = dynamic_cast<QRNActorBaseData*>(npc)) data->SetFlag(kFacePresetFlag, false);
  npc->SetAltered(true);
  FillPresetPage(form, window);
}

// ---- pages ----

void FillPage(QRNRace* form, HWND window, int page) {
  // The qualified call runs QRNForm's own version directly, without virtual dispatch, before the
  // page's fields are filled.
  form->QRNForm::SetFormDialog(window);
  switch (page) {
    case kGeneralPage: FillGeneralPage(form, window); break;
    case kBodyPage: FillBodyPage(form, window); break;
    case kBloodPage: FillBloodPage(form, window); break;
    case kMovementPage: FillMovementPage(form, window); break;
    case kCombatPage: FillCombatPage(form, window); break;
    case kPhonemePage: RacePhonemePage::SetFormDialog(form, window); break;
    case kFaceDataPage: FillFaceDataPage(form, window); break;
    case kTintPage:
      FillTintMasks(form, window);
      FillTintPresets(window);
      FillFaceTextureSets(form, window);
      break;
    case kPresetPage: FillPresetPage(form, window); break;
    // The text and attack data pages have no case, so this function gives them nothing beyond the
    // QRNForm call above.
    default: break;
  }
}

// Moves what the page's controls hold into the race, so the page must still exist. The tint and
// preset pages have no case because their handlers have already stored each change. QRNForm's
// GetFormDialog runs for every page, after the page's own fields.
void ReadPage(QRNRace* form, HWND window, int page) {
  switch (page) {
    case kGeneralPage: ReadGeneralPage(form, window); break;
    case kBodyPage: ReadBodyPage(form, window); break;
    case kBloodPage: ReadBloodPage(form, window); break;
    case kMovementPage: ReadMovementPage(form, window); break;
    case kCombatPage: ReadCombatPage(form, window); break;
    case kPhonemePage: RacePhonemePage::GetFormDialog(form, window); break;
    case kFaceDataPage: ReadFaceDataPage(form, window); break;
    default: break;
  }
  form->QRNForm::GetFormDialog(window);
}

// Takes the page's sub window off the dialog's extra list, so ReadPage has to run before this.
// Resetting the page number along with it stops the handlers that belong to the page from
// answering.
void ReleasePage(HWND window) {
  if (BaseExtraList* list = QRNDialog::GetExtraList(window)) list->RemoveExtra(uint8_t(kDialogExtraSubWindow));
  SetShownPage(window, -1);
}

bool HasFaceGenHead(const QRNRace* form) { return (form->GetRaceFlags() & QRNRace::kFlagFaceGenHead) != 0; }

// Finds a tab by the page number in its item data, so callers need not assume that position and
// page number agree. The result is -1 when the page has no tab.
int TabOfPage(HWND tabs, int page) {
  const int count = int(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    if (int(intptr_t(TabControlGetItemData(tabs, i))) == page) return i;
  }
  return -1;
}

// Tab or sex change: the shown page is read back under the shown sex, the
// pending sex becomes the shown one and the selected tab's page is made and filled.
void ShowTab(QRNRace* form, HWND window) {
  // Taking the focus away makes a focused edit send its EN_KILLFOCUS now, while the page still
  // exists and before ReadPage reads it.
  SetFocus(nullptr);
  const int shown = ShownPage(window);
  if (shown >= 0) {
    ReadPage(form, window, shown);
    ReleasePage(window);
  }
  // Changed after the read, so the old page's values go to the sex they were shown for; the page
  // made below is then filled for the new sex.
  Shared().m_shownSex = Shared().m_pendingSex;
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  const int tab = tabs != nullptr ? int(SendMessageA(tabs, TCM_GETCURSEL, 0, 0)) : -1;
  if (tab < 0) return;
  const int page = int(intptr_t(TabControlGetItemData(tabs, tab)));
  if (page < 0 || page >= Editor::kPageCount) return;
  // Remembered before the page is made, so a dialog opened later returns to this page.
  g_race.m_selectedTab = page;
  // Once AddSubWindow succeeds the dialog holds the sub window. If either step fails it is deleted
  // here, and the dialog is left without a shown page.
  auto* sub = new QRNSubWindow;
  if (!sub->CreateInTab(window, tabs, Editor::kPageTemplates[page]) ||
      !QRNDialog::AddSubWindow(window, kRacePageKey, sub)) {
    ReportWarning(WarningCategory::Dialogue, "Failed to create tab window.");
    delete sub;
    return;
  }
  // Set before filling, because controls send notifications while they are being filled and the
  // handlers go by this number.
  SetShownPage(window, page);
  FillPage(form, window, page);
  InvalidateRect(window, nullptr, TRUE);
}

void SelectPageTab(HWND window, int page) {
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  int tab = TabOfPage(tabs, page);
  // The remembered page may have no tab, such as a FaceGen page when the race now opened has no
  // FaceGen head; the first tab is taken then. TCM_SETCURSEL sends no TCN_SELCHANGE, so the page
  // itself is not made here.
  if (tab < 0) tab = 0;
  SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
}

void BuildTabs(QRNRace* form, HWND window) {
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  if (tabs == nullptr) return;
  // Zero means that no page is shown, which keeps the following ShowTab from reading old controls
  // into the race now being opened.
  SetWindowLongPtrA(tabs, GWLP_USERDATA, 0);
  SendMessageA(tabs, TCM_DELETEALLITEMS, 0, 0);
  // A race without a FaceGen head gets just the pages before kFirstFaceGenPage. Each tab carries
  // its page number as item data, which ShowTab and TabOfPage read back.
  const int pages = HasFaceGenHead(form) ? Editor::kPageCount : Editor::kFirstFaceGenPage;
  for (int page = 0; page < pages; ++page) {
    TabControlInsertItem(tabs, page, kPageLabels[page], reinterpret_cast<void*>(intptr_t(page)));
  }
}

// The FaceGen head box takes effect at once: the flag, the face data tab and the phoneme rows.
void ToggleFaceGenHead(QRNRace* form, HWND window) {
  const bool on = IsChecked(window, Editor::kFaceGenHeadBox);
  uint32_t flags = form->GetRaceFlags();
  form->SetRaceFlags(on ? flags | QRNRace::kFlagFaceGenHead : flags & ~QRNRace::kFlagFaceGenHead);
  HWND tabs = GetDlgItem(window, Editor::kTabs);
  const int existing = TabOfPage(tabs, kFaceDataPage);
  if (on) {
    // Runs each time the box is turned on, whether or not the face data tab is already there.
    form->SetDefaultPhonemeWeights();
    if (existing < 0) {
      TCITEMA item = {};
      item.mask = TCIF_TEXT | TCIF_PARAM;
      item.pszText = const_cast<char*>(kPageLabels[kFaceDataPage]);
      item.lParam = LPARAM(kFaceDataPage);
      // The tab goes right after the phoneme tab, which is looked up by page number: with that one
      // at position 7, the new tab lands at 8.
      SendMessageA(tabs, TCM_INSERTITEMA, WPARAM(TabOfPage(tabs, kPhonemePage) + 1), reinterpret_cast<LPARAM>(&item));
    }
  } else if (existing >= 0) {
    // HandleCommand calls this while the general page is shown, so the tab taken away is not the
    // one in view.
    TabControlDeleteItem(tabs, existing);
  }
}

// The pending sex is set before ShowTab, which reads the page under the old sex and then takes
// over the new one. Choosing the sex already shown returns at once, so no page is rebuilt for it.
void SwitchSex(QRNRace* form, HWND window, uint32_t sex) {
  if (sex == Shared().m_shownSex) return;
  Shared().m_pendingSex = sex;
  ShowTab(form, window);
  PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
}

// ---- window sizing ----

void RecordInitialSize(HWND window) {
  if (g_race.m_sizeRecorded) return;
  RECT rect = {};
  GetWindowRect(window, &rect);
  g_race.m_initialSize = SIZE{rect.right - rect.left, rect.bottom - rect.top};
  if (HWND preview = GetDlgItem(window, Editor::kPreview)) {
    GetWindowRect(preview, &g_race.m_previewRect);
    // A null source window stands for screen coordinates, and the count of 2 converts the
    // rectangle as its two corner points.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&g_race.m_previewRect), 2);
  }
  g_race.m_sizeRecorded = true;
}

// The preview keeps its left edge and grows with the window.
void GrowPreview(HWND window) {
  HWND preview = GetDlgItem(window, Editor::kPreview);
  if (preview == nullptr || !g_race.m_sizeRecorded) return;
  const RECT& start = g_race.m_previewRect;
  RECT windowRect = {};
  GetWindowRect(window, &windowRect);
  // Growth is counted from the recorded size, not from the previous one, so repeated size messages
  // do not add up. A window 100 wider than at first gets a preview 100 wider, and a smaller window
  // leaves the preview at its starting size.
  const int grownX = (windowRect.right - windowRect.left) - g_race.m_initialSize.cx;
  const int grownY = (windowRect.bottom - windowRect.top) - g_race.m_initialSize.cy;
  MoveWindow(preview, start.left, start.top, (start.right - start.left) + (grownX > 0 ? grownX : 0),
             (start.bottom - start.top) + (grownY > 0 ? grownY : 0), TRUE);
  // The window's region: its client area and the preview, in window coordinates.
  POINT client = {0, 0};
  ClientToScreen(window, &client);
  RECT inside = {};
  GetClientRect(window, &inside);
  RECT shown = {};
  GetWindowRect(preview, &shown);
  // A window region is counted from the window's top left corner, frame included, so the client
  // area's offset from that corner is worked out first.
  const int x = client.x - windowRect.left, y = client.y - windowRect.top;
  HRGN region = CreateRectRgn(x, y, x + inside.right, y + inside.bottom);
  HRGN previewRegion = CreateRectRgn(shown.left - windowRect.left, shown.top - windowRect.top,
                                     shown.right - windowRect.left, shown.bottom - windowRect.top);
  CombineRgn(region, region, previewRegion, RGN_OR);
  // CombineRgn copied this region into the other one, so it can go. The combined region is not
  // deleted, because SetWindowRgn hands it over to the system.
  DeleteObject(previewRegion);
  SetWindowRgn(window, region, TRUE);
}

// True means the command is dealt with. False lets HandleMessage offer it to the later handlers,
// which is why some branches act and still return false. The sex radios and preview boxes answer
// on every page; the other branches need their own page shown, as an id like 1007 occurs on more
// than one.
bool HandleCommand(QRNRace* form, HWND window, int id, int code) {
  const int shown = ShownPage(window);
  if (code == BN_CLICKED && (id == Editor::kMaleRadio || id == Editor::kFemaleRadio)) {
    SwitchSex(form, window, id == Editor::kFemaleRadio ? 1u : 0u);
    return true;
  }
  if (code == BN_CLICKED && (id == Editor::kBodyPreviewBox || id == Editor::kHeadPreviewBox)) {
    // The two previews exclude each other.
    const int other = id == Editor::kBodyPreviewBox ? Editor::kHeadPreviewBox : Editor::kBodyPreviewBox;
    if (IsChecked(window, id)) Check(window, other, false);
    Editor::UpdatePreview(form, window, true);
    return true;
  }
  if (shown == kGeneralPage) {
    if (code == BN_CLICKED && id == Editor::kFaceGenHeadBox) {
      ToggleFaceGenHead(form, window);
      return true;
    }
    if (code == CBN_SELCHANGE && id >= Editor::kFirstSkillCombo && id < Editor::kFirstSkillCombo + 7) {
      // Comes before the sum, since choosing "none" sets the slot's boost to 0 and that has to be
      // counted.
      FollowSkillChoice(window, id - Editor::kFirstSkillCombo);
      ShowBoostSum(window);
      return true;
    }
    if (code == EN_KILLFOCUS && id >= Editor::kFirstBoostEdit && id < Editor::kFirstBoostEdit + 7) {
      ShowBoostSum(window);
      return true;
    }
    // The race is not written here. ReadGeneralPage stores the choice when the page is read, and
    // false passes the command on.
    if (code == CBN_SELCHANGE && id == Editor::kMorphRaceCombo) {
      PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
      return false;
    }
  }
  if (shown == kMovementPage && code == CBN_SELCHANGE && id == Editor::kBaseMovementCombo) {
    // The combo's choice becomes the selected base movement type.
    const int row = ListViewGetSelectedIndex(GetDlgItem(window, Editor::kBaseMovementList));
    // Without a selected base type there is nothing to assign, so the choice is dropped.
    if (row >= 0 && uint32_t(row) < QRNRace::kBaseMovementTypeCount) {
      form->SetBaseMovementType(uint32_t(row), static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
      FillBaseMovementTypes(form, window);
    }
    return true;
  }
  if (shown == kBodyPage && code == BN_CLICKED && BrowseBodyModel(form, window, id)) return true;
  if (shown == kBloodPage && code == BN_CLICKED &&
      (id == Editor::kCorpseOpenSoundButton || id == Editor::kCorpseCloseSoundButton)) {
    PickCorpseSound(form, window, id);
    return true;
  }
  if (shown == kBloodPage && code == BN_CLICKED && (id == 1005 || id == 1006 || id == 1007)) {
    // The page is read first because FillInvertedFlags works from the race's flags. The refresh
    // then enables or disables control 2329 to suit the box just clicked.
    ReadBloodPage(form, window);
    FillInvertedFlags(window, form->GetRaceFlags());
    return true;
  }
  if (shown == kTintPage) {
    // Null when no mask row is selected. The type and default colour branches test it, while the
    // button branches call functions that look the mask up themselves.
    RaceTintMask* mask = SelectedTintMask(window);
    if (code == BN_CLICKED && (id == 4008 || id == 4009)) {
      MoveTintMask(form, window, id == 4008);
      return true;
    }
    if (code == BN_CLICKED && (id == 4010 || id == 4011)) {
      MoveTintPreset(window, id == 4010);
      return true;
    }
    if (code == BN_CLICKED && (id == 1151 || id == 1152)) {
      if (id == 1151) {
        CopyHeadData(form, window);
      } else {
        PasteHeadData(form, window);
      }
      return true;
    }
    if (code == BN_CLICKED && id == 1149) {
      // Button 1149 sets the selected preset's value to 0; 1150 below stores what the edit holds.
      // Typing in the edit alone stores nothing in these branches.
      StoreTintPresetValue(window, 0.0f);
      return true;
    }
    if (code == BN_CLICKED && id == 1150) {
      StoreTintPresetValue(window, GetDlgItemFloat(window, Editor::kTintValueEdit));
      return true;
    }
    if (code == CBN_SELCHANGE && id == Editor::kTintTypeCombo && mask != nullptr) {
      mask->SetMaskType(uint8_t(uintptr_t(ComboBoxGetSelectedData(GetDlgItem(window, id)))));
      FillTintMasks(form, window);
      return true;
    }
    if (code == CBN_SELCHANGE && id == Editor::kDefaultFaceTextureSetCombo) {
      form->SetDefaultFaceTextureSet(Shared().m_shownSex,
                                     static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
      return true;
    }
    if (code == CBN_SELCHANGE && id == Editor::kTintDefaultColorCombo && mask != nullptr) {
      mask->GetDefaultColor() = RaceFormSlot::Of(static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
      return true;
    }
  }
  if (shown == kFaceDataPage && code == CBN_SELCHANGE && id == Editor::kHeadPartCombo) {
    // The chosen part replaces the selected type's part; the empty entry removes it.
    HWND bases = GetDlgItem(window, Editor::kBaseHeadPartList);
    const int row = ListViewGetSelectedIndex(bases);
    if (row < 0) return true;
    const uint32_t sex = Shared().m_shownSex;
    // The empty entry carries no type, so the type comes from the selected row's data and finds
    // the part to remove. A chosen part is passed to ReplaceHeadPart without it.
    const uint32_t type = uint32_t(uintptr_t(ListViewGetItemData(bases, row)));
    auto* part = static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id)));
    if (part != nullptr) {
      form->ReplaceHeadPart(sex, part);
    } else if (QRNForm* old = form->FindBaseHeadPart(sex, type)) {
      form->RemoveHeadPart(sex, old);
    }
    FillBaseHeadParts(form, window);
    PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
    return true;
  }
  if (shown == kFaceDataPage && code == CBN_SELCHANGE && id == Editor::kDefaultHairColorCombo) {
    form->SetDefaultHairColor(Shared().m_shownSex, static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, id))));
    PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
    return true;
  }
  // A box that has just been checked clears the other, while unchecking one leaves the other
  // alone, so both may be off. ReadFaceDataPage stores the result when the page is read.
  if (shown == kFaceDataPage && code == BN_CLICKED && (id == 5626 || id == 1007)) {
    // Covering and overwriting the head part list exclude each other.
    if (IsChecked(window, id)) Check(window, id == 5626 ? 1007 : 5626, false);
    return true;
  }
  if (shown == kBodyPage && code == EN_KILLFOCUS && (id == Editor::kHeightEdit || id == Editor::kWeightEdit)) {
    const uint32_t sex = Shared().m_shownSex;
    const float stored = id == Editor::kHeightEdit ? form->GetHeight(sex) : form->GetRaceData().m_weights[sex];
    // The edit is compared with what the race still holds, as the page has not been read yet.
    // Going from 1.00 to 1.05 posts a refresh, while leaving the edit at 1.00 does not.
    if (IsChecked(window, Editor::kBodyPreviewBox) && std::fabs(GetDlgItemFloat(window, id) - stored) >= 0.001f) {
      PostMessageA(window, Editor::kRefreshPreviewMessage, 0, 0);
    }
    return false;
  }
  return false;
}

// Apart from the tab control's branch, which holds for all pages, each branch needs its own page
// shown as well as the right sender and code. False passes the notification on to the later
// handlers in HandleMessage.
bool HandleNotify(QRNRace* form, HWND window, const NMHDR* header, INT_PTR* result) {
  const int shown = ShownPage(window);
  if (header->idFrom == UINT_PTR(Editor::kTabs) && header->code == UINT(TCN_SELCHANGE)) {
    ShowTab(form, window);
    *result = 0;
    return true;
  }
  if (shown == kBodyPage && header->idFrom == UINT_PTR(Editor::kBipedNameList) && header->code == UINT(LVN_ENDLABELEDITA)) {
    const auto* edit = reinterpret_cast<const NMLVDISPINFOA*>(header);
    // The text is null when the label edit was cancelled, and the name then stays as it was.
    if (edit->item.pszText != nullptr && edit->item.iItem >= 0) {
      form->SetBipedObjectName(uint32_t(edit->item.iItem), edit->item.pszText);
      FillBipedNames(form, window);
    }
    *result = FALSE;
    // FALSE makes the list drop the typed label, because FillBipedNames has already rewritten the
    // row with its number: typing Head on the first row gives "30 - Head". A dialog procedure
    // returns such a result through DWLP_MSGRESULT.
    SetWindowLongPtrA(window, DWLP_MSGRESULT, FALSE);
    return true;
  }
  if (shown == kCombatPage && header->idFrom == UINT_PTR(Editor::kEquipTypeList) && header->code == UINT(NM_DBLCLK)) {
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    // iItem is -1 when the double-click hits no row, and it can serve as the type because rows and
    // types have the same order.
    if (click->iItem >= 0 && uint32_t(click->iItem) < QRNRace::kEquipTypeCount) {
      const uint32_t type = uint32_t(click->iItem);
      form->SetEquipTypeAllowed(type, !form->IsEquipTypeAllowed(type));
      FillEquipTypes(form, window);
    }
    *result = 0;
    return true;
  }
  if (shown == kFaceDataPage && header->idFrom == UINT_PTR(Editor::kBaseHeadPartList) && header->code == UINT(LVN_ITEMCHANGED)) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    // The list also reports the row that loses the selection; the combo is refilled just for the
    // row that gains it.
    if ((change->uNewState & LVIS_SELECTED) != 0 && change->iItem >= 0) {
      FillHeadPartChoices(form, window, uint32_t(uintptr_t(ListViewGetItemData(GetDlgItem(window, Editor::kBaseHeadPartList), change->iItem))));
    }
    *result = 0;
    return true;
  }
  if (shown == kFaceDataPage && header->idFrom == UINT_PTR(Editor::kMorphPresetList) && header->code == UINT(NM_DBLCLK)) {
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    if (click->iItem >= 0) {
      const auto key = uint32_t(uintptr_t(ListViewGetItemData(GetDlgItem(window, Editor::kMorphPresetList), click->iItem)));
      const uint32_t group = key >> 16, preset = key & 0xFFFF;
      const RaceHeadData* head = form->GetHeadData(Shared().m_shownSex);
      // Missing head data is read as available, the way FillMorphPresets shows it, so the first
      // double-click turns the preset off.
      const bool available = head == nullptr || head->IsMorphPresetAvailable(group, preset);
      form->SetMorphPresetBit(Shared().m_shownSex, group, preset, !available);
      FillMorphPresets(form, window);
    }
    *result = 0;
    return true;
  }
  if (shown == kFaceDataPage && header->code == UINT(LVN_KEYDOWN) &&
      (header->idFrom == UINT_PTR(Editor::kExtraHeadPartList) || header->idFrom == UINT_PTR(Editor::kHairColorList)) &&
      reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
    // The sending list's id tells the function whether a head part or a hair colour is to go.
    DeleteFromFaceDataList(form, window, int(header->idFrom));
    *result = 0;
    return true;
  }
  if (shown == kMovementPage && header->idFrom == UINT_PTR(Editor::kMovementOverrideList) &&
      header->code == UINT(LVN_ITEMCHANGED)) {
    // Leaving a row stores its edits; the new row's speeds are shown.
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    auto* type = static_cast<QRNForm*>(ListViewGetItemData(GetDlgItem(window, Editor::kMovementOverrideList), change->iItem));
    // Storing has to come before showing: the rows share one set of edits, and the new row's
    // speeds would overwrite the ones still waiting to be stored.
    if ((change->uOldState & LVIS_SELECTED) != 0 && (change->uNewState & LVIS_SELECTED) == 0) StoreOverrideSpeeds(form, window, type);
    if ((change->uNewState & LVIS_SELECTED) != 0) ShowOverrideSpeeds(form, window, type);
    *result = 0;
    return true;
  }
  if (shown == kMovementPage && header->idFrom == UINT_PTR(Editor::kMovementOverrideList) && header->code == UINT(LVN_KEYDOWN)) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_INSERT) InsertMovementOverride(form, window);
    if (key->wVKey == VK_DELETE) {
      if (auto* type = static_cast<QRNForm*>(ListViewGetSelectedData(GetDlgItem(window, Editor::kMovementOverrideList)))) {
        // Null in place of speeds takes the override away; InsertMovementOverride passes real
        // speeds to the same method.
        form->SetMovementOverride(type, nullptr);
        FillMovementOverrides(form, window);
      }
    }
    *result = 0;
    return true;
  }
  if (shown == kMovementPage && header->idFrom == UINT_PTR(Editor::kBaseMovementList) && header->code == UINT(LVN_ITEMCHANGED)) {
    const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
    if ((change->uNewState & LVIS_SELECTED) != 0 && change->iItem >= 0) {
      // Selecting a combo entry from code sends no CBN_SELCHANGE, so the combo follows the row
      // without writing to the race.
      ComboBoxSelectByData(GetDlgItem(window, Editor::kBaseMovementCombo),
                           form->GetBaseMovementType(uint32_t(change->iItem)).m_form);
    }
    *result = 0;
    return true;
  }
  if (shown == kCombatPage && header->idFrom == UINT_PTR(Editor::kEquipSlotList) && header->code == UINT(NM_DBLCLK)) {
    const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(header);
    auto* slot = static_cast<QRNForm*>(ListViewGetItemData(GetDlgItem(window, Editor::kEquipSlotList), click->iItem));
    if (slot != nullptr) {
      // A double-click flips the slot, and the refill then shows in the check boxes what the race
      // now holds.
      if (RaceHasEquipSlot(form, slot)) {
        form->RemoveEquipSlot(slot);
      } else {
        form->AddEquipSlot(slot);
      }
      FillEquipSlots(form, window);
    }
    *result = 0;
    return true;
  }
  if (shown == kPresetPage && header->idFrom == UINT_PTR(Editor::kPresetList) && header->code == UINT(LVN_KEYDOWN) &&
      reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
    DeletePresetNPC(form, window);
    *result = 0;
    return true;
  }
  if (shown == kTintPage && header->idFrom == UINT_PTR(Editor::kFaceTextureSetList) && header->code == UINT(LVN_KEYDOWN) &&
      reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
    DeleteFaceTextureSet(form, window);
    *result = 0;
    return true;
  }
  if (shown == kTintPage && header->idFrom == UINT_PTR(Editor::kTintMaskList) && header->code == UINT(LVN_ITEMCHANGED)) {
    // Runs for a row that loses the selection too. With no mask selected, the preset list is
    // emptied and the mask's combos are disabled.
    FillTintPresets(window);
    *result = 0;
    return true;
  }
  if (shown == kTintPage && header->idFrom == UINT_PTR(Editor::kTintPresetList) && header->code == UINT(LVN_ITEMCHANGED)) {
    // A lost selection ends here as well, which sets the value controls to 0 and disables them.
    ShowTintPresetValue(window);
    *result = 0;
    return true;
  }
  if (shown == kTintPage && header->idFrom == UINT_PTR(Editor::kTintPresetList) && header->code == UINT(LVN_KEYDOWN) &&
      reinterpret_cast<const NMLVKEYDOWN*>(header)->wVKey == VK_DELETE) {
    DeleteTintPreset(window);
    *result = 0;
    return true;
  }
  if (shown == kTintPage && header->idFrom == UINT_PTR(Editor::kTintPresetList) && header->code == UINT(LVN_KEYDOWN) &&
      GetKeyState(VK_CONTROL) < 0) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    // The key code of a letter is its capital letter, so C matches with or without Shift.
    // GetKeyState gives a negative number while Control is held down.
    if (key->wVKey == 'C') CopyTintPresets(window);
    if (key->wVKey == 'V') PasteTintPresets(form, window);
    *result = 0;
    return true;
  }
  if (shown == kTintPage && header->idFrom == UINT_PTR(Editor::kTintMaskList) && header->code == UINT(LVN_KEYDOWN)) {
    const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
    if (key->wVKey == VK_INSERT) InsertTintMask(form, window);
    if (key->wVKey == VK_DELETE) DeleteTintMask(form, window);
    *result = 0;
    return true;
  }
  return false;
}

}  // namespace race_editor

// Only what the editor's entry points use: the file compiles in a batch
// with other dialogs whose helpers share these names.
using race_editor::BuildTabs;
using race_editor::GrowPreview;
using race_editor::HandleCommand;
using race_editor::HandleNotify;
using race_editor::ReadPage;
using race_editor::RecordInitialSize;
using race_editor::SelectPageTab;
using race_editor::Shared;
using race_editor::ShownPage;
using race_editor::StoreTintPresetValue;
using race_editor::kPhonemePage;
using race_editor::kTintPage;
using race_editor::g_race;

// Hands QRNRace the four functions through which it reaches this editor. They are plain function
// pointers with no editor object behind them, so what must last between calls is kept in g_race,
// RaceDialogState and the window.
void QRNRaceEditor::Install() {
  QRNRace::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNRace::SetDialogFunctions(functions);
}

// Decides which list a head part belongs to: types in kBaseHeadParts have a fixed row in the base
// list, and FillExtraHeadParts lists the others.
bool QRNRaceEditor::IsBaseHeadPartType(uint32_t type) {
  for (const race_editor::BaseHeadPartRow& row : race_editor::kBaseHeadParts) {
    if (row.m_type == type) return true;
  }
  return false;
}

// Rebuilds one list from the race's present data, chosen by its control id. An id without a case
// changes nothing.
void QRNRaceEditor::RefillList(QRNRace* form, HWND window, int list) {
  using namespace race_editor;
  switch (list) {
    case kBaseHeadPartList: FillBaseHeadParts(form, window); break;
    case kExtraHeadPartList: FillExtraHeadParts(form, window); break;
    case kHairColorList: FillHairColors(form, window); break;
    case kFaceTextureSetList: FillFaceTextureSets(form, window); break;
    case kTintPresetList: {
      // The mask rows count the presets; the mask stays selected.
      HWND masks = GetDlgItem(window, kTintMaskList);
      const int row = ListViewGetSelectedIndex(masks);
      FillTintMasks(form, window);
      if (row >= 0) ListViewSelectItem(masks, row, false);
      // Comes after the mask's row has been selected again, because FillTintPresets works on the
      // selected mask.
      FillTintPresets(window);
      break;
    }
    case kPresetList: FillPresetPage(form, window); break;
    default: break;
  }
}

// Turns a page's dialog template into its page number, the reverse of indexing kPageTemplates, and
// gives -1 for a template that is not in the table.
int QRNRaceEditor::GetRacePageIndex(int pageTemplate) {
  for (int i = 0; i < kPageCount; ++i) {
    if (kPageTemplates[i] == pageTemplate) return i;
  }
  return -1;
}

uint32_t QRNRaceEditor::GetShownSex() { return Shared().m_shownSex; }

void QRNRaceEditor::SetFormDialog(QRNRace* form, HWND window) {
  // The tabs must exist before the remembered one is selected, and BuildTabs also marks that no
  // page is shown. The page itself is made further down, by the notification.
  BuildTabs(form, window);
  SelectPageTab(window, g_race.m_selectedTab);
  SetDlgItemTextA(window, kStatusText, "");
  RecordInitialSize(window);
  // ShowTab copies the pending sex over the shown one, so the two are made equal first. A leftover
  // pending sex would otherwise fill the page for a sex the radios do not show.
  Shared().m_pendingSex = Shared().m_shownSex;
  CheckDlgButton(window, kMaleRadio, Shared().m_shownSex == 0 ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, kFemaleRadio, Shared().m_shownSex == 1 ? BST_CHECKED : BST_UNCHECKED);
  // Selecting a tab from code sends no notification, so one is made up here to have HandleNotify
  // call ShowTab. It is sent, not posted, so the page is filled before the preview is updated.
  NMHDR header = {GetDlgItem(window, kTabs), UINT_PTR(kTabs), UINT(TCN_SELCHANGE)};
  SendMessageA(window, WM_NOTIFY, kTabs, reinterpret_cast<LPARAM>(&header));
  if (race_editor::IsChecked(window, kBodyPreviewBox) || race_editor::IsChecked(window, kHeadPreviewBox)) {
    UpdatePreview(form, window);
  }
}

// ReadPage itself ends with QRNForm's GetFormDialog, so that runs once on either path. Just the
// shown page needs reading, as ShowTab has read the others when they were left.
void QRNRaceEditor::GetFormDialog(QRNRace* form, HWND window) {
  const int shown = ShownPage(window);
  if (shown >= 0) {
    ReadPage(form, window, shown);
  } else {
    form->QRNForm::GetFormDialog(window);
  }
}

void QRNRaceEditor::CloseFormDialog(QRNRace* form, HWND window) {
  // The preview is let go before QRNForm closes the dialog, while its window can still be used to
  // find it.
  ReleasePreview(window);
  form->QRNForm::CloseFormDialog(window);
}

// Offers the message in turn to the list handling, the switch, the phoneme page, the preview and
// finally QRNForm, and the first to return true ends it. A null result is pointed at a local
// variable, so the handlers can write to it without testing.
bool QRNRaceEditor::HandleMessage(QRNRace* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result) {
  INT_PTR ignored = 0;
  if (result == nullptr) result = &ignored;
  const int shown = ShownPage(window);
  if (HandleListMessage(form, window, message, wParam, lParam, result)) return true;
  switch (message) {
    case WM_NOTIFY:
      if (lParam != 0 && HandleNotify(form, window, reinterpret_cast<const NMHDR*>(lParam), result)) return true;
      break;
    case WM_COMMAND:
      if (HandleCommand(form, window, LOWORD(wParam), HIWORD(wParam))) {
        *result = 0;
        return true;
      }
      break;
    // Until a size has been recorded there is no limit to give, and the message goes on to the
    // later handlers.
    case WM_GETMINMAXINFO:
      // The first size is the least.
      if (g_race.m_sizeRecorded && lParam != 0) {
        auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
        info->ptMinTrackSize.x = g_race.m_initialSize.cx;
        info->ptMinTrackSize.y = g_race.m_initialSize.cy;
        *result = 0;
        return true;
      }
      break;
    case WM_SIZE:
      // Not marked as handled, so the later handlers get the size message too.
      GrowPreview(window);
      break;
    case kRefreshPreviewMessage:
      // Reached mostly by posted messages, so the handler that asked for the refresh has already
      // returned and its change is complete.
      UpdatePreview(form, window);
      *result = 0;
      return true;
    case WM_HSCROLL:
      // For a trackbar, lParam is its window, which keeps other scroll bars out. Positions 0 to
      // 100 are scaled back to 0 to 1, so 35 stores 0.35, the reverse of ShowTintPresetValue.
      if (shown == kTintPage && reinterpret_cast<HWND>(lParam) == GetDlgItem(window, kTintValueTrackbar)) {
        StoreTintPresetValue(window, float(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0)) * 0.01f);
        *result = 0;
        return true;
      }
      break;
    default: break;
  }
  // The phoneme page sees a message only after the branches above have left it unhandled, and only
  // while it is the shown page.
  if (shown == kPhonemePage && RacePhonemePage::HandleMessage(form, window, message, wParam, lParam, result)) return true;
  // The preview's camera takes the mouse.
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, uint32_t(kPreview));
      preview != nullptr && preview->HandleMessage(window, message, wParam, lParam, result)) {
    return true;
  }
  // The qualified call goes straight to QRNForm's handler without virtual dispatch, and its answer
  // is the final one.
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
