#include "QRNShared/FormComponents/QRNIcon.h"

#include "Mondrel/QRNForms/FormComponents/DialogImage.h"

void QRNIcon::CreatePreview(const char* fullPath) { LoadPreview(fullPath, true); }
