#include "QRNShared/Sky/QXTreeManager.h"

namespace {
bool s_forceFullLOD = false;
}  // namespace

bool QXTreeManager::GetForceFullLOD() { return s_forceFullLOD; }
void QXTreeManager::SetForceFullLOD(bool force) { s_forceFullLOD = force; }
