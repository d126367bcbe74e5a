/*
 * Filters forms dropped on the levelled character's entry list before the normal dialog handling
 * sees them. Refused actors are taken out of the shared drag group, and the message then goes on
 * in every case, so the list page finds just the forms that remain.
 */
#include "Mondrel/QRNForms/Objects/QRNLevCharacter_Editor.h"

#include <algorithm>
#include <vector>

#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "QRNShared/FormComponents/QRNActorBaseData.h"
#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/QRNForms/Objects/QRNLevCharacter.h"

namespace {

bool IsPointOverEntryList(HWND window, LPARAM lParam) {
  HWND list = GetDlgItem(window, QRNLeveledList::kListControl);
  if (list == nullptr || lParam == 0) return false;
  RECT rect{};
  GetWindowRect(list, &rect);
  // The drop point is compared in screen coordinates, as GetWindowRect supplies them.
  return PtInRect(&rect, *reinterpret_cast<const POINT*>(lParam)) != 0;
}

// A form that is not an actor fails the cast and counts as having no such template.
bool HasLeveledTemplate(QRNForm* form) {
  return dynamic_cast<QRNActorBaseData*>(form) != nullptr &&
         QRNActorBaseData::GetNonNPCTemplate(form, nullptr) != nullptr;
}

}  // namespace

void QRNLevCharacterEditor::Install() {
  QRNLevCharacter::DialogFunctions functions;
  functions.m_handleMessage = &HandleMessage;
  QRNLevCharacter::SetDialogFunctions(functions);
}

bool QRNLevCharacterEditor::HandleMessage(QRNLevCharacter* form, HWND window, uint32_t message, WPARAM wParam,
                                          LPARAM lParam, INT_PTR* result) {
  if (message == kTakeDragGroupMessage && IsPointOverEntryList(window, lParam)) {
    QRNObjectGroup& group = ObjectWindow::GetDragGroup();
    // A copy is needed, because the group is emptied next and refilled during the loop.
    const std::vector<QRNForm*> dropped = group.GetObjects();
    group.Clear(false);
    for (QRNForm* npc : dropped) {
      if (!HasLeveledTemplate(npc)) {
        group.AddObject(npc, false);
        continue;
      }
      MessageBoxA(window, "This npc can't be added to the list, because it has a leveled template in its hierarchy.",
                  "Can't drop", MB_OK);
    }
  }
  // The page adds what is left of the drop.
  return form->QRNForm::HandleDialogMessage(window, message, wParam, lParam, result);
}
