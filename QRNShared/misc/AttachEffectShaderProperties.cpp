/*
 * Walks the tree depth first: a node passes the call to its children, and a geometry ends the
 * branch, keeping a shader property it already has.
 */
#include "QRNShared/misc/AttachEffectShaderProperties.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "QXMain/QXEffectShaderStep.h"

void AttachEffectShaderProperties(NiAVObject* object) {
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    if (geometry->GetShaderProperty() == nullptr) QXEffectShaderStep::AssignEffectShader(geometry);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    // A null child returns at once from the check at the top.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) AttachEffectShaderProperties(node->GetAt(i));
  }
}
