#include "Mondrel/QRNForms/ReferenceLightPage.h"

#include <cfloat>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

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
  const bool capEditable = light != nullptr && (light->GetLightFlags() & kLightFlagEndDistanceCap) != 0;
  const bool sameAsRadius = reference->GetExtraDataList().GetLightEndDistanceCap() == 0.0f;
  ClampEditControl(Item(window, kEndDistanceEdit), 0.01f, FLT_MAX, false, 2);
  SetDlgItemFloat(window, kEndDistanceEdit, sameAsRadius ? reference->GetRadius() : reference->GetEndDistanceCap(), 2);
  Check(window, kSameAsRadiusBox, sameAsRadius);
  Enable(window, kSameAsRadiusBox, capEditable);
  Enable(window, kEndDistanceEdit, capEditable && !sameAsRadius);
  const float bias = reference->GetShadowDepthBias();
  ClampEditControl(Item(window, kDepthBiasEdit), 0.0f, 50.0f, false, 4);
  SetDlgItemFloat(window, kDepthBiasEdit, bias, 4);
  SendDlgItemMessageA(window, kDepthBiasSpin, UDM_SETRANGE32, 1, 5000);
  SendDlgItemMessageA(window, kDepthBiasSpin, UDM_SETPOS32, 0, LPARAM(bias * 100.0f));
  const uint32_t flags = reference->GetFlags();
  Check(window, kNoLandscapeBox, (flags & kFormFlagNoLandscape) != 0);
  Check(window, kNoWaterBox, (flags & kFormFlagNoWater) != 0);
  Check(window, kNeverFadesBox, (flags & kFormFlagNeverFades) != 0);
}
