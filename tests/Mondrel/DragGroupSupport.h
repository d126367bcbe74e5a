#pragma once
// Fills the editor's selection group (the drag group and form clipboard)
// with forms, in order, as a drag or a copy command would.

#include <vector>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"

inline void SetDragGroup(const std::vector<QRNForm*>& forms) {
  QRNObjectGroup& group = ObjectWindow::GetDragGroup();
  group.Clear(false);
  for (QRNForm* form : forms) group.AppendObject(form);
}
