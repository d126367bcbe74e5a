/*
 * Hands the data handler two callbacks: one refills the worldspace list of an open Cell View, the
 * other puts a form into the Object Window tree and then refreshes the windows of its category.
 */
#include "Mondrel/misc/MainWindow/FormAddedNotices.h"

#include "Mondrel/misc/CellView/CellView.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindow.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"

namespace {

void RefillCellViewWorldSpaces() {
  // wParam 1 refills the worldspace list, lParam 1 stops there.
  if (IsCellViewOpen()) SendMessageA(GetCellViewWindow(), kCellViewRefreshMessage, 1, 1);
}

void ShowAddedObject(const QRNForm* form, uint32_t category) {
  AddFormToObjectWindowTree(form);
  RefreshObjectWindowsOfCategory(category);
}

}  // namespace

void InstallFormAddedNotices() {
  DataHandlerEditorHooks::InstallFormAddedNotices(&RefillCellViewWorldSpaces, &ShowAddedObject);
}
