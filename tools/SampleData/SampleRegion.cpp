/*
 * Fills the region among a list of seed forms so that it covers part of the sample exterior and
 * carries its data blocks. FirstOfType picks the region, its world space and the forms the blocks
 * name, so the order of the list decides which form is used when several share a type. The area is
 * set first; then each block is built on its own and moved into the region's data list.
 */
#include "tools/SampleData/SampleRegion.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionDataGrass.h"
#include "QRNShared/Regions/QRNRegionDataLandscape.h"
#include "QRNShared/Regions/QRNRegionDataMap.h"
#include "QRNShared/Regions/QRNRegionDataObjects.h"
#include "QRNShared/Regions/QRNRegionDataSound.h"
#include "QRNShared/Regions/QRNRegionDataWeather.h"
#include "QRNShared/Regions/QRNRegionObject.h"

namespace SampleData {

QRNForm* FirstOfType(const std::vector<std::unique_ptr<QRNForm>>& forms, uint8_t type) {
  for (const std::unique_ptr<QRNForm>& form : forms) {
    if (form->GetFormTypeByte() == type) return form.get();
  }
  return nullptr;
}

void SetUpSampleRegion(const std::vector<std::unique_ptr<QRNForm>>& forms) {
  auto* region = dynamic_cast<QRNRegion*>(FirstOfType(forms, kFormTypeREGN));
  // dynamic_cast of a null pointer gives null, so a missing region form and one of another class
  // both end here.
  if (region == nullptr) return;
  region->SetWorldSpace(dynamic_cast<QRNWorldSpace*>(FirstOfType(forms, kFormTypeWRLD)));
  // Inside exterior cell (0, 0): a pentagon (valid data: the editor loads and saves it unchanged).
  QRNRegionPointList* pentagon = region->AddArea(512);
  // The points run round the outline, so their order is part of the shape: along the bottom edge,
  // up the right side, to the tip at x 2048, halfway between 512 and 3584, and over to the left
  // side.
  for (QRNRegionPoint point : {QRNRegionPoint{512, 512}, {3584, 512}, {3584, 2560}, {2048, 3584}, {512, 2560}}) {
    pentagon->AppendPoint(point);
  }

  QRNRegionDataList& data = region->GetDataList();
  auto objects = std::make_unique<QRNRegionDataObjects>();
  if (QRNForm* rock = FirstOfType(forms, kFormTypeSTAT)) {
    auto top = std::make_unique<QRNRegionObject>(nullptr, rock, uint16_t(128));
    top->SetMaxSlope(45);
    // Taken before the move leaves top empty: the child names its parent by this pointer and is
    // added through it.
    QRNRegionObject* parent = top.get();
    objects->GetObjects().Add(std::move(top));
    parent->GetChildren().Add(std::make_unique<QRNRegionObject>(parent, rock, uint16_t(32)));
  }
  data.Add(std::move(objects));
  auto weather = std::make_unique<QRNRegionDataWeather>();
  weather->GetWeatherList().AddEntry(dynamic_cast<QRNWeather*>(FirstOfType(forms, kFormTypeWTHR)), 100, nullptr);
  weather->SetPriority(60);
  data.Add(std::move(weather));
  auto map = std::make_unique<QRNRegionDataMap>();
  map->GetMapName().SetText("Sample Vale");
  data.Add(std::move(map));
  data.Add(std::make_unique<QRNRegionDataLandscape>());
  auto grass = std::make_unique<QRNRegionDataGrass>();
  grass->AddGrass(std::make_unique<QRNRegionGrassObject>(dynamic_cast<QRNGrass*>(FirstOfType(forms, kFormTypeGRAS)),
                                                         dynamic_cast<QRNLandTexture*>(FirstOfType(forms, kFormTypeLTEX))));
  data.Add(std::move(grass));
  auto sound = std::make_unique<QRNRegionDataSound>();
  auto ambience = std::make_unique<QRNRegionDataSound::Sound>();
  ambience->m_descriptor = FirstOfType(forms, kFormTypeSNDR);
  ambience->m_conditions = QRNRegionDataSound::kPleasant | QRNRegionDataSound::kCloudy;
  ambience->m_chance = 5.0f;
  sound->AddSound(std::move(ambience));
  sound->SetMusicType(FirstOfType(forms, kFormTypeMUSC));
  data.Add(std::move(sound));
}

}  // namespace SampleData
