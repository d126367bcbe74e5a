/*
 * Keeps a manipulation handle in the render window: a node of fixed screen size that follows a
 * target object, with numbered components that light up and can be dragged. Initialize builds the
 * node and model, Attach puts the node under a parent and sets its target, and UpdatePosition
 * moves it to the target. RegisterModel fills two maps, object to component and component to
 * state, which picking and colouring share. For a drag, the active component selects the axes, and
 * mouse movement is compared with those axes as seen on screen to give a direction in space.
 */
#include "Mondrel/misc/RenderWindow/Gizmos/VLTRenderWindowGizmo.h"

#include <cmath>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/Setting.h"
#include "QXShader/QXFixedScreenSizeNode.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXEffectShaderMaterial.h"

namespace {

// The five shared materials: yellow, translucent yellow, red, green, blue.
constexpr int kGizmoMaterialCount = 5;
// Columns are red, green, blue and alpha. The two tables below refer to these rows by index, so
// their order matters.
constexpr float kGizmoMaterialColours[kGizmoMaterialCount][4] = {
    {1.0f, 1.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 0.0f, 0.7f}, {1.0f, 0.0f, 0.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}};
QXEffectShaderMaterial* g_gizmoMaterials[kGizmoMaterialCount] = {};
// Per component id: the normal and the highlight material (indices above).
constexpr int kGizmoNormalMaterial[VLTRenderWindowGizmo::kComponentCount] = {2, 3, 4, 1, 1, 1, 1, 2, 3, 4};
// Component 8 rests at index 3, green, and lights up at index 0, yellow. Components 3 to 6 have
// index 1 in both tables, so highlighting does not change their look.
constexpr int kGizmoHighlightMaterial[VLTRenderWindowGizmo::kComponentCount] = {0, 0, 0, 1, 1, 1, 1, 0, 0, 0};

constexpr int32_t kGizmoDefaultRadius = 125;

bool GizmoComponentInRange(int32_t id) { return id >= 0 && id < VLTRenderWindowGizmo::kComponentCount; }

void ApplyGizmoMaterialBelow(NiAVObject* object, const QXEffectShaderMaterial* material) {
  // Child slots of a node can be empty, so the recursion has to accept null.
  if (object == nullptr) return;
  if (NiGeometry* geometry = object->IsGeometry()) {
    // Geometry whose shader property is of another kind, or missing, is left as it is.
    if (auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty())) property->SetMaterial(material);
    return;
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) ApplyGizmoMaterialBelow(node->GetAt(i), material);
  }
}

}  // namespace

void NormalizeGizmoVector2(float vector[2]) {
  const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1]);
  // The vector (3, -4) has length 5 and becomes (0.6, -0.8). One too short to have a direction
  // becomes zero instead of being divided by almost nothing, and later products with it are zero.
  if (length > 0.000001f) {
    vector[0] /= length;
    vector[1] /= length;
  } else {
    vector[0] = vector[1] = 0.0f;
  }
}

VLTRenderWindowGizmo::VLTRenderWindowGizmo() = default;

VLTRenderWindowGizmo::~VLTRenderWindowGizmo() {
  if (m_node != nullptr) {
    // The parent is reached through m_node, so the node is detached before the pointer is cleared.
    if (NiNode* parent = m_node->GetParent()) parent->DetachChild(m_node);
  }
  m_target = nullptr;
  m_model = nullptr;
  m_node = nullptr;
  m_componentOfObject.Clear();
  m_componentState.Clear();
}

bool VLTRenderWindowGizmo::Attach(NiNode* parent, NiAVObject* target) {
  // A null parent takes the gizmo out of the scene but keeps the node, model and target, so it can
  // be attached again later.
  if (parent == nullptr) {
    if (m_node != nullptr) {
      if (NiNode* current = m_node->GetParent()) current->DetachChild(m_node);
    }
    return false;
  }
  // A node already under this parent is not attached a second time. Before Initialize there is no
  // node; the target is then stored, but nothing is attached.
  if (m_node != nullptr && m_node->GetParent() != parent) {
    if (NiNode* current = m_node->GetParent()) current->DetachChild(m_node);
    parent->AttachChild(m_node);
  }
  m_target = target;
  // Only the rotation follows the new target here; the position waits for UpdatePosition.
  UpdateOrientation();
  return true;
}

void VLTRenderWindowGizmo::UpdatePosition() {
  if (m_node == nullptr) return;
  // Without a target the node stays where it was.
  if (m_target != nullptr) m_node->SetTranslate(m_target->GetWorldTranslate());
  m_node->Update(0.0f);
}

NiNode* VLTRenderWindowGizmo::GetParentNode() const { return m_node != nullptr ? m_node->GetParent() : nullptr; }

QXFixedScreenSizeNode* VLTRenderWindowGizmo::GetNode() const { return m_node; }

// Components 0 to 2, and 7 to 9 again, stand for one axis each; 3 is X and Y, 4 is X and Z, 5 is Y
// and Z, and 6 is all three. Unused outputs are kNoAxis, and the result is false when no known
// component is active.
bool VLTRenderWindowGizmo::GetDragAxes(int32_t& axisA, int32_t& axisB, int32_t& axisC) const {
  axisA = axisB = axisC = kNoAxis;
  switch (m_activeComponent) {
    case 0:
    case 7:
      axisA = 0;
      break;
    case 1:
    case 8:
      axisA = 1;
      break;
    case 2:
    case 9:
      axisA = 2;
      break;
    case 3:
      axisA = 0;
      axisB = 1;
      break;
    case 4:
      axisA = 0;
      axisB = 2;
      break;
    case 5:
      axisA = 1;
      axisB = 2;
      break;
    case 6:
      axisA = 0;
      axisB = 1;
      axisC = 2;
      break;
    default:
      break;
  }
  return axisA != kNoAxis;
}

void VLTRenderWindowGizmo::Initialize() {
  NiAVObject* reference = nullptr;
  if (VLTRenderWindow* window = VLTRenderWindow::Get()) {
    if (VLTRenderWindowCamera* rig = window->GetCameraRig()) reference = rig->GetNode();
  }
  // The default holds when the preferences or the setting cannot be found.
  int32_t radius = kGizmoDefaultRadius;
  if (INIPrefSettingCollection* preferences = INIPrefSettingCollection::GetSingleton()) {
    if (const Setting* setting = preferences->Find("iGizmoRadius:General")) radius = setting->GetInt();
  }
  Initialize(reference, static_cast<float>(radius));
}

void VLTRenderWindowGizmo::Initialize(NiAVObject* reference, float screenSize) {
  // Repeated calls are harmless: an existing node keeps its first reference and size, and if
  // BuildGeometry left no model the next call tries again.
  if (m_node == nullptr) m_node = new QXFixedScreenSizeNode(reference, screenSize);
  if (m_model == nullptr) {
    BuildGeometry();
    if (m_model != nullptr) m_node->AttachChild(m_model);
    m_node->Update(0.0f);
  }
}

void VLTRenderWindowGizmo::UpdateOrientation() {
  if (m_node == nullptr) return;
  // Without a target, or with alignment off, the gizmo's rotation is reset to identity.
  m_node->SetRotate(m_target != nullptr && m_alignToTarget ? m_target->GetWorldRotate() : NiMatrix3::IDENTITY);
  m_node->Update(0.0f);
}

void VLTRenderWindowGizmo::SetAlignToTarget(bool align) {
  if (align == m_alignToTarget) return;
  m_alignToTarget = align;
  UpdateOrientation();
}

int32_t VLTRenderWindowGizmo::GetComponentOf(const NiAVObject* object) const {
  int32_t id = kNoComponent;
  // Only a registered object itself is found. One nested below it gives kNoComponent, so a caller
  // holding a child has to climb to the registered parent.
  if (object == nullptr || !m_componentOfObject.Lookup(const_cast<NiAVObject*>(object), id)) return kNoComponent;
  return id;
}

NiAVObject* VLTRenderWindowGizmo::GetComponentObject(int32_t id) const {
  for (auto it = m_componentOfObject.Begin(); !it.IsEnd(); it.Next()) {
    // The map is keyed by object, so finding an id means walking it; if two objects share an id,
    // the first one met is returned.
    if (*it.GetValue() == id) return *it.GetKey();
  }
  return nullptr;
}

int32_t VLTRenderWindowGizmo::GetComponentState(int32_t id) const {
  int32_t state = kStateNormal;
  return m_componentState.Lookup(id, state) ? state : kStateNormal;
}

int32_t VLTRenderWindowGizmo::GetActiveComponent() const {
  for (auto it = m_componentState.Begin(); !it.IsEnd(); it.Next()) {
    if (*it.GetValue() == kStateActive) return *it.GetKey();
  }
  return kNoComponent;
}

bool VLTRenderWindowGizmo::IsNegativeHandleActive() const {
  // These three share their axes with 0 to 2, so GetDragAxes alone cannot tell the two groups
  // apart.
  return m_activeComponent == 7 || m_activeComponent == 8 || m_activeComponent == 9;
}

void VLTRenderWindowGizmo::AddComponent(int32_t id, NiAVObject* object) {
  if (object == nullptr) return;
  m_componentOfObject.Insert(object, id);
  m_componentState.Insert(id, kStateNormal);
}

void VLTRenderWindowGizmo::SetComponentState(int32_t id, int32_t state, bool force) {
  const int32_t old = GetComponentState(id);
  NiAVObject* object = GetComponentObject(id);
  if (state != kStateNormal) {
    // The material changes only between normal and not normal, so going from hovered to active
    // leaves it alone. force applies it again regardless of the recorded state.
    if (force || old == kStateNormal) ApplyMaterial(object, GetHighlightMaterial(id));
  } else if (force || old != kStateNormal) {
    ApplyMaterial(object, GetComponentMaterial(id));
  }
  m_componentState.Insert(id, state);
}

void VLTRenderWindowGizmo::Activate(int32_t id) {
  // The previous component returns to normal first, so no two are active at once. Passing
  // kNoComponent just ends the activation.
  if (m_activeComponent != id && m_activeComponent != kNoComponent) SetComponentState(m_activeComponent, kStateNormal, true);
  if (id != kNoComponent) SetComponentState(id, kStateActive, false);
  m_activeComponent = id;
}

void VLTRenderWindowGizmo::Hover(int32_t id) {
  // The active component is left out of both tests, so hovering never alters it. With 0 active,
  // moving from 1 to 2 resets 1, highlights 2 and leaves 0 highlighted.
  if (id != m_hoverComponent && m_hoverComponent != kNoComponent && m_hoverComponent != m_activeComponent)
    SetComponentState(m_hoverComponent, kStateNormal, true);
  if (id != m_activeComponent && id != kNoComponent) SetComponentState(id, kStateHovered, false);
  m_hoverComponent = id;
}

void VLTRenderWindowGizmo::CreateGizmoMaterials() {
  for (int i = 0; i < kGizmoMaterialCount; ++i) {
    // Existing materials are kept, so this can be called for each gizmo.
    if (g_gizmoMaterials[i] != nullptr) continue;
    g_gizmoMaterials[i] = new QXEffectShaderMaterial;
    for (int c = 0; c < 4; ++c) g_gizmoMaterials[i]->m_afBaseColor[c] = kGizmoMaterialColours[i][c];
  }
}

void VLTRenderWindowGizmo::ReleaseGizmoMaterials() {
  // Properties hold the material cache's copies, never these.
  for (QXEffectShaderMaterial*& material : g_gizmoMaterials) {
    delete material;
    // Cleared so that CreateGizmoMaterials can build them again. Until then the material getters
    // return null, which ApplyMaterial ignores.
    material = nullptr;
  }
}

QXEffectShaderMaterial* VLTRenderWindowGizmo::GetComponentMaterial(int32_t id) {
  if (!GizmoComponentInRange(id)) {
    QX_REPORT("Out of bounds gizmo component material access.");
    // Falling back to component 0 keeps the table lookup below within bounds.
    id = 0;
  }
  return g_gizmoMaterials[kGizmoNormalMaterial[id]];
}

QXEffectShaderMaterial* VLTRenderWindowGizmo::GetHighlightMaterial(int32_t id) {
  if (!GizmoComponentInRange(id)) {
    QX_REPORT("Out of bounds gizmo component material access.");
    id = 0;
  }
  return g_gizmoMaterials[kGizmoHighlightMaterial[id]];
}

void VLTRenderWindowGizmo::ApplyMaterial(NiAVObject* object, const QXEffectShaderMaterial* material) {
  // Properties take the material cache's copy: without the cache they would
  // lose their material instead, so they keep the model's.
  if (material != nullptr && QXShaderMaterialCache::HasSingleton()) ApplyGizmoMaterialBelow(object, material);
}

NiPoint3 VLTRenderWindowGizmo::GetUnitAxis(int32_t axis) {
  switch (axis) {
    case 0:
      return NiPoint3(1.0f, 0.0f, 0.0f);
    case 1:
      return NiPoint3(0.0f, 1.0f, 0.0f);
    case 2:
      return NiPoint3(0.0f, 0.0f, 1.0f);
    default:
      // An unknown axis adds nothing to a drag.
      return NiPoint3(0.0f, 0.0f, 0.0f);
  }
}

NiPoint3 VLTRenderWindowGizmo::GetWorldAxis(int32_t axis) const {
  const NiPoint3 unit = GetUnitAxis(axis);
  // Uses the node's current world rotation, so the axes follow the target when the gizmo is
  // aligned to it.
  return m_node != nullptr ? m_node->GetWorldRotate() * unit : unit;
}

NiPointer<NiNode> VLTRenderWindowGizmo::LoadGizmoModel(const char* path) {
  NiPointer<NiNode> root;
  // Without the model database the result is null, and RegisterModel accepts a null model.
  if (QXModelDB::GetSingleton() == nullptr) {
    ReportWarning(WarningCategory::Models, "Could not find model %s\n", path);
    return root;
  }
  QXModelDB::Parameters parameters;
  parameters.m_prepare = true;
  // The database reports a model it cannot find.
  if (QXModelDB::Demand(path, root, parameters) != QXResource::kResultSuccess) root = nullptr;
  // The model's geometry is drawn by the render window's passes.
  if (root != nullptr) QXShaderManager::PrepareObject(root, 0, 0);
  return root;
}

void VLTRenderWindowGizmo::RegisterModel(NiNode* model, const ComponentSlot* slots, size_t count) {
  m_model = model;
  if (model == nullptr) return;
  // The slots name children by position, so they have to match the order inside the model. An
  // empty child is skipped by AddComponent.
  for (size_t i = 0; i < count; ++i) AddComponent(slots[i].m_component, model->GetAt(slots[i].m_childIndex));
}

bool VLTRenderWindowGizmo::ProjectMouse(int dx, int dy, const NiCamera& camera, float origin[2], float mouse[2]) const {
  origin[0] = origin[1] = 0.0f;
  if (m_node == nullptr) return false;
  const bool projected = camera.WorldPtToScreenPt(m_node->GetWorldTranslate(), origin[0], origin[1], 0.00001f);
  mouse[0] = static_cast<float>(dx);
  // Mouse y grows downwards and screen space upwards, hence the sign change. A move of (3, 4)
  // becomes (0.6, -0.8); its length is lost, only the direction counts.
  mouse[1] = static_cast<float>(-dy);
  NormalizeGizmoVector2(mouse);
  return projected;
}

bool VLTRenderWindowGizmo::GetAxisScreenDirection(int32_t axis, const NiCamera& camera, const float origin[2],
                                                  float out[2]) const {
  out[0] = out[1] = 0.0f;
  if (m_node == nullptr) return false;
  float u = 0.0f, v = 0.0f;
  // The axis is measured by projecting a point one unit along it and subtracting the projected
  // origin. If the point cannot be projected, out stays zero.
  if (!camera.WorldPtToScreenPt(m_node->GetWorldTranslate() + GetWorldAxis(axis), u, v, 0.00001f)) return false;
  out[0] = u - origin[0];
  out[1] = v - origin[1];
  NormalizeGizmoVector2(out);
  return true;
}

void VLTRenderWindowGizmo::ProjectDragOntoAxis(NiPoint3& out, int32_t axis, const float origin[2],
                                               const float mouse[2], const NiCamera& camera, float threshold) const {
  float direction[2];
  GetAxisScreenDirection(axis, camera, origin, direction);
  // The dot product tells how far the mouse follows the axis on screen. Mouse (0.6, -0.8) against
  // direction (1, 0) gives 0.6, so 0.6 of the axis is added; movement against it gives a negative
  // share. An axis without a screen direction gives 0 and adds nothing.
  const float s = mouse[0] * direction[0] + mouse[1] * direction[1];
  if (std::fabs(s) >= threshold) out += (UsesUnrotatedAxes() ? GetUnitAxis(axis) : GetWorldAxis(axis)) * s;
}

void VLTRenderWindowGizmo::ComputePlanarDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera,
                                                      bool secondAxis) const {
  out = NiPoint3(0.0f, 0.0f, 0.0f);
  int32_t a = kNoAxis, b = kNoAxis, c = kNoAxis;
  if (camera == nullptr || !GetDragAxes(a, b, c)) return;
  float origin[2], mouse[2];
  ProjectMouse(dx, dy, *camera, origin, mouse);
  ProjectDragOntoAxis(out, a, origin, mouse, *camera, kDragThreshold);
  // The third axis is not used here, so component 6 moves along X and Y at most.
  if (secondAxis && b != kNoAxis) ProjectDragOntoAxis(out, b, origin, mouse, *camera, kDragThreshold);
  // The result is a unit direction, or zero when no axis reached the threshold; the test avoids
  // normalising a zero vector.
  if (out.SqrLength() > 0.0f) out.Unitize();
}
