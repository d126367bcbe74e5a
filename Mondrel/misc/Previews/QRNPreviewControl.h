#pragma once
// QRNPreviewControl: the render control of form dialogs: a form's model
// orbited, panned and zoomed with the mouse, animated on a 16 ms timer,
// shown over a ground plate that carries a keyframed collision box. The
// camera settings are the PreviewMovement group. UI thread only.

#include <cstdint>

#include "Mondrel/misc/Previews/QRNRenderControl.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

class ShadowSceneNode;

// The camera and light settings of the previews: six in the preferences INI,
// the texture size in the editor INI; they register and unregister together.
struct PreviewMovementSettings {
  SettingT<INIPrefSettingCollection> fCameraRotate{0.75f, "fCamera Rotate:PreviewMovement"};
  SettingT<INIPrefSettingCollection> fCameraZoom{0.25f, "fCamera Zoom:PreviewMovement"};
  SettingT<INIPrefSettingCollection> fCameraZoomOrtho{0.001f, "fCamera Zoom Ortho:PreviewMovement"};
  SettingT<INIPrefSettingCollection> fCameraPan{1.0f, "fCamera Pan:PreviewMovement"};
  SettingT<INIPrefSettingCollection> iLightDiffuseColor{int32_t(16777215), "iLightDiffuseColor:PreviewMovement"};
  SettingT<INIPrefSettingCollection> iLightAmbientColor{int32_t(8421504), "iLightAmbientColor:PreviewMovement"};
  SettingT<INISettingCollection> iPreviewTextureSize{int32_t(256), "iPreviewTextureSize:PreviewMovement"};
  // The group (made on first use).
  static PreviewMovementSettings& Get();
};

// The ground plate's settings (editor INI), registered on their own.
struct PreviewPlateSettings {
  SettingT<INISettingCollection> fPreviewLandTextureTiles{8.0f, "fPreviewLandTextureTiles:PreviewMovement"};
  SettingT<INISettingCollection> sPreviewLandTexture{"Landscape\\Default.dds", "sPreviewLandTexture:PreviewMovement"};
  SettingT<INISettingCollection> sPreviewLandTextureNormal{"Landscape\\Default_n.dds",
                                                           "sPreviewLandTextureNormal:PreviewMovement"};
  static PreviewPlateSettings& Get();
};

class QRNPreviewControl : public QRNRenderControl {
 public:
  static constexpr UINT_PTR kAnimationTimer = 3;
  static constexpr UINT kAnimationPeriod = 16;  // milliseconds
  static constexpr float kPlateHalfSize = 512.0f;
  static constexpr float kPlateHalfHeight = 5.0f;

  QRNPreviewControl(HWND dialog, const uint32_t record[3]);
  ~QRNPreviewControl() override;

  void DetachObject(NiAVObject* object) override;
  void ResetCamera() override;
  bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  // Shows object (keep: remembers it as the preview object); the far
  // distance grows to five times a larger model's radius.
  virtual void SetPreviewObject(NiAVObject* object, bool keep, QRNObjectREFR* reference = nullptr);
  // Near 0.1, far distance, far-to-near ratio 10 x distance.
  virtual void SetViewDistance(float distance);

  void StartAnimation();
  void StopAnimation();
  bool IsAnimating() const { return m_animating; }
  // Seconds since the last animation tick (0 without one); the tick becomes now.
  float TakeElapsedSeconds();

  void AddGround();
  void RemoveGround();
  void DestroyGround();
  void SetGroundHeight(float z);
  // Keeps the texture of path (a data path, "Data\Textures\..." or
  // "textures\...") loaded and draws it behind the scene; null or empty
  // releases it. False when the texture could not be loaded (none is drawn).
  bool SetBackgroundTexture(const char* path);
  NiNode* GetGround() const { return m_ground; }
  bool IsGroundShown() const;

  NiAVObject* GetPreviewObject() const { return m_previewObject; }
  uint32_t GetTriangleCount() const { return m_triangleCount; }
  ShadowSceneNode* GetShadowSceneNode() const { return m_shadowSceneNode; }

 private:
  void CountTriangles();
  float SceneRadius() const;

  bool m_animating = false;
  int64_t m_lastTick = -1;
  NiNodePtr m_ground;
  NiPointer<ShadowSceneNode> m_shadowSceneNode;
  NiAVObject* m_previewObject = nullptr;
  uint32_t m_triangleCount = 0;
};
