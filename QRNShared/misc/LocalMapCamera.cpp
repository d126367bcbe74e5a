/*
 * Frames a box of the world from straight above and has it drawn as the local map picture. The
 * camera hangs under a root node: the north angle turns that root at once, while bounds, default
 * position and zoom are only stored until the state's next Update works out the frustum and the
 * root's place from them. Render therefore updates the camera after making the target and before
 * drawing.
 */
#include "QRNShared/misc/LocalMapCamera.h"

#include <algorithm>
#include <cmath>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/misc/LocalMapRenderer.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace {

SettingT<INISettingCollection> fMapLocalHeight(40000.0f, "fMapLocalHeight:MapMenu");

// (x, y) turned by angle about the vertical axis.
void Turn(float angle, float x, float y, float* outX, float* outY) {
  // A positive angle turns counter-clockwise: at 90 degrees (1, 0) becomes (0, 1). The negated
  // angle undoes the turn.
  const float c = std::cos(angle), s = std::sin(angle);
  *outX = x * c - y * s;
  *outY = x * s + y * c;
}

}  // namespace

float LocalMapCamera::GetMapHeight() { return fMapLocalHeight.GetFloat(); }

LocalMapCamera::LocalMapCamera() {
  m_camera = new NiCamera;
  NiPointer<NiNode> root = new NiNode;
  root->AttachChild(m_camera);
  SetCameraRoot(root);
  // Has to follow SetCameraRoot: without a root the angle would be stored but nothing turned.
  SetNorthAngle(0.0f);
  m_defaultState = new DefaultState(this);
  SetState(m_defaultState.Get());
}

LocalMapCamera::~LocalMapCamera() {
  // The state is let go while this is still a whole LocalMapCamera, since it casts its camera back
  // to that class.
  SetState(nullptr);
  m_defaultState.Release();
}

void LocalMapCamera::Reset() {
  for (int i = 0; i < 3; ++i) m_upper[i] = m_lower[i] = 0.0f;
  SetNorthAngle(0.0f);
  // A new state rather than Begin, which would leave the old position, width and height in place.
  m_defaultState = new DefaultState(this);
  SetState(m_defaultState.Get());
}

void LocalMapCamera::SetBounds(const float upper[3], const float lower[3]) {
  for (int i = 0; i < 3; ++i) {
    m_upper[i] = upper[i];
    m_lower[i] = lower[i];
  }
  // The stored corner is the raised one: with the default setting an upper z of 1000 is kept as
  // 41000. Passing GetUpperCorner's result back in would raise it again.
  m_upper[2] += GetMapHeight();
}

void LocalMapCamera::SetNorthAngle(float radians) {
  m_northAngle = radians;
  NiNode* root = GetCameraRootNode();
  if (root == nullptr) return;
  // Looking straight down (view -z, up +y, right +x), turned about z.
  const float c = std::cos(radians), s = std::sin(radians);
  const NiPoint3 direction(0.0f, 0.0f, -1.0f), up(-s, c, 0.0f), right(c, s, 0.0f);
  root->SetRotate(NiMatrix3(NiPoint3(direction.x, up.x, right.x), NiPoint3(direction.y, up.y, right.y),
                            NiPoint3(direction.z, up.z, right.z)));
  root->Update(0.0f);
}

LocalMapCamera::DefaultState* LocalMapCamera::CheckedDefaultState() const {
  if (m_defaultState.Get() == nullptr) ReportAssertionFailure(__FILE__, __LINE__, "Null pointer");
  return m_defaultState.Get();
}

void LocalMapCamera::SetDefaultPosition(float x, float y, float z) {
  // A missing state is reported and nothing is set.
  if (DefaultState* state = CheckedDefaultState()) state->m_position = NiPoint3(x, y, z + GetMapHeight());
}

void LocalMapCamera::SetDefaultZoom(float zoom) {
  // Stored as given; Update adds the zoom input and clamps the sum to 0..1.
  if (DefaultState* state = CheckedDefaultState()) state->m_zoom = zoom;
}

const float* LocalMapCamera::GetCenter() const {
  static const float kNone[3] = {0.0f, 0.0f, 0.0f};
  // Points at x and relies on y and z following it. The pointer lies inside the state, so it must
  // not be kept across Reset or ReleaseDefaultState. The panning offset is not included.
  return m_defaultState.Get() != nullptr ? &m_defaultState.Get()->m_position.x : kNone;
}

IDirect3DBaseTexture9* LocalMapCamera::Render(uint32_t resolution) {
  LocalMapRenderer renderer(this);
  if (renderer.CreateRenderTarget(resolution, resolution) == nullptr) return nullptr;
  Update();
  if (!renderer.Render()) return nullptr;
  // The renderer and its target end with this call, so the caller gets a separate copy.
  return renderer.TakeTexture();
}

void LocalMapCamera::DefaultState::Begin() {
  m_offset = NiPoint3(0.0f, 0.0f, 0.0f);
  m_zoom = 0.5f;
}

void LocalMapCamera::DefaultState::Update(QRNCameraStatePtr&) {
  auto* camera = static_cast<LocalMapCamera*>(GetCamera());
  NiNode* root = camera != nullptr ? camera->GetCameraRootNode() : nullptr;
  if (root == nullptr) return;
  const float angle = camera->m_northAngle;
  const float* upper = camera->m_upper;
  const float* lower = camera->m_lower;
  // 1. The bounds turned by the north angle.
  const float corners[4][2] = {{upper[0], upper[1]}, {upper[0], lower[1]}, {lower[0], lower[1]}, {lower[0], upper[1]}};
  float minX = 0.0f, maxX = 0.0f, minY = 0.0f, maxY = 0.0f;
  for (int i = 0; i < 4; ++i) {
    float x = 0.0f, y = 0.0f;
    Turn(angle, corners[i][0], corners[i][1], &x, &y);
    // The first corner seeds all four limits; starting from zero would stretch a box that lies
    // away from the origin.
    if (i == 0 || x < minX) minX = x;
    if (i == 0 || x > maxX) maxX = x;
    if (i == 0 || y < minY) minY = y;
    if (i == 0 || y > maxY) maxY = y;
  }
  // 2. Zoom.
  m_zoom = std::clamp(m_zoom + camera->GetZoomInput(), 0.0f, 1.0f);
  // 3. The view's half width and aspect.
  const float range = std::max(0.0f, (maxX - minX) * 0.5f - m_width);
  // Zoom 0 shows the full turned width, zoom 1 only m_width. With bounds 8000 wide and m_width
  // 1000, range is 3000, so zoom 0, 0.5 and 1 give half widths of 4000, 2500 and 1000.
  const float halfWidth = (1.0f - m_zoom) * range + m_width;
  const float aspect = m_width != 0.0f && m_height != 0.0f ? m_height / m_width : 1.0f;
  const float halfHeight = aspect * halfWidth;
  // 4. The offset moves by the translation input, turned by the angle.
  NiPoint3 move = camera->GetTranslationInput();
  // Panning scales with the view: in that example the input counts fourfold at zoom 0 and once at
  // zoom 1.
  if (m_width != 0.0f) move = move * (halfWidth / m_width);
  const float c = std::cos(angle), s = std::sin(angle);
  // The same as Turn by -angle: at 90 degrees an input of (1, 0) moves the offset by (0, -1).
  m_offset.x += move.x * c + move.y * s;
  m_offset.y += -move.x * s + move.y * c;
  m_offset.z += move.z;
  // 5. The orthographic frustum over the whole height of the box.
  NiCamera* view = camera->GetCamera();
  if (view != nullptr) {
    // The root sits kNearDistance above the upper corner, so the near plane meets the box's top
    // and the far plane its bottom. For z from -1000 to 41000 the root is at 41100 and the far
    // distance 42100.
    view->SetViewFrustum(NiFrustum(-halfWidth, halfWidth, halfHeight, -halfHeight, kNearDistance,
                                   upper[2] - lower[2] + kNearDistance, true));
  }
  // 6. The view stays inside the bounds: the view point in the turned frame,
  // relative to the turned bounds' centre, within the half range less the
  // view's half extent.
  const float centreX = (minX + maxX) * 0.5f, centreY = (minY + maxY) * 0.5f;
  float viewX = 0.0f, viewY = 0.0f;
  Turn(angle, m_position.x + m_offset.x, m_position.y + m_offset.y, &viewX, &viewY);
  // How far the view may leave the centre: half bounds of 4000 and a half width of 2500 leave
  // 1500. A view larger than the bounds gets 0 and stays centred.
  const float limitX = std::max(0.0f, (maxX - minX) * 0.5f - halfWidth);
  const float limitY = std::max(0.0f, (maxY - minY) * 0.5f - halfHeight);
  viewX = centreX + std::clamp(viewX - centreX, -limitX, limitX);
  viewY = centreY + std::clamp(viewY - centreY, -limitY, limitY);
  float backX = 0.0f, backY = 0.0f;
  Turn(-angle, viewX, viewY, &backX, &backY);
  // The clamped point is written back into the offset, so input against an edge does not pile up
  // and the opposite input moves the view at once.
  m_offset.x = backX - m_position.x;
  m_offset.y = backY - m_position.y;
  // 7. The root above the view point.
  root->SetTranslate(NiPoint3(m_position.x + m_offset.x, m_position.y + m_offset.y, upper[2] + kNearDistance));
  root->Update(0.0f);
}
