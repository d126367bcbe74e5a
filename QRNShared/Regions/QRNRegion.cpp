/*
 * Reads, edits, queries and saves one region: its polygons, its worldspace and its list of data
 * blocks. Load empties the region, collects the polygons and the raw worldspace ID, and passes
 * data chunks to the region data manager; InitItem later turns the ID into a pointer, and SaveData
 * can write the region from either state. The polygons are owned through m_areas, while the
 * worldspace and the current weather are plain pointers.
 */
#include "QRNShared/Regions/QRNRegion.h"

#include <algorithm>
#include <cfloat>

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegionChunkIDs.h"
#include "QRNShared/Regions/QRNRegionDataManager.h"
#include "QRNShared/Regions/QRNRegionDataWeather.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"

namespace {

// Picks the chunks that Load hands to the region data manager; a code that neither Load nor this
// list names is passed over. ICON counts as region data here because a landscape block stores its
// texture path in it.
bool IsRegionDataChunk(uint32_t code) {
  switch (code) {
    case kRDAT: case kRDOT: case kRDOB: case kRDOJ: case kRDSA: case kRDSD:
    case kRDMO: case kRDMP: case kRDGS: case kRDLN: case kICON: case kRDWT:
      return true;
    default:
      return false;
  }
}

}  // namespace

QRNRegion::QRNRegion() { SetFormType(kFormTypeREGN); }

QRNRegion::~QRNRegion() = default;

// Destroys the polygons, so pointers from AddArea or GetArea are dead afterwards. Colour and
// worldspace are untouched, which is why Load resets them itself.
void QRNRegion::FreeFormData() {
  m_dataList.RemoveAll();
  m_areas.clear();
}

// The returned pointer stays good while m_areas grows or shifts, because the vector moves only the
// owning pointers and not the polygons.
QRNRegionPointList* QRNRegion::AddArea(uint32_t fallOff) {
  m_areas.push_back(std::make_unique<QRNRegionPointList>());
  m_areas.back()->SetEdgeFallOff(fallOff);
  return m_areas.back().get();
}

QRNRegionPointList* QRNRegion::AddAreaFront(uint32_t fallOff) {
  m_areas.insert(m_areas.begin(), std::make_unique<QRNRegionPointList>());
  m_areas.front()->SetEdgeFallOff(fallOff);
  return m_areas.front().get();
}

std::unique_ptr<QRNRegionPointList> QRNRegion::TakeArea(const QRNRegionPointList* area) {
  const int32_t index = FindArea(area);
  if (index < 0) return nullptr;
  // Moved out before the erase, which would otherwise destroy the polygon the caller is to own.
  std::unique_ptr<QRNRegionPointList> taken = std::move(m_areas[size_t(index)]);
  m_areas.erase(m_areas.begin() + index);
  return taken;
}

int32_t QRNRegion::FindArea(const QRNRegionPointList* area) const {
  for (size_t i = 0; i < m_areas.size(); ++i) {
    if (m_areas[i].get() == area) return int32_t(i);
  }
  return -1;
}

void QRNRegion::LoadPoints(QRNFile* file, QRNRegionPointList& area) {
  const uint32_t size = file->GetChunkSize();
  if (size % 8 != 0) {
    ReportWarning(WarningCategory::MasterFile, "Invalid Region Point List data in file \"%s\".", file->GetFileName());
    return;
  }
  const uint8_t* data = file->GetChunkPointer();
  if (size == 0 || data == nullptr) return;
  // Reached only after the size checks, so a refused or empty chunk leaves the area as it was. A
  // 24-byte chunk gives three points; one of 20 bytes is refused above.
  area.Clear();
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t offset = 0; offset + 8 <= size; offset += 8) {
    area.AppendPoint({QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + offset, swapped)),
                      QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + offset + 4, swapped))});
  }
}

bool QRNRegion::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeREGN) return false;
  ReadRecordHeader(file);
  // InitItem returns at once on an initialised region, so the flag must drop for the new
  // worldspace ID to be resolved.
  SetInitialized(false);
  // A region read again holds that record alone.
  FreeFormData();
  m_colour = kDefaultColour;
  m_worldSpace = nullptr;
  m_worldSpaceID = 0;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNRegionDataManager* manager = handler != nullptr ? handler->GetRegionDataManager() : nullptr;
  if (manager != nullptr) manager->BeginRegion(this);
  const bool swapped = file->NeedsByteSwap();
  QRNRegionPointList* area = nullptr;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // Guards the four-byte reads below; an RCLR, WNAM or RPLI shorter than that matches no branch
    // and is skipped.
    const bool word = data != nullptr && file->GetChunkSize() >= 4;
    if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kRCLR && word) {
      // Saved as one word in the file's byte order, so read back the same way.
      m_colour = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kWNAM && word) {
      m_worldSpaceID = QRNRecordBuffer::GetUInt32(data, swapped);
    } else if (code == kRPLI && word) {
      area = AddArea(QRNRecordBuffer::GetUInt32(data, swapped));
    } else if (code == kRPLD) {
      // RPLD belongs to the RPLI before it; points with no area opened yet are skipped.
      if (area != nullptr) LoadPoints(file, *area);
    } else if (IsRegionDataChunk(code)) {
      if (manager != nullptr) manager->LoadData(file, this);
    }
  }
  RemoveInvalidAreas();
  return true;
}

void QRNRegion::RemoveInvalidAreas() {
  bool removed = false;
  // The index advances only past a valid area. After an erase the next area slides into the same
  // place: with area 1 of three removed, the old area 2 becomes 1 and is tested next.
  for (size_t index = 0; index < m_areas.size();) {
    if (m_areas[index]->IsValid(true)) {
      ++index;
      continue;
    }
    // Logged without a box: the load goes on with the repair, which the next save keeps.
    IncrementMessageBoxSuppressCount();
    ReportWarning(WarningCategory::MasterFile,
                  "Region '%s' (%08X): area %u (%u points) is not a valid polygon and was removed.", GetFormEditorID(),
                  GetFormID(), uint32_t(index), m_areas[index]->GetPointCount());
    DecrementMessageBoxSuppressCount();
    m_areas.erase(m_areas.begin() + std::ptrdiff_t(index));
    removed = true;
  }
  // The repair is saved with the region.
  if (removed) TryCheckOut();
}

void QRNRegion::SaveData() {
  BeginRecord();
  AddUInt32Chunk(kRCLR, m_colour, false);
  // Between Load and InitItem the pointer is still null, so the raw ID is written and the
  // worldspace is not lost.
  const uint32_t world = m_worldSpace != nullptr ? m_worldSpace->GetFormID() : m_worldSpaceID;
  if (world != 0) AddUInt32Chunk(kWNAM, world, false);
  std::vector<uint32_t> words;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) {
    AddUInt32Chunk(kRPLI, area->GetEdgeFallOff(), false);
    if (area->GetPointCount() == 0) continue;
    words.resize(size_t(area->GetPointCount()) * 2);
    for (uint32_t i = 0; i < area->GetPointCount(); ++i) {
      // Two words per point, x then y: three points make six words, 24 bytes. The floats go in as
      // bit patterns, the reverse of what LoadPoints does.
      words[i * 2] = QRNRecordBuffer::FloatBits(area->GetPoint(i).x);
      words[i * 2 + 1] = QRNRecordBuffer::FloatBits(area->GetPoint(i).y);
    }
    AddUInt32ArrayChunk(kRPLD, words.data(), uint32_t(words.size()), false);
  }
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) m_dataList.GetAt(i)->SaveData();
  EndRecord();
}

void QRNRegion::InitItem() {
  if (IsInitialized()) return;
  // A region without WNAM keeps the worldspace its cells gave it.
  if (m_worldSpaceID != 0) {
    uint32_t id = m_worldSpaceID;
    // Resolved in a local copy against the region's last file. An ID that finds no worldspace
    // leaves the pointer null, and since the stored ID is cleared too, a save then writes no WNAM
    // unless a worldspace is set later.
    ResolveFormIDLoadOrder(id, GetLastFile());
    m_worldSpace = dynamic_cast<QRNWorldSpace*>(LookupByID(id));
    m_worldSpaceID = 0;
  }
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) m_dataList.GetAt(i)->InitData(this);
  SetInitialized(true);
}

void QRNRegion::RemoveFormReferences(QRNForm* form) {
  if (form == nullptr) return;
  QRNForm::RemoveFormReferences(form);
  // The worldspace is not owned, so the pointer has to go when that form does.
  if (form == m_worldSpace) m_worldSpace = nullptr;
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) m_dataList.GetAt(i)->RemoveForm(form);
}

bool QRNRegion::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) {
    if (!m_dataList.GetAt(i)->CheckReferences(list, this)) return false;
  }
  return true;
}

void QRNRegion::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  for (uint32_t i = 0; i < m_dataList.GetCount(); ++i) m_dataList.GetAt(i)->ReportReferences(list, message, this);
}

QRNRegion* QRNRegion::CopyInto(QRNRegion* target) const {
  if (target == nullptr) target = new QRNRegion();
  target->m_colour = m_colour;
  m_dataList.CloneInto(target->m_dataList);
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) {
    auto copy = std::make_unique<QRNRegionPointList>();
    area->Copy(copy.get());
    // Inserting at the front turns areas A, B, C into C, B, A. Each polygon is copied, so the two
    // regions share none.
    target->m_areas.insert(target->m_areas.begin(), std::move(copy));
  }
  return target;
}

bool QRNRegion::IsValid() const {
  if (m_areas.empty()) return false;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) {
    if (!area->IsValid(true)) return false;
  }
  return m_dataList.AllValid();
}

// Starting from the far end of the float range lets the first area replace it. Without areas the
// minimum stays above the maximum, so a caller can tell there is no extent.
float QRNRegion::GetAreasMinX() const {
  float value = FLT_MAX;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) value = std::min(value, area->GetMinX());
  return value;
}

float QRNRegion::GetAreasMaxX() const {
  // FLT_MIN would not do here: it is the smallest positive normal float and would hide extents
  // that lie wholly below zero.
  float value = -FLT_MAX;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) value = std::max(value, area->GetMaxX());
  return value;
}

float QRNRegion::GetAreasMinY() const {
  float value = FLT_MAX;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) value = std::min(value, area->GetMinY());
  return value;
}

float QRNRegion::GetAreasMaxY() const {
  float value = -FLT_MAX;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) value = std::max(value, area->GetMaxY());
  return value;
}

// Overlapping areas do not add up: weights 0.4 and 0.7 give 0.7. Starting at 0 and capping at 1
// keeps the result in that range, and a region without areas gives 0.
float QRNRegion::GetWeightAt(float x, float y) const {
  float weight = 0.0f;
  for (const std::unique_ptr<QRNRegionPointList>& area : m_areas) {
    weight = std::max(weight, area->GetWeightAt({x, y}, float(area->GetEdgeFallOff())));
  }
  return std::min(weight, 1.0f);
}

namespace {

// Null when the region has no weather block. A block filed under the weather kind but of another
// class is reported and gives null too, so callers have one case to test.
const QRNRegionDataWeather* WeatherDataOf(const QRNRegionDataList& list) {
  const QRNRegionData* data = list.FindByType(QRNRegionData::kWeather);
  const auto* weather = dynamic_cast<const QRNRegionDataWeather*>(data);
  if (data != nullptr && weather == nullptr) {
    QX_REPORT("A dynamic cast failed; this would become a static cast and badness in release!");
  }
  return weather;
}

}  // namespace

QRNWeather* QRNRegion::PickWeather() {
  auto* weather = const_cast<QRNRegionDataWeather*>(WeatherDataOf(m_dataList));
  return weather != nullptr ? weather->GetWeatherList().PickWeather() : nullptr;
}

QRNWeather* QRNRegion::PickWeather(uint32_t random) const {
  const QRNRegionDataWeather* weather = WeatherDataOf(m_dataList);
  return weather != nullptr ? weather->GetWeatherList().PickWeather(random) : nullptr;
}

bool QRNRegion::HasWeather(const QRNWeather* weather) const {
  const auto* data = dynamic_cast<const QRNRegionDataWeather*>(m_dataList.FindByType(QRNRegionData::kWeather));
  return data != nullptr && data->GetWeatherList().HasWeather(weather);
}

// A weather the region does not list is replaced by a chance pick; without weather data that pick
// is null, and so is the current weather.
void QRNRegion::SetCurrentWeather(QRNWeather* weather) {
  m_currentWeather = HasWeather(weather) ? weather : PickWeather();
}
