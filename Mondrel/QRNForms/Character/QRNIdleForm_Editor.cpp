/*
 * Fills and reads back the dialog of an idle form and reacts to clicks in it. Install hands three
 * static functions to QRNIdleForm. One copies the form into the controls, one copies the controls
 * back, and the message handler calls both when the sequence box is clicked. No state is kept here
 * between calls: values live either in the form or in the controls. Messages go to the conditions
 * panel first, then to the base form.
 */
#include "Mondrel/QRNForms/Character/QRNIdleForm_Editor.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/Actors/IdleTreeManager.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"

namespace {

void SetCheck(HWND window, int id, bool checked) {
  if (HWND box = GetDlgItem(window, id)) SendMessageA(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Text that is empty or has no leading number gives 0, and the result is held within 0 to maximum.
// With maximum 255, "-5" gives 0 and "300" gives 255.
uint32_t ReadNumber(HWND window, int id, uint32_t maximum) {
  char text[32] = "";
  GetDlgItemTextA(window, id, text, sizeof text);
  const long long value = std::strtoll(text, nullptr, 10);
  return uint32_t(value < 0 ? 0 : value > maximum ? maximum : value);
}

// Selects the first event entry that begins with the idle's event, else " NONE ".
void SelectEvent(HWND combo, const char* event) {
  // Entry 0 is the " NONE " fallback, so the search starts at 1 and an empty event or no match
  // leaves 0 selected.
  int selected = 0;
  if (event != nullptr && event[0] != '\0') {
    const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
    const size_t length = std::strlen(event);
    for (int i = 1; i < count; ++i) {
      char text[260] = "";
      // CB_GETLBTEXT takes no buffer size, so entries that would not fit with their terminator are
      // skipped.
      if (SendMessageA(combo, CB_GETLBTEXTLEN, WPARAM(i), 0) >= LRESULT(sizeof text)) continue;
      SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
      if (strncasecmp(text, event, length) == 0) {
        selected = i;
        break;
      }
    }
  }
  ComboBoxSetCurSel(combo, selected);
}

}  // namespace

void QRNIdleFormEditor::Install() {
  QRNIdleForm::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  QRNIdleForm::SetDialogFunctions(functions);
}

void QRNIdleFormEditor::SetFormDialog(QRNIdleForm* form, HWND window) {
  form->QRNForm::SetFormDialog(window);
  if (GetDlgItem(window, kConditionsList) != nullptr) form->GetConditions().FillConditionsPanel(window, false);
  const uint8_t flags = form->GetIdleFlags();
  SetCheck(window, kSequenceBox, (flags & QRNIdleForm::kFlagSequence) != 0);
  SetCheck(window, kBlockingBox, (flags & QRNIdleForm::kFlagBlocking) != 0);
  SetCheck(window, kNoAttackingBox, (flags & QRNIdleForm::kFlagNoAttacking) != 0);
  // The limits match the widths the values are stored in: 8 bits for looping, 16 bits for the
  // replay delay.
  if (HWND edit = GetDlgItem(window, kLoopingMinEdit)) ClampEditControl(edit, 0.0f, 255.0f, true, 0);
  if (HWND edit = GetDlgItem(window, kLoopingMaxEdit)) ClampEditControl(edit, 0.0f, 255.0f, true, 0);
  if (HWND edit = GetDlgItem(window, kReplayDelayEdit)) ClampEditControl(edit, 0.0f, 65535.0f, true, 0);
  HWND events = GetDlgItem(window, kEventCombo);
  if (events != nullptr) {
    // The entries depend on the form's behavior graph, and the list must be filled before an event
    // can be selected below.
    IdleTreeManagerDialog::FillEventComboBox(events, IdleTreeManager::GetSingleton()->FindRoot(form->GetBehaviorGraph().c_str()));
  }
  if ((flags & QRNIdleForm::kFlagSequence) != 0) {
    // A sequence plays its children: it has no event or looping of its own.
    SetDlgItemInt(window, kLoopingMinEdit, 0, FALSE);
    SetDlgItemInt(window, kLoopingMaxEdit, 0, FALSE);
    if (events != nullptr) ComboBoxSetCurSel(events, 0);
    SetCheck(window, kLoopForeverBox, false);
    for (int id : {kLoopingMinEdit, kLoopingMaxEdit, kEventCombo, kLoopForeverBox}) EnableDlgItem(window, id, false);
  } else {
    SetDlgItemInt(window, kLoopingMinEdit, form->GetLoopingMin(), FALSE);
    SetDlgItemInt(window, kLoopingMaxEdit, form->GetLoopingMax(), FALSE);
    if (events != nullptr) SelectEvent(events, form->GetAnimationEvent().c_str());
    // There is no separate flag for endless looping: 255 in both minimum and maximum means
    // forever, and the edits are then locked.
    const bool forever = form->GetLoopingMin() == 255 && form->GetLoopingMax() == 255;
    SetCheck(window, kLoopForeverBox, forever);
    EnableDlgItem(window, kEventCombo, true);
    EnableDlgItem(window, kLoopForeverBox, true);
    EnableDlgItem(window, kLoopingMinEdit, !forever);
    EnableDlgItem(window, kLoopingMaxEdit, !forever);
  }
  SetDlgItemInt(window, kReplayDelayEdit, form->GetReplayDelay(), FALSE);
}

void QRNIdleFormEditor::GetFormDialog(QRNIdleForm* form, HWND window) {
  form->QRNForm::GetFormDialog(window);
  ConditionsPanel::SaveConditionColumnWidths(window);
  // Only the three bits that have a box are cleared and rebuilt; other idle flags keep their
  // value.
  uint8_t flags = uint8_t(form->GetIdleFlags() & ~(QRNIdleForm::kFlagSequence | QRNIdleForm::kFlagBlocking |
                                                     QRNIdleForm::kFlagNoAttacking));
  if (IsDlgItemChecked(window, kSequenceBox)) flags |= QRNIdleForm::kFlagSequence;
  if (IsDlgItemChecked(window, kBlockingBox)) flags |= QRNIdleForm::kFlagBlocking;
  if (IsDlgItemChecked(window, kNoAttackingBox)) flags |= QRNIdleForm::kFlagNoAttacking;
  form->SetIdleFlags(flags);
  // The clamp comes before the narrowing cast; without it, 300 would wrap to 44.
  form->SetLooping(uint8_t(ReadNumber(window, kLoopingMinEdit, 255)), uint8_t(ReadNumber(window, kLoopingMaxEdit, 255)));
  form->SetReplayDelay(uint16_t(ReadNumber(window, kReplayDelayEdit, 65535)));
  if (HWND events = GetDlgItem(window, kEventCombo)) {
    char text[QRNIdleForm::kMaxPathLength] = "";
    const int selected = int(SendMessageA(events, CB_GETCURSEL, 0, 0));
    // Entry 0, no selection (-1), an entry without data or one too long for the buffer leaves the
    // text empty, which clears the form's event. If the combo is missing, the event is left alone.
    if (ComboBoxGetSelectedData(events) != nullptr && selected > 0 &&
        SendMessageA(events, CB_GETLBTEXTLEN, WPARAM(selected), 0) < LRESULT(sizeof text)) {
      SendMessageA(events, CB_GETLBTEXT, WPARAM(selected), LPARAM(text));
    }
    form->SetAnimationEvent(text);
  }
}

bool QRNIdleFormEditor::HandleMessage(QRNIdleForm* form, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                      INT_PTR* result) {
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    if (LOWORD(wParam) == kLoopForeverBox) {
      // Only the controls change here; the form receives 255 or 0 at the next GetFormDialog.
      const bool forever = IsDlgItemChecked(window, kLoopForeverBox);
      SetDlgItemInt(window, kLoopingMinEdit, forever ? 255 : 0, FALSE);
      SetDlgItemInt(window, kLoopingMaxEdit, forever ? 255 : 0, FALSE);
      EnableDlgItem(window, kLoopingMinEdit, !forever);
      EnableDlgItem(window, kLoopingMaxEdit, !forever);
    } else if (LOWORD(wParam) == kSequenceBox) {
      // Read back and fill again, so the enabling follows the sequence flag.
      GetFormDialog(form, window);
      // The read has already stored the new flag and the other controls in the form. After
      // ticking, this fill shows looping 0 and " NONE ", so the next read stores those: ticking
      // and then unticking does not bring back the earlier looping or event.
      SetFormDialog(form, window);
    }
  }
  intptr_t panelResult = 0;
  // The clicks handled above also reach this point, so the panel and the base form still see them.
  // The base form is called only when the panel did not take the message.
  if (form->GetConditions().HandleConditionsPanelMessage(window, message, wParam, lParam, &panelResult)) {
    if (result != nullptr) *result = INT_PTR(panelResult);
    return true;
  }
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
