/*
 * Maps a package event action to one idle button and one topic combo of a dialog, and carries its
 * idle and topic between the two. Both control lookups use the same index, so the calls for one
 * action reach a matching pair. A picked idle is stored at once by HandleIdleButton, whereas the
 * topic stays in the combo until ReadTopic is called.
 */
#include "Mondrel/QRNForms/AI/PackageEventActionControls.h"

#include "Mondrel/QRNForms/AI/TopicOrSubtypeComboBox.h"
#include "Mondrel/QRNForms/Actors/IdleTreeManagerDialog.h"
#include "QRNShared/AI/PackageEventAction.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/QRNForm.h"

namespace {

constexpr int kEventIdleButtons[4] = {2662, 2664, 2666, 2739};
constexpr int kEventTopicCombos[4] = {2663, 2665, 2667, 2740};

// An index of 4 or more falls back to slot 0 instead of reading past the tables: 3 gives 2739 and
// 2740, while 7 gives 2662 and 2663.
uint32_t ControlIndex(const PackageEventAction& action) { return action.GetIndex() < 4 ? action.GetIndex() : 0; }

}  // namespace

int PackageEventActionControls::GetIdleButton(const PackageEventAction& action) {
  return kEventIdleButtons[ControlIndex(action)];
}

int PackageEventActionControls::GetTopicCombo(const PackageEventAction& action) {
  return kEventTopicCombos[ControlIndex(action)];
}

void PackageEventActionControls::ShowIdle(const PackageEventAction& action, HWND window) {
  // An idle without an editor ID shows the same text as no idle.
  const QRNForm* idle = action.GetIdle();
  const char* name = idle != nullptr ? idle->GetFormEditorID() : nullptr;
  SetDlgItemTextA(window, GetIdleButton(action), name != nullptr && name[0] != '\0' ? name : "选择");
}

void PackageEventActionControls::Show(const PackageEventAction& action, HWND window) {
  ShowIdle(action, window);
  TopicOrSubtypeComboBox::FillComboBox(GetDlgItem(window, GetTopicCombo(action)), action.GetTopic());
}

void PackageEventActionControls::ReadTopic(PackageEventAction& action, HWND window) {
  // Starts from the stored topic; if the combo can't be read, the action is left unchanged.
  TopicOrSubtype topic = action.GetTopic();
  if (TopicOrSubtypeComboBox::ReadComboBox(GetDlgItem(window, GetTopicCombo(action)), topic)) action.SetTopic(topic);
}

void PackageEventActionControls::Enable(const PackageEventAction& action, HWND window, bool enable) {
  for (int id : {GetIdleButton(action), GetTopicCombo(action)}) {
    if (HWND control = GetDlgItem(window, id)) EnableWindow(control, enable ? TRUE : FALSE);
  }
}

bool PackageEventActionControls::HandleIdleButton(PackageEventAction& action, HWND window, int control) {
  if (control != GetIdleButton(action)) return false;
  action.SetIdle(IdleTreeManagerDialog::SelectIdle(window, action.GetIdle(), false));
  ShowIdle(action, window);
  return true;
}
