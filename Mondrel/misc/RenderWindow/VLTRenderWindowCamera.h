#pragma once
// VLTRenderWindowCamera: the render window's camera rig. A scene node the
// user moves and turns (its translation is the camera position, its rotation
// the orientation; in its frame X is right, Y forward and Z up) with the
// viewport's scene camera under it. Four fixed views and a free one,
// perspective and orthographic projection, an anchor to orbit about, and the
// water state after each move. UI thread only.

#include <cstdint>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiFrustum.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPoint3.h"
#include "Platform/Gamebryo/NiPointer.h"

class NiWindow;
class VLTRenderWindow;
class bhkCollisionObject;
class QRNObjectCELL;
class QRNForm;
class phxCollisionObject;
class phxWorld;

class VLTRenderWindowCamera {
 public:
  enum Projection : int32_t { kPerspective = 0, kOrthographic = 1 };
  enum View : int32_t { kFrontView = 0, kLeftView = 1, kTopView = 2, kFreeCamera = 3 };
  // The half height of the orthographic view at zoom 1 (world units): (2048 + 128) x 1.125.
  static constexpr float kOrthoHalfSize = 2448.0f;

  // Builds the rig: node, the viewport's new scene camera under it with its
  // fixed rotation; node goes under scene when there is one (AttachTo later).
  VLTRenderWindowCamera(VLTRenderWindow* window, NiWindow* viewport, NiNode* scene);
  virtual ~VLTRenderWindowCamera();
  VLTRenderWindowCamera(const VLTRenderWindowCamera&) = delete;
  VLTRenderWindowCamera& operator=(const VLTRenderWindowCamera&) = delete;

  // Puts node under scene (the scene root once it exists).
  void AttachTo(NiNode* scene);

  NiNode* GetNode() const { return m_node; }
  NiCamera* GetSceneCamera() const { return m_sceneCamera; }
  NiPoint3 GetPosition() const { return m_node->GetTranslate(); }
  const NiMatrix3& GetRotation() const { return m_node->GetRotate(); }

  // "perspective" or "orthographic".
  const char* GetProjectionName() const;
  // The view's name from the exterior ("North view", "West view") or the interior column.
  const char* GetViewName(bool exterior) const;
  int32_t GetProjection() const { return m_projection; }
  int32_t GetView() const { return m_view; }
  // Stores the view number; the camera does not move.
  void SetView(int32_t view) { m_view = view; }
  void SetProjection(int32_t projection);
  // The orthographic frustum for the window's size and the zoom; near and far kept.
  void UpdateOrthoFrustum();
  // The orthographic sides for a width x height window at zoom into frustum
  // (near and far untouched): half height 2448 x zoom, scaled by the aspect.
  static void ComputeOrthoSides(float width, float height, float zoom, NiFrustum& frustum);
  const NiFrustum& GetOrthoFrustum() const { return m_orthoFrustum; }
  float GetOrthoZoom() const { return m_orthoZoom; }

  // Places the camera distance units from point for the current view.
  void LookAt(const NiPoint3& point, float distance);
  // Looks at a point of the land for the current view (the free camera from
  // the south and above) and lifts the camera where the land under it would
  // reach it.
  void LookAtLand(const NiPoint3& point, float distance);
  // How far above the land under it LookAtLand keeps the camera at least.
  static constexpr float kLandClearance = 128.0f;
  // Moves the camera with the window's notifications.
  void SetPosition(const NiPoint3& point);
  // A world-space move of the camera and the anchor.
  void Move(float dx, float dy, float dz);
  // A camera-space move: right along the view's right, up along its up.
  void Pan(float right, float up);
  void Zoom(float amount);
  // Angles in hundredths of a radian.
  void Rotate(float pitch, float roll, float yaw);
  void RotateAbout(const NiPoint3& pivot, float pitch, float roll, float yaw);
  // Anchors rotations at point; with placeCamera the camera backs away
  // factor x the module's framing distance along its view and orbits.
  void SetAnchor(const NiPoint3& point, float factor, bool placeCamera);
  void ReleaseAnchor();
  void UpdateOrbitDirection();
  bool IsAnchored() const { return m_anchored; }
  bool IsOrbiting() const { return m_orbiting; }
  const NiPoint3& GetAnchor() const { return m_anchor; }
  const NiPoint3& GetOrbitDirection() const { return m_orbitDirection; }
  void UpdateNode();

  // Tells the water system the water height, type and whether the camera is
  // under water (see the cell's water and the water volumes around it).
  void UpdateWaterState();
  // The last water height found (-FLT_MAX with no water), water type and
  // under-water answer, and the last water volume the camera was in (not owned).
  float GetWaterHeight() const { return m_waterHeight; }
  QRNForm* GetWaterType() const { return m_waterType; }
  bool IsUnderWater() const { return m_underWater; }
  const phxCollisionObject* GetWaterVolume() const { return m_waterVolume; }

  // The rotations the views use: rows as the usual right-handed turns.
  static NiMatrix3 RotationZ(float radians);
  static NiMatrix3 RotationX(float radians);
  static NiMatrix3 RotationY(float radians);
  // The cofactor inverse; zero for a matrix whose determinant is 1e-6 or less in size.
  static NiMatrix3 Inverse(const NiMatrix3& matrix);

 private:
  VLTRenderWindow* m_window = nullptr;
  NiPointer<NiNode> m_node;
  NiPointer<NiCamera> m_sceneCamera;
  int32_t m_projection = kPerspective;
  int32_t m_view = kFreeCamera;
  NiFrustum m_orthoFrustum;
  NiFrustum m_savedFrustum;
  float m_orthoZoom = 1.0f;
  // Steps 5-6 of UpdateWaterState: the body both rays from position meet
  // becomes the water the camera is in, with its reference's water form and height.
  void FindEnclosingWaterVolume(const phxWorld& world, const NiPoint3& position, QRNForm*& waterType);

  const phxCollisionObject* m_waterVolume = nullptr;
  // What the volume's reference gave when it was found: the camera staying
  // inside keeps them.
  QRNForm* m_waterVolumeType = nullptr;
  float m_waterVolumeHeight = 0.0f;
  QRNForm* m_waterType = nullptr;
  NiPoint3 m_anchor{0.0f, 0.0f, 0.0f};
  bool m_anchored = false;
  bool m_orbiting = false;
  NiPoint3 m_orbitDirection{0.0f, 0.0f, 0.0f};
  float m_waterHeight = 0.0f;
  bool m_underWater = false;
};
