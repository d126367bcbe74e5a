#pragma once
// QRNRegion: a region (form type 58, record REGN), a named area of one
// worldspace drawn as closed polygons (its areas) that carries region data
// (objects, weather, map name, landscape texture, grass, sounds; at most one
// block per kind when added through the data list). Cells ask it how
// strongly it covers a point.
//
// Record: EDID, VMAD (BeginRecord), RCLR (u32 colour, byte 0 red), WNAM (the
// worldspace, when set), per area RPLI (u32 edge fall-off) and RPLD (8 bytes
// per point {x f32, y f32}, when the area has points), then each data
// block's RDAT and its followers. Areas that are not valid after a load are
// dropped with a warning and the region is taken for saving. UI thread only.

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Regions/QRNRegionDataList.h"
#include "QRNShared/Regions/QRNRegionPointList.h"

class QRNWeather;
class QRNWorldSpace;

class QRNRegion : public QRNForm {
 public:
  // Red 10, green 15, blue 200.
  static constexpr uint32_t kDefaultColour = 0x00C80F0A;

  QRNRegion();
  ~QRNRegion() override;

  // ---- Form slots ----
  void FreeFormData() override;
  // False when the current record is not a REGN.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the worldspace WNAM named (kept only when it is a worldspace),
  // then lets every data block resolve its forms.
  void InitItem() override;
  void RemoveFormReferences(QRNForm* form) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  void ReleaseScripts(const FormIDRemapTable*) override {}

  // Copies colour, data and areas into target (a new region when null); the
  // target gets the areas in reverse order. Returns the target.
  QRNRegion* CopyInto(QRNRegion* target) const;
  // Areas present, each valid, and every data block valid.
  bool IsValid() const;

  // ---- Fields ----
  uint32_t GetColour() const { return m_colour; }
  void SetColour(uint32_t colour) { m_colour = colour; }
  QRNWorldSpace* GetWorldSpace() const { return m_worldSpace; }
  void SetWorldSpace(QRNWorldSpace* worldSpace) { m_worldSpace = worldSpace; }
  QRNWeather* GetCurrentWeather() const { return m_currentWeather; }

  // A new area (owned) with that edge fall-off, appended to the areas.
  QRNRegionPointList* AddArea(uint32_t fallOff = QRNRegionPointList::kDefaultFallOff);
  // A new area (owned) put at the front of the areas (one being drawn in the region window).
  QRNRegionPointList* AddAreaFront(uint32_t fallOff = QRNRegionPointList::kDefaultFallOff);
  // Takes the area out of the areas and hands it over; null when the region has none such.
  std::unique_ptr<QRNRegionPointList> TakeArea(const QRNRegionPointList* area);
  // The area's index, -1 when it is none of the region's.
  int32_t FindArea(const QRNRegionPointList* area) const;
  uint32_t GetAreaCount() const { return uint32_t(m_areas.size()); }
  QRNRegionPointList* GetArea(uint32_t index) const {
    return index < m_areas.size() ? m_areas[index].get() : nullptr;
  }
  // The extreme coordinate over all areas; FLT_MAX (minimums) or -FLT_MAX (maximums) without areas.
  float GetAreasMinX() const;
  float GetAreasMaxX() const;
  float GetAreasMinY() const;
  float GetAreasMaxY() const;

  QRNRegionDataList& GetDataList() { return m_dataList; }
  const QRNRegionDataList& GetDataList() const { return m_dataList; }
  // The largest weight of the region's areas at (x, y), each with its own edge fall-off.
  float GetWeightAt(float x, float y) const;

  // The weather block's pick by chance; null without weather data.
  QRNWeather* PickWeather();
  // As PickWeather with a given 32-bit random number.
  QRNWeather* PickWeather(uint32_t random) const;
  bool HasWeather(const QRNWeather* weather) const;
  // The weather when the region has it, else the default weather.
  void SetCurrentWeather(QRNWeather* weather);

 private:
  // Reads RPLD into area: a size that is not a multiple of 8 is reported and loads nothing.
  static void LoadPoints(QRNFile* file, QRNRegionPointList& area);
  // Drops the areas that are not valid, each reported; the region is then taken for saving.
  void RemoveInvalidAreas();

  uint32_t m_colour = kDefaultColour;
  QRNRegionDataList m_dataList;
  std::vector<std::unique_ptr<QRNRegionPointList>> m_areas;
  QRNWorldSpace* m_worldSpace = nullptr;
  // The WNAM form ID between Load and InitItem; 0 when the record had none.
  uint32_t m_worldSpaceID = 0;
  QRNWeather* m_currentWeather = nullptr;
};
