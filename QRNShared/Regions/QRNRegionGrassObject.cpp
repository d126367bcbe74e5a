/*
 * Decides whether, and how densely, one grass form grows at a point of the world. GetDensityAt
 * starts from the form's own density and gives up with 0 at the first rule that fails: cell, land
 * texture, water, slope. The remaining methods check or report the two forms the entry points to,
 * neither of which it owns.
 */
#include "QRNShared/Regions/QRNRegionGrassObject.h"

#include <cmath>
#include <cstdio>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/Regions/QRNRegionData.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QXCore/QXString.h"

QRNForm* QRNRegionGrassObject::GetObject() const { return m_grass; }

bool QRNRegionGrassObject::CheckReferences(const QRNFormList* list, QRNForm* user) const {
  // A null grass or texture counts as passing.
  return (m_grass == nullptr || QRNForm::CanCheckInReference(m_grass, user, list)) &&
         (m_landTexture == nullptr || QRNForm::CanCheckInReference(m_landTexture, user, list));
}

void QRNRegionGrassObject::ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) const {
  // snprintf cuts the text at this size, so a very long editor ID is shortened.
  char line[600];
  if (m_grass != nullptr && !QRNForm::CanCheckInReference(m_grass, user, list)) {
    std::snprintf(line, sizeof line, "RegionGrassObject (object) (%08X) '%s', ", m_grass->GetFormID(),
                  m_grass->GetFormEditorID());
    text.Append(line);
  }
  if (m_landTexture != nullptr && !QRNForm::CanCheckInReference(m_landTexture, user, list)) {
    std::snprintf(line, sizeof line, "RegionGrassObject (texture) (%08X) '%s', ", m_landTexture->GetFormID(),
                  m_landTexture->GetFormEditorID());
    text.Append(line);
  }
}

uint32_t QRNRegionGrassObject::CheckGrassForm(const QRNForm* form) {
  // The cast gives null for a null form and for a form of another type, so both return 1.
  const auto* grass = dynamic_cast<const QRNGrass*>(form);
  if (grass == nullptr) return 1;
  if (grass->IsDeleted()) return 2;
  const char* path = grass->GetModelPathText();
  return path == nullptr || path[0] == '\0' ? 4 : 0;
}

// The limits themselves are allowed. With w = 100 and r = 50, mode 0 needs h of at least 150, mode
// 1 takes 100 to 150, mode 2 at most 50, mode 3 takes 50 to 100, mode 4 a distance of at least 50
// from the water height, and mode 5 at most 50.
bool QRNRegionGrassObject::WaterAllows(uint32_t mode, float h, float w, float r) {
  switch (mode) {
    case 0: return !(w + r > h);
    case 1: return !(w > h || h > w + r);
    case 2: return !(h > w - r);
    case 3: return !(w < h || h < w - r);
    case 4: return !(std::fabs(w - h) < r);
    case 5: return !(std::fabs(w - h) > r);
    case 6: return !(h > w + r);
    case 7: return !(h < w - r);
    default: return false;
  }
}

float QRNRegionGrassObject::GetDensityAt(const DensityQuery& query) const {
  if (m_grass == nullptr) return 0.0f;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNObjectCELL* cell = handler != nullptr ? handler->GetCellAtPosition(query.x, query.y, query.worldSpace, false) : nullptr;
  if (cell == nullptr || cell->IsInterior()) return 0.0f;
  // The form stores a percentage: 40 becomes 0.4.
  float density = float(m_grass->GetDensity()) / 100.0f;
  const QRNPoint3 point{query.x, query.y, 0.0f};
  const QRNObjectLAND* land = cell->GetLand();
  if (m_landTexture != nullptr) {
    const QRNLandTexture* shown = land != nullptr ? land->GetTextureAt(point) : nullptr;
    // An entry tied to a texture needs land that shows it; textures are compared by form ID, not
    // by address.
    if (shown == nullptr || shown->GetFormID() != m_landTexture->GetFormID()) return 0.0f;
  }
  float height = 0.0f;
  cell->GetLandHeight(point, height);
  if (!WaterAllows(m_grass->GetWaterMode(), height, cell->GetWaterHeight(), float(m_grass->GetUnitsFromWater()))) {
    return 0.0f;
  }
  QRNPoint3 smooth{}, face{};
  // Without land or normals the slope limits are skipped rather than failed.
  if (land != nullptr && land->GetNormalsAt(point, smooth, face)) {
    const float slope = QRNRegionObject::SlopeFromNormal(smooth.x, smooth.y, smooth.z);
    if (slope > m_grass->GetMaxSlopeRadians() || slope < m_grass->GetMinSlopeRadians()) return 0.0f;
  }
  // The entry passes itself, so the weight is the one for this grass and not for the region's
  // grass as a whole.
  if (query.applyWeight) density *= cell->GetRegionValueAt(point, QRNRegionData::kGrass, this);
  return density;
}
