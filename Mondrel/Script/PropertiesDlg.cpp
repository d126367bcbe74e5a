#include "Mondrel/Script/PropertiesDlg.h"

namespace MRScript {

bool PropertiesDlg::Show(HWND /*window*/, const VLTMRModifiableBoundScript::Pointer& /*entry*/,
                         VLTMRModifiableBoundScript::Pointer& /*edited*/, uint32_t /*formID*/) {
  return false;
}

}  // namespace MRScript
