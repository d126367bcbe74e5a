#pragma once
// VLTRenderWindowGizmo: the 3D handle the render window draws on the edited
// object (arrows, rings, boxes or face handles). Its model's children are its
// components; clicking one makes it the active component, whose axis or
// plane the module's drags then follow. The node keeps the gizmo at a
// constant size on screen. One instance of each kind exists for the program
// (VLTRenderWindow::CreateGizmos); edit modules attach and detach them. The
// five component materials are shared by all gizmos. UI thread only.

#include <cstddef>
#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXCore/QXTScatterTable.h"

class NiCamera;
class QXEffectShaderMaterial;
class QXFixedScreenSizeNode;

class VLTRenderWindowGizmo {
 public:
  // Component ids: 0-2 the X, Y and Z axes, 3 the XY, 4 the XZ and 5 the YZ
  // plane, 6 all three axes, 7-9 the negative X, Y and Z handles; 10 none.
  static constexpr int32_t kNoComponent = 10;
  static constexpr int32_t kComponentCount = 10;
  // Component states.
  static constexpr int32_t kStateNormal = 0;
  static constexpr int32_t kStateHovered = 1;
  static constexpr int32_t kStateActive = 2;
  // A drag axis index that is no axis.
  static constexpr int32_t kNoAxis = 3;
  // The cosine between the mouse and an axis' screen direction below which a drag ignores that axis.
  static constexpr float kDragThreshold = 0.5f;
  // A model child registered as a component.
  struct ComponentSlot {
    uint32_t m_childIndex;
    int32_t m_component;
  };

  VLTRenderWindowGizmo();
  // Releases node, model and target and empties both tables.
  virtual ~VLTRenderWindowGizmo();
  VLTRenderWindowGizmo(const VLTRenderWindowGizmo&) = delete;
  VLTRenderWindowGizmo& operator=(const VLTRenderWindowGizmo&) = delete;

  // With a parent: the node becomes its child, target (may be null) replaces
  // the old one and the orientation follows; true. Without one: the node
  // leaves its parent, the target stays; false.
  virtual bool Attach(NiNode* parent, NiAVObject* target);
  // The node moves to the target's world position (when there is one) and is updated.
  virtual void UpdatePosition();
  virtual NiNode* GetParentNode() const;
  virtual QXFixedScreenSizeNode* GetNode() const;
  // The axes a drag follows for the active component (kNoAxis where none); whether A is an axis.
  virtual bool GetDragAxes(int32_t& axisA, int32_t& axisB, int32_t& axisC) const;
  // Loads the model and registers its components.
  virtual void BuildGeometry() = 0;
  // The world direction (translation, scale, primitive) or the turn about
  // an axis (rotation) a mouse delta (dx, dy pixels, y down) asks for
  // through camera; zero without an active axis or camera.
  virtual void ComputeDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera) = 0;
  // Whether drags give the unit axes rather than the node's rotated ones.
  virtual bool UsesUnrotatedAxes() const { return false; }

  // Creates the node (over the render window camera's rig node, sized by
  // "iGizmoRadius:General") and builds the model, each when missing.
  void Initialize();
  // As Initialize with the reference node and screen size given.
  void Initialize(NiAVObject* reference, float screenSize);
  // The node takes the target's world rotation (aligned, with a target) or the identity, and is updated.
  void UpdateOrientation();
  void SetAlignToTarget(bool align);
  bool IsAlignedToTarget() const { return m_alignToTarget; }
  NiAVObject* GetTarget() const { return m_target; }
  NiAVObject* GetModel() const { return m_model; }

  // The component object is registered under (kNoComponent for none).
  int32_t GetComponentOf(const NiAVObject* object) const;
  // The object registered under id, or null.
  NiAVObject* GetComponentObject(int32_t id) const;
  // The state of id (kStateNormal for an id not registered).
  int32_t GetComponentState(int32_t id) const;
  // The component in the active state, or kNoComponent.
  int32_t GetActiveComponent() const;
  int32_t GetHoverComponent() const { return m_hoverComponent; }
  bool IsNegativeHandleActive() const;
  // Registers object under id in the normal state (a null object registers nothing).
  void AddComponent(int32_t id, NiAVObject* object);
  // Stores state, switching between the normal and highlight materials when
  // the state crosses 0 (always when forced).
  void SetComponentState(int32_t id, int32_t state, bool force);
  // id becomes the active component (the previous one returns to normal).
  void Activate(int32_t id);
  // id (kNoComponent for none) becomes the component under the cursor.
  void Hover(int32_t id);

  // The five materials shared by all gizmos; made once, released at shutdown.
  static void CreateGizmoMaterials();
  static void ReleaseGizmoMaterials();
  // The normal material of id; outside 0-9 reported, the material of 0.
  static QXEffectShaderMaterial* GetComponentMaterial(int32_t id);
  // The highlight material of id; outside 0-9 reported, the highlight of 0.
  static QXEffectShaderMaterial* GetHighlightMaterial(int32_t id);
  // Puts material on the shader property of every geometry under object.
  static void ApplyMaterial(NiAVObject* object, const QXEffectShaderMaterial* material);

  // The unit vector of axis (zero for any other index) and its world direction.
  static NiPoint3 GetUnitAxis(int32_t axis);
  NiPoint3 GetWorldAxis(int32_t axis) const;

 protected:
  // The model at path from the model database (null, with one MODELS warning, when it cannot be loaded).
  static NiPointer<NiNode> LoadGizmoModel(const char* path);
  // Keeps model and registers its children by slots (indices beyond the
  // child count register nothing).
  void RegisterModel(NiNode* model, const ComponentSlot* slots, size_t count);
  // The normalised screen position of the node (u, v) and the mouse direction (dx, -dy) normalised.
  bool ProjectMouse(int dx, int dy, const NiCamera& camera, float origin[2], float mouse[2]) const;
  // The normalised screen direction of axis from origin; false when it cannot be projected.
  bool GetAxisScreenDirection(int32_t axis, const NiCamera& camera, const float origin[2], float out[2]) const;
  // Adds s times the axis to out when the mouse follows the axis' screen direction by at least threshold.
  void ProjectDragOntoAxis(NiPoint3& out, int32_t axis, const float origin[2], const float mouse[2],
                           const NiCamera& camera, float threshold) const;
  // The translation and scale rule: the drag axes A and B projected, then unit length.
  void ComputePlanarDragDirection(NiPoint3& out, int dx, int dy, const NiCamera* camera, bool secondAxis) const;

 private:
  NiPointer<QXFixedScreenSizeNode> m_node;
  NiPointer<NiAVObject> m_model;
  NiPointer<NiAVObject> m_target;
  bool m_alignToTarget = true;
  int32_t m_activeComponent = kNoComponent;
  int32_t m_hoverComponent = kNoComponent;
  QXTScatterTable<NiAVObject*, int32_t> m_componentOfObject;
  QXTScatterTable<int32_t, int32_t> m_componentState;
};

// Normalises a 2D vector in place: divided by its length above 0.000001, else zero.
void NormalizeGizmoVector2(float vector[2]);
