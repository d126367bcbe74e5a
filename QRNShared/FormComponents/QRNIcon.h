#pragma once
// QRNIcon: a texture used as a form's icon. Its root folder has no trailing
// backslash, so picked paths come back with a leading one that the path
// setters drop.

#include "QRNShared/FormComponents/QRNTexture.h"

class QRNIcon : public QRNTexture {
 public:
  const char* GetRootFolder() const override { return "Data\\Textures"; }
  const char* GetBrowseCaption() const override { return "Add Icon Image"; }
  // Previews with the alpha rule on: an image of one colour shows its alpha channel.
  void CreatePreview(const char* fullPath) override;
};
