#pragma once
// SampleClimate: the sample worldspace's sky: "SampleClimate" (the seed's CLMT)
// with both moons and "SampleWeather" (the seed's WTHR) as its one weather,
// with four cloud layers, day and night colours, fog and wind about 0.5.

#include <memory>
#include <vector>

class QRNForm;

namespace SampleData {

// Fills the seed's climate and weather and gives the worldspace the climate;
// nothing for a form that is missing.
void SetUpSampleClimate(const std::vector<std::unique_ptr<QRNForm>>& forms);

}  // namespace SampleData
