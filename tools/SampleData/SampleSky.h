#pragma once
// SampleSky: the sky's models and textures in the sample data folder: the
// atmosphere dome, four cloud layers and the star dome (sky-shader geometry
// the sky colours and moves), an aurora curtain, the sky static's sheet,
// the default climate's sun and glare, the moon shadow and both moons'
// seven lit phases.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace SampleData {

// The cloud layers of the sample clouds model, and of SampleWeather, so that
// opening the weather's dialog keeps its layer count.
constexpr int32_t kSampleCloudLayerCount = 4;

// A texture file of two alternating ARGB texels (the sample data's writer).
using TextureWriter = std::function<std::string(uint32_t even, uint32_t odd)>;

// The files relative to the data folder, with their contents; empty when a model cannot be written.
std::vector<std::pair<std::string, std::string>> SampleSkyFiles(const TextureWriter& texture);

}  // namespace SampleData
