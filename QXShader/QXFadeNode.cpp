/*
 * Fades a scene subtree in and out by its scaled distance from the camera and picks its mesh and
 * shader detail on the way. Culling enters at OnVisible, which hands the camera record to
 * UpdateFade; that computes the distance fade, moves the mesh LOD and steps the current fade.
 * ReadSettings has to fill the distance tables first, and the process-wide frame time and frame
 * counter have to be kept current, since steps and the snap of nodes not updated lately are
 * measured with them. A node built from a model root takes over its contents, and a clone gets
 * shader properties of its own.
 */
#include "QXShader/QXFadeNode.h"

#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiCullingProcess.h"
#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/QXAssert.h"
#include "QXMain/INIPrefSettingCollection.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXCullingProcess.h"
#include "QXMain/QXGeometryListCullingProcess.h"
#include "QXMain/QXMasterParticleSystem.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXSkinRootParent.h"
#include "QXMain/SettingT.h"
#include "QXShader/QXShaderAccumulator.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"

#define QX_FADE_NODE_FILE "QXShader\\QXFadeNode"

const NiRTTI QXFadeNode::ms_RTTI("QXFadeNode", &NiNode::ms_RTTI);

namespace {

using INI = SettingT<INISettingCollection>;
using Pref = SettingT<INIPrefSettingCollection>;
// The mesh LOD settings are copied into the statics below by ReadSettings, so a changed setting
// has no effect until that runs again. The minimum near distance is read directly at each
// SetFadeDistances.
Pref fMeshLODLevel1FadeDist(4096.0f, "fMeshLODLevel1FadeDist:Display");
Pref fMeshLODLevel2FadeDist(3072.0f, "fMeshLODLevel2FadeDist:Display");
Pref fMeshLODLevel1FadeTreeDistance(2844.0f, "fMeshLODLevel1FadeTreeDistance:Display");
Pref fMeshLODLevel2FadeTreeDistance(2048.0f, "fMeshLODLevel2FadeTreeDistance:Display");
INI fMeshLODFadeTime(1.0f, "fMeshLODFadeTime:Display");
Pref fMeshLODFadeBoundDefault(256.0f, "fMeshLODFadeBoundDefault:Display");
Pref fMeshLODFadePercentDefault(1.2f, "fMeshLODFadePercentDefault:Display");
INI iFadeNodeMinNearDistance(int32_t(500), "iFadeNodeMinNearDistance:LOD");

constexpr uint32_t kMultTypeCount = 11;
// The fade divisor of each mult type; not positive: fixed factor 0.2.
constexpr float kFadeDivisors[kMultTypeCount] = {0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.000001f, 1.0f};
constexpr float kFixedFactor = 0.2f;
constexpr float kFadeInThreshold = 0.7f;
constexpr float kFadeOutThreshold = 0.3f;
constexpr float kFullFadeSeconds = 2.0f;
constexpr float kLargestStep = 0.1f;
constexpr float kShaderLODDivisor = 7200.0f;
constexpr int32_t kSnapFrames = 20;
constexpr uint32_t kNoDecalsBit = 1u << 10;
// CopyFadeMembers clears these again on a clone, which so starts without the original's faded-in
// state.
constexpr uint32_t kClearedOnInit = QXFadeNode::kFadedInMask | QXFadeNode::kIgnoreFadeMask | QXFadeNode::kHasMovingSoundMask;

NiPointer<QXFadeNode> s_defaultFadeNode;
NiPointer<NiAlphaProperty> s_sharedAlpha;
NiFixedString s_animName;

// The LOD distance tables by mult type, filled by ReadSettings.
float s_level1Distances[kMultTypeCount] = {};
float s_level2Distances[kMultTypeCount] = {};
float s_lodFadeTime = 1.0f;
float s_lodFadeBound = 256.0f;
float s_lodFadePercent = 1.2f;
// Exactly -1 means no override; ComputeFade and OnVisible compare with that value.
float s_shaderLODOverride = -1.0f;
bool s_distanceFading = true;
bool s_fadeCulling = true;
// Written by the render window's frame, read by the culling threads.
std::atomic<float> s_frameTime{0.0f};
// The start of 21 is one more than kSnapFrames: a new node has count 0, and 0 < 21 - 20 holds, so
// its first update snaps it into place instead of fading it.
std::atomic<int32_t> s_frameCounter{21};

// The fade change for one frame. A frame of 0.016 seconds gives 0.008, so a full fade takes about
// two seconds; a long frame of 0.5 seconds would give 0.25 and is held to 0.1, so a hitch does not
// make the node jump.
float Step() {
  const float step = s_frameTime / kFullFadeSeconds;
  return step < kLargestStep ? step : kLargestStep;
}

// The camera record of a culling process: its camera's world position and LOD scale.
QXFadeNode::CameraRecord RecordOf(const NiCullingProcess& process) {
  QXFadeNode::CameraRecord record;
  // Without a camera the record keeps its default values.
  if (const NiCamera* camera = process.GetCamera()) {
    record.m_kPosition = camera->GetWorldTranslate();
    record.m_fLODScale = camera->GetLODAdjust();
  }
  return record;
}

}  // namespace

QXFadeNode::QXFadeNode() : m_fNearDistSqr(FLT_MAX), m_fFarDistSqr(FLT_MAX) { Init(); }

NiObject* QXFadeNode::CreateObject() { return new QXFadeNode; }

void QXFadeNode::InitStatics() {
  // A second call does nothing while the default node exists; after ShutdownStatics the statics
  // are built anew.
  if (s_defaultFadeNode != nullptr) return;
  s_sharedAlpha = new NiAlphaProperty;
  s_sharedAlpha->SetFlags(0xED);
  s_animName = NiFixedString("FadeNode Anim");
  s_defaultFadeNode = new QXFadeNode;
  s_defaultFadeNode->SetName(s_animName);
  s_defaultFadeNode->SetIgnoreFade(true);
  // Init leaves the fade at 0 while distance fading is on. With the ignore bit and a fade of 1
  // this node can take the plain path at the top of OnVisible.
  s_defaultFadeNode->SetCurrentFade(1.0f);
}

void QXFadeNode::ShutdownStatics() {
  s_defaultFadeNode = nullptr;
  s_sharedAlpha = nullptr;
  s_animName = NiFixedString();
}

// Null before InitStatics and after ShutdownStatics.
QXFadeNode* QXFadeNode::GetDefault() { return s_defaultFadeNode; }
NiAlphaProperty* QXFadeNode::GetSharedAlphaProperty() { return s_sharedAlpha; }

void QXFadeNode::SetWaterHeightFromCell(float height) {
  // NaN and a cell without water (FLT_MAX or 2^31 and above) compare false
  // or land above the range; only real heights are stored as such.
  if (!(height > -32768.0f) || height >= 2147483648.0f) {
    m_waterHeight = kNoWaterHeight;
  } else if (height >= 32767.0f) {
    m_waterHeight = 32767;
  } else {
    // The cast drops the fraction toward zero: 123.9 becomes 123 and -10.7 becomes -10. The tests
    // above keep the value inside the range of int16_t, outside which this conversion would be
    // undefined.
    m_waterHeight = static_cast<int16_t>(height);
  }
}

QXFadeNode* FindFadeNodeAbove(NiAVObject* object) { return QXFadeNode::FindFadeNode(object); }

// --- Construction ------------------------------------------------------------------------

// After Init: both distances FLT_MAX (disabled), fade 0 while distance fading
// is on (1 otherwise), the target fade and LOD transition 1, mesh LOD level 3
// fading from 15, mult type 0 in the idle LOD state; bits 14, 15 and 17 of the
// kit flags clear; the bound-scaling bit set, bits 0, 2 and 4 of the extended byte clear.
void QXFadeNode::Init() {
  m_fNearDistSqr = FLT_MAX;
  m_fFarDistSqr = FLT_MAX;
  m_fCurrentFade = s_distanceFading ? 0.0f : 1.0f;
  m_fFirstFrameValue = 0.0f;
  m_fTimeSinceUpdate = 0.0f;
  m_iFrameCounter = 0;
  m_fTargetFade = 1.0f;
  m_fShaderLODLevel = 0.0f;
  m_fPreviousShaderLODLevel = 0.0f;
  m_fLODTransition = 1.0f;
  m_ucMeshLOD = 0xF3;
  m_ucMultTypeAndState = 0x20;
  SetFlags(GetFlags() & ~kClearedOnInit);
  m_ucExtendedFlags = static_cast<uint8_t>((m_ucExtendedFlags | kScaleLODWithBoundBit) & ~(1u | 4u | 16u));
}

// Builds a fade node in place of a model root: it takes the root's name, some flags, contents,
// transform and extra data, then resets the fade state. A null root gives an empty node.
QXFadeNode::QXFadeNode(NiAVObject* root) : m_fNearDistSqr(FLT_MAX), m_fFarDistSqr(FLT_MAX) {
  if (root == nullptr) {
    Init();
    return;
  }
  // Keeps the root alive while its contents move out, because its transform and extra data are
  // read afterwards. A root with no other owner goes when the constructor ends.
  NiAVObjectPtr held(root);
  // The name is taken before MoveRootContents, which may rename the root.
  SetName(root->GetName());
  constexpr uint32_t kCopied = kNoDecalsBit | kMeshLODMask;
  // The flags too come before the move, since the moved geometry takes its no-decals bit from this
  // node.
  SetFlags((GetFlags() & ~kCopied) | (root->GetFlags() & kCopied));
  MoveRootContents(root);
  // Skinned geometry now resolves its bones below the fade node.
  SetSkinRootParent(this, this);
  SetRotate(root->GetRotate());
  SetTranslate(root->GetTranslate());
  // A mirrored root with scale -2 gives a fade node with scale 2.
  SetScale(std::fabs(root->GetScale()));
  for (uint16_t i = 0; i < root->GetExtraDataSize(); ++i) {
    if (NiExtraData* extra = root->GetExtraDataAt(i)) AddExtraData(extra);
  }
  Init();
}

void QXFadeNode::MoveRootContents(NiAVObject* root) {
  NiNodePtr source;
  const bool keepWhole = NiIsKindOf(&NiBillboardNode::ms_RTTI, root) ||
                         IsExactClass(&QXMasterParticleSystem::ms_RTTI, root) ||
                         NiIsKindOf(&QXMultiBoundNode::ms_RTTI, root);
  if (keepWhole) {
    // These roots do their own work when culled: they stay whole below a node of their own.
    source = new NiNode;
    source->AttachChild(root);
    root->SetName(s_animName.Exists() ? s_animName : NiFixedString("FadeNode Anim"));
  } else {
    source = root->IsNode();
    // Controllers and collision now belong to the fade node.
    while (NiTimeController* controller = root->GetControllers()) {
      NiPointer<NiTimeController> keep(controller);
      root->RemoveController(controller);
      PrependController(controller);
    }
    // Detached from the root before it is set here, so that two objects do not hold it at once;
    // the counted pointer bridges the gap.
    if (NiCollisionObject* collision = root->GetCollisionObject()) {
      NiPointer<NiCollisionObject> keep(collision);
      root->SetCollisionObject(nullptr);
      SetCollisionObject(collision);
    }
    if (source == nullptr) {
      // A lone geometry root becomes the fade node's only child.
      AttachChild(root);
      if (NiGeometry* geometry = root->IsGeometry()) {
        geometry->SetFlags((geometry->GetFlags() & ~kNoDecalsBit) | (GetFlags() & kNoDecalsBit));
      }
      return;
    }
  }
  for (uint32_t i = 0; i < source->GetArrayCount(); ++i) {
    NiAVObjectPtr child = source->GetAt(i);
    if (child == nullptr) continue;
    AttachChild(child);
    if (NiGeometry* geometry = child->IsGeometry()) {
      // Only geometry directly below takes over the bit; geometry deeper in the tree keeps its
      // own.
      geometry->SetFlags((geometry->GetFlags() & ~kNoDecalsBit) | (GetFlags() & kNoDecalsBit));
    }
    // The same index is looked at again, so a child that moved up into the slot is not skipped,
    // and an emptied slot is passed as null. At index 0 the unsigned value wraps and the loop's
    // increment brings it back to 0.
    --i;  // attaching took the child out of source
  }
}

NiObject* QXFadeNode::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXFadeNode;
  // The order matters: the base members come first, the fade members then correct the flags, and
  // the last step needs the clone's subtree to be in place.
  CopyMembers(clone, process);
  CopyFadeMembers(clone);
  SetFadeNodeOnSubtree(clone, process);
  return clone;
}

void QXFadeNode::SetFadeNodeOnSubtree(QXFadeNode* clone, NiCloningProcess& process) {
  // The kit's copy shares properties with the original: the clone's geometry
  // gets shader properties of its own, which name the clone (the fade node
  // on the clone's subtree), so that the original's never point at a clone
  // that may go first.
  ForEachGeometry(clone, [&](NiGeometry* geometry) {
    auto* property = NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty());
    if (property == nullptr) return;
    // The counted pointer owns the copy until the geometry takes it. A copy that is no
    // QXShaderProperty is released here, and the geometry keeps the property it had.
    NiPointer<NiObject> copy(property->CreateClone(process));
    if (auto* own = NiDynamicCast<QXShaderProperty>(static_cast<NiObject*>(copy))) {
      geometry->SetShaderProperty(own);
      own->SetFadeNode(clone);
    }
  });
}

// Copies the settings, not the running state: the clone keeps the fade, frame count and mesh LOD
// that Init gave it, so its first update snaps.
void QXFadeNode::CopyFadeMembers(QXFadeNode* clone) const {
  if (clone == nullptr) return;
  clone->SetFlags(clone->GetFlags() & ~kClearedOnInit);
  clone->m_fNearDistSqr = m_fNearDistSqr;
  clone->m_fFarDistSqr = m_fFarDistSqr;
  clone->SetMultType(GetMultType());
}

void QXFadeNode::SetMultType(uint32_t type) {
  // The type is the low half of the byte and the mesh LOD state the high half, which is preserved.
  // A type above 15 loses its upper bits: 18 is stored as 2.
  m_ucMultTypeAndState = static_cast<uint8_t>((m_ucMultTypeAndState & 0xF0) | (type & 0x0F));
}

void QXFadeNode::SetFadeDistances(float nearDistance, float farDistance) {
  const float minimum = static_cast<float>(iFadeNodeMinNearDistance.GetInt());
  // With the default minimum of 500, a request of 200 and 600 becomes 500 and 1000. A near
  // distance at or above the minimum leaves both values as given, without a check that far lies
  // beyond near.
  if (nearDistance < minimum) {
    nearDistance = minimum;
    if (farDistance < 2.0f * minimum) farDistance = 2.0f * minimum;
  }
  // The values are stored as plain distances, not squares; ComputeFade compares them with a plain
  // scaled distance.
  m_fNearDistSqr = nearDistance;
  m_fFarDistSqr = farDistance;
}

QXFadeNode* QXFadeNode::FindFadeNode(NiAVObject* object) {
  // The search starts with the object itself, so a fade node finds itself, and the nearest one
  // above wins.
  for (NiAVObject* current = object; current != nullptr; current = current->GetParent()) {
    if (current->IsFadeNode()) return static_cast<QXFadeNode*>(current)->AsFadeNode();
  }
  return nullptr;
}

bool QXFadeNode::IsExactClass(const NiRTTI* rtti, const NiObject* object) {
  // Derived classes do not match, unlike with NiIsKindOf.
  return object != nullptr && object->GetRTTI() == rtti;
}

// --- Settings and process-wide values -------------------------------------------------------

void QXFadeNode::ReadSettings() {
  // Row 4 holds the tree distances and all other rows the common ones. Until this runs the rows
  // are 0, and any positive distance then gives mesh level 1.
  for (uint32_t type = 0; type < kMultTypeCount; ++type) {
    const bool tree = type == 4;
    s_level1Distances[type] = tree ? fMeshLODLevel1FadeTreeDistance.GetFloat() : fMeshLODLevel1FadeDist.GetFloat();
    s_level2Distances[type] = tree ? fMeshLODLevel2FadeTreeDistance.GetFloat() : fMeshLODLevel2FadeDist.GetFloat();
  }
  s_lodFadeTime = fMeshLODFadeTime.GetFloat();
  // UpdateMeshLOD divides by this time, so zero or a negative setting becomes a millisecond.
  if (s_lodFadeTime <= 0.0f) s_lodFadeTime = 0.001f;
  s_lodFadeBound = fMeshLODFadeBoundDefault.GetFloat();
  s_lodFadePercent = fMeshLODFadePercentDefault.GetFloat();
  s_shaderLODOverride = -1.0f;
}

void QXFadeNode::SetShaderLODOverride(float value) { s_shaderLODOverride = value; }
float QXFadeNode::GetShaderLODOverride() { return s_shaderLODOverride; }
bool QXFadeNode::IsDistanceFadingEnabled() { return s_distanceFading; }
void QXFadeNode::SetDistanceFadingEnabled(bool on) { s_distanceFading = on; }
bool QXFadeNode::IsFadeCullingEnabled() { return s_fadeCulling; }
void QXFadeNode::SetFadeCullingEnabled(bool on) { s_fadeCulling = on; }
float QXFadeNode::GetFrameTime() { return s_frameTime; }
void QXFadeNode::SetFrameTime(float seconds) { s_frameTime = seconds; }
int32_t QXFadeNode::GetProcessFrameCounter() { return s_frameCounter; }
// Relaxed order is enough for the count itself; no other data is published through it.
void QXFadeNode::AdvanceFrameCounter() { s_frameCounter.fetch_add(1, std::memory_order_relaxed); }
void QXFadeNode::SetProcessFrameCounter(int32_t counter) { s_frameCounter = counter; }

// --- Fading ------------------------------------------------------------------------------------

void QXFadeNode::MakeFullyFadedIn() {
  SetFadedIn(true);
  m_fCurrentFade = 1.0f;
}

// Returns the fade the distance calls for, gives back the unscaled distance, and updates the
// shader LOD level. With near 1000, far 2000 and a factor of 1, a distance of 1500 gives 0.5. The
// result is not clamped at the far end: 2500 gives -0.5, which the callers only compare with
// thresholds.
float QXFadeNode::ComputeFade(const CameraRecord& camera, float& distance) {
  const uint32_t type = GetMultType();
  const float divisor = type < kMultTypeCount ? kFadeDivisors[type] : 0.0f;
  float factor = kFixedFactor;
  if (divisor > 0.0f) {
    // The tiny divisor of type 9 turns a LOD scale of 1 into a factor of a million, so such a node
    // passes any ordinary near distance almost at once.
    factor = camera.m_fLODScale / divisor;
  } else if (type != 6) {
    // Types with no positive divisor, and type numbers beyond the table, do not wait for a fade.
    // Type 6 is left out because OnVisible fades it in by steps.
    MakeFullyFadedIn();
  }
  distance = (GetWorldBound().GetCenter() - camera.m_kPosition).Length();
  const float scaled = distance * factor;
  float result = 1.0f;
  // With both distances at FLT_MAX this stays false for ordinary distances, so the division by a
  // zero span is not reached and the fade is 1.
  if (m_fNearDistSqr < scaled && s_distanceFading) {
    result = 1.0f - (scaled - m_fNearDistSqr) / (m_fFarDistSqr - m_fNearDistSqr);
  }
  m_fPreviousShaderLODLevel = m_fShaderLODLevel;
  // A scaled distance of 3600 gives level 0.5. The previous level is saved first, so that it holds
  // the value of the last computation.
  m_fShaderLODLevel = scaled / kShaderLODDivisor;
  if (s_shaderLODOverride != -1.0f) m_fShaderLODLevel = s_shaderLODOverride;
  return result;
}

// Moves the current fade one step and returns true when the object's own target fade, not the
// distance, decided it; OnVisible then closes the alpha group.
bool QXFadeNode::UpdateFade(float targetFade, const CameraRecord& camera) {
  float distance = 0.0f;
  const float fade = ComputeFade(camera, distance);
  // This runs before the fade is stepped, so the mesh LOD sees the fade of the previous update. It
  // gets the unscaled distance.
  if ((GetFlags() & kMeshLODMask) != 0) UpdateMeshLOD(distance);
  // A node not updated for a while (or never) takes its place at once.
  if (GetMultType() != 8 && m_iFrameCounter < s_frameCounter - kSnapFrames && m_fFirstFrameValue < 600.0f) {
    // Between the thresholds the node keeps its side: a fade of 0.5 makes a node that was faded in
    // fully visible, and one that was out stays at 0.
    if (fade > kFadeInThreshold || (fade > kFadeOutThreshold && IsFadedIn())) {
      MakeFullyFadedIn();
    } else {
      m_fCurrentFade = 0.0f;
      SetFadedIn(false);
    }
  }
  const bool forcedOut = (m_ucExtendedFlags & kForceFadeOutBit) != 0;
  // The second test keeps this path active after the object's fade is back at 1, until the stored
  // target has climbed there too.
  if ((!forcedOut && IsFadedIn() && targetFade != 1.0f) || m_fTargetFade != 1.0f) {
    if (targetFade > 1.5f) {
      // Values above 1.5 carry an offset of 2 and apply at once: 2.4 sets 0.4 without steps.
      m_fTargetFade = targetFade - 2.0f;
    } else if (m_fTargetFade < targetFade) {
      // Moves by 0.1 a call, whatever the frame time. The last step assigns the target itself, so
      // 1 is reached exactly and the comparison with 1 above can end this path.
      m_fTargetFade = m_fTargetFade + kLargestStep < targetFade ? m_fTargetFade + kLargestStep : targetFade;
    } else if (m_fTargetFade > targetFade) {
      m_fTargetFade = m_fTargetFade - kLargestStep > targetFade ? m_fTargetFade - kLargestStep : targetFade;
    }
    m_fCurrentFade = m_fTargetFade;
    return true;
  }
  const bool partWay = m_fCurrentFade > 0.0f && m_fCurrentFade < 1.0f;
  const float step = Step();
  // This test comes first, so a node caught part way at a distance fade of 0.5 goes on fading in.
  // It turns back only at 0.3 or below, or when forced out.
  if (!forcedOut && ((!IsFadedIn() && fade > kFadeInThreshold) || (partWay && fade > kFadeOutThreshold))) {
    m_fCurrentFade = m_fCurrentFade + step < 1.0f ? m_fCurrentFade + step : 1.0f;
    if (m_fCurrentFade >= 1.0f) SetFadedIn(true);
  } else if ((IsFadedIn() && (forcedOut || fade < kFadeOutThreshold)) ||
             (partWay && (forcedOut || fade < kFadeInThreshold))) {
    // A forced fade-out comes here whatever the distance says and steps down until 0.
    m_fCurrentFade = m_fCurrentFade - step > 0.0f ? m_fCurrentFade - step : 0.0f;
    if (m_fCurrentFade <= 0.0f) SetFadedIn(false);
  }
  return false;
}

void QXFadeNode::GetLODDistances(float& level1, float& level2) const {
  float scale = 1.0f;
  if ((m_ucExtendedFlags & kScaleLODWithBoundBit) != 0 && s_lodFadeBound > 0.0f) {
    // Each doubling of the radius multiplies the distances by the percent setting. With the
    // defaults of 256 and 1.2, a radius of 512 gives 1.2, 1024 gives 1.44 and 128 gives about
    // 0.83.
    scale = std::pow(s_lodFadePercent, std::log2(GetWorldBound().GetRadius() / s_lodFadeBound));
  }
  // The tree rows only for tree nodes themselves.
  const uint32_t row = GetMultType() == 4 && const_cast<QXFadeNode*>(this)->AsTreeNode() != nullptr ? 4 : 1;
  const float shadowDistance = QXShaderManager::GetShadowDistance();
  level1 = scale * s_level1Distances[row];
  level2 = scale * s_level2Distances[row];
  // Detail is not lowered inside the shadow distance. A table value of 0 is left alone, so this
  // does not bring a switched-off level back.
  if (s_level1Distances[row] > 0.0f && level1 < shadowDistance) level1 = shadowDistance;
  if (s_level2Distances[row] > 0.0f && level2 < shadowDistance) level2 = shadowDistance;
}

// Moves the mesh LOD state by one update. Level 3 is the nearest and most detailed;
// m_fLODTransition runs from 0 to 1 while detail comes in and from 1 to 0 while the old level goes
// out.
void QXFadeNode::UpdateMeshLOD(float distance) {
  SetMeshLODChanged(false);
  const uint32_t current = GetMeshLODLevel();
  // Saved before any change below, so that the old level is known during a cross-fade.
  SetFadingFromLevel(current);
  const uint32_t state = GetMeshLODState();
  uint32_t target = current;
  // A new target is chosen only when no transition runs and the node is fully visible; otherwise
  // the target stays the current level and no transition begins.
  if ((state == kIdle && m_fCurrentFade == 1.0f) || !s_distanceFading) {
    float level1 = 0.0f, level2 = 0.0f;
    GetLODDistances(level1, level2);
    // With limits of 4096 and 3072, a distance of 5000 gives level 1, 3500 gives 2 and 2000 gives
    // 3.
    target = distance > level1 ? 1 : (distance > level2 ? 2 : 3);
  }
  // A node not updated for more than 20 frames, or one without distance fading, takes its level
  // without a cross-fade.
  if (m_iFrameCounter < s_frameCounter - kSnapFrames || !s_distanceFading) {
    SetMeshLODLevel(target);
    SetMeshLODState(kIdle);
    return;
  }
  const float step = s_frameTime / s_lodFadeTime;
  if (state == kFadingIn || state == kFadingInEntered) {
    SetMeshLODState(kFadingIn);
    m_fLODTransition = m_fLODTransition + step < 1.0f ? m_fLODTransition + step : 1.0f;
    if (m_fLODTransition >= 1.0f) {
      // Detail rises one level per fade. Going from 1 to 3 first fades in level 2, and a later
      // idle update starts the fade to 3.
      SetMeshLODLevel(current + 1);
      SetMeshLODState(kIdle);
      SetMeshLODChanged(true);
    }
  } else if (state == kIdle) {
    if (target > current) {
      // The entered state lasts for one update and marks the start; the next call turns it into
      // the plain fading state.
      SetMeshLODState(kFadingInEntered);
      SetMeshLODChanged(true);
      m_fLODTransition = 0.0f;
    } else if (target < current) {
      // Detail drops at once; the old level cross-fades out.
      SetMeshLODLevel(target);
      SetMeshLODState(kFadingOutEntered);
      SetMeshLODChanged(true);
      m_fLODTransition = 1.0f;
    }
  } else {
    SetMeshLODState(kFadingOut);
    m_fLODTransition = m_fLODTransition - step > 0.0f ? m_fLODTransition - step : 0.0f;
    if (m_fLODTransition <= 0.0f) {
      SetMeshLODState(kIdle);
      SetMeshLODChanged(true);
    }
  }
}

// --- Culling and update -------------------------------------------------------------------------

void QXFadeNode::OnVisible(NiCullingProcess& process) {
  if (!s_fadeCulling) {
    NiNode::OnVisible(process);
    return;
  }
  const float objectFade = GetActorAlpha();
  // The ignore bit alone is not enough: a node that carries it but stands at a fade of 0.4 goes
  // through the code below.
  if (GetIgnoreFade() && objectFade == 1.0f && m_fCurrentFade == 1.0f) {
    NiNode::OnVisible(process);
    return;
  }
  auto* culling = NiDynamicCast<QXCullingProcess>(&process);
  bool targeted = false;
  if (culling == nullptr || culling->GetDistanceFade() == 0) {
    // A pass without distance fade leaves the fade, the LOD and the frame count alone. Only a
    // faded-in node with a partial object alpha, such as 0.5, needs its group closed.
    targeted = IsFadedIn() && objectFade > 0.0f && objectFade != 1.0f;
  } else if (GetMultType() == 6 && s_shaderLODOverride == -1.0f) {
    // Only the shader LOD follows the distance; the node fades in and stays.
    float distance = 0.0f;
    // Called for its effect on the shader LOD levels; the returned fade is not used.
    ComputeFade(RecordOf(process), distance);
    if (!s_distanceFading) MakeFullyFadedIn();
    if (!IsFadedIn()) {
      m_fCurrentFade = m_fCurrentFade + Step() < 1.0f ? m_fCurrentFade + Step() : 1.0f;
      if (m_fCurrentFade >= 1.0f) SetFadedIn(true);
    }
    NiNode::OnVisible(process);
    return;
  } else {
    targeted = UpdateFade(objectFade, RecordOf(process));
    // Written after UpdateFade, whose snap tests need the count of the previous update.
    m_iFrameCounter = s_frameCounter;
  }
  // The fade was stepped before this return, so a node at 0 can rise again although its children
  // are not visited.
  if (m_fCurrentFade <= 0.0f || objectFade == 0.0f) return;
  NiNode::OnVisible(process);
  if (!targeted) return;
  // The group is closed only after the children were visited, so that their geometry is already in
  // it.
  NiAccumulator* accumulator = culling != nullptr ? culling->GetAccumulator() : nullptr;
  if (auto* shaderAccumulator = NiDynamicCast<QXShaderAccumulator>(accumulator)) {
    shaderAccumulator->EndGroupingAlphas();
  } else if (auto* list = NiDynamicCast<QXGeometryListCullingProcess>(culling)) {
    list->EndGroup();
  } else {
    ReportAssertionFailure(QX_FADE_NODE_FILE, __LINE__,
                           "Only a QXGeometryListCullingProcess should not have an accumulator");
  }
}

void QXFadeNode::UpdateDownwardPass(float time, bool updateControllers, uint32_t flags) {
  if (!s_distanceFading) m_fTimeSinceUpdate = time;
  NiNode::UpdateDownwardPass(time, updateControllers, flags);
}

void QXFadeNode::GetViewerStrings(NiViewerStringsArray* strings) {
  NiNode::GetViewerStrings(strings);
  if (strings == nullptr) return;
  char line[64];
  strings->push_back("QXFadeNode");
  // FLT_MAX is the value Init sets for a distance that was never given, so it is shown as a word
  // and not as a number.
  if (m_fNearDistSqr == FLT_MAX) {
    strings->push_back("fNearDistSqr = DISABLED");
  } else {
    std::snprintf(line, sizeof(line), "fNearDistSqr = %.2f", static_cast<double>(m_fNearDistSqr));
    strings->push_back(line);
  }
  if (m_fFarDistSqr == FLT_MAX) {
    strings->push_back("fFarDistSqr = DISABLED");
  } else {
    std::snprintf(line, sizeof(line), "fFarDistSqr = %.2f", static_cast<double>(m_fFarDistSqr));
    strings->push_back(line);
  }
  std::snprintf(line, sizeof(line), "eMultType = %d", static_cast<int>(GetMultType()));
  strings->push_back(line);
  strings->push_back(NiGetViewerString("fCurrentFade", m_fCurrentFade));
  strings->push_back(NiGetViewerString("fTimeSinceUpdate", m_fTimeSinceUpdate));
  strings->push_back(NiGetViewerString("iFrameCounter", static_cast<int>(m_iFrameCounter)));
  strings->push_back(NiGetViewerString("bFadedIn", IsFadedIn()));
  strings->push_back(NiGetViewerString("bIgnoreFade", GetIgnoreFade()));
  strings->push_back(NiGetViewerString("bLODFadingOut", (GetFlags() & kLODFadingOutMask) != 0));
  strings->push_back(NiGetViewerString("bHasMovingSound", (GetFlags() & kHasMovingSoundMask) != 0));
  strings->push_back(NiGetViewerString("bHighDetail", (GetFlags() & kHighDetailMask) != 0));
  strings->push_back(NiGetViewerString("Shader LOD Level", m_fShaderLODLevel));
  strings->push_back(NiGetViewerString("Mesh LOD Level", GetMeshLODLevel()));
}

QXFadeNode::CameraRecord QXFadeNode::GetCameraRecord(const NiCullingProcess& process) { return RecordOf(process); }
