/*
 * Draws a list of scene objects into chosen faces of a cube map with one camera that is turned to
 * each face in turn. For a face, RenderFaces orients the camera, binds and clears the target,
 * culls the objects into the accumulator and then draws what was gathered. The caller fills the
 * object list, the target group and the reflection colour before Render; the accumulator is reused
 * from face to face.
 */
#include "QXShader/QXCubeMapCamera.h"

#include <cmath>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXMain/QXCullingProcess.h"
#include "QXShader/QXBatchRenderer.h"
#include "QXShader/QXRenderTargetStack.h"
#include "QXShader/QXRenderer.h"
#include "QXShader/QXShaderUtil.h"
#include "QXShader/ShadowSceneNode.h"

const NiRTTI QXCubeMapCamera::ms_RTTI("QXCubeMapCamera", &NiCamera::ms_RTTI);

namespace {

// Colour, depth and stencil.
constexpr uint32_t kClearAll = 7;

// The columns (view direction, up, third) of each face's rotation.
constexpr float kFaceColumns[QXCubeMapCamera::kFaceCount][3][3] = {
    {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}},   // +X
    {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   // -X
    {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}},   // +Y
    {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},   // -Y
    {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}},    // +Z
    {{0, 0, -1}, {0, 1, 0}, {-1, 0, 0}},  // -Z
};

}  // namespace

QXCubeMapCamera::QXCubeMapCamera(uint32_t mode) : m_uiMode(mode) {
  // tan(45 degrees): a 90-degree square view.
  const float edge = std::tan(3.14159265358979f * 2.0f / 360.0f * 45.0f);
  // Six 90-degree square views cover all directions around the camera without gap or overlap.
  // tan(45 degrees) is 1, so the view reaches from -1 to 1 at distance 1.
  SetViewFrustum(NiFrustum(-edge, edge, edge, -edge, 1.0f, 2048.0f, false));
  m_spAccumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
  if (mode == 3) {
    m_spSecondAccumulator = new QXShaderAccumulator(QXBatchRenderer::kCreateMain, 1);
    m_spSecondCamera = new NiCamera;
  }
}

QXCubeMapCamera::~QXCubeMapCamera() {
  m_spSecondCamera = nullptr;
  m_spSecondAccumulator = nullptr;
  m_spAccumulator = nullptr;
  m_kObjects.Clear(true);
  m_spTargetGroup = nullptr;
  for (NiPointer<NiObject>& reference : m_aspReferences) reference = nullptr;
}

void QXCubeMapCamera::SetTargetGroup(QXRenderTargetGroup* group) {
  if (m_spTargetGroup != group) m_spTargetGroup = group;
}

void QXCubeMapCamera::SetReflectionColor(float red, float green, float blue, float alpha) {
  m_afReflectionColor[0] = red;
  m_afReflectionColor[1] = green;
  m_afReflectionColor[2] = blue;
  m_afReflectionColor[3] = alpha;
}

void QXCubeMapCamera::SetFaceOrientation(uint32_t face) {
  // A face of 6 or more skips the fill and uses the matrix as constructed. Face 2, for example,
  // puts (0, 1, 0) in the first column, so the camera looks along +Y.
  NiMatrix3 rotation;
  if (face < kFaceCount) {
    for (int column = 0; column < 3; ++column)
      for (int row = 0; row < 3; ++row) rotation.SetEntry(row, column, kFaceColumns[face][column][row]);
  }
  SetRotate(rotation);
  // SetRotate changes only the local rotation; the world transform follows with this update.
  Update(0.0f, 0);
}

void QXCubeMapCamera::Render(uint32_t faceMask, bool reflectionMode, bool release, bool twoGroupMode) {
  if (m_uiMode == 0) RenderFaces(faceMask, reflectionMode, release, twoGroupMode);
  // This comes after the faces, which still need the group, and it also runs in modes that draw
  // nothing.
  if (release) {
    m_spTargetGroup = nullptr;
    for (NiPointer<NiObject>& reference : m_aspReferences) reference = nullptr;
  }
}

void QXCubeMapCamera::RenderFaces(uint32_t faceMask, bool reflectionMode, bool release, bool twoGroupMode) {
  // The background colour, restored exactly at the end.
  const uint32_t background = QXRenderer::GetBackgroundColorPacked();
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  NiDX9RenderState* state = renderer != nullptr ? renderer->GetRenderState() : nullptr;
  // Each selected face.
  for (uint32_t face = 0; face < kFaceCount; ++face) {
    // A mask of 5 has bits 0 and 2 set, so it draws +X and +Y.
    if ((faceMask & (1u << face)) == 0) continue;
    SetFaceOrientation(face);
    // The face is selected first, so that the buffer fetched and bound below belongs to it.
    if (m_spTargetGroup != nullptr) m_spTargetGroup->SetCurrentFace(face);
    QXRenderTargetStack::BeginRenderTargetGroup(kClearAll,
                                                m_spTargetGroup != nullptr ? m_spTargetGroup->GetCurrentBuffer() : nullptr);
    Update(0.0f, 0);
    // An empty list still leaves a cleared face, since the clear and the matching end of the group
    // lie outside this test.
    if (!m_kObjects.IsEmpty() && m_spAccumulator != nullptr) {
      QXShaderAccumulator* accumulator = m_spAccumulator;
      accumulator->StartAccumulating(this);
      accumulator->m_bDeferredShadows = false;
      accumulator->m_pShadowSceneNode = ShadowSceneNode::Get(0);
      if (reflectionMode) {
        accumulator->SetRenderMode(kReflectionMode);
        for (int i = 0; i < 4; ++i) accumulator->m_afSilhouetteColor[i] = m_afReflectionColor[i];
      } else {
        accumulator->SetRenderMode(twoGroupMode ? kTwoGroupMode : kNormalMode);
      }
      accumulator->m_kCameraPosition = GetWorldTranslate();
      // Camera planes only. The engine's non-recursive cull does not hand
      // geometry to the accumulator, so the kit's recursive pass culls.
      NiPointer<QXCullingProcess> process = new QXCullingProcess(nullptr);
      process->SetCamera(this);
      process->SetAccumulator(accumulator);
      process->SetCullingMode(QXCullingProcess::CULL_FRUSTUM_ONLY);
      process->SetFullProcessing(1);
      for (uint32_t i = 0; i < m_kObjects.GetSize(); ++i) QXShaderUtil::CullSceneGraph(this, m_kObjects[i], process);
      // The faces are mirrored views: their front faces wind the other way.
      if (state != nullptr) state->LockRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
      // The culling above only gathered geometry; it is drawn here, while the cull mode is locked.
      QXShaderUtil::RenderAccumulator(this, accumulator, 0);
      if (state != nullptr) {
        // The lock goes before clockwise culling is set again, so that the set does not meet a
        // held state.
        state->ReleaseRenderState(D3DRS_CULLMODE);
        state->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
      }
      process->SetAccumulator(nullptr);
    }
    QXRenderTargetStack::EndRenderTargetGroup();
  }
  // The background colour as it was.
  QXRenderer::SetBackgroundColorPacked(background);
  // The objects are dropped with release.
  if (release) m_kObjects.Clear(true);
}
