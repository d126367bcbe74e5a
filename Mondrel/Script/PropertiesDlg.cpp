#include "Mondrel/Script/PropertiesDlg.h"

namespace MRScript {

bool PropertiesDlg::Show(HWND /*window*/, const QXScript::BoundScriptPointer& /*entry*/,
                         QXScript::BoundScriptPointer& /*edited*/, uint32_t /*formID*/) {
  return false;
}

}  // namespace MRScript
