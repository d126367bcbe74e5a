/*
 * Supports version-control walks over child forms: SideFiles borrows or opens the two bit arrays
 * for a scope, and the free functions close data files, report a refused operation and take a
 * child out of a list.
 */
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"

#include <cstdio>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/QRNVersionControlServices.h"
#include "QXMain/MessageHandler.h"

namespace ChildForms {

SideFiles::SideFiles(const QRNForm& owner, QRNBitArrayFile* checkOut, QRNBitArrayFile* version)
    : m_checkOut(checkOut), m_version(version) {
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  QRNFile* first = owner.GetFile(0);
  // Without the services or a first file nothing is opened, so CheckOut() and Version() may return
  // null.
  if (services == nullptr || first == nullptr) return;
  // An array given by the caller skips the open and leaves its flag false, so the destructor
  // closes only what was opened here.
  if (m_checkOut == nullptr) m_checkOut = services->OpenSideFile(first, QRNSideFile::kCheckOut, &m_openedCheckOut);
  if (m_version == nullptr) m_version = services->OpenSideFile(first, QRNSideFile::kVersion, &m_openedVersion);
}

SideFiles::~SideFiles() {
  QRNVersionControlServices* services = QRNVersionControlServices::Get();
  if (services == nullptr) return;
  if (m_openedCheckOut && m_checkOut != nullptr) services->CloseSideFile(m_checkOut);
  if (m_openedVersion && m_version != nullptr) services->CloseSideFile(m_version);
}

void CloseDataFiles() {
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) handler->CloseAllFiles();
}

bool RefuseForChild(const char* kind, const QRNForm& child) {
  char user[260] = "";
  child.GetCheckOutUserName(user, sizeof(user));
  char text[512];
  std::snprintf(text, sizeof(text), "Operation cannot be completed because:\n\t%s (%08X) is checked out by '%s'", kind,
                child.GetFormID(), user);
  ShowMessageBox(text, "Operation Failure", MB_OK | MB_ICONWARNING);
  // The constant false lets a caller refuse and return in one statement.
  return false;
}

void ShowCheckedOutMessage(const QRNForm* form) {
  if (form == nullptr) return;
  char description[512] = "";
  form->GetDescription(description, sizeof description);
  char user[260] = "";
  form->GetCheckOutUserName(user, sizeof user);
  // Large enough for the longest parts: 511 characters of description, 259 of user name and 63 of
  // fixed text make 833.
  char text[900];
  std::snprintf(text, sizeof text, "Operation cannot be completed because:\n\n\t%s is checked out by '%s'.", description,
                user);
  ShowMessageBox(text, "Operation Failure", MB_OK | MB_ICONWARNING);
}

bool RemoveFromList(QRNFormList& list, QRNForm* form) {
  // A null form is treated as not found without asking the list. One call removes one entry.
  const uint32_t index = form != nullptr ? list.IndexOf(form) : QRNFormList::kInvalidIndex;
  if (index == QRNFormList::kInvalidIndex) return false;
  list.RemoveRange(index, 1);
  return true;
}

}  // namespace ChildForms
