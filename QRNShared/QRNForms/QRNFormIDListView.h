#pragma once
// QRNFormIDListView: the base of the forms that the editor lists in list-view
// windows of their own (game settings, actor values, dialogue views and
// others) rather than in the Object Window. It adds two operations after the
// 95 of QRNForm; the list rows are text callbacks whose texts the forms give
// through QRNForm::GetListViewItemText. UI thread only.

#include "QRNShared/QRNForms/QRNForm.h"

class QRNFormIDListView : public QRNForm {
 public:
  QRNFormIDListView() = default;
  ~QRNFormIDListView() override = default;

  // Empties the list view and adds one row per form of this form's type
  // whose editor ID matches filter (a wildcard; null or "" lists all). Game
  // settings come from their collection, actor values by index (those hidden
  // from lists left out); then the data handler's forms of the type, which
  // are listed whatever the filter when their editor ID is empty.
  virtual void FillListView(HWND listView, const char* filter);
  // Fills the list again, keeping its top row and the order it was sorted in.
  virtual void RefreshListView(HWND listView);
};
