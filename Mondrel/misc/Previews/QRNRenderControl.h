#pragma once
// QRNRenderControl: a small scene of its own drawn into one dialog item: a
// scene root, a camera inside a camera root, a directional light, a
// batch-render accumulator and a physics world of its own. It draws through
// the renderer's window into a render target made for the item; without a
// renderer window it warns and draws nothing. The owner dialog passes its
// messages to HandleMessage. UI thread only.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiDirectionalLight.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTexture.h"
#include "Platform/Win32/Win32User.h"
#include "QXHavok/QRNWindListener.h"
#include "QXHavok/phxWorld.h"
#include "QXShader/QXShaderAccumulator.h"

class QRNObjectREFR;
class QXRendererWindow;
class QXRenderTargetGroup;

class QRNRenderControl {
 public:
  // Messages and keys of the control.
  static constexpr UINT kRefreshMessage = WM_USER + 10;  // sent to the dialog on F5
  // Broad-phase cube of the control's physics world (game units, centred on the origin).
  static constexpr float kPhysicsWorldSize = 2048.0f;

  // record: item id, then two words kept with the control.
  QRNRenderControl(HWND dialog, const uint32_t record[3]);
  virtual ~QRNRenderControl();
  QRNRenderControl(const QRNRenderControl&) = delete;
  QRNRenderControl& operator=(const QRNRenderControl&) = delete;

  // Shows object in the scene and adds its collision to the control's world.
  // reference is the reference whose 3D object is (null for a base object's
  // model): an NPC's collision is dropped instead while strip-actor-collision is set.
  virtual void AttachObject(NiAVObject* object, QRNObjectREFR* reference = nullptr);
  virtual void DetachObject(NiAVObject* object);
  virtual void ResetCamera() {}
  virtual void UpdateViewport();
  // Advances the scene by seconds (unless redrawOnly) and repaints the item.
  virtual void Update(float seconds, bool redrawOnly);
  virtual void Render();
  virtual void SetPhysicsActive(bool active);
  virtual void StepPhysics(float seconds);
  // True when the message was consumed (result holds the dialog's answer).
  virtual bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  void SetBackgroundColor(const NiColor& colour);
  void ClearBackgroundColor() { m_customBackground = false; }
  // The texture drawn over the whole item behind the scene (null: none).
  NiTexture* GetBackgroundTexture() const { return m_backgroundTexture; }
  void SetStripActorCollision(bool strip) { m_stripActorCollision = strip; }

  HWND GetDialog() const { return m_dialog; }
  int GetItemID() const { return m_itemID; }
  uint32_t GetRecordWord(int index) const { return index == 0 ? m_word1 : m_word2; }
  NiNode* GetSceneRoot() const { return m_sceneRoot; }
  NiNode* GetCameraRoot() const { return m_cameraRoot; }
  NiCamera* GetCamera() const { return m_camera; }
  NiDirectionalLight* GetLight() const { return m_light; }
  phxWorld* GetPhysicsWorld() const { return m_physicsWorld; }
  QXRenderTargetGroup* GetRenderTarget() const { return m_renderTarget; }
  bool IsWireframe() const { return m_wireframe; }
  bool IsMouseCaptured() const { return m_mouseCaptured; }

  // Every live render control, newest first.
  static const std::vector<QRNRenderControl*>& GetControls();

 protected:
  HWND Item() const { return GetDlgItem(m_dialog, m_itemID); }
  bool ItemHasFocus() const;
  void Invalidate() const;
  // Releases the capture and forgets the last position.
  void ReleaseMouse();
  void SetBackgroundTextureObject(NiTexture* texture) { m_backgroundTexture = texture; }

  int32_t m_lastX = -1;
  int32_t m_lastY = -1;
  bool m_mouseCaptured = false;

 private:
  HWND m_dialog;
  int m_itemID;
  uint32_t m_word1;
  uint32_t m_word2;
  NiNodePtr m_sceneRoot;
  NiDirectionalLightPtr m_light;
  NiNodePtr m_cameraRoot;
  NiPointer<NiCamera> m_camera;
  QXRendererWindow* m_rendererWindow = nullptr;
  phxWorldPtr m_physicsWorld;
  QRNWindListener m_windListener;
  bool m_customBackground = false;
  NiColor m_background;
  NiPointer<NiTexture> m_backgroundTexture;
  bool m_wireframe = false;
  bool m_stripActorCollision = true;
  NiPointer<QXShaderAccumulator> m_accumulator;
  QXRenderTargetGroup* m_renderTarget = nullptr;
  std::vector<NiPointer<NiAVObject>> m_attached;
};
