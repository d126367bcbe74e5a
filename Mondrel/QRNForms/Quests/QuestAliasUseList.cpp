/*
 * Fills a list window with one row per alias of the loaded quests and supplies each row's text on
 * request. Show creates the dialog and fills it before its window exists; RefillOpenLists later
 * rebuilds the rows of those that are open. The list holds pointers into m_rows, so that vector
 * may change only together with the list's items, as Refill does.
 */
#include "Mondrel/QRNForms/Quests/QuestAliasUseList.h"

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTBaseAlias.h"

QuestAliasUseList::QuestAliasUseList() : VLTListViewDialog(&RowText, nullptr) {
  SetTitle("Alias Use List");
  AddColumn("任务", VLTListViewColumn::kText, 20, true);
  AddColumn("类型", VLTListViewColumn::kText, 15, true);
  AddColumn("Alias", VLTListViewColumn::kText, 20, true);
  AddColumn("Reserves", VLTListViewColumn::kText, 15, true);
  AddColumn("Fill Type", VLTListViewColumn::kText, 30, true);
}

HWND QuestAliasUseList::Show(HWND mainWindow) {
  auto* dialog = new QuestAliasUseList();
  dialog->Refill();
  HWND window = reinterpret_cast<HWND>(dialog->VLTListViewDialog::Show(mainWindow, false));
  // A dialog whose window was never made is still the caller's.
  if (window == nullptr) delete dialog;
  return window;
}

void QuestAliasUseList::RefillOpenLists() {
  // The open dialogs may include other kinds of list; the cast picks out this one.
  for (uint32_t i = 0; i < GetOpenListViewDialogCount(); ++i) {
    if (auto* list = dynamic_cast<QuestAliasUseList*>(GetOpenListViewDialog(i))) list->Refill();
  }
}

void QuestAliasUseList::Refill() {
  std::vector<Row> rows;
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    for (uint32_t i = 0; i < handler->GetFormCount(kFormTypeQUST); ++i) {
      const auto* quest = dynamic_cast<const QRNQuest*>(handler->GetFormAt(kFormTypeQUST, i));
      for (uint32_t a = 0; quest != nullptr && a < quest->GetAliasCount(); ++a) {
        if (const VLTBaseAlias* alias = quest->GetAliasAt(a)) rows.push_back({quest->GetFormID(), alias->GetAliasID()});
      }
    }
  }
  QXTArray<void*> items;
  // Addresses are taken only now that rows is complete, since a push_back could move the earlier
  // elements.
  for (Row& row : rows) items.Add(&row);
  // The list takes the new rows before the old ones go; moving keeps the rows where they are.
  SetItems(items);
  m_rows = std::move(rows);
}

void QuestAliasUseList::RowText(char* buffer, uint32_t size, void* item, int column) {
  if (buffer == nullptr || size == 0) return;
  buffer[0] = '\0';
  const auto* row = static_cast<const Row*>(item);
  if (row == nullptr) return;
  // Looked up anew for each cell, as the quest or alias may be gone since the row was made; the
  // text then stays empty.
  const auto* quest = dynamic_cast<const QRNQuest*>(QRNForm::LookupByID(row->questFormID));
  const VLTBaseAlias* alias = quest != nullptr ? quest->GetAliasByID(row->aliasID) : nullptr;
  if (alias != nullptr) QRNQuest::GetAliasUseListText(buffer, size, const_cast<VLTBaseAlias*>(alias), column);
}
