// The cell's edit check over itself and its child forms (see QRNObjectCELL.h).

#include <cstdio>

#include "Platform/Win32/Win32.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// Shows which form another user holds; false.
bool RefuseFor(const char* kind, const QRNForm& form) {
  // Starts empty so that the message still formats if no name is written.
  char user[260] = "";
  form.GetCheckOutUserName(user, sizeof(user));
  char text[512];
  // The longest kind, "Reference", with a 259-character user name gives 340 characters, which fits
  // the buffer.
  std::snprintf(text, sizeof(text), "Operation cannot be completed because:\n\t%s (%08X) is checked out by '%s'", kind,
                form.GetFormID(), user);
  MessageBoxA(nullptr, text, "Operation Failure", MB_OK | MB_ICONWARNING);
  return false;
}

}  // namespace

// Checks the cell, its land, its navmeshes and then its references, and stops at the first form
// held by another user, so one call shows at most one message box. A true result shows none.
bool QRNObjectCELL::CanAlterWithChildForms() const {
  if (!IsNotCheckedOutByOther()) return RefuseFor("Cell", *this);
  if (m_land != nullptr && !m_land->IsNotCheckedOutByOther()) return RefuseFor("Land", *m_land);
  for (uint32_t i = 0; i < GetNavMeshCount(); ++i) {
    const NavMesh* navMesh = GetNavMeshAt(i);
    if (navMesh != nullptr && !navMesh->IsNotCheckedOutByOther()) return RefuseFor("NavMesh", *navMesh);
  }
  // Null slots are skipped and do not block the edit.
  for (uint32_t i = 0; i < m_references.GetSize(); ++i) {
    if (m_references[i] != nullptr && !m_references[i]->IsNotCheckedOutByOther()) {
      return RefuseFor("Reference", *m_references[i]);
    }
  }
  return true;
}
