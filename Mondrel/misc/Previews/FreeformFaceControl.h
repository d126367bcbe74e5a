#pragma once
// FreeformFaceControl: an actor's face in a preview control of its own,
// with the face animation's current expression, modifier and phoneme
// weights shown in dialog item 5135 while it plays. The weights come from
// the face node's FaceGen animation data; a face without it shows an empty
// status text. UI thread only.

#include <memory>
#include <string>

#include "Mondrel/misc/Previews/QRNPreviewControl.h"

class FreeformFaceControl {
 public:
  static constexpr int kStatusItem = 5135;
  static constexpr int kSpeedSlider = 2180;

  FreeformFaceControl(HWND dialog, const uint32_t record[3]);
  ~FreeformFaceControl();
  FreeformFaceControl(const FreeformFaceControl&) = delete;
  FreeformFaceControl& operator=(const FreeformFaceControl&) = delete;

  // Shows face (null: none) under the control's root.
  void SetFace(NiNode* face);
  // The object the owner sets beside the face (held).
  void SetFaceObject(NiObject* object) { m_faceObject = object; }
  bool HasFace() const { return m_face != nullptr && m_faceObject != nullptr; }
  void SetAnimate(bool animate) { m_animate = animate; }
  // Advances the face node's animation data and the preview by seconds and shows the weights.
  void Update(float seconds);
  bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  QRNPreviewControl* GetPreview() const { return m_preview.get(); }
  NiNode* GetRoot() const { return m_root; }
  int GetItemID() const { return m_itemID; }

 private:
  HWND m_dialog;
  int m_itemID;
  std::unique_ptr<QRNPreviewControl> m_preview;
  NiNodePtr m_root;
  NiNodePtr m_face;
  NiPointer<NiObject> m_faceObject;
  bool m_animate = false;
};

class QXFaceGenAnimationData;

// The dominant expression ("%s: %03f") and every modifier and phoneme with a
// weight above 0 (" %s: %03f"), from the animation's results.
std::string FaceAnimationStatusText(const QXFaceGenAnimationData& animation);

// The first child of node that is a geometry named exactly "FaceGenHair", or null.
NiAVObject* FindFaceGenHairGeometry(NiNode* node);
