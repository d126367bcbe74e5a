#include "Mondrel/QRNForms/Quests/QuestAliasUseList.h"

#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

HWND QuestAliasUseList::Show(HWND mainWindow) {
  auto* dialog = new VLTListViewDialog(&QRNQuest::GetAliasUseListText, nullptr);
  dialog->SetTitle("Alias Use List");
  dialog->AddColumn("任务", VLTListViewColumn::kText, 20, true);
  dialog->AddColumn("类型", VLTListViewColumn::kText, 15, true);
  dialog->AddColumn("Alias", VLTListViewColumn::kText, 20, true);
  dialog->AddColumn("Reserves", VLTListViewColumn::kText, 15, true);
  dialog->AddColumn("Fill Type", VLTListViewColumn::kText, 30, true);
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeQUST); ++i) {
      const auto* quest = dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, i));
      for (uint32_t a = 0; quest != nullptr && a < quest->GetAliasCount(); ++a) {
        if (VLTBaseAlias* alias = quest->GetAliasAt(a)) dialog->AddForm(alias, false);
      }
    }
  }
  HWND window = reinterpret_cast<HWND>(dialog->Show(mainWindow, false));
  // A dialog whose window was never made is still the caller's.
  if (window == nullptr) delete dialog;
  return window;
}
