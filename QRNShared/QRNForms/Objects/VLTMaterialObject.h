#pragma once
// VLTMaterialObject: the material object form (form type 126, record MATO),
// the directional material a static points to. Its record is kept exactly as
// read, so a load and save never changes it; its material part tells whether
// it carries shader data of its own (set by code: the record's layout is not
// read) or is to be projected onto a model; that part is the renderer's
// material object the statics' 3D takes. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"
#include "QXShader/QXMaterialObject.h"

class VLTMaterialObject : public QRNTKeptRecordForm<QRNForm> {
 public:
  VLTMaterialObject() { SetFormType(kFormTypeMATO); }

  QXMaterialObject& GetMaterialObject() { return m_materialObject; }
  const QXMaterialObject& GetMaterialObject() const { return m_materialObject; }

 private:
  QXMaterialObject m_materialObject;
};
