/*
 * Carries a furniture form's values into its Win32 dialog and back, and keeps a 3D preview with
 * lists of the model's markers and their entry points. The refresh message is the centre: it
 * rebuilds the preview, updates the marker type flags, then fills the marker list and, from the
 * row selected there, the entry point list. A double click changes the form and then sends that
 * message. State lives in the window: the marker selection, and a handle to a temporary reference
 * kept in the dialog's working data. Closing the dialog destroys that reference.
 */
#include "Mondrel/QRNForms/Objects/QRNFurniture_Editor.h"

#include <cstdio>

#include "Mondrel/QRNForms/Objects/QRNObjectACTI_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialogFillers.h"
#include "Mondrel/misc/Previews/QRNPreviewControl.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNFurniture.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/QXFurnitureMarkerNode.h"

namespace {

using FurnitureEditor = QRNFurnitureEditor;

// Ties a check box to one bit of the furniture flags. SetFormDialog and GetFormDialog both loop
// over the table below, so a new row is loaded and stored without further code.
struct FurnitureFlagBox {
  int m_control;
  uint32_t m_flag;
};
constexpr FurnitureFlagBox kFurnitureFlagBoxes[] = {
    {FurnitureEditor::kMustExitToTalkBox, QRNFurniture::kFlagMustExitToTalk},
    {FurnitureEditor::kIsPerchBox, QRNFurniture::kFlagIsPerch},
    {FurnitureEditor::kActivationDisabledBox, QRNFurniture::kFlagActivationDisabled},
};
// Ties an entry point bit of a marker's kind word to the text shown for it. The order of the table
// is the order of the rows.
struct FurnitureEntryName {
  uint32_t m_bit;
  const char* m_name;
};
constexpr FurnitureEntryName kFurnitureEntryNames[] = {{QRNFurniture::kEntryBehind, "Behind"},
                                                       {QRNFurniture::kEntryFront, "Front"},
                                                       {QRNFurniture::kEntryLeft, "Left"},
                                                       {QRNFurniture::kEntryRight, "Right"},
                                                       {QRNFurniture::kEntryUp, "Up"}};
// The skill loop includes both ends, so 6 to 23 gives 18 entries after " NONE ".
constexpr int32_t kFurnitureFirstSkill = 6;
constexpr int32_t kFurnitureLastSkill = 23;

// The furniture's model (without reference and marker display), for its "FRN" markers.
NiPointer<NiAVObject> FurnitureModelRoot(QRNFurniture* form) {
  NiPointer<NiAVObject> root = form->QRNBoundObject::Create3D(nullptr);
  // Runs only after a successful build; when Create3D gives null, no reference is removed.
  if (root != nullptr) form->QRNObject::RemoveReference(nullptr);  // the build lists a null reference
  return root;
}

// Gives null for a null root, a model without a marker node and an index past the end, so callers
// can use null as the end of a loop. The pointer leads into the node's own array: keep the root
// alive while using it.
const QXFurnitureMarker* FurnitureMarkerAt(const NiAVObject* root, uint32_t index) {
  const QXFurnitureMarkerNode* markers = root != nullptr ? QXFurnitureMarkerNode::FindIn(root) : nullptr;
  return markers != nullptr && index < markers->GetMarkers().GetSize() ? &markers->GetMarkers()[index] : nullptr;
}

// Prepares either list view. Both steps first look at what the list already has, so loading the
// dialog again adds no second image list or column.
void SetUpFurnitureList(HWND list) {
  if (list == nullptr) return;
  if (SendMessageA(list, LVM_GETIMAGELIST, LVSIL_SMALL, 0) == 0) {
    HIMAGELIST images = ImageList_LoadImageA(nullptr, MAKEINTRESOURCEA(179), 16, 1, CLR_DEFAULT, IMAGE_BITMAP, 0);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));
  }
  if (ListViewGetColumnCount(list) == 0) ListViewInsertColumn(list, 0, "", 120, LVCFMT_LEFT);
}

// Returns the marker's index in the model, taken from the row's item data, or -1 when the list is
// missing or has no selection.
int SelectedFurnitureMarker(HWND window) {
  HWND list = GetDlgItem(window, FurnitureEditor::kMarkerList);
  const int row = list != nullptr ? ListViewGetSelectedIndex(list) : -1;
  return row < 0 ? -1 : int(reinterpret_cast<intptr_t>(ListViewGetItemData(list, row)));
}

// Fills the marker list from the model, with the on or off state from the form. A null root leaves
// the list empty, because the first lookup already ends the loop.
void FillFurnitureMarkerList(QRNFurniture* form, HWND window, const NiAVObject* root) {
  HWND list = GetDlgItem(window, FurnitureEditor::kMarkerList);
  if (list == nullptr) return;
  // Read before the rows are deleted, since the selection goes with them; the last line selects
  // the same marker index again.
  const int selected = SelectedFurnitureMarker(window);
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  for (uint32_t i = 0;; ++i) {
    const QXFurnitureMarker* marker = FurnitureMarkerAt(root, i);
    if (marker == nullptr) break;
    char text[32];
    // Bit 0x1 is tested first, so a marker with both bits reads "Sit". The number is the index in
    // the model, shared by both kinds: a sitting marker followed by a sleeping one gives "Sit 0"
    // and "Sleep 1".
    if ((marker->m_uiKind & 0x1) != 0) {
      std::snprintf(text, sizeof text, "Sit %i", int(i));
    } else if ((marker->m_uiKind & 0x2) != 0) {
      std::snprintf(text, sizeof text, "Sleep %i", int(i));
    } else {
      std::snprintf(text, sizeof text, "UNKNOWN");
    }
    ListViewInsertTextItem(list, text, int(i), form->IsMarkerEnabled(i) ? 1 : 0, reinterpret_cast<void*>(intptr_t(i)));
  }
  if (selected >= 0) ListViewSelectItemByData(list, reinterpret_cast<void*>(intptr_t(selected)), false);
}

// Shows the entry points of the marker selected in the marker list, so that list has to be filled
// and its selection restored beforehand. Without a usable marker the list stays empty, and both it
// and the keyword combo are disabled.
void FillFurnitureEntryList(QRNFurniture* form, HWND window, const NiAVObject* root) {
  HWND list = GetDlgItem(window, FurnitureEditor::kEntryPointList);
  HWND keyword = GetDlgItem(window, FurnitureEditor::kMarkerKeywordCombo);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  const int index = SelectedFurnitureMarker(window);
  const QXFurnitureMarker* marker = index >= 0 ? FurnitureMarkerAt(root, uint32_t(index)) : nullptr;
  EnableWindow(list, marker != nullptr ? TRUE : FALSE);
  if (keyword != nullptr) {
    EnableWindow(keyword, marker != nullptr ? TRUE : FALSE);
    ComboBoxSelectByData(keyword, marker != nullptr ? form->GetMarkerKeyword(uint32_t(index)) : nullptr);
  }
  if (marker == nullptr) return;
  // Counts the rows shown, not the table entries: a marker with just the Front and Right bits gets
  // rows 0 and 1. The bit therefore travels as item data, and ToggleFurnitureEntryPoint reads it
  // from there instead of working it out from the row.
  int row = 0;
  for (const FurnitureEntryName& entry : kFurnitureEntryNames) {
    if ((marker->m_uiKind & entry.m_bit) == 0) continue;
    const bool enabled = form->IsEntryPointEnabled(*marker, uint32_t(index), entry.m_bit);
    ListViewInsertTextItem(list, entry.m_name, row++, enabled ? 1 : 0, reinterpret_cast<void*>(uintptr_t(entry.m_bit)));
  }
}

// ---- The 3D preview and its working reference ----

// The dialog's working data; its first word is the handle of the preview reference.
DialogExtraWorkingData* FurnitureWorkingData(HWND window, bool create) {
  // Returns the data already attached to the window, if there is any. With create set it attaches
  // new data, but still gives null when the window has no extra list.
  auto* data = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  if (data != nullptr || !create) return data;
  BaseExtraList* list = QRNDialog::GetExtraList(window);
  if (list == nullptr) return nullptr;
  data = new DialogExtraWorkingData();
  list->AddExtra(data);
  return data;
}

// Resolves the stored handle anew on each call, and gives null when there is no data, the word is
// zero or the handle no longer leads to a reference. The plain pointer returned does not keep the
// reference alive.
QRNObjectREFR* FurniturePreviewReference(HWND window) {
  DialogExtraWorkingData* data = FurnitureWorkingData(window, false);
  if (data == nullptr || data->m_first == 0) return nullptr;
  QXPointerHandle<QRNObjectREFR> handle(uint32_t(data->m_first));
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) return nullptr;
  return reference.Get();
}

// Takes the preview reference's 3D out of the preview and drops it.
void DropFurniturePreview3D(HWND window) {
  QRNObjectREFR* reference = FurniturePreviewReference(window);
  if (reference == nullptr || reference->Get3D() == nullptr) return;
  // The preview has to let go of the node while Get3D still returns it; after Set3D(nullptr) there
  // would be nothing left to name in the call.
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, FurnitureEditor::kPreviewControl)) {
    preview->DetachObject(reference->Get3D());
  }
  reference->Set3D(nullptr, false);
}

// Undoes what RebuildFurniturePreview set up: first the 3D, then the link to the form, then the
// handle. A second call returns early because the word is zero by then.
void DestroyFurniturePreviewReference(HWND window) {
  DialogExtraWorkingData* data = FurnitureWorkingData(window, false);
  if (data == nullptr || data->m_first == 0) return;
  DropFurniturePreview3D(window);
  // The base is the form being edited, so the link is cut before the handle is destroyed.
  if (QRNObjectREFR* reference = FurniturePreviewReference(window)) reference->SetBaseObject(nullptr);
  QXPointerHandle<QRNObjectREFR> handle(uint32_t(data->m_first));
  QXPointerHandleManagerInterface<QRNObjectREFR>::DestroyHandleAndClear(handle);
  data->m_first = 0;
}

// The preview's 3D (the furniture with its marker display), null while none is shown.
NiAVObject* FurniturePreview3D(HWND window) {
  QRNObjectREFR* reference = FurniturePreviewReference(window);
  return reference != nullptr ? reference->Get3D() : nullptr;
}

// Rebuilds the preview from the dialog as it is now: the working reference
// is made once (without force, an existing one is kept as it is), the dialog
// is read back into the form, and the reference's new 3D, turned to face the
// camera, goes to the preview; the stored marker words follow the new model.
void RebuildFurniturePreview(QRNFurniture* form, HWND window, bool force) {
  static bool s_busy = false;  // GetFormDialog can send messages back to this dialog
  QXString model;
  form->GetModelPath(model);
  // Leaves before anything is created when a rebuild is already running or the form has no model
  // path. RefreshFurnitureDialog then goes on with whatever 3D it can get.
  if (s_busy || model.c_str() == nullptr || model.c_str()[0] == '\0') return;
  DialogExtraWorkingData* data = FurnitureWorkingData(window, true);
  if (data == nullptr) return;
  const bool existed = FurniturePreviewReference(window) != nullptr;
  if (!existed) {
    auto* reference = new QRNObjectREFR();
    reference->MakeTemporary();
    QXPointerHandle<QRNObjectREFR> handle;
    reference->GetHandle(handle);
    // What is kept between calls is the handle's value, not a pointer; FurniturePreviewReference
    // turns it back into the reference.
    data->m_first = handle.GetValue();
    reference->SetBaseObject(form);
  } else if (!force) {
    return;
  }
  s_busy = true;
  SetDlgItemTextA(window, FurnitureEditor::kPreviewStatus, "Updating...");
  // Has to come before Load3D, so that the new 3D is built from what the controls show now. The
  // form itself takes these values on each rebuild, not just when the dialog is accepted.
  QRNFurnitureEditor::GetFormDialog(form, window);
  DropFurniturePreview3D(window);
  // Looked up again through the handle, which serves a new and an existing reference alike and
  // gives null if it no longer resolves.
  QRNObjectREFR* reference = FurniturePreviewReference(window);
  NiAVObject* root = reference != nullptr ? reference->Load3D() : nullptr;
  if (root != nullptr) {
    NiMatrix3 turn;
    // The angles are in radians, so this is a half turn about the Z axis.
    turn.FromEulerAnglesXYZ(0.0f, 0.0f, 3.14159265f);
    root->SetRotate(turn);
    if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, FurnitureEditor::kPreviewControl)) {
      preview->SetPreviewObject(root, true, reference);
      preview->ResetCamera();
      preview->Update(0.0f, false);
    }
    form->TakeMarkerProperties(root);
  }
  SetDlgItemTextA(window, FurnitureEditor::kPreviewStatus, "");
  s_busy = false;
}

// The lists and the type flags from the preview's 3D (rebuilt first), else
// from the model alone when there is no preview.
void RefreshFurnitureDialog(QRNFurniture* form, HWND window) {
  // With force set, an existing reference gets new 3D too. This step also reads the controls into
  // the form, so the flags and lists below work on current values.
  RebuildFurniturePreview(form, window, true);
  // The smart pointer holds the root while the fill functions use marker pointers that lead into
  // it.
  NiPointer<NiAVObject> root = FurniturePreview3D(window);
  if (root == nullptr) {
    root = FurnitureModelRoot(form);
    form->TakeMarkerProperties(root);
  }
  form->UpdateMarkerTypeFlags(root);
  // The marker list goes first, because the entry point list depends on the selection restored
  // here.
  FillFurnitureMarkerList(form, window, root);
  FillFurnitureEntryList(form, window, root);
}

// Turns one entry point of the selected marker on or off. A row of -1, from a click beside the
// items, changes nothing. The marker is read from a fresh build of the model, so this also works
// while no preview is shown.
void ToggleFurnitureEntryPoint(QRNFurniture* form, HWND window, int row) {
  HWND list = GetDlgItem(window, FurnitureEditor::kEntryPointList);
  const int index = SelectedFurnitureMarker(window);
  if (list == nullptr || index < 0 || row < 0) return;
  NiPointer<NiAVObject> root = FurnitureModelRoot(form);
  const QXFurnitureMarker* marker = FurnitureMarkerAt(root, uint32_t(index));
  if (marker == nullptr) return;
  const auto bit = uint32_t(reinterpret_cast<uintptr_t>(ListViewGetItemData(list, row)));
  // The form stores the entry points that are off: turning one off sets its bit and turning it on
  // clears it.
  const uint32_t disabled = form->GetMarkerDisabledEntryPoints(uint32_t(index));
  // With Front and Left both on, Front can be turned off. Left is then the whole enabled set,
  // equals the clicked bit, and the next double click on it returns without a change.
  if (form->IsEntryPointEnabled(*marker, uint32_t(index), bit)) {
    // The only enabled entry point of a marker stays enabled.
    if (form->GetEnabledEntryPoints(*marker, uint32_t(index)) == bit) return;
    form->SetMarkerDisabledEntryPoints(uint32_t(index), disabled | bit);
  } else {
    form->SetMarkerDisabledEntryPoints(uint32_t(index), disabled & ~bit);
  }
  FillFurnitureEntryList(form, window, root);
  // The preview shows the marker's new entry points.
  DropFurniturePreview3D(window);
  // Sent, not posted, so the lists are already refilled when the next lines look for the selected
  // row.
  SendMessageA(window, FurnitureEditor::kRefreshMessage, 0, 0);
  HWND markers = GetDlgItem(window, FurnitureEditor::kMarkerList);
  const int selected = markers != nullptr ? ListViewGetSelectedIndex(markers) : -1;
  // Refilling the marker list can change its scroll position; this brings the selected row back
  // into view.
  if (selected >= 0) SendMessageA(markers, LVM_ENSUREVISIBLE, WPARAM(selected), FALSE);
}

}  // namespace

void QRNFurnitureEditor::Install() {
  QRNFurniture::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  functions.m_closeFormDialog = &CloseFormDialog;
  QRNFurniture::SetDialogFunctions(functions);
}

// Loads the form into the controls. The activator's part runs first, then the furniture's own
// controls, and the preview comes last. Most controls are looked up before use, so a dialog
// without one of them just skips it.
void QRNFurnitureEditor::SetFormDialog(QRNFurniture* form, HWND window) {
  QRNObjectACTIEditor::SetFormDialog(form, window);
  if (HWND spells = GetDlgItem(window, kSpellCombo)) {
    QRNDialog::FillFormComboBox(spells, kFormTypeSPEL, true, true, nullptr, nullptr, nullptr, nullptr);
    ComboBoxSelectByData(spells, form->GetSpell());
  }
  form->GetMarkerModel().LoadDialog(window);
  if (HWND bench = GetDlgItem(window, kBenchTypeCombo)) {
    // Empties the combo first, so that loading the dialog again does not double the entries. The
    // type is stored as item data, and the selection goes by that value rather than by position.
    SendMessageA(bench, CB_RESETCONTENT, 0, 0);
    for (int8_t type = 0; type < QRNFurniture::kBenchTypeCount; ++type) {
      ComboBoxAddItem(bench, QRNFurniture::GetBenchTypeName(type), reinterpret_cast<void*>(intptr_t(type)), false);
    }
    ComboBoxSelectByData(bench, reinterpret_cast<void*>(intptr_t(form->GetBenchType())));
  }
  if (HWND skills = GetDlgItem(window, kBenchSkillCombo)) {
    SendMessageA(skills, CB_RESETCONTENT, 0, 0);
    ComboBoxAddItem(skills, " NONE ", reinterpret_cast<void*>(intptr_t(-1)), false);
    for (int32_t skill = kFurnitureFirstSkill; skill <= kFurnitureLastSkill; ++skill) {
      const char* name = GetActorValueName(uint32_t(skill));
      ComboBoxAddItem(skills, name != nullptr ? name : "", reinterpret_cast<void*>(intptr_t(skill)), false);
    }
    ComboBoxSelectByData(skills, reinterpret_cast<void*>(intptr_t(form->GetBenchSkill())));
  }
  // Just filled here; its selection depends on the selected marker and is set by
  // FillFurnitureEntryList.
  if (HWND keywords = GetDlgItem(window, kMarkerKeywordCombo)) {
    QRNDialog::FillFormComboBox(keywords, kFormTypeKYWD, true, true, nullptr, nullptr, nullptr, nullptr);
  }
  SetUpFurnitureList(GetDlgItem(window, kMarkerList));
  SetUpFurnitureList(GetDlgItem(window, kEntryPointList));
  for (const FurnitureFlagBox& box : kFurnitureFlagBoxes) {
    if (GetDlgItem(window, box.m_control) != nullptr) {
      CheckDlgButton(window, box.m_control, (form->GetFurnitureFlags() & box.m_flag) != 0 ? BST_CHECKED : BST_UNCHECKED);
    }
  }
  // Adds the preview once: none may exist yet, and the dialog must have the control it is built
  // on. The extra list is created first if needed; FurnitureWorkingData needs that list as well.
  if (QRNDialog::FindPreviewControl(window, kPreviewControl) == nullptr && GetDlgItem(window, kPreviewControl) != nullptr) {
    if (QRNDialog::GetExtraList(window) == nullptr) QRNDialog::CreateExtraList(window);
    const uint32_t record[3] = {uint32_t(kPreviewControl), 0, QRNDialog::CurrentPreviewSizeWord()};
    QRNDialog::AddPreviewControl(window, record);
  }
  // Must follow the filling of the controls, because a rebuild reads them back into the form: a
  // flag box not yet ticked would clear its flag. The first load creates the reference here, and
  // the message after it fills the lists.
  RebuildFurniturePreview(form, window, false);
  SendMessageA(window, kRefreshMessage, 0, 0);
}

// Reads the controls back into the form, both when the dialog's values are collected and during
// each preview rebuild, so it has to stand being called repeatedly. Marker states and keywords are
// absent here, because the message handler stores them at once.
void QRNFurnitureEditor::GetFormDialog(QRNFurniture* form, HWND window) {
  QRNObjectACTIEditor::GetFormDialog(form, window);
  if (HWND spells = GetDlgItem(window, kSpellCombo)) form->SetSpell(static_cast<QRNForm*>(ComboBoxGetSelectedData(spells)));
  form->GetMarkerModel().GetComponentDialog(window);
  form->ValidateMarkers(true);
  HWND bench = GetDlgItem(window, kBenchTypeCombo);
  // CB_GETCURSEL gives -1 when nothing is selected; the form then keeps its bench type.
  if (bench != nullptr && SendMessageA(bench, CB_GETCURSEL, 0, 0) >= 0) {
    form->SetBenchType(int8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(bench))));
  }
  HWND skills = GetDlgItem(window, kBenchSkillCombo);
  // A missing combo and an empty selection both end up as -1, which leaves the skill unchanged.
  const LRESULT skill = skills != nullptr ? SendMessageA(skills, CB_GETCURSEL, 0, 0) : -1;
  // The leading " NONE " entry is -1, which the combo's item data cannot tell from its error value.
  if (skill == 0) {
    form->SetBenchSkill(-1);
  } else if (skill > 0) {
    form->SetBenchSkill(int8_t(reinterpret_cast<intptr_t>(ComboBoxGetSelectedData(skills))));
  }
  // Starts from the form's present flags, so bits without a box, or whose box this dialog lacks,
  // are kept.
  uint32_t flags = form->GetFurnitureFlags();
  for (const FurnitureFlagBox& box : kFurnitureFlagBoxes) {
    if (GetDlgItem(window, box.m_control) == nullptr) continue;
    flags = IsDlgItemChecked(window, box.m_control) ? flags | box.m_flag : flags & ~box.m_flag;
  }
  form->SetFurnitureFlags(flags);
}

// Offers the message to one handler after another and returns true at the first that takes it: the
// refresh, the two lists, the keyword combo, the preview, the marker model and finally the
// activator's editor.
bool QRNFurnitureEditor::HandleMessage(QRNFurniture* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                       INT_PTR* result) {
  if (message == kRefreshMessage) {
    RefreshFurnitureDialog(form, window);
    return true;
  }
  if (message == WM_NOTIFY && lParam != 0) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    // NMITEMACTIVATE begins with an NMHDR, so both pointers may share the address. The longer
    // structure is read only once the sender and code show that a list view click arrived.
    const auto* activate = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
    if (header->idFrom == UINT_PTR(kMarkerList) && (header->code == NM_DBLCLK || header->code == NM_CLICK)) {
      HWND list = GetDlgItem(window, kMarkerList);
      // A click on empty space has item -1; it counts as handled but changes nothing.
      if (activate->iItem >= 0) {
        const auto index = uint32_t(reinterpret_cast<intptr_t>(ListViewGetItemData(list, activate->iItem)));
        // The functions called from here on ask the list for its selection and do not get the
        // index, so the clicked row has to be selected first.
        ListViewSelectItem(list, activate->iItem, false);
        if (header->code == NM_DBLCLK) {
          DropFurniturePreview3D(window);
          form->SetMarkerEnabled(index, !form->IsMarkerEnabled(index));
          SendMessageA(window, kRefreshMessage, 0, 0);
        } else {
          // A single click changes no form data, so the 3D already shown is enough and no rebuild
          // is needed.
          NiPointer<NiAVObject> root = FurniturePreview3D(window);
          if (root == nullptr) root = FurnitureModelRoot(form);
          FillFurnitureEntryList(form, window, root);
        }
      }
      return true;
    }
    if (header->idFrom == UINT_PTR(kEntryPointList) && header->code == NM_DBLCLK) {
      ToggleFurnitureEntryPoint(form, window, activate->iItem);
      return true;
    }
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kMarkerKeywordCombo && HIWORD(wParam) == CBN_SELCHANGE) {
    const int index = SelectedFurnitureMarker(window);
    if (index >= 0) {
      // Stored in the form straight away, since the combo will show another marker's keyword as
      // soon as the selection moves.
      form->SetMarkerKeyword(uint32_t(index),
                             static_cast<QRNForm*>(ComboBoxGetSelectedData(GetDlgItem(window, kMarkerKeywordCombo))));
    }
    return true;
  }
  if (QRNPreviewControl* preview = QRNDialog::FindPreviewControl(window, kPreviewControl)) {
    if (preview->HandleMessage(window, message, wParam, lParam, result)) return true;
  }
  if (form->GetMarkerModel().HandleComponentDialogMessage(window, message, wParam, lParam, result)) return true;
  return QRNObjectACTIEditor::HandleMessage(form, window, message, wParam, lParam, result);
}

void QRNFurnitureEditor::CloseFormDialog(QRNFurniture* form, HWND window) {
  // Goes first, while the form that serves as the reference's base is still open in this dialog.
  DestroyFurniturePreviewReference(window);
  form->GetMarkerModel().CloseComponentDialog(window);
  form->QRNForm::CloseFormDialog(window);
}
