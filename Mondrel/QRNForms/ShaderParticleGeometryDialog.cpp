/*
 * Copies a shader particle geometry's values to and from its dialog. Two tables pair a value index
 * with a control, and SetFormDialog and GetFormDialog walk the same tables, so one table row
 * serves both directions. The particle type is handled apart from them because two buttons stand
 * for one value. Install hands both functions to the form class.
 */
#include "Mondrel/QRNForms/ShaderParticleGeometryDialog.h"

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "QRNShared/QRNForms/World/VLTShaderParticleGeometryData.h"

namespace {

using Geometry = VLTShaderParticleGeometryData;

struct Field {
  uint32_t m_index;
  int m_control;
};

// The float fields in their fill order, then the unsigned ones.
constexpr Field kFloatFields[] = {{Geometry::kParticleSizeX, 5487},        {Geometry::kParticleSizeY, 5488},
                                  {Geometry::kCenterOffsetMin, 1010},      {Geometry::kCenterOffsetMax, 5489},
                                  {Geometry::kParticleDensity, 5493},      {Geometry::kGravityVelocity, 5490},
                                  {Geometry::kRotationVelocity, 5491},     {Geometry::kInitialRotationRange, 1016}};
constexpr Field kUIntFields[] = {
    {Geometry::kSubtextureCountX, 1014}, {Geometry::kSubtextureCountY, 1015}, {Geometry::kBoxSize, 5492}};
// Stored when neither button is checked; when shown again it matches neither type, so both buttons
// stay clear.
constexpr uint32_t kNoType = 0xFFFFFFFFu;

}  // namespace

void ShaderParticleGeometryDialog::Install() {
  QRNTFormDialogFunctions<Geometry, QRNForm> functions;
  functions.m_setFormDialog = &SetFormDialog;
  functions.m_getFormDialog = &GetFormDialog;
  Geometry::SetDialogFunctions(functions);
}

void ShaderParticleGeometryDialog::SetFormDialog(Geometry* form, HWND window) {
  const uint32_t type = form->GetUInt(Geometry::kParticleType);
  CheckDlgButton(window, Geometry::kRainButton, type == Geometry::kTypeRain ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(window, Geometry::kSnowButton, type == Geometry::kTypeSnow ? BST_CHECKED : BST_UNCHECKED);
  for (const Field& field : kFloatFields) SetDlgItemFloat(window, field.m_control, form->GetFloat(field.m_index), 2);
  for (const Field& field : kUIntFields) SetDlgItemInt(window, field.m_control, form->GetUInt(field.m_index), FALSE);
}

void ShaderParticleGeometryDialog::GetFormDialog(Geometry* form, HWND window) {
  uint32_t type = kNoType;
  // Rain is tested first and wins should both buttons be checked.
  if (IsDlgButtonChecked(window, Geometry::kRainButton) == BST_CHECKED) {
    type = Geometry::kTypeRain;
  } else if (IsDlgButtonChecked(window, Geometry::kSnowButton) == BST_CHECKED) {
    type = Geometry::kTypeSnow;
  }
  form->SetUInt(Geometry::kParticleType, type);
  for (const Field& field : kFloatFields) {
    // The 2 is the number of decimals SetFormDialog writes; keep the two calls in step.
    form->SetFloat(field.m_index, GetDlgItemFloatKeeping(window, field.m_control, form->GetFloat(field.m_index), 2));
  }
  for (const Field& field : kUIntFields) {
    // With no success flag passed, an empty or unreadable count comes back as 0 and is stored as
    // 0.
    form->SetUInt(field.m_index, GetDlgItemInt(window, field.m_control, nullptr, FALSE));
  }
}
