/*
 * Shows and edits the light settings held by one reference. Fill loads the controls, and
 * HandleMessage then takes three kinds of message: scrolling of the depth bias trackbar, an edit
 * losing the focus, and a click on a button or box. Each accepted change is written to the
 * reference at once, and controls showing the same value are brought into line. The three flag
 * boxes also change the matching light in the shadow scene, when there is one.
 */
#include "Mondrel/QRNForms/ReferenceLightPage.h"

#include <cfloat>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiLight.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/QXLight.h"
#include "QXShader/ShadowSceneNode.h"

using namespace ReferencePageControls;

namespace {

constexpr uint32_t kLightFlagEndDistanceCap = 0x400;
constexpr uint32_t kFormFlagNoLandscape = 0x20000, kFormFlagNoWater = 0x100, kFormFlagNeverFades = 0x10000;

}  // namespace

void ReferenceLightPage::Fill(QRNObjectREFR* reference, HWND window) {
  ClampEditControl(Item(window, kFOVEdit), 0.0f, FLT_MAX, false, 2);
  SetDlgItemFloat(window, kFOVEdit, reference->GetFOV(), 2);
  SetDlgItemFloat(window, kFadeEdit, reference->GetFade(), 2);
  // A cap of 0 means the radius.
  const auto* light = dynamic_cast<const QRNBoundObject*>(reference->GetBaseObject());
  // A base that is null or no bound object counts as lacking the flag, which leaves both the box
  // and the edit disabled.
  const bool capEditable = light != nullptr && (light->GetLightFlags() & kLightFlagEndDistanceCap) != 0;
  const bool sameAsRadius = reference->GetExtraDataList().GetLightEndDistanceCap() == 0.0f;
  ClampEditControl(Item(window, kEndDistanceEdit), 0.01f, FLT_MAX, false, 2);
  SetDlgItemFloat(window, kEndDistanceEdit, sameAsRadius ? reference->GetRadius() : reference->GetEndDistanceCap(), 2);
  Check(window, kSameAsRadiusBox, sameAsRadius);
  Enable(window, kSameAsRadiusBox, capEditable);
  // The edit needs the base flag and a cap of its own. With the flag set and a stored cap of 0,
  // the box is enabled and checked while the edit is grey and shows the radius.
  Enable(window, kEndDistanceEdit, capEditable && !sameAsRadius);
  const float bias = reference->GetShadowDepthBias();
  ClampEditControl(Item(window, kDepthBiasEdit), 0.0f, 50.0f, false, 4);
  SetDlgItemFloat(window, kDepthBiasEdit, bias, 4);
  // The trackbar counts whole hundredths: 1 to 5000 stand for 0.01 to 50.00, so a bias of 0.5 sits
  // at 50.
  SendDlgItemMessageA(window, kDepthBiasSpin, TBM_SETRANGE, TRUE, MAKELPARAM(1, 5000));
  SendDlgItemMessageA(window, kDepthBiasSpin, TBM_SETPOS, TRUE, LPARAM(bias * 100.0f));
  const uint32_t flags = reference->GetFlags();
  Check(window, kNoLandscapeBox, (flags & kFormFlagNoLandscape) != 0);
  Check(window, kNoWaterBox, (flags & kFormFlagNoWater) != 0);
  Check(window, kNeverFadesBox, (flags & kFormFlagNeverFades) != 0);
}

namespace {

// The shadow scene's record of the reference's light, or null.
QXLight* SceneLightOf(const QRNObjectREFR* reference) {
  const ExtraLightRecord* record = reference->GetExtraDataList().GetLight();
  // The record may hold no light, or an object that is no NiLight; both end as null, which callers
  // take as nothing to update.
  NiLight* light = record != nullptr ? dynamic_cast<NiLight*>(static_cast<NiAVObject*>(record->m_light)) : nullptr;
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  return light != nullptr && scene != nullptr ? scene->FindLight(light) : nullptr;
}

void ShowDepthBias(HWND window, float bias, int decimals) {
  SetDlgItemFloat(window, ReferenceLightPage::kDepthBiasEdit, bias, decimals);
  SendDlgItemMessageA(window, ReferenceLightPage::kDepthBiasSpin, TBM_SETPOS, TRUE, LPARAM(bias * 100.0f));
}

bool HandleLightEdit(QRNObjectREFR* reference, HWND window, int id) {
  using P = ReferenceLightPage;
  // Read before the id is known to be one of this page's edits; for other ids the value is dropped
  // and the message stays unhandled.
  const float value = GetDlgItemFloat(window, id);
  switch (id) {
    case P::kFOVEdit:
      reference->SetFOV(value);
      return true;
    case P::kFadeEdit:
      reference->SetFade(value);
      return true;
    case P::kEndDistanceEdit:
      reference->SetEndDistanceCap(value);
      return true;
    case P::kDepthBiasEdit:
      reference->SetShadowDepthBias(value);
      // Setting the position sends no WM_HSCROLL, so a finer typed value is not rounded: 0.125
      // stays stored while the trackbar goes to 12.
      SendDlgItemMessageA(window, P::kDepthBiasSpin, TBM_SETPOS, TRUE, LPARAM(value * 100.0f));
      return true;
    default:
      return false;
  }
}

bool HandleLightButton(QRNObjectREFR* reference, HWND window, int id) {
  using P = ReferenceLightPage;
  ExtraDataList& extra = reference->GetExtraDataList();
  switch (id) {
    case P::kFOVDefaultButton:
      // The 0 must be stored before GetFOV is asked, so that the edit shows the value now in
      // effect and not the one just dropped.
      extra.SetLightFov(0.0f);
      SetDlgItemFloat(window, P::kFOVEdit, reference->GetFOV(), 2);
      return true;
    case P::kFadeDefaultButton:
      extra.SetLightFade(0.0f);
      SetDlgItemFloat(window, P::kFadeEdit, reference->GetFade(), 2);
      return true;
    case P::kDepthBiasDefaultButton:
      // Unlike the field of view and the fade, the default bias is stored as a value of its own,
      // not as 0.
      reference->SetShadowDepthBias(reference->GetDefaultShadowDepthBias());
      ShowDepthBias(window, reference->GetShadowDepthBias(), 4);
      return true;
    case P::kSameAsRadiusBox: {
      // Unchecked, the cap is the radius of now: later radius changes no longer move it.
      const bool same = IsChecked(window, id);
      // With a radius of 512, unchecking stores 512 and checking stores 0. The edit is refilled
      // afterwards from the new state.
      extra.SetLightEndDistanceCap(same ? 0.0f : reference->GetRadius());
      Enable(window, P::kEndDistanceEdit, !same);
      SetDlgItemFloat(window, P::kEndDistanceEdit, reference->GetEndDistanceCap(), 2);
      return true;
    }
    case P::kNoLandscapeBox:
      SetFlag(*reference, kFormFlagNoLandscape, IsChecked(window, id));
      // The box says what the light leaves out and the scene light's setter what it reaches, hence
      // the negation. Without a scene light the form flag is still stored.
      if (QXLight* light = SceneLightOf(reference)) light->SetLightsLandscape(!IsChecked(window, id));
      return true;
    case P::kNoWaterBox:
      SetFlag(*reference, kFormFlagNoWater, IsChecked(window, id));
      if (QXLight* light = SceneLightOf(reference)) light->SetLightsWater(!IsChecked(window, id));
      return true;
    case P::kNeverFadesBox:
      SetFlag(*reference, kFormFlagNeverFades, IsChecked(window, id));
      if (QXLight* light = SceneLightOf(reference)) light->SetFadesWithDistance(!IsChecked(window, id));
      if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ReferenceLightPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM lParam, INT_PTR* result) {
  bool handled = false;
  // Scroll messages name their control by window handle in lParam, so scrolling from another
  // control is left unhandled.
  if (message == WM_HSCROLL && reinterpret_cast<HWND>(lParam) == Item(window, kDepthBiasSpin)) {
    // Position 125 gives 1.25; steps of a hundredth need just two decimals in the edit.
    const float bias = float(SendDlgItemMessageA(window, kDepthBiasSpin, TBM_GETPOS, 0, 0)) * 0.01f;
    SetDlgItemFloat(window, kDepthBiasEdit, bias, 2);
    reference->SetShadowDepthBias(bias);
    handled = true;
  } else if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS) {
    handled = HandleLightEdit(reference, window, LOWORD(wParam));
  } else if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    handled = HandleLightButton(reference, window, LOWORD(wParam));
  }
  if (handled && result != nullptr) *result = 0;
  return handled;
}
