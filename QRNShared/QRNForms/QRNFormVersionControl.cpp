// Version control of a form. Without a version-control connection a change
// only marks the form altered; nobody else can hold a check-out.

#include "QRNShared/QRNForms/QRNForm.h"

bool QRNForm::IsNotCheckedOutByOther() const { return true; }

bool QRNForm::CheckOut(QRNBitArrayFile*, QRNBitArrayFile*) { return true; }

bool QRNForm::TryCheckOut() { return true; }

bool QRNForm::UndoCheckOut(QRNBitArrayFile*) { return true; }

bool QRNForm::Revert() { return false; }

void QRNForm::ReleaseScripts() {}
