#pragma once
// QRNTexture1024: a texture whose previews may be at most 1024 x 1024.

#include "QRNShared/FormComponents/QRNTexture.h"

class QRNTexture1024 : public QRNTexture {
 public:
  int32_t GetPreviewSize() const override { return 1024; }
};
