#pragma once
// The steps shared by components that hold one reference to another form
// (race, skin, imagespace modifier): the stored form ID resolved after
// loading, the reference taken over on copy with the form users moved, and
// the reference named in a check-in report.

#include <cstdint>

#include "QXCore/QXString.h"

class QRNForm;

// slot holds the loaded form ID (as a pointer-sized value). Resolves it in
// the owner's load order to a form of formType and registers owner as its
// user; otherwise slot becomes null and MASTERFILE reports
// "Unable to find <what> (%08X) on ..." naming the owner.
void ResolveComponentFormReference(QRNForm*& slot, QRNForm* owner, uint8_t formType, const char* what);
// slot takes value; owner (may be null) stops using the old form and uses the new one.
void ReplaceComponentFormReference(QRNForm*& slot, QRNForm* value, QRNForm* owner);
// Appends "(%08X) '%s', " for form.
void AppendComponentFormReference(const QRNForm* form, QXString& message);
