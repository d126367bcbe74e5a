/*
 * Edits the assorted extra values of a placed reference, storing each one directly in the
 * reference and its extra data list. Fill shows the current values and enables the controls that
 * suit the base object. HandleMessage then sends a lost focus to HandleEdit and a click to
 * HandleButton, which resets values, sets the sky marker flag or picks a horse. Radius and alpha
 * cutoff also change the loaded 3D, so their handlers update it along with the stored value. A
 * shared filling flag makes HandleMessage ignore commands that arrive while Fill runs.
 */
#include "Mondrel/QRNForms/ReferenceExtraPage.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>

#include "Mondrel/QRNForms/ReferencePageControls.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Win32/Win32Controls.h"
#include "QRNShared/ExtraData/ExtraAlphaCutoff.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNHealthForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

using P = ReferenceExtraPage;
using namespace ReferencePageControls;

constexpr uint32_t kFlagSkyMarker = 0x2000;
constexpr uint32_t kLightFlagTimed = 0x2;
constexpr uint16_t kAlphaTestFlag = 0x8000;
constexpr uint32_t kHorseKeywordObject = 153;
// Fill disables these controls at its end, whatever the base object is.
constexpr int kAlwaysDisabled[] = {1025, 1023, 1197, 1020};

// One flag for all windows of this page, which relies on the page being used from a single thread.
// Fill has no early return between setting and clearing it; a return added there would leave the
// page deaf to commands.
bool g_filling = false;

// A reference without a base object yields 0, so the type comparisons in Fill need no null check
// of their own.
uint8_t BaseType(const QRNObjectREFR* reference) {
  const QRNForm* base = reference->GetBaseObject();
  return base != nullptr ? base->GetFormTypeByte() : 0;
}

// Activators, talking activators, containers, doors, furniture, idle markers and NPCs carry none of the item values.
bool KeepsItemValuesOff(uint8_t type) {
  return type == kFormTypeACTI || type == kFormTypeTACT || type == kFormTypeCONT || type == kFormTypeDOOR ||
         type == kFormTypeFURN || type == kFormTypeIDLM || type == kFormTypeNPC_;
}

// The alpha property of the loaded 3D's root, or null.
NiAlphaProperty* AlphaOf(const QRNObjectREFR* reference) {
  NiAVObject* node = reference->Get3D();
  return node != nullptr ? static_cast<NiAlphaProperty*>(node->GetProperty(NiProperty::ALPHA)) : nullptr;
}

// The cast also gives null for a missing base object, so both that case and a base that cannot be
// enchanted yield 0.
uint16_t BaseCharge(const QRNObjectREFR* reference) {
  auto* enchantable = dynamic_cast<QRNEnchantableForm*>(reference->GetBaseObject());
  return enchantable != nullptr ? enchantable->GetAmount() : 0;
}

// A negative charge in the extra data counts as no charge of its own, and the base object's amount
// is shown instead. A stored 0 is a real value and is shown as 0.
float ShownCharge(const QRNObjectREFR* reference) {
  const float charge = reference->GetExtraDataList().GetCharge();
  return charge >= 0.0f ? charge : float(BaseCharge(reference));
}

// Health is stored as a fraction and shown in percent: 0.75 appears as 75. A negative value counts
// as not set and appears as 100.
float ShownHealth(const QRNObjectREFR* reference) {
  const float health = reference->GetExtraDataList().GetHealth();
  return health >= 0.0f ? health * 100.0f : 100.0f;
}

// The alpha cutoff's default: the stored default, else the 3D's own test reference.
uint8_t DefaultAlphaCutoff(const QRNObjectREFR* reference) {
  const auto* stored = reference->GetExtraDataList().Find<ExtraAlphaCutoff>();
  // The stored default takes precedence because ApplyAlphaCutoff overwrites the test reference of
  // the 3D, which from then on no longer tells the original value.
  if (stored != nullptr) return stored->m_second;
  const NiAlphaProperty* alpha = AlphaOf(reference);
  return alpha != nullptr ? alpha->GetTestRef() : 0;
}

// Changes only the loaded 3D; storing the value is up to the caller. Without 3D or an alpha
// property nothing happens.
void ApplyAlphaCutoff(QRNObjectREFR* reference, uint8_t value) {
  if (NiAlphaProperty* alpha = AlphaOf(reference)) alpha->SetTestRef(value);
}

void Redraw() {
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->UpdateSceneGraph();
}

// Stores the radius first, so that the 3D built and the sky post shown afterwards can take it into
// account. The redraw comes last to show the finished state.
void StoreRadius(QRNObjectREFR* reference, float radius) {
  reference->SetRadius(radius);
  // The map marker's radius circle is part of its 3D: the 3D is built again.
  if (reference->GetBaseObject() == QRNBuiltInForms::Get(BuiltInForm::MapMarker) && reference->Get3D() != nullptr) {
    // The old 3D is dropped before Load3D; a map marker without loaded 3D is skipped, so this
    // never loads 3D that was not there.
    reference->Set3D(nullptr, true);
    reference->Load3D();
  }
  if ((reference->GetFlags() & kFlagSkyMarker) != 0) reference->ShowSkyPost(true);
  Redraw();
}

// The horse picker: valid NPC references that carry the default horse keyword.
bool IsHorse(QRNObjectREFR* reference, void*) {
  // The NPC test comes before the keyword lookup. If the default object manager or its keyword is
  // not available, no reference qualifies and the picker accepts none.
  if (!QRNObjectREFR::IsValidForFilter(reference) || !reference->HasNPCBase()) return false;
  const VLTDefaultObjectManager* defaults = VLTDefaultObjectManager::GetSingleton();
  const QRNForm* keyword = defaults != nullptr ? defaults->GetDefaultObject(kHorseKeywordObject) : nullptr;
  const auto* keywords = dynamic_cast<const VLTKeywordForm*>(reference->GetBaseObject());
  return keyword != nullptr && keywords != nullptr && keywords->HasKeyword(keyword);
}

void ChooseHorse(QRNObjectREFR* reference, HWND window) {
  QXPointerHandle<QRNObjectREFR> current;
  reference->GetExtraDataList().GetHorse(current);
  uint32_t chosen = 0;
  // The dialog opens with the current horse's handle value. A return of 0 leaves the stored horse
  // and the button text as they were.
  if (QRNDialog::ShowSelectReferenceDialog(&chosen, window, current.GetValue(), &IsHorse, nullptr) == 0) return;
  QXPointerHandle<QRNObjectREFR> horse;
  horse.SetValue(chosen);
  reference->GetExtraDataList().SetHorse(horse);
  P::WriteHorseText(reference, window);
}

// Stores the value of an edit that lost the focus. The text is read before the id is known to
// belong here, which has no effect for other controls: they reach the default case and return
// false.
bool HandleEdit(QRNObjectREFR* reference, HWND window, int id) {
  ExtraDataList& extra = reference->GetExtraDataList();
  const float value = GetDlgItemFloat(window, id);
  switch (id) {
    case P::kCountEdit:
      // The cast drops a fraction, so 3.7 is stored as 3.
      extra.SetCount(int32_t(value));
      return true;
    case P::kHealthEdit:
      // Percent back to the stored fraction, the reverse of ShownHealth: 75 becomes 0.75.
      extra.SetHealth(value / 100.0f);
      return true;
    case P::kChargeEdit:
      // Negative input becomes 0 before the cast, since converting a negative float to an unsigned
      // integer is undefined in C++. The cast then drops the fraction: 12.9 is stored as 12.
      extra.SetCharge(float(uint32_t(std::max(value, 0.0f))));
      return true;
    case P::kTimeLeftEdit:
      reference->SetLightTime(value);
      return true;
    case P::kRadiusEdit:
      StoreRadius(reference, value);
      return true;
    case P::kHeadTrackingEdit:
      extra.SetHeadTrackingWeight(value);
      return true;
    case P::kFavorCostEdit:
      extra.SetFavorCost(value);
      return true;
    case P::kAlphaCutoffEdit: {
      // Limited before the cast because a float outside the range of uint8_t has no defined
      // conversion; 300 becomes 255.
      const uint8_t cutoff = uint8_t(std::clamp(value, 0.0f, 255.0f));
      // The default must be determined before ApplyAlphaCutoff runs. With no stored default it
      // comes from the test reference of the 3D, which the next call replaces with the new cutoff.
      extra.SetAlphaCutoff(cutoff, DefaultAlphaCutoff(reference));
      ApplyAlphaCutoff(reference, cutoff);
      return true;
    }
    default:
      return false;
  }
}

// Each default button resets the stored value and also rewrites its edit, because the edits are
// otherwise filled only by Fill and would go on showing the old value.
bool HandleButton(QRNObjectREFR* reference, HWND window, int id) {
  ExtraDataList& extra = reference->GetExtraDataList();
  switch (id) {
    case P::kChargeDefault:
      extra.RemoveExtra(kExtraCharge);
      // Shows the base object's charge, the same value ShownCharge falls back to once the extra is
      // gone.
      SetDlgItemInt(window, P::kChargeEdit, UINT(BaseCharge(reference)), FALSE);
      return true;
    case P::kCountDefault:
      extra.RemoveExtra(kExtraCount);
      // Read after the removal, so the edit shows the count that applies without the extra.
      SetDlgItemInt(window, P::kCountEdit, UINT(extra.GetCount()), FALSE);
      return true;
    case P::kHealthDefault:
      extra.RemoveExtra(kExtraHealth);
      SetDlgItemFloat(window, P::kHealthEdit, 100.0f, 4);
      return true;
    case P::kTimeLeftDefault:
      extra.RemoveExtra(kExtraTimeLeft);
      SetDlgItemFloat(window, P::kTimeLeftEdit, reference->GetLightTime(), 4);
      return true;
    case P::kRadiusDefault: {
      extra.SetRadius(0.0f);
      // Asked only after the reference's own radius was set to 0, so the edit shows what GetRadius
      // reports in that state. StoreRadius then takes care of the marker's 3D, the sky post and
      // the redraw.
      const float radius = reference->GetRadius();
      SetDlgItemFloat(window, P::kRadiusEdit, radius, 2);
      StoreRadius(reference, radius);
      return true;
    }
    case P::kHeadTrackingDefault:
      extra.SetHeadTrackingWeight(1.0f);
      SetDlgItemFloat(window, P::kHeadTrackingEdit, 1.0f, 4);
      return true;
    case P::kFavorCostDefault:
      extra.SetFavorCost(0.0f);
      SetDlgItemFloat(window, P::kFavorCostEdit, 0.0f, 4);
      return true;
    case P::kAlphaCutoffDefault: {
      const uint8_t cutoff = DefaultAlphaCutoff(reference);
      // The default is passed as both value and default, so the current cutoff equals the default
      // again.
      extra.SetAlphaCutoff(cutoff, cutoff);
      ApplyAlphaCutoff(reference, cutoff);
      SetDlgItemInt(window, P::kAlphaCutoffEdit, cutoff, FALSE);
      return true;
    }
    case P::kSkyMarkerBox:
      SetFlag(*reference, kFlagSkyMarker, IsChecked(window, id));
      return true;
    case P::kHorseButton:
      ChooseHorse(reference, window);
      return true;
    default:
      return false;
  }
}

}  // namespace

// The button keeps the text "Choose Horse" when no horse is set, when the handle leads to no
// reference, or when the horse has no base object. Longer names are cut by snprintf to fit the
// buffer.
void ReferenceExtraPage::WriteHorseText(const QRNObjectREFR* reference, HWND window) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetExtraDataList().GetHorse(handle);
  QXHandleRefPointer<QRNObjectREFR> horse = MakeReferencePointerFromConstHandle(handle);
  const QRNForm* base = horse.Get() != nullptr ? horse->GetBaseObject() : nullptr;
  char text[512] = "Choose Horse";
  if (base != nullptr) {
    const char* typeName = formEnumString[base->GetFormTypeByte()].pFormString;
    const char* id = horse->GetEditorID().c_str();
    // Placed references may have no editor ID; the other format then leaves out the quoted name
    // and identifies the horse by form ID alone.
    if (id != nullptr && id[0] != '\0') {
      std::snprintf(text, sizeof(text), "Ref: '%s' (%08X) to %s '%s' (%08X)", id, horse->GetFormID(), typeName,
                    base->GetFormEditorID(), base->GetFormID());
    } else {
      std::snprintf(text, sizeof(text), "Ref: (%08X) to %s '%s' (%08X)", horse->GetFormID(), typeName,
                    base->GetFormEditorID(), base->GetFormID());
    }
  }
  SetDlgItemTextA(window, kHorseButton, text);
}

// Writes every value even where its control is then disabled, so the page also shows values that
// cannot be edited for this base object. Enabling combines the general itemValues condition with
// what each value needs, such as a health or enchantable base.
void ReferenceExtraPage::Fill(QRNObjectREFR* reference, HWND window) {
  g_filling = true;
  const uint8_t type = BaseType(reference);
  const QRNForm* base = reference->GetBaseObject();
  const bool itemValues = !KeepsItemValuesOff(type);
  const bool marker = QRNObjectREFR::IsMarkerBaseObject(base);
  const ExtraDataList& extra = reference->GetExtraDataList();
  ClampEditControl(Item(window, kCountEdit), 1.0f, 65535.0f, true, 0);
  SetDlgItemInt(window, kCountEdit, UINT(uint16_t(extra.GetCount())), FALSE);
  Enable(window, kCountEdit, itemValues && IsInventoryItemType(type));
  ClampEditControl(Item(window, kHealthEdit), 0.0f, 100.0f, false, 4);
  SetDlgItemFloat(window, kHealthEdit, ShownHealth(reference), 4);
  Enable(window, kHealthEdit, itemValues && dynamic_cast<const QRNHealthForm*>(base) != nullptr);
  ClampEditControl(Item(window, kChargeEdit), 0.0f, 65535.0f, true, 0);
  SetDlgItemInt(window, kChargeEdit, UINT(ShownCharge(reference)), FALSE);
  Enable(window, kChargeEdit, itemValues && dynamic_cast<const QRNEnchantableForm*>(base) != nullptr);
  ClampEditControl(Item(window, kTimeLeftEdit), -1.0f, FLT_MAX, false, 4);
  SetDlgItemFloat(window, kTimeLeftEdit, reference->GetLightTime(), 4);
  // Only lights whose base has the timed flag can have their remaining time edited.
  Enable(window, kTimeLeftEdit,
         itemValues && type == kFormTypeLIGH && (QRNObjectLIGH::GetLightFlags(base) & kLightFlagTimed) != 0);
  ClampEditControl(Item(window, kRadiusEdit), 0.0f, FLT_MAX, false, 2);
  SetDlgItemFloat(window, kRadiusEdit, reference->GetRadius(), 2);
  Enable(window, kRadiusEdit, itemValues);
  const QRNObjectCELL* cell = reference->GetParentCell();
  Check(window, kSkyMarkerBox, (reference->GetFlags() & kFlagSkyMarker) != 0);
  // Needs a marker base that is not a light, placed in an exterior cell. A reference without a
  // parent cell leaves the box disabled.
  Enable(window, kSkyMarkerBox,
         itemValues && marker && type != kFormTypeLIGH && cell != nullptr && !cell->IsInterior());
  SetDlgItemFloat(window, kHeadTrackingEdit, extra.GetHeadTrackingWeight(), 4);
  SetDlgItemFloat(window, kFavorCostEdit, extra.GetFavorCost(), 4);
  const NiAlphaProperty* alpha = AlphaOf(reference);
  ClampEditControl(Item(window, kAlphaCutoffEdit), 0.0f, 255.0f, true, 0);
  // The loaded 3D takes precedence over the stored cutoff, so the edit shows the value in use; the
  // stored one appears only when there is no alpha property.
  SetDlgItemInt(window, kAlphaCutoffEdit, alpha != nullptr ? alpha->GetTestRef() : extra.GetAlphaCutoff(), FALSE);
  // Editing needs an alpha property to apply the cutoff to, and the tested flag bit must be clear
  // in it.
  Enable(window, kAlphaCutoffEdit, itemValues && !marker && alpha != nullptr && (alpha->GetFlags() & kAlphaTestFlag) == 0);
  Enable(window, kHorseButton, type == kFormTypeNPC_);
  WriteHorseText(reference, window);
  for (int id : kAlwaysDisabled) Enable(window, id, false);
  g_filling = false;
}

bool ReferenceExtraPage::HandleMessage(QRNObjectREFR* reference, HWND window, uint32_t message, WPARAM wParam,
                                       LPARAM, INT_PTR* result) {
  if (message != WM_COMMAND || g_filling) return false;
  const int id = LOWORD(wParam);
  bool handled = false;
  // The two notification codes differ, so at most one handler runs. An id that neither handler
  // knows leaves the message unhandled, and result is then not written.
  if (HIWORD(wParam) == EN_KILLFOCUS) handled = HandleEdit(reference, window, id);
  if (HIWORD(wParam) == BN_CLICKED) handled = HandleButton(reference, window, id);
  if (handled && result != nullptr) *result = 0;
  return handled;
}
