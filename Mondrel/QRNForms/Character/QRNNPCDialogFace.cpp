// The NPC dialog's face pages: face details, hair colour, head parts and
// tint layers with the .NPC import (page 12), face parts and morph sliders
// (page 13) and the face animation preview (page 14). Every change shows in
// the head preview at once.

#include "Mondrel/QRNForms/Character/QRNNPCDialog.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNColorControl.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/Previews/FreeformFaceControl.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/QRNForms/Character/NPCTintLayer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceHeadData.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"
#include "QXMain/MessageHandler.h"

namespace npc_dialog_face {

using Dialog = QRNNPCDialog;

// Item data of the " (custom)" entry. Preset entries carry their index from 0 up, so -1 can't
// match one, and the preset handler's preset < 0 test leaves before it copies a colour.
constexpr intptr_t kCustomPreset = -1;

// Set while the page writes the colour control itself: its fields then
// change one by one, and none of those changes is the user's.
bool g_npcTintColorShowing = false;

// The flag covers the whole SetColor call because an edit control sends EN_CHANGE while its text
// is being set, so HandleFacePageMessage runs inside this call. The colour control gets the low 24
// bits; the layer's top byte is kept by the code that writes m_color.
void ShowTintColor(QRNColorControl* control, uint32_t color) {
  g_npcTintColorShowing = true;
  control->SetColor(color & 0xFFFFFF);
  g_npcTintColorShowing = false;
}

// Null when the NPC has no race, so callers test the result before using it. Sex 1 picks head data
// 1 and any other value picks 0.
const RaceHeadData* HeadData(const QRNNPC* form) {
  const auto* race = dynamic_cast<const QRNRace*>(form->GetRace());
  return race != nullptr ? race->GetHeadData(QRNNPC::GetSex(form) == 1 ? 1 : 0) : nullptr;
}

HWND NpcItem(HWND window, int id) { return GetDlgItem(window, id); }

// Each entry's data is the form pointer and " DEFAULT" carries null, so ReadFacePage can pass the
// selected data straight to the setter, with null meaning the default. Null slots leave " DEFAULT"
// as the sole entry.
void FillSlotCombo(HWND combo, const std::vector<RaceFormSlot>* slots, QRNForm* selected) {
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  ComboBoxAddItem(combo, " DEFAULT", nullptr, false);
  for (size_t i = 0; slots != nullptr && i < slots->size(); ++i) {
    if (QRNForm* form = (*slots)[i].m_form) ComboBoxAddItem(combo, form->GetFormEditorID(), form, false);
  }
  // A form that is not among the race's slots has no entry, so row 0 is selected instead and the
  // next ReadFacePage stores null for it.
  if (ComboBoxSelectByData(combo, selected) < 0) ComboBoxSetCurSel(combo, 0);
}

// Clearing the rows leaves the columns in place, so the column is added on the first fill only.
// The row number advances for non-null parts alone, which leaves no gaps, and the part pointer
// kept as row data is what the Delete key handler removes.
void FillHeadPartList(HWND list, const std::vector<QRNForm*>& parts) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "头部部件", 140, LVCFMT_LEFT);
  int row = 0;
  for (QRNForm* part : parts) {
    if (part != nullptr) ListViewInsertTextItem(list, part->GetFormEditorID(), row++, -1, part);
  }
}

// Refills both lists from the working copy: the NPC's own parts, and the parts of its race for its
// sex. The second list is empty when the race gives no head data.
void FillHeadParts(QRNNPC* form, HWND window) {
  std::vector<QRNForm*> own;
  for (uint32_t i = 0; i < form->GetHeadPartCount(); ++i) own.push_back(form->GetHeadPart(i));
  FillHeadPartList(NpcItem(window, Dialog::kNPCHeadPartList), own);
  std::vector<QRNForm*> race;
  if (const RaceHeadData* head = HeadData(form)) {
    for (const RaceFormSlot& slot : head->GetHeadParts()) race.push_back(slot.m_form);
  }
  FillHeadPartList(NpcItem(window, Dialog::kRaceHeadPartList), race);
}

// Head parts dropped on either head-part list at point (screen) join the
// NPC's own, replacing a part of their type; false when the point is on neither list.
bool DropHeadParts(QRNNPC* form, HWND window, POINT point) {
  bool onList = false;
  for (int id : {Dialog::kNPCHeadPartList, Dialog::kRaceHeadPartList}) {
    RECT rect = {};
    HWND list = NpcItem(window, id);
    // GetWindowRect gives screen coordinates, the same space as point, so neither needs
    // converting.
    if (list != nullptr && GetWindowRect(list, &rect) && PtInRect(&rect, point)) onList = true;
  }
  if (!onList) return false;
  // The objects are copied out first, because the drag group is cleared on the next line. It is
  // cleared even if none of them turns out to be a head part.
  const std::vector<QRNForm*> dropped = ObjectWindow::GetDragGroup().GetObjects();
  ObjectWindow::GetDragGroup().Clear(false);
  bool added = false;
  for (QRNForm* candidate : dropped) {
    // SetHeadPart stands on the left of || so that it runs for every dropped part. With added
    // first, the operator would skip the call after the first success.
    if (auto* part = dynamic_cast<VLTHeadPart*>(candidate)) added = form->SetHeadPart(part, true, false) || added;
  }
  FillHeadParts(form, window);
  if (added) Dialog::UpdatePreview(form, window);
  // True even when nothing was added: the point was on a list, so the drop has been dealt with
  // here.
  return true;
}

// ---- tint layers ----

// The race tint mask of the selected row (its tint index as row data), or null.
RaceTintMask* SelectedMask(QRNNPC* form, HWND window) {
  HWND list = NpcItem(window, Dialog::kTintLayerList);
  const RaceHeadData* head = HeadData(form);
  const int row = list != nullptr ? ListViewGetSelectedIndex(list) : -1;
  if (head == nullptr || row < 0) return nullptr;
  // The lookup goes by the index that FillTintLayerList stored from GetIndex, not by the row
  // number, so a race's tint indices need not start at 0 or be consecutive.
  return head->FindTintMask(uint16_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row))));
}

// The NPC's layer for the selected mask, made when asked and missing.
NPCTintLayer* SelectedLayer(QRNNPC* form, HWND window, bool create) {
  // Pass create for a user's edit only. Showing a row and reading the page pass false, so looking
  // at a tint layer adds nothing to the NPC. Null means no selected mask, or no layer yet when
  // create is false.
  RaceTintMask* mask = SelectedMask(form, window);
  if (mask == nullptr) return nullptr;
  NPCTintLayer* layer = form->FindTintLayer(mask->GetIndex());
  return layer != nullptr || !create ? layer : form->AddTintLayer(mask->GetIndex());
}

void FillTintLayerList(QRNNPC* form, HWND window) {
  HWND list = NpcItem(window, Dialog::kTintLayerList);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "色调层", 280, LVCFMT_LEFT);
  const RaceHeadData* head = HeadData(form);
  for (uint32_t i = 0; head != nullptr && i < head->GetTintMaskCount(); ++i) {
    const RaceTintMask* mask = head->GetTintMask(i);
    std::string name = mask->GetTexture();
    // Shows the file name without its folders: for "Tints\Lip.dds" the last slash is at 5 and
    // substr(6) gives "Lip.dds". An empty path, or one ending in a slash, becomes "(none)".
    const size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    if (name.empty()) name = "(none)";
    ListViewInsertTextItem(list, name.c_str(), int(i), -1, reinterpret_cast<void*>(uintptr_t(mask->GetIndex())));
  }
}

// Adds the control when the dialog has none yet. Null comes with a warning, and the callers then
// go on without showing a colour.
QRNColorControl* TintColorControl(HWND window) {
  static const ColorControlIDs kIDs;
  QRNColorControl* control = QRNDialog::FindOrAddColorControl(window, kIDs);
  if (control == nullptr || !control->HasControls()) {
    ReportWarning(WarningCategory::Editor, "Failed to create valid color control in NPC dialog.");
    return nullptr;
  }
  return control;
}

// The value is in hundredths: 35 puts the slider at 35 and 0.35 in the edit. TBM_SETPOS sends no
// WM_HSCROLL, so showing a value does not reach the slider handler, which would make a layer.
void ShowTintValue(HWND window, int value) {
  SendMessageA(NpcItem(window, Dialog::kTintValueSlider), TBM_SETPOS, TRUE, value);
  SetDlgItemFloat(window, Dialog::kTintValueEdit, float(value) * 0.01f, 2);
}

// The selected row's preset list, colour and value.
void ShowSelectedTintLayer(QRNNPC* form, HWND window) {
  // Reads the form without changing it. With no row selected the mask and layer are null, which
  // leaves " (custom)" alone in the combo, white in the colour control and 0 as the value.
  RaceTintMask* mask = SelectedMask(form, window);
  const NPCTintLayer* layer = SelectedLayer(form, window, false);
  HWND presets = NpcItem(window, Dialog::kTintPresetCombo);
  if (presets != nullptr) {
    SendMessageA(presets, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(presets, " (custom)", reinterpret_cast<void*>(kCustomPreset), false);
  }
  const uint32_t color = layer != nullptr ? layer->m_color : 0xFFFFFFFFu;
  intptr_t selected = kCustomPreset;
  for (uint32_t i = 0; mask != nullptr && presets != nullptr && i < mask->GetPresetCount(); ++i) {
    // The entry's data is the index into the preset colours, not the combo row. An empty slot is
    // skipped without renumbering: if slot 1 is empty, slot 2 is added right after slot 0 and
    // still carries 2.
    QRNForm* preset = mask->GetPresetColors()[i].m_form;
    if (preset == nullptr) continue;
    std::string text = preset->GetFormEditorID();
    // The asterisk marks the mask's default colour.
    if (mask->GetDefaultColor().m_form == preset) text += "*";
    ComboBoxAddItem(presets, text.c_str(), reinterpret_cast<void*>(intptr_t(i)), false);
    uint32_t presetColor = 0;
    // The selected preset is found by comparing colours, not from m_preset. The top byte is
    // ignored, the first match wins when two presets share a colour, and without a layer the
    // choice stays " (custom)".
    if (layer != nullptr && selected == kCustomPreset && VLTColorForm::GetColor(preset, &presetColor) &&
        (presetColor & 0xFFFFFF) == (color & 0xFFFFFF)) {
      selected = intptr_t(i);
    }
  }
  if (presets != nullptr) ComboBoxSelectByData(presets, reinterpret_cast<void*>(selected));
  if (QRNColorControl* control = TintColorControl(window)) ShowTintColor(control, color);
  ShowTintValue(window, layer != nullptr ? layer->m_value : 0);
}

// ---- face parts and sliders ----

void FillFacePartCombos(QRNNPC* form, HWND window) {
  // Entry data is the part number, and the null of "Default" equals part 0. Numbers the race does
  // not offer are left out while the others keep theirs, so with 2 unavailable the entries end in
  // 1 and 3.
  const RaceHeadData* head = HeadData(form);
  for (uint32_t part = 0; part < QRNNPC::kFacePartCount; ++part) {
    HWND combo = NpcItem(window, QRNNPC::GetFacePartControl(part));
    if (combo == nullptr) continue;
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(combo, "Default", nullptr, false);
    for (uint32_t number = 1; number <= QRNNPC::GetFacePartTypeCount(part); ++number) {
      if (head == nullptr || !head->IsMorphPresetAvailable(part, number)) continue;
      char name[64];
      std::snprintf(name, sizeof name, "%s%u", QRNNPC::GetFacePartName(part), number);
      ComboBoxAddItem(combo, name, reinterpret_cast<void*>(uintptr_t(number)), false);
    }
    // A stored number with no entry shows as "Default", but the form keeps it until the user picks
    // something, because ReadFacePage reads nothing from this page.
    if (ComboBoxSelectByData(combo, reinterpret_cast<void*>(uintptr_t(form->GetFacePart(part)))) < 0) {
      ComboBoxSetCurSel(combo, 0);
    }
  }
}

void FillMorphSliders(QRNNPC* form, HWND window) {
  for (uint32_t slider = 0; slider < QRNNPC::kMorphCount; ++slider) {
    HWND bar = NpcItem(window, QRNNPC::GetMorphSliderControl(slider));
    if (bar == nullptr) continue;
    // The range comes before the position, since a trackbar clamps a new position to its current
    // range.
    SendMessageA(bar, TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
    SendMessageA(bar, TBM_SETPOS, TRUE, Dialog::MorphToSliderPosition(slider, form->GetMorphValue(slider)));
  }
}

// The slider of a trackbar window, -1 for another.
int SliderOf(HWND window, HWND bar) {
  for (uint32_t slider = 0; slider < QRNNPC::kMorphCount; ++slider) {
    const int id = QRNNPC::GetMorphSliderControl(slider);
    if (id != 0 && NpcItem(window, id) == bar) return int(slider);
  }
  return -1;
}

// ---- face animation ----

DialogExtraNPCAnimationPreviewData* AnimationData(HWND window) {
  // SetFormDialog adds this data and CloseFormDialog removes it, so the phoneme, modifier and
  // expression choices survive switching tabs while the dialog is open.
  return static_cast<DialogExtraNPCAnimationPreviewData*>(
      QRNDialog::GetExtraData(window, kDialogExtraNPCAnimationPreviewData));
}

// The loop runs to the category's slot count, so values must hold at least that many entries. Rows
// go in slot order, and TakeAnimationSlider relies on that when it uses the row number as the
// array index.
void FillNameList(HWND list, uint32_t category, const float* values) {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  if (ListViewGetColumnCount(list) == 0) {
    ListViewInsertColumn(list, 0, "名称", 90, LVCFMT_LEFT);
    ListViewInsertColumn(list, 1, "值", 50, LVCFMT_LEFT);
  }
  for (uint32_t i = 0; i < QXFaceGenMorphDataHead::GetSlotCount(category); ++i) {
    const char* name = QXFaceGenMorphDataHead::GetSlotName(category, i);
    const int row = ListViewInsertTextItem(list, name != nullptr ? name : "", int(i), -1, reinterpret_cast<void*>(uintptr_t(i)));
    char text[16];
    std::snprintf(text, sizeof text, "%.2f", values[i]);
    ListViewSetItemText(list, text, row, 1);
  }
}

FreeformFaceControl* FaceAnimationControl(HWND window) {
  return QRNDialog::GetFreeformFaceControl(window, uint32_t(Dialog::kFaceAnimationPreview));
}

// The page's own face: the NPC's head, animated in the freeform face control.
void ShowFaceAnimationHead(QRNNPC* form, HWND window) {
  auto* race = dynamic_cast<QRNRace*>(form->GetRace());
  if (race == nullptr || NpcItem(window, Dialog::kFaceAnimationPreview) == nullptr) return;
  FreeformFaceControl* control = FaceAnimationControl(window);
  // An existing control is used again. Leaving the tab removes it in ReleaseShownPage, so the next
  // visit to the page adds a new one.
  if (control == nullptr) {
    const uint32_t record[3] = {uint32_t(Dialog::kFaceAnimationPreview), 0, QRNDialog::CurrentPreviewSizeWord()};
    control = QRNDialog::AddFreeformFaceControl(window, record);
  }
  NiPointer<NiNode> head;
  if (control == nullptr || !race->BuildFaceGenHead(head, form, true, false) || head == nullptr) return;
  control->SetFaceObject(head);
  control->SetAnimate(true);
  control->SetFace(head);
  if (control->GetPreview() != nullptr) control->GetPreview()->ResetCamera();
}

// The page's face (else the preview's head) takes the page's values.
void DriveFaceAnimation(HWND window) {
  DialogExtraNPCAnimationPreviewData* data = AnimationData(window);
  FreeformFaceControl* control = FaceAnimationControl(window);
  // The page's own control is preferred once it has a face, which is then the first child of its
  // root. Otherwise the values drive the head preview's face, and with neither the function
  // returns without doing anything.
  NiNode* shown = control != nullptr && control->HasFace() ? NiDynamicCast<NiNode>(control->GetRoot()->GetAt(0))
                                                          : Dialog::GetPreviewFace(window);
  auto* face = NiDynamicCast<QXFaceGenNiNode>(shown);
  QXFaceGenAnimationData* animation = face != nullptr ? face->GetAnimationData() : nullptr;
  if (data == nullptr || animation == nullptr) return;
  // All the values are written each time, not just the changed one, so a slider moved back to 0
  // also clears its effect on the face.
  for (uint32_t i = 0; i < QXFaceGenAnimationData::kPhonemeCount; ++i) animation->GetPhonemeBase().SetValue(i, data->m_phonemes[i]);
  for (uint32_t i = 0; i < QXFaceGenAnimationData::kModifierCount; ++i) animation->GetModifierBase().SetValue(i, data->m_modifiers[i]);
  animation->SetExpressionValue(data->m_index, 1.0f);
  animation->Update(0.0f, false);
  // The new values are in place before the update is requested and the morphs are rebuilt from
  // them.
  face->SetFaceGenFlag(QXFaceGenNiNode::kUpdateRequested, true);
  face->UpdateMorphs(true);
  if (control != nullptr) control->Update(0.0f);
}

void FillFaceAnimationPage(QRNNPC* form, HWND window) {
  DialogExtraNPCAnimationPreviewData* data = AnimationData(window);
  if (data == nullptr) return;
  // The head is built before the lists are filled, so that DriveFaceAnimation at the end has a
  // face to write the stored values to.
  ShowFaceAnimationHead(form, window);
  if (HWND combo = NpcItem(window, Dialog::kKeyframeCombo)) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    // -1 stands for no expression, since the real entries use their slot index from 0 up as data.
    ComboBoxAddItem(combo, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
    for (uint32_t i = 0; i < QXFaceGenAnimationData::kExpressionCount; ++i) {
      const char* name = QXFaceGenMorphDataHead::GetSlotName(QXFaceGenMorphDataHead::kExpressions, i);
      ComboBoxAddItem(combo, name != nullptr ? name : "", reinterpret_cast<void*>(intptr_t(i)), false);
    }
    ComboBoxSelectByData(combo, reinterpret_cast<void*>(intptr_t(data->m_index)));
  }
  FillNameList(NpcItem(window, Dialog::kPhonemeList), QXFaceGenMorphDataHead::kPhonemes, data->m_phonemes);
  FillNameList(NpcItem(window, Dialog::kModifierList), QXFaceGenMorphDataHead::kModifiers, data->m_modifiers);
  for (int id : {Dialog::kPhonemeSlider, Dialog::kModifierSlider}) SendMessageA(NpcItem(window, id), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
  DriveFaceAnimation(window);
}

// A value slider of page 14 moved: the selected row's value.
void TakeAnimationSlider(HWND window, bool phoneme) {
  // Takes the slider's 0 to 100 as 0.00 to 1.00, so position 35 stores 0.35. Without a selected
  // row the move has no effect. The values live in the dialog's preview data and are not written
  // to the NPC.
  DialogExtraNPCAnimationPreviewData* data = AnimationData(window);
  HWND list = NpcItem(window, phoneme ? Dialog::kPhonemeList : Dialog::kModifierList);
  const int row = list != nullptr ? ListViewGetSelectedIndex(list) : -1;
  if (data == nullptr || row < 0) return;
  const float value =
      float(SendMessageA(NpcItem(window, phoneme ? Dialog::kPhonemeSlider : Dialog::kModifierSlider), TBM_GETPOS, 0, 0)) / 100.0f;
  float* values = phoneme ? data->m_phonemes : data->m_modifiers;
  const int count = int(phoneme ? QXFaceGenAnimationData::kPhonemeCount : QXFaceGenAnimationData::kModifierCount);
  // The rows come from the name table while the array has a fixed size, so this check keeps the
  // write inside the array.
  if (row >= count) return;
  values[row] = value;
  char text[16];
  std::snprintf(text, sizeof text, "%.2f", value);
  ListViewSetItemText(list, text, row, 1);
  DriveFaceAnimation(window);
}

}  // namespace npc_dialog_face

// A two-sided morph has its zero at the middle: -0.4 gives -20 + 50 = 30. A one-sided morph of
// 0.25 gives 25. Values beyond the range are clamped, so a one-sided 1.5 shows as 100; rounding
// instead of truncating brings a position back to itself after a round trip through float.
int QRNNPCDialog::MorphToSliderPosition(uint32_t slider, float value) {
  const float position = QRNNPC::IsTwoSidedMorph(slider) ? value * 50.0f + 50.0f : value * 100.0f;
  return int(std::lround(position < 0.0f ? 0.0f : position > 100.0f ? 100.0f : position));
}

// The inverse of MorphToSliderPosition: 30 gives -0.4 for a two-sided morph, and 25 gives 0.25 for
// a one-sided one. The position is clamped to 0 to 100 first.
float QRNNPCDialog::SliderPositionToMorph(uint32_t slider, int position) {
  const int clamped = position < 0 ? 0 : position > 100 ? 100 : position;
  return QRNNPC::IsTwoSidedMorph(slider) ? (float(clamped) - 50.0f) / 50.0f : float(clamped) / 100.0f;
}

void QRNNPCDialog::FillFacePage(QRNNPC* form, HWND window, int page) {
  using namespace npc_dialog_face;
  // The base fill works on the whole dialog window, where the page's controls also sit while it is
  // shown. The page's own fills come after it, so what they write is what stays.
  form->QRNForm::SetFormDialog(window);
  SetDlgItemTextA(window, kShortNameEdit, form->GetShortName().GetText());
  const RaceHeadData* head = HeadData(form);
  switch (page) {
    case kFacePage:
      FillSlotCombo(NpcItem(window, kFaceDetailsCombo), head != nullptr ? &head->GetFaceTextureSets() : nullptr,
                    form->GetFaceDetails());
      FillSlotCombo(NpcItem(window, kHairColorCombo), head != nullptr ? &head->GetHairColors() : nullptr,
                    form->GetLink(QRNNPC::kHairColor));
      FillHeadParts(form, window);
      FillTintLayerList(form, window);
      // The range must be set before ShowSelectedTintLayer sets the slider's position. Row 0 is
      // selected so that the colour, preset and value controls have a layer to act on; the
      // explicit call after it also covers a race with no tint masks.
      SendMessageA(NpcItem(window, kTintValueSlider), TBM_SETRANGE, TRUE, MAKELPARAM(0, 100));
      if (ListViewGetColumnCount(NpcItem(window, kTintLayerList)) > 0 && head != nullptr && head->GetTintMaskCount() > 0) {
        ListViewSelectItem(NpcItem(window, kTintLayerList), 0, false);
      }
      ShowSelectedTintLayer(form, window);
      break;
    case kMorphPage:
      FillFacePartCombos(form, window);
      FillMorphSliders(form, window);
      break;
    case kFaceAnimationPage: FillFaceAnimationPage(form, window); break;
    default: break;
  }
}

void QRNNPCDialog::ReadFacePage(QRNNPC* form, HWND window, int page) {
  using namespace npc_dialog_face;
  // The other face pages have nothing to read back: page 13 writes each change to the form at
  // once, and page 14 keeps its values in the dialog's preview data.
  if (page != kFacePage) return;
  if (HWND combo = NpcItem(window, kHairColorCombo)) form->SetHairColor(static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  if (HWND combo = NpcItem(window, kFaceDetailsCombo)) {
    form->SetFaceDetails(static_cast<QRNForm*>(ComboBoxGetSelectedData(combo)));
  }
  // FindColorControl is used rather than TintColorControl, so that a read neither adds a control
  // nor warns. The slider's value is not read here because its handler has already stored it in
  // the layer.
  QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kTintColorRed));
  NPCTintLayer* layer = control != nullptr ? SelectedLayer(form, window, false) : nullptr;
  if (layer != nullptr) layer->m_color = (layer->m_color & 0xFF000000u) | (control->GetColor() & 0xFFFFFF);
}

void QRNNPCDialog::ImportFaceFile(QRNNPC* form, HWND window) {
  char path[MAX_PATH] = "";
  OPENFILENAMEA dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = window;
  dialog.lpstrFilter = "NPC Data (.NPC)\0*.npc\0";
  // The buffer starts empty because the file dialog takes its contents as the initial file name.
  // Cancelling returns before anything in the form has changed.
  dialog.lpstrFile = path;
  dialog.nMaxFile = sizeof path;
  dialog.lpstrTitle = "Select .NPC file";
  dialog.lpstrDefExt = "npc";
  // OFN_NOCHANGEDIR keeps the process's current directory, which browsing would otherwise move and
  // with it the meaning of relative paths.
  dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameA(&dialog)) return;
  // The file's head parts replace the NPC's own.
  while (form->GetHeadPartCount() > 0) {
    // Index 0 is taken each time because the list shrinks as parts are removed. A null entry ends
    // the loop instead of being passed to RemoveHeadPart.
    QRNForm* part = form->GetHeadPart(0);
    if (part == nullptr) break;
    form->RemoveHeadPart(part);
  }
  form->ImportFaceData(path);
  // The controls must be refilled after the import; otherwise the next ReadFacePage would write
  // the old hair colour and face details back over the imported ones.
  FillFacePage(form, window, kFacePage);
  UpdatePreview(form, window);
}

// True means the message is finished with. On false, HandleMessage passes it on to the form's base
// handler.
bool QRNNPCDialog::HandleFacePageMessage(QRNNPC* form, HWND window, int page, uint32_t message, WPARAM wParam,
                                         LPARAM lParam, INT_PTR* result) {
  using namespace npc_dialog_face;
  if (page == kFacePage) {
    // The colour control first: a changed colour goes to the selected layer.
    if (QRNColorControl* control = QRNDialog::FindColorControl(window, uint32_t(kTintColorRed))) {
      if (control->HandleMessage(window, message, wParam, lParam, result)) {
        if (!g_npcTintColorShowing && message == WM_COMMAND &&
            (HIWORD(wParam) == EN_CHANGE || HIWORD(wParam) == BN_CLICKED)) {
          // The user's first colour edit makes the layer if the mask has none. m_preset becomes -1
          // because the colour no longer comes from a preset, and the top byte of m_color is kept.
          if (NPCTintLayer* layer = SelectedLayer(form, window, true)) {
            layer->m_color = (layer->m_color & 0xFF000000u) | (control->GetColor() & 0xFFFFFF);
            layer->m_preset = -1;
            UpdatePreviewTint(form, window);
          }
        }
        return true;
      }
    }
    if (message == WM_NOTIFY && lParam != 0) {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header->idFrom == UINT_PTR(kTintLayerList) && header->code == UINT(LVN_ITEMCHANGED)) {
        // The list reports the row that loses the selection as well as the one that gains it, so
        // this can run with no row selected in between; the last notification leaves the right
        // layer shown.
        ShowSelectedTintLayer(form, window);
        return true;
      }
      if (header->idFrom == UINT_PTR(kNPCHeadPartList) && header->code == UINT(LVN_KEYDOWN) &&
          reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_DELETE) {
        HWND list = NpcItem(window, kNPCHeadPartList);
        if (auto* part = static_cast<QRNForm*>(ListViewGetSelectedData(list))) {
          form->RemoveHeadPart(part);
          FillHeadParts(form, window);
          UpdatePreview(form, window);
        }
        if (result != nullptr) *result = 0;
        return true;
      }
    }
    // Head parts dragged from the Object Window onto either head-part list become the NPC's own.
    if (message == QRNDialog::kAcceptsFormDropMessage && lParam != 0 &&
        (reinterpret_cast<HWND>(lParam) == NpcItem(window, kNPCHeadPartList) ||
         reinterpret_cast<HWND>(lParam) == NpcItem(window, kRaceHeadPartList))) {
      // The low byte of wParam is the dragged form's type. The answer goes out through result, and
      // the message counts as handled whether it is yes or no.
      if (result != nullptr) *result = uint8_t(wParam & 0xFF) == kFormTypeHDPT ? 1 : 0;
      return true;
    }
    if (message == kTakeDragGroupMessage && lParam != 0 && DropHeadParts(form, window, *reinterpret_cast<const POINT*>(lParam))) {
      if (result != nullptr) *result = 0;
      return true;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kImportButton && HIWORD(wParam) == BN_CLICKED) {
      ImportFaceFile(form, window);
      return true;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kTintPresetCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      RaceTintMask* mask = SelectedMask(form, window);
      const auto preset = intptr_t(ComboBoxGetSelectedData(NpcItem(window, kTintPresetCombo)));
      NPCTintLayer* layer = SelectedLayer(form, window, true);
      if (mask == nullptr || layer == nullptr || preset < 0 || uint32_t(preset) >= mask->GetPresetCount()) return true;
      uint32_t color = 0;
      if (VLTColorForm::GetColor(mask->GetPresetColors()[size_t(preset)].m_form, &color)) {
        // Only the low 24 bits come from the preset: a layer of 0xFF102030 with a preset of
        // 0x00AABBCC becomes 0xFFAABBCC.
        layer->m_color = (layer->m_color & 0xFF000000u) | (color & 0xFFFFFF);
      }
      layer->m_preset = int16_t(preset);
      // This has to go through ShowTintColor. Without its flag, the control's EN_CHANGE would come
      // back to the handler above and set the m_preset just stored to -1.
      if (QRNColorControl* control = TintColorControl(window)) ShowTintColor(control, layer->m_color);
      UpdatePreviewTint(form, window);
      return true;
    }
    if ((message == WM_COMMAND && (LOWORD(wParam) == kHairColorCombo || LOWORD(wParam) == kFaceDetailsCombo) &&
         HIWORD(wParam) == CBN_SELCHANGE)) {
      // Reading the whole page is enough, as the control that did not change just stores its value
      // again. Hair colour and face details need the full preview rebuild, while tint edits only
      // recompose the tint.
      ReadFacePage(form, window, page);
      UpdatePreview(form, window);
      return true;
    }
    if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == NpcItem(window, kTintValueSlider)) {
      const int value = int(SendMessageA(NpcItem(window, kTintValueSlider), TBM_GETPOS, 0, 0));
      if (NPCTintLayer* layer = SelectedLayer(form, window, true)) {
        // Clamped before the cast, because int8_t holds no more than 127. The edit shows the
        // stored number, so 35 appears as 0.35.
        layer->m_value = int8_t(value < 0 ? 0 : value > 100 ? 100 : value);
        SetDlgItemFloat(window, kTintValueEdit, float(layer->m_value) * 0.01f, 2);
        UpdatePreviewTint(form, window);
      }
      return true;
    }
  }
  if (page == kMorphPage) {
    if (message == WM_HSCROLL) {
      const int slider = SliderOf(window, reinterpret_cast<HWND>(lParam));
      if (slider < 0) return false;
      // The position is asked from the trackbar because wParam carries it for thumb moves only,
      // not for arrow keys or clicks on the channel.
      const int position = int(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
      form->SetMorphValue(uint32_t(slider), SliderPositionToMorph(uint32_t(slider), position));
      UpdatePreview(form, window);
      return true;
    }
    if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
      for (uint32_t part = 0; part < QRNNPC::kFacePartCount; ++part) {
        if (LOWORD(wParam) != QRNNPC::GetFacePartControl(part)) continue;
        form->SetFacePart(part, uint32_t(uintptr_t(ComboBoxGetSelectedData(NpcItem(window, LOWORD(wParam))))));
        UpdatePreview(form, window);
        return true;
      }
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kResetFaceButton && HIWORD(wParam) == BN_CLICKED) {
      // Part 0 is "Default", and morph 0.0 puts a two-sided slider at 50 and a one-sided one at 0.
      // The controls are refilled and the preview rebuilt once, after all the values are set.
      for (uint32_t part = 0; part < QRNNPC::kFacePartCount; ++part) form->SetFacePart(part, 0);
      for (uint32_t slider = 0; slider < QRNNPC::kMorphCount; ++slider) form->SetMorphValue(slider, 0.0f);
      FillFacePartCombos(form, window);
      FillMorphSliders(form, window);
      UpdatePreview(form, window);
      return true;
    }
  }
  if (page == kFaceAnimationPage) {
    if (message == WM_HSCROLL) {
      const auto bar = reinterpret_cast<HWND>(lParam);
      if (bar == NpcItem(window, kPhonemeSlider) || bar == NpcItem(window, kModifierSlider)) {
        TakeAnimationSlider(window, bar == NpcItem(window, kPhonemeSlider));
        return true;
      }
    }
    if (message == WM_COMMAND && LOWORD(wParam) == kKeyframeCombo && HIWORD(wParam) == CBN_SELCHANGE) {
      if (DialogExtraNPCAnimationPreviewData* data = AnimationData(window)) {
        // " NONE " arrives as -1. The choice is kept in the dialog's data, so
        // FillFaceAnimationPage selects it again when the page is next opened.
        data->m_index = int32_t(intptr_t(ComboBoxGetSelectedData(NpcItem(window, kKeyframeCombo))));
      }
      DriveFaceAnimation(window);
      return true;
    }
  }
  return false;
}
