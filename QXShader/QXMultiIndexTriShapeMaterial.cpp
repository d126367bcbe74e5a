// The material half of QXMultiIndexTriShapeUtils: converting shapes for a
// directional material and handing the material to their shaders. It lives
// with the shader library because it works on the lighting shader
// properties and the material object.

#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShapeUtils.h"

#include <atomic>
#include <cmath>

#include "Gamebryo/CoreLibs/NiMain/QXLODMultiIndexTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXLODTriShape.h"
#include "Gamebryo/CoreLibs/NiMain/QXMultiIndexTriShape.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "QXCore/QXAssert.h"
#include "QXCore/QXMathConstants.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXMaterialObject.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

std::atomic<bool> g_useExtraTransform{false};

// Shader flags: 23 projected texture coordinates, 26 carries a directional
// material, 41 the material is projected.
constexpr uint32_t kFlagProjectedUV = 23;
constexpr uint32_t kFlagDirectionalMaterial = 26;
constexpr uint32_t kFlagMaterialProjected = 41;
// Geometry data flags that keep the data out of the conversion.
constexpr uint16_t kSkippedDataFlags = 0x1 | 0x200;

// R^T v: a direction given in the transform's outer space in its inner space.
NiPoint3 RotateInverse(const NiMatrix3& rotation, const NiPoint3& v) {
  NiPoint3 result;
  result.x = rotation.GetEntry(0, 0) * v.x + rotation.GetEntry(1, 0) * v.y + rotation.GetEntry(2, 0) * v.z;
  result.y = rotation.GetEntry(0, 1) * v.x + rotation.GetEntry(1, 1) * v.y + rotation.GetEntry(2, 1) * v.z;
  result.z = rotation.GetEntry(0, 2) * v.x + rotation.GetEntry(1, 2) * v.y + rotation.GetEntry(2, 2) * v.z;
  return result;
}

// The inverse of a rotation-scale-translation transform (a zero scale inverts to zero).
NiTransform Inverse(const NiTransform& transform) {
  NiTransform inverse;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) inverse.m_Rotate.SetEntry(r, c, transform.m_Rotate.GetEntry(c, r));
  inverse.m_fScale = transform.m_fScale != 0.0f ? 1.0f / transform.m_fScale : 0.0f;
  inverse.m_Translate = RotateInverse(transform.m_Rotate, transform.m_Translate) * -inverse.m_fScale;
  return inverse;
}

// Calls visit for every geometry under object, children before their node.
template <typename Visit>
void VisitShapesDepthFirst(NiAVObject* object, Visit&& visit) {
  if (object == nullptr) return;
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    // Visit may swap a child for another in the same slot, so slots are read one at a time.
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) VisitShapesDepthFirst(node->GetAt(i), visit);
    return;
  }
  visit(object);
}

struct Selection {
  NiPoint3 m_kDirection;
  float m_fThreshold = 0.0f;
  uint32_t m_uiKey = 0;
  bool m_bApplied = false;
};

// Gives an eligible shape the triangles facing the selection's direction as
// an additional list; a shape that must change class is replaced in its parent.
void ConvertShape(NiAVObject* object, Selection& selection) {
  const bool isTriShape = NiIsExactKindOf(&NiTriShape::ms_RTTI, object);
  const bool isLOD = NiIsExactKindOf(&QXLODTriShape::ms_RTTI, object);
  const bool isMulti = NiIsExactKindOf(&QXMultiIndexTriShape::ms_RTTI, object);
  const bool isLODMulti = NiIsExactKindOf(&QXLODMultiIndexTriShape::ms_RTTI, object);
  if (!isTriShape && !isLOD && !isMulti && !isLODMulti) return;
  auto* shape = static_cast<NiTriShape*>(object);

  NiProperty* shaderProperty = shape->GetShaderProperty();
  if (shaderProperty == nullptr) {
    QX_REPORT("Empty shader property on geometry causing invalid state.");
    return;
  }
  auto* lighting = NiDynamicCast<QXLightingShaderProperty>(shaderProperty);
  if (lighting == nullptr) return;
  NiGeometryData* data = shape->GetModelData();
  if (data == nullptr || (data->GetDataFlags() & kSkippedDataFlags) != 0) return;
  // A property that already carries a directional material keeps its shape
  // unless that shape already is a plain multi-index one.
  if (lighting->GetFlag(kFlagDirectionalMaterial) && !isMulti) return;

  const float parameters[4] = {selection.m_kDirection.x, selection.m_kDirection.y, selection.m_kDirection.z,
                               selection.m_fThreshold};
  IDirect3DIndexBuffer9* buffer = nullptr;
  uint32_t levelCounts[3] = {0, 0, 0};
  const uint32_t indexCount = QXMultiIndexTriShapeUtils::BuildAdditionalTriangles(
      shape, parameters, selection.m_fThreshold, buffer, (isLOD || isLODMulti) ? levelCounts : nullptr);
  if (indexCount == 0 || buffer == nullptr) return;
  selection.m_bApplied = true;

  QXMultiIndexTriShapePtr target;
  if (isTriShape) {
    target = new QXMultiIndexTriShape(shape);
  } else if (isLOD) {
    target = new QXLODMultiIndexTriShape(static_cast<QXLODTriShape*>(shape), levelCounts);
  } else {
    target = static_cast<QXMultiIndexTriShape*>(shape);
    if (isLODMulti) {
      auto* lod = static_cast<QXLODMultiIndexTriShape*>(shape);
      for (uint32_t level = 0; level < 3; ++level) lod->SetLevelSize(level, 1, levelCounts[level]);
    }
  }
  if (target->GetMultiIndexData() == nullptr) {
    QXMultiIndexTriShapeUtils::ReleaseIndexBuffer(buffer);
    return;
  }
  target->SetAdditionalTriList(selection.m_uiKey, indexCount / 3, buffer);
  target->SetMaterialValue(QXMultiIndexTriShape::kThresholdValue, selection.m_fThreshold);

  if (static_cast<NiTriShape*>(target) != shape) {
    NiNode* parent = shape->GetParent();
    if (parent != nullptr) {
      NiAVObjectPtr keep = parent->DetachChild(shape);
      parent->AttachChild(target, true);
    }
  }
}

}  // namespace

void QXMultiIndexTriShapeUtils::SetUseExtraTransform(bool use) { g_useExtraTransform = use; }

bool QXMultiIndexTriShapeUtils::GetUseExtraTransform() { return g_useExtraTransform; }

bool QXMultiIndexTriShapeUtils::ApplyDirectionalMaterial(NiNode* node, const NiTransform& transform,
                                                         QXMaterialObject* material, uint32_t angle) {
  if (node == nullptr || material == nullptr) return false;
  // The direction the faces must look towards, in the node's space.
  const NiPoint3 direction = RotateInverse(transform.m_Rotate, material->GetDirection() * -1.0f);
  // The key, and the quantised direction the key stands for.
  Selection selection;
  selection.m_uiKey = PackMaterialKey(direction, angle);
  uint32_t keyAngle = 0;
  UnpackMaterialKey(selection.m_uiKey, selection.m_kDirection, keyAngle);
  // The threshold; one close to 0 is 0.
  selection.m_fThreshold = std::cos(static_cast<float>(keyAngle) * QXMath::kPi / 180.0f);
  if (std::fabs(selection.m_fThreshold) <= 0.01f) selection.m_fThreshold = 0.0f;
  // Every eligible shape of the subtree.
  VisitShapesDepthFirst(node, [&](NiAVObject* object) { ConvertShape(object, selection); });
  // The shaders update for their converted geometry.
  QXShaderProperty::RefreshSubtree(node);
  return selection.m_bApplied;
}

void QXMultiIndexTriShapeUtils::ApplyMaterialProjection(NiAVObject* node, const NiPoint3& point,
                                                        const MaterialProjectionSettings& settings) {
  NiTransform material;
  if (settings.m_pkTransform != nullptr) material = *settings.m_pkTransform;
  if (g_useExtraTransform && settings.m_pkReferenceNode != nullptr)
    material = material * Inverse(settings.m_pkReferenceNode->GetWorldTransform());
  VisitShapesDepthFirst(node, [&](NiAVObject* object) {
    auto* shape = NiDynamicCast<QXMultiIndexTriShape>(object);
    if (shape == nullptr) return;
    // Model space to world, relative to point, then into the material's space.
    NiTransform world = shape->GetWorldTransform();
    world.m_Translate = world.m_Translate - point;
    const NiTransform projection = material * world;
    // Row vectors: q = p * M, so M's rows are the scaled rotation's columns and the translation.
    float matrix[4][4] = {};
    for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c) matrix[r][c] = projection.m_Rotate.GetEntry(c, r) * projection.m_fScale;
    matrix[3][0] = projection.m_Translate.x;
    matrix[3][1] = projection.m_Translate.y;
    matrix[3][2] = projection.m_Translate.z;
    matrix[3][3] = 1.0f;
    shape->SetMaterialProjection(&matrix[0][0]);
    if (auto* property = NiDynamicCast<QXShaderProperty>(shape->GetDirectionalMaterialProperty())) {
      property->SetFlag(kFlagMaterialProjected, true);
      property->SetFlag(kFlagProjectedUV, true);
      property->UpdateForGeometry(shape);
    }
  });
}

void QXMultiIndexTriShapeUtils::ApplyMaterialToShaders(NiAVObject* node, QXMaterialObject* material) {
  if (node == nullptr || material == nullptr) return;
  // The nearest fade node at or above node.
  QXFadeNode* fadeNode = nullptr;
  for (NiAVObject* object = node; object != nullptr && fadeNode == nullptr; object = object->GetParent()) {
    if (object->IsFadeNode()) fadeNode = static_cast<QXFadeNode*>(object);
  }
  const float falloff = std::fmax(material->GetFalloff(), 0.0001f);
  // A zero scale would give an infinite repeat; it hands 0 on instead.
  const float inverseScale = material->GetScale() != 0.0f ? 1.0f / material->GetScale() : 0.0f;
  VisitShapesDepthFirst(node, [&](NiAVObject* object) {
    auto* shape = NiDynamicCast<QXMultiIndexTriShape>(object);
    if (shape == nullptr) return;
    for (uint32_t i = 0; i < material->GetShaderPropertyCount(); ++i) {
      QXLightingShaderProperty* property = material->GetShaderProperty(i);
      if (property == nullptr) continue;  // an alpha property draws nothing of its own
      property->SetFlag(kFlagDirectionalMaterial, true);
      // Each shape draws with its own copy: shapes under other fade nodes
      // must not take each other's.
      material->ResetShapeState(shape);
      shape->CloneAdditionalShaderProperty(property);
      shape->SetAdditionalPropertyFadeNode(fadeNode);  // reports a null fade node
    }
    // The threshold slot keeps what the conversion stored.
    shape->SetMaterialValue(0, material->GetValue(0));
    shape->SetMaterialValue(1, material->GetValue(1));
    shape->SetMaterialValue(2, inverseScale);
    shape->SetMaterialValue(3, 1.0f / falloff);
    shape->SetMaterialValue(4, material->GetExtraValue());
  });
}

void QXMultiIndexTriShape::CloneAdditionalShaderProperty(QXShaderProperty* property) {
  if (m_spDirectionalMaterialProperty != nullptr)
    QX_REPORT("Cloning additional shader property for a multiindex trishape that already has a property.");
  if (property == nullptr || !NiIsExactKindOf(&QXLightingShaderProperty::ms_RTTI, property)) return;
  NiPointer<NiObject> copy(property->CloneWithDefaultProcess());
  auto* clone = NiDynamicCast<QXLightingShaderProperty>(static_cast<NiObject*>(copy));
  if (clone == nullptr) return;
  clone->MakeMaterialUnique();
  if (auto* own = NiDynamicCast<QXLightingShaderProperty>(GetShaderProperty())) {
    clone->SetFlag(37, (own->GetFlagWord(0) & 0x20u) != 0);
    clone->SetFlag(40, (own->GetFlagWord(0) & 0x100u) != 0);
    QXLightingShaderMaterial* ownMaterial = own->GetLightingMaterial();
    QXLightingShaderMaterial* cloneMaterial = clone->GetLightingMaterial();
    if (ownMaterial != nullptr && cloneMaterial != nullptr && ownMaterial->m_spNormalTexture != nullptr)
      cloneMaterial->m_spNormalTexture = ownMaterial->m_spNormalTexture;
    clone->SetMembraneRecord(own->GetMembraneRecord());
  }
  clone->SetupGeometry(this);
  m_spDirectionalMaterialProperty = clone;
}

void QXMultiIndexTriShape::SetAdditionalPropertyFadeNode(QXFadeNode* fadeNode) {
  auto* property = NiDynamicCast<QXShaderProperty>(static_cast<NiProperty*>(m_spDirectionalMaterialProperty));
  if (property == nullptr) return;
  if (fadeNode == nullptr) {
    QX_REPORT("Setting NULL fade node");
    property->ClearFadeNode();
    return;
  }
  property->SetFadeNode(fadeNode);
}
