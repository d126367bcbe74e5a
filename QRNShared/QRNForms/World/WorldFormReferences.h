#pragma once
// Helpers of the world forms for the forms they name: resolving a form ID
// read from a file after loading, and the check-in report line of a named
// form. UI thread only.

#include <cstdint>

class QRNForm;
#include "QRNShared/FormComponents/BaseFormComponent.h"
class QXString;

// The form of an ID read from one of owner's files: the file byte corrected
// against owner's last file (into correctedID when given), looked up and
// checked against formType (0: any type). The form found gets owner as its
// user. Null for 0, for an ID that names nothing and for another type.
QRNForm* ResolveRawFormReference(QRNForm* owner, uint32_t id, uint8_t formType, uint32_t* correctedID);

// Appends format (the referenced form's form ID and editor ID) to message
// when referenced is set and may not stay referenced by referencing when list is checked in.
void ReportCheckInReference(QRNForm* referenced, QRNForm* referencing, const QRNFormList* list, const char* format,
                            QXString& message);
