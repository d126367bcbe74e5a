#pragma once
// VLTMaterialObject: the material object form (form type 126, record MATO),
// the directional material a static points to. Its record is kept exactly as
// read, so a load and save never changes it; its material part tells whether
// it carries shader data of its own (set by code: the record's layout is not
// read) or is to be projected onto a model. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNTKeptRecordForm.h"

// The material part of a material object: shader data of its own (applied
// through shader values) or none (the material is projected onto a model).
class QXMaterialObject {
 public:
  bool HasShaderData() const { return m_hasShaderData; }
  void SetHasShaderData(bool hasShaderData) { m_hasShaderData = hasShaderData; }

 private:
  bool m_hasShaderData = false;
};

class VLTMaterialObject : public QRNTKeptRecordForm<QRNForm> {
 public:
  VLTMaterialObject() { SetFormType(kFormTypeMATO); }

  QXMaterialObject& GetMaterialObject() { return m_materialObject; }
  const QXMaterialObject& GetMaterialObject() const { return m_materialObject; }

 private:
  QXMaterialObject m_materialObject;
};
