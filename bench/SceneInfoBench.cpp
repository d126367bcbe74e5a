// The shared scene statistics walk (VLTSceneInfo), as the scene information
// window runs it, over a 5 x 5 grid of cells of 500 references each (a small
// model apiece: a node, two textured shapes of 12 triangles with a shader
// property, one of eight textures): every cell, then every reference again as
// a child record, textures counted and listed with their users; against one
// plain walk of the same scene graph that only counts the shapes. The ratio is
// the price of the statistics.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "QRNShared/misc/VLTSceneInfo.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/VLTTextureUseMap.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"

namespace {

constexpr int kCells = 25;
constexpr int kReferencesPerCell = 500;
constexpr int kTextures = 8;

struct SceneInfoBenchScene {
  QRNObjectSTAT base;
  std::vector<std::unique_ptr<QRNObjectCELL>> cells;
  std::vector<NiPointer<NiTexture>> textures;

  SceneInfoBenchScene() {
    for (int t = 0; t < kTextures; ++t) {
      const std::string name = "bench" + std::to_string(t) + ".dds";
      textures.emplace_back(NiSourceTexture::CreateFromPixelData(new NiPixelData(64, 64, D3DFMT_A8R8G8B8), name.c_str(),
                                                                 NiTexture::GetDefaultFormatPrefs()));
    }
    NiPoint3 vertices[8];
    for (int v = 0; v < 8; ++v) vertices[v] = NiPoint3(float(v & 1), float((v >> 1) & 1), float(v >> 2));
    uint16_t triangles[36];
    for (int i = 0; i < 36; ++i) triangles[i] = uint16_t(i % 8);
    int texture = 0;
    // Every shape drawn by one shader, as the game's models are (a shape without one is reported).
    NiPointer<QXLightingShaderProperty> shader = new QXLightingShaderProperty;
    for (int c = 0; c < kCells; ++c) {
      auto cell = std::make_unique<QRNObjectCELL>();
      for (int r = 0; r < kReferencesPerCell; ++r) {
        auto* root = new QXFadeNode();
        for (int s = 0; s < 2; ++s) {
          auto* data = new NiTriShapeData();
          data->SetData(8, vertices, nullptr, nullptr, nullptr, 0);
          data->SetTriangles(12, triangles);
          auto* shape = new NiTriShape(data);
          auto* texturing = new NiTexturingProperty();
          texturing->SetBaseTexture(textures[size_t(texture++ % kTextures)]);
          shape->AttachProperty(texturing);
          shape->SetShaderProperty(shader);
          root->AttachChild(shape);
        }
        auto* reference = new QRNObjectREFR();
        reference->SetBaseObject(&base);
        cell->AddReference(reference);
        reference->Set3D(root, false);
        // In the cell's scene, where its measurement finds it.
        cell->AddReference3D(reference);
      }
      cells.push_back(std::move(cell));
    }
  }

  ~SceneInfoBenchScene() {
    for (auto& cell : cells) {
      while (cell->GetReferenceCount() > 0) {
        QRNObjectREFR* reference = cell->GetReferenceAt(0);
        reference->Set3D(nullptr, false);
        cell->RemoveReference(reference);
        reference->SetBaseObject(nullptr);
        QRNObjectREFR::Release(reference);
      }
    }
  }
};

SceneInfoBenchScene& BenchScene() {
  static SceneInfoBenchScene scene;
  return scene;
}

uint64_t SceneInfoBenchCountShapes(NiAVObject* object) {
  if (object == nullptr) return 0;
  uint64_t count = NiIsKindOf(&NiGeometry::ms_RTTI, object) ? 1 : 0;
  if (NiNode* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) count += SceneInfoBenchCountShapes(node->GetAt(i));
  }
  return count;
}

void BM_SceneInfoCollection(benchmark::State& state) {
  SceneInfoBenchScene& scene = BenchScene();
  for (auto _ : state) {
    VLTTextureUseMap use;
    VLTSceneInfo::MeasureContext context;
    context.textureUse = &use;
    uint64_t shapes = 0;
    for (auto& cell : scene.cells) shapes += VLTSceneInfo::MeasureCell(cell.get(), context).counts[6];
    context.countedTextures.clear();
    for (auto& cell : scene.cells) {
      for (uint32_t i = cell->GetReferenceCount(); i > 0; --i)
        shapes += VLTSceneInfo::MeasureReference(cell->GetReferenceAt(i - 1), context).counts[6];
    }
    benchmark::DoNotOptimize(shapes);
    state.counters["shapes"] = double(shapes);
  }
  uint64_t with3D = 0, references = 0;
  for (auto& cell : scene.cells) {
    references += cell->GetReferenceCount();
    for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) with3D += cell->GetReferenceAt(i)->Get3D() != nullptr ? 1 : 0;
  }
  state.counters["references"] = double(references);
  state.counters["with3D"] = double(with3D);
}

void BM_PlainSceneWalk(benchmark::State& state) {
  SceneInfoBenchScene& scene = BenchScene();
  for (auto _ : state) {
    uint64_t shapes = 0;
    for (auto& cell : scene.cells) {
      for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) shapes += SceneInfoBenchCountShapes(cell->GetReferenceAt(i)->Get3D());
    }
    benchmark::DoNotOptimize(shapes);
    state.counters["shapes"] = double(shapes);
  }
}

}  // namespace

BENCHMARK(BM_SceneInfoCollection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_PlainSceneWalk)->Unit(benchmark::kMillisecond)->MinTime(1.0);
