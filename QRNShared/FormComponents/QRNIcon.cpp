/*
 * Passes icon previews to the texture's loader, alpha rule on.
 */
#include "QRNShared/FormComponents/QRNIcon.h"

void QRNIcon::CreatePreview(const char* fullPath) { LoadPreview(fullPath, true); }
