#pragma once
// Atmosphere: the sky dome ("Meshes\Sky\Atmosphere.nif") under "Atmosphere
// Root", coloured with the sky's gradient colours, and the shadow scene's fog
// property, which takes the sky's fog values every update. UI thread.

#include "Platform/Gamebryo/NiAVObject.h"
#include "QRNShared/Sky/SkyObject.h"
#include "QXShader/QXFogProperty.h"

class Atmosphere : public SkyObject {
 public:
  Atmosphere() = default;

  using SkyObject::Init;
  // Loads the dome under the atmosphere root and keeps the fog property.
  virtual void Init(NiNode* skyRoot, QXFogProperty* fog);
  // The gradient colours (modes 2 and 3, with the dome), the fog values
  // and, with the fog update on, the camera's far distance.
  void Update(SkyFrame& frame) override;
  static constexpr float kFarthest = 163840.0f;

  NiAVObject* GetMesh() const { return m_mesh; }
  QXFogProperty* GetFogProperty() const { return m_fog; }
  // The fog property that takes the sky's fog values from now on (held).
  void SetFogProperty(QXFogProperty* fog) { m_fog = fog; }
  // While set, the fog distances, power and maximum are copied each update.
  bool GetFogUpdate() const { return m_fogUpdate; }
  void SetFogUpdate(bool on) { m_fogUpdate = on; }

 private:
  // The fog's far distance for the camera: 163840 for none, 0 or beyond it.
  void UpdateCameraFar(const SkyFrame& frame);

  NiPointer<NiAVObject> m_mesh;
  QXFogPropertyPtr m_fog;
  bool m_fogUpdate = true;
};
