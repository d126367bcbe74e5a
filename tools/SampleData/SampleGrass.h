#pragma once
// SampleGrass: the sample exterior's grass. The seed grass form grows the
// sample blade (a yellow-green leaning quad, seen from above and below) at
// full density every 32 units; the seed land texture lists it and is the
// base texture of quadrant 0 of exterior cell (0, 0); the cell's grass cache
// file holds what the editor generates there.

#include <cstdint>
#include <string>
#include <vector>

class QRNGrass;
class QRNLandTexture;
class QRNObjectCELL;

namespace SampleData {

// The blade's model (relative to "Meshes\") and texture, all of one texel (ARGB).
constexpr const char* kSampleGrassModel = "Landscape\\Grass\\SampleGrass.nif";
constexpr const char* kSampleGrassTexture = "textures\\landscape\\grass\\samplegrass.dds";
constexpr uint32_t kSampleGrassTexel = 0xFFD8E840u;

// Gives the grass the blade and its placement and lists it on the texture.
void SetUpSampleGrass(QRNGrass& grass, QRNLandTexture& texture);
// The blade model's file.
std::string SampleGrassModel();
// The cell's grass cache file (little-endian), generated from its land as
// the editor generates it once the land is read back (its colours are set to
// what its record keeps); empty when the cell has no grass.
std::vector<uint8_t> SampleGrassCache(QRNObjectCELL& cell, const QRNGrass& grass);

}  // namespace SampleData
