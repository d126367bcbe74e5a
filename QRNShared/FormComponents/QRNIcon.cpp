#include "QRNShared/FormComponents/QRNIcon.h"

#include "QRNShared/FormComponents/QRNImagePreview.h"

void QRNIcon::CreatePreview(const char* fullPath) { SetPreview(QRNImagePreview::Create(fullPath, GetPreviewSize(), false, true)); }
