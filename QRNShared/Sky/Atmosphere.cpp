/*
 * Hangs the atmosphere mesh under the sky root and passes each frame's sky colours, fog and far
 * plane on to the shader, the fog property and the camera. Init must come before Update, which
 * works with the mesh and fog property it stores.
 */
#include "QRNShared/Sky/Atmosphere.h"

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/Shaders/QXSkyShader.h"

void Atmosphere::Init(NiNode* skyRoot, QXFogProperty* fog) {
  SkyObject::Init(skyRoot);
  m_root->SetName("Atmosphere Root");
  QXEntryHandle entry;
  if (QXModelDB::DemandEntry("Meshes\\Sky\\Atmosphere.nif", entry, ModelOptions()) == 0) {
    // A node gives its first child, a geometry itself.
    NiNode* loaded = QXModelDB::GetRoot(entry.Get());
    NiAVObject* mesh = nullptr;
    if (loaded != nullptr) {
      if (loaded->IsGeometry() != nullptr) {
        mesh = loaded;
      } else if (loaded->GetChildCount() > 0) {
        mesh = loaded->GetAt(0);
      }
    }
    if (mesh == nullptr) {
      ReportWarning(WarningCategory::Models, "Cannot load the atmosphere model.");
    } else {
      // The name, flag and attachment go to a clone, leaving the model held by QXModelDB as
      // loaded.
      m_mesh = CloneObject(mesh);
      m_mesh->SetName("Atmosphere Mesh");
      SetFlag(m_mesh, kSelectiveUpdate, true);
      m_root->AttachChild(m_mesh);
    }
  }
  m_fog = fog;
}

void Atmosphere::Update(SkyFrame& frame) {
  if (frame.m_mode == 2 || frame.m_mode == 3) {
    // Without a mesh, these two modes skip the fog and camera steps as well.
    if (m_mesh == nullptr) return;
    float colours[12];
    // Sets the layout passed to the shader: horizon in floats 0-3, lower sky in 4-7, upper sky in
    // 8-11, each with alpha 1.
    const uint32_t order[3] = {QRNWeather::kHorizon, QRNWeather::kSkyLower, QRNWeather::kSkyUpper};
    for (int i = 0; i < 3; ++i) {
      const NiColor& c = frame.m_colors[order[i]];
      colours[i * 4 + 0] = c.r;
      colours[i * 4 + 1] = c.g;
      colours[i * 4 + 2] = c.b;
      colours[i * 4 + 3] = 1.0f;
    }
    QXSkyShader::SetSkyColors(colours);
  }
  if (m_fog != nullptr) {
    // Equal or reversed distances turn the fog off.
    m_fog->SetFog(frame.m_fogNear < frame.m_fogFar);
    // The flag holds back distances, factors and the camera's far plane; colours are passed on
    // regardless.
    if (m_fogUpdate) {
      m_fog->SetStartDistance(frame.m_fogNear);
      m_fog->SetEndDistance(frame.m_fogFar);
      m_fog->SetFactor(0, frame.m_fogPower);
      m_fog->SetFactor(1, frame.m_fogMax);
    }
    m_fog->SetFogColor(frame.m_colors[QRNWeather::kFogNear]);
    m_fog->SetFarColor(frame.m_colors[QRNWeather::kFogFar]);
    m_fog->SetFurtherDistance(0, frame.m_fogFurther[0]);
    m_fog->SetFurtherDistance(1, frame.m_fogFurther[1]);
    m_fog->SetExtraColor(frame.m_fogFurtherColor);
  }
  if (m_fogUpdate) UpdateCameraFar(frame);
}

void Atmosphere::UpdateCameraFar(const SkyFrame& frame) {
  if (frame.m_camera == nullptr) return;
  float distance = frame.m_mode == 1 && frame.m_hasInteriorFogClip ? frame.m_interiorFogClip : frame.m_viewFar;
  // Zero, negative and too large distances all become kFarthest.
  if (distance <= 0.0f || distance > kFarthest) distance = kFarthest;
  NiFrustum frustum = frame.m_camera->GetViewFrustum();
  if (frustum.m_fFar == distance) return;
  frustum.m_fFar = distance;
  // Set before the frustum, so the camera already allows the new pair: near 10 and far 50000 need
  // 5000. The test avoids dividing by zero.
  if (frustum.m_fNear > 0.0f) frame.m_camera->SetMaxFarNearRatio(distance / frustum.m_fNear);
  frame.m_camera->SetViewFrustum(frustum);
}
