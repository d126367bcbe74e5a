#include "QRNShared/FormComponents/QRNIcon.h"

#include "QRNShared/FormComponents/DialogImage.h"

void QRNIcon::CreatePreview(const char* fullPath) { LoadPreview(fullPath, true); }
