#include "Mondrel/Script/NewScriptRequest.h"

namespace MRScript {

bool RequestNewScript(HWND /*parent*/, const std::string& /*parentType*/, std::string& name) {
  name.clear();
  return false;
}

}  // namespace MRScript
