#include "QXShader/QXMaterialObject.h"

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"

QXMaterialObject::~QXMaterialObject() { m_kShaderProperties.clear(); }

void QXMaterialObject::AddShaderProperty(QXLightingShaderProperty* property) {
  if (property) m_kShaderProperties.emplace_back(property);
}

void QXMaterialObject::ResetShapeState(QXMultiIndexTriShape* shape) const {
  if (shape) shape->SetDirectionalMaterialProperty(nullptr);
}
