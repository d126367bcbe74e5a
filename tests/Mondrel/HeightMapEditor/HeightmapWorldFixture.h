#pragma once
// A worldspace "World" in the active plugin World.qdp of a fresh Data
// folder, with exterior cells without land at the given coordinates, for
// the heightmap editor's tests; warnings and programmer-output lines are
// captured. Version control off unless a test turns it on.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Mondrel/HeightMapEditor/HeightField.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNGroupChain.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

class HeightmapCapture : public LoadCapture {
 public:
  void WriteProgrammerOutput(const char* text) override {
    std::string line(text != nullptr ? text : "");
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    m_programmer.push_back(line);
  }
  std::vector<std::string> m_programmer;
};

struct HeightmapWorldFixture {
  static constexpr uint32_t kWorld = 0x810;

  explicit HeightmapWorldFixture(const std::vector<std::pair<int32_t, int32_t>>& cells) {
    FixtureBuilder b(false);
    // The cells by block and sub-block, each group once.
    std::map<uint32_t, std::map<uint32_t, std::string>> blocks;
    uint32_t formID = 0x820;
    for (auto [x, y] : cells) {
      const std::string data = b.Sub()
                                   .Chunk("EDID", "Cell" + std::to_string(x) + "_" + std::to_string(y) + std::string(1, '\0'))
                                   .Chunk("DATA", b.Sub().U16(2).Get())
                                   .Chunk("XCLC", b.Sub().U32(uint32_t(x)).U32(uint32_t(y)).Get() + std::string(4, '\0'))
                                   .Chunk("LTMP", b.Sub().U32(0).Get())
                                   .Chunk("XCLW", b.Sub().U32(0x7F7FFFFF).Get())
                                   .Get();
      blocks[QRNGroupChain::ExteriorBlockLabel(x, y, 5)][QRNGroupChain::ExteriorBlockLabel(x, y, 3)] +=
          b.Record("CELL", formID++, data);
    }
    std::string exteriors;
    for (const auto& [block, subBlocks] : blocks) {
      std::string contents;
      for (const auto& [subBlock, records] : subBlocks) contents += b.Group(5, subBlock, records);
      exteriors += b.Group(4, block, contents);
    }
    const std::string file =
        b.File(b.Group(0, CodeOf("WRLD"),
                       b.Record("WRLD", kWorld, b.Text("EDID", "World")) + (exteriors.empty() ? "" : b.Group(1, kWorld, exteriors))));
    data.WriteFile("World.qdp", file);
    Load();
  }

  // Loads the plugin (again) and finds the worldspace.
  void Load() {
    data.Select({}, "World.qdp");
    EXPECT_TRUE(data->LoadFiles(false));
    world = dynamic_cast<QRNWorldSpace*>(QRNForm::LookupByID(kWorld));
    EXPECT_NE(world, nullptr);
  }
  QRNObjectCELL* Cell(int32_t x, int32_t y) const { return data->GetCellFromCellCoord(x, y, world, false); }
  QRNFile* Plugin() const { return data->LookupFileByName("World.qdp"); }

  HeightmapCapture capture;
  DataFolderScope data;
  QRNWorldSpace* world = nullptr;
};

// The tile index of a cell's local sample (k rows up from its south edge, j columns east).
inline size_t SampleIndex(int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY, int32_t k, int32_t j) {
  return size_t(HeightField::RowOf(cellY, tileY, k)) * HeightField::kSide + size_t(HeightField::ColumnOf(cellX, tileX, j));
}

// Sets a cell's 32 x 32 samples of a tile.
template <class Value>
void FillCell(HeightField& tile, int32_t cellX, int32_t cellY, int32_t tileX, int32_t tileY, Value&& value) {
  for (int32_t k = 0; k < HeightField::kSamplesPerCell; ++k) {
    for (int32_t j = 0; j < HeightField::kSamplesPerCell; ++j) {
      tile.GetSamples()[SampleIndex(cellX, cellY, tileX, tileY, k, j)] = uint16_t(value(k, j));
    }
  }
}
