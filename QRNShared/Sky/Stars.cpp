/*
 * Requests the stars model without waiting for it, attaches it under the sky once it has arrived,
 * and sets its colour and alpha for the hour. LoadModel starts a request and Update polls it, so
 * Update has to keep running for the model to appear. The request handle is shared between the
 * two, while the kLoaded mark on the root tells Update whether stars are to be shown.
 */
#include "QRNShared/Sky/Stars.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingTable.h"
#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/SkyFrame.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXShaderManager.h"

namespace {

// How many days the stars take to turn once, about which axis.
constexpr GameSettingTableEntry kStarsGameSettings[] = {
    FloatGameSetting("fStarsRotateDays", 4.0f),
    FloatGameSetting("fStarsRotateXAxis", 0.0f),
    FloatGameSetting("fStarsRotateYAxis", 0.0f),
    FloatGameSetting("fStarsRotateZAxis", 1.0f),
};
static_assert(IsGameSettingTableSound(kStarsGameSettings));

// The one pending request of the stars model, kept beside the class.
QXEntryHandle& PendingStars() {
  static QXEntryHandle pending;
  return pending;
}

}  // namespace

// The request handle is a static that outlives the object, so it has to be released here by hand.
Stars::~Stars() { PendingStars().Release(); }

void Stars::Init(NiNode* skyRoot) {
  SkyObject::Init(skyRoot);
  m_root->SetName("Stars Root");
  LoadModel("Sky\\Stars.nif");
}

void Stars::LoadModel(const char* path) {
  if (path == nullptr || path[0] == '\0') {
    SetFlag(m_root, kLoaded, false);
    return;
  }
  // The earlier request is dropped before the new one starts, or Update could attach the model of
  // the former path.
  PendingStars().Release();
  ReleaseModel();
  if (QXModelDB::RequestEntry(path, PendingStars(), ModelOptions(), 0) == 1) {
    // Not found at all: no request stays pending.
    PendingStars().Release();
    ReportWarning(WarningCategory::Models, "Could not load the stars.");
    SetFlag(m_root, kLoaded, false);
    return;
  }
  // The mark is set while the model may still be pending; Update clears it if the model can't be
  // cloned.
  SetFlag(m_root, kLoaded, true);
}

void Stars::ReleaseModel() {
  if (m_model != nullptr && m_root != nullptr) m_root->DetachChild(m_model);
  m_model = nullptr;
}

float Stars::AlphaAt(float h, float dawnBegin, float sunriseEnd, float sunsetBegin, float duskEnd) {
  const float sunriseMid = sunriseEnd - (sunriseEnd - dawnBegin) / 2.0f;
  const float sunsetMid = duskEnd - (duskEnd - sunsetBegin) / 2.0f;
  // With dawn beginning at 5 and sunrise ending at 7 the midpoint is 6, so hour 5.5 gives (6 -
  // 5.5) / (6 - 5) = 0.5. The strict comparisons also keep the divisor above zero.
  if (dawnBegin < h && h < sunriseMid) return (sunriseMid - h) / (sunriseMid - dawnBegin);
  if (sunriseMid <= h && h <= sunsetMid) return 0.0f;
  if (sunsetMid < h && h < duskEnd) return (h - sunsetMid) / (duskEnd - sunsetMid);
  return 1.0f;
}

void Stars::Update(SkyFrame& frame) {
  if (frame.m_weather == nullptr || m_root == nullptr) return;
  QXEntryHandle& pending = PendingStars();
  if (pending.Get() != nullptr) {
    // While the request is pending the frame's star alpha isn't written and the root keeps its
    // hidden state.
    if (!IsEntryReady(pending)) return;
    NiPointer<NiAVObject> model = CloneObject(QXModelDB::GetRoot(pending.Get()));
    if (model != nullptr) {
      m_model = model;
      m_model->SetName("Stars Meshes");
      SetFlag(m_model, kSelectiveUpdate, true);
      m_root->AttachChild(m_model);
      // The model comes after the sky root was prepared: its geometry gets
      // its shader set-up now, or it would not be drawn.
      QXShaderManager::PrepareObject(m_model, 0, 0);
    } else {
      ReportWarning(WarningCategory::Models, "Could not load the stars.");
      SetFlag(m_root, kLoaded, false);
    }
    pending.Release();
  }
  m_alpha = 0.0f;
  if ((frame.m_mode == 2 || frame.m_mode == 3) && HasFlag(m_root, kLoaded)) {
    m_alpha = AlphaAt(frame.m_hour, frame.m_dawnBegin, frame.m_sunriseEnd, frame.m_sunsetBegin, frame.m_duskEnd);
  }
  frame.m_starsAlpha = m_alpha;
  const NiColor& color = frame.m_colors[QRNWeather::kStars];
  // Black stars would add nothing to the sky, so the whole root is hidden for them as for zero
  // alpha.
  const bool shown = m_alpha > 0.0f && !IsBlack(color);
  SetFlag(m_root, kHidden, !shown);
  if (!shown) return;
  auto* node = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(m_model));
  const uint32_t children = node != nullptr ? node->GetChildCount() : 0;
  // Just the direct children that are geometry are coloured; deeper ones are not visited.
  for (uint32_t i = 0; i < children; ++i) {
    NiAVObject* child = node->GetAt(i);
    if (child != nullptr && child->IsGeometry() != nullptr) SetColorAndAlpha(child, color, m_alpha);
  }
}

std::span<const GameSettingTableEntry> StarsGameSettings() { return kStarsGameSettings; }
