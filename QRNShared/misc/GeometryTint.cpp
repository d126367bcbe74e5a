/*
 * Tints a subtree by resolving the colour to one palette index and writing it into the lighting
 * properties found below the node.
 */
#include "QRNShared/misc/GeometryTint.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

void SetGeometryTint(NiAVObject* node, const float colour[3]) {
  if (node == nullptr) return;
  // Resolved once before the walk, so all the geometry shares one index.
  const uint16_t index = QXLightingShaderProperty::FindOrAddDebugColor(colour);
  ForEachGeometry(node, [index](NiGeometry* geometry) {
    if (auto* lighting = NiDynamicCast<QXLightingShaderProperty>(geometry->GetShaderProperty())) {
      lighting->m_usDebugColorIndex = index;
    }
  });
}
