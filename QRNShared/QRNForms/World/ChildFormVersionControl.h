#pragma once
// Helpers shared by the forms that own child forms in a data file (cells and
// worldspaces) for their version-control walks: the check-out and version
// side files, the refusal box, and the removal of a child from a form list.

#include "QRNShared/QRNForms/QRNForm.h"

class QRNBitArrayFile;

namespace ChildForms {

// The check-out and version arrays of the owner's first file, opened here
// when the caller gave none and closed again when this goes out of scope.
class SideFiles {
 public:
  SideFiles(const QRNForm& owner, QRNBitArrayFile* checkOut, QRNBitArrayFile* version);
  ~SideFiles();
  SideFiles(const SideFiles&) = delete;
  SideFiles& operator=(const SideFiles&) = delete;
  QRNBitArrayFile* CheckOut() const { return m_checkOut; }
  QRNBitArrayFile* Version() const { return m_version; }

 private:
  QRNBitArrayFile* m_checkOut;
  QRNBitArrayFile* m_version;
  bool m_openedCheckOut = false;
  bool m_openedVersion = false;
};

// Closes every data file the walk opened through the data handler.
void CloseDataFiles();
// Shows "Operation cannot be completed because:\n\t<kind> (<ID>) is checked
// out by '<user>'" titled "Operation Failure"; false.
bool RefuseForChild(const char* kind, const QRNForm& child);
// Shows "Operation cannot be completed because:\n\n\t<description> is checked
// out by '<user>'." titled "Operation Failure"; nothing for a null form.
void ShowCheckedOutMessage(const QRNForm* form);
// Removes the form from the list where present; true when it was there.
bool RemoveFromList(QRNFormList& list, QRNForm* form);

}  // namespace ChildForms
