/*
 * Sets up the sample grass form, writes its blade model and generates the grass cache of a cell.
 * The model and the cache's instanced geometry come from the same blade data, and the form and the
 * cache entry name the same model path. SampleGrassCache reads its settings back from the form and
 * looks for grass on the land's base textures, so SetUpSampleGrass has to run, and the texture has
 * to be on the land, before it is called.
 */
#include "tools/SampleData/SampleGrass.h"

#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/World/LandRecordGrid.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/misc/CellGrassLandQuery.h"
#include "QRNShared/misc/GrassDataBlock.h"
#include "QRNShared/misc/VLTGrassManager.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXMain/QXMultiStreamInstanceTriShape.h"
#include "tools/SampleData/SampleBox.h"
#include "tools/SampleData/SampleDataBuilder.h"

namespace SampleData {
namespace {

// The editor's smallest grass spacing ("iMinGrassSize:Grass" at its default).
constexpr uint32_t kMinGrassSize = 20;

// A 20-unit-wide blade leaning 16 units over 20 up, drawn from both sides.
NiPointer<NiTriShapeData> BladeData() {
  const NiPoint3 positions[4] = {NiPoint3(-10, 0, 0), NiPoint3(10, 0, 0), NiPoint3(10, 16, 20), NiPoint3(-10, 16, 20)};
  // Perpendicular to the lean: the side edge runs (0, 16, 20), so the normal is (0, -20, 16)
  // divided by its length of about 25.6.
  const NiPoint3 normal(0.0f, -0.78f, 0.62f);
  const NiPoint3 normals[4] = {normal, normal, normal, normal};
  const NiPoint2 uvs[4] = {NiPoint2(0, 1), NiPoint2(1, 1), NiPoint2(1, 0), NiPoint2(0, 0)};
  // The last two triangles repeat the first two with reversed winding, which shows the blade from
  // behind. They share the vertices and therefore the front's normal.
  const uint16_t triangles[12] = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
  NiPointer<NiTriShapeData> data = new NiTriShapeData;
  data->SetData(4, positions, normals, nullptr, uvs, 1);
  data->SetTriangles(4, triangles);
  return data;
}

// Feeds the engine's random generator to the grass generation. A given seed repeats the same
// draws, which keeps the generated file reproducible.
class Draws : public GrassRandomSource {
 public:
  explicit Draws(uint32_t seed) { m_generator.Seed(seed); }
  uint32_t Next() override { return m_generator.GetRandom(0xFFFFFFFFu); }

 private:
  QXRandomNumberGenerator m_generator;
};

}  // namespace

void SetUpSampleGrass(QRNGrass& grass, QRNLandTexture& texture) {
  grass.SetModelPath(kSampleGrassModel);
  // A percentage: SampleGrassCache divides it by 100, giving a density of 1.0.
  grass.SetDensity(100);
  grass.SetMinSlope(0);
  grass.SetMaxSlope(90);
  grass.SetUnitsFromWater(0);
  grass.SetWaterMode(0);
  grass.SetPositionRange(32.0f);
  grass.SetHeightRange(0.2f);
  grass.SetColorRange(0.0f);
  grass.SetWavePeriod(10.0f);
  // SampleGrassCache skips quadrants whose base texture lists no grass, so without this line the
  // cache would be empty.
  texture.AddGrass(&grass);
}

std::string SampleGrassModel() {
  NiPointer<NiNode> root = new NiNode;
  root->SetName("SampleGrass");
  root->AttachChild(TexturedShape("SampleGrassBlade", BladeData(), kSampleGrassTexture, false));
  return StreamModelBytes(root);
}

std::vector<uint8_t> SampleGrassCache(QRNObjectCELL& cell, const QRNGrass& grass) {
  QRNObjectLAND* land = cell.GetLand();
  if (land == nullptr || land->GetLandData() == nullptr) return {};
  // The colours as the land's record keeps them, which the editor reads.
  uint8_t colours[LandRecordGrid::kPointBytesSize];
  // The round trip writes the colours back into the cell's own land data, so the land stays
  // changed after the call.
  LandRecordGrid::EncodeColours(*land->GetLandData(), colours);
  LandRecordGrid::DecodeColours(colours, *land->GetLandData());
  const int32_t x = cell.GetGridX(), y = cell.GetGridY();
  // The grass as the land's base texture gives it: full density at every vertex.
  GrassTypeEntry entry;
  entry.m_modelPath = grass.GetModelPathText();
  entry.m_formID = grass.GetFormID();
  entry.m_positionRange = grass.GetPositionRange();
  entry.m_heightRange = grass.GetHeightRange();
  entry.m_colourRange = grass.GetColorRange();
  entry.m_waveOffsetRange = 1.75f;
  entry.m_wavePeriod = grass.GetWavePeriod();
  for (float& density : entry.m_density) density = float(grass.GetDensity()) / 100.0f;
  // The block's geometry groups the instances as the editor's does.
  NiPointer<QXMultiStreamInstanceTriShape> geometry = new QXMultiStreamInstanceTriShape(BladeData());
  // A block is kCellsPerBlock cells of 4096 units a side. The geometry is placed at the origin of
  // the block holding this cell, not at the cell's own corner.
  const float blockSize = float(VLTGrassManager::kCellsPerBlock) * 4096.0f;
  geometry->SetTranslate(
      NiPoint3(float(VLTGrassManager::GetBlock(x)) * blockSize, float(VLTGrassManager::GetBlock(y)) * blockSize, 0.0f));
  const uint32_t side = VLTGrassManager::GetStagingSide(kMinGrassSize);
  // Room for side times side instances. The buffer is reused for each sampled vertex, so its
  // contents must be added to the geometry before the next one is generated.
  std::vector<uint16_t> staging(size_t(side) * side * GrassDataBlock::kHalvesPerInstance);
  CellGrassLandQuery query(land);
  // The product is formed in 64 bits, so it cannot overflow before being cut to 32. Cells (2, 3)
  // and (1, 6) both get seed 6, and cells with a zero coordinate get seed 0. One source serves all
  // quadrants, so changing the loop order below changes the generated grass.
  Draws draws(uint32_t(int64_t(x) * int64_t(y)));
  GrassDataBlock::Entry file;
  file.m_path = kSampleGrassModel;
  file.m_wavePeriod = entry.m_wavePeriod;
  file.m_formID = entry.m_formID;
  for (int quad = 0; quad < QRNObjectLAND::kQuadrantCount; ++quad) {
    if (land->GetBaseTexture(quad) == nullptr || land->GetBaseTexture(quad)->GetGrassCount() == 0) continue;
    geometry->BeginAddingInstances(GrassDataBlock::kHalvesPerInstance);
    for (int f = VLTGrassManager::kFirstSampleVertex; f < 16; f += VLTGrassManager::kSampleVertexStep) {
      for (int g = VLTGrassManager::kFirstSampleVertex; g < 16; g += VLTGrassManager::kSampleVertexStep) {
        // The vertex index counts along rows of 17: f = 3 and g = 2 give 3 + 34 = 37. Both loops
        // stop before 16, so the last row and column are not sampled.
        const GrassGenerationParams params =
            VLTGrassManager::MakeGenerationParams(cell, land, quad, f + 17 * g, entry, &grass);
        const uint32_t made = VLTGrassManager::GenerateInstances(params, kMinGrassSize, query, draws, staging.data());
        if (made > 0) geometry->AddInstances(made, staging.data());
      }
    }
    // Closes the batch begun for this quadrant; indices then names the geometry's groups to copy
    // into the file.
    QXTArray<uint32_t> indices;
    geometry->DoneAddingInstances(indices);
    for (uint32_t slot = 0; slot < indices.GetSize(); ++slot) {
      GrassDataBlock::Group group;
      // A group that CopyGroupForFile turns down is left out of the file.
      if (VLTGrassManager::CopyGroupForFile(geometry->GetGroup(indices[slot]), group)) file.m_groups.push_back(group);
    }
  }
  // Also reached when quadrants have grass but no group was copied; the caller gets no bytes, not
  // a file with an empty entry.
  if (file.m_groups.empty()) return {};
  GrassDataBlock block;
  block.m_entries.push_back(file);
  return block.Write(false);
}

}  // namespace SampleData
