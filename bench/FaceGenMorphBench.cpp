// Face morphs of 50 sample heads whose weights change every frame: the face
// node's UpdateMorphs (the displayed vertices rebuilt from the base shape,
// then every weighted morph decoded from its packed 16-bit deltas and run
// codes), against the same morphs unpacked beforehand into one float delta
// per vertex and applied by a plain loop, in the same run. Both sides take
// their weights from the same face animation data, advanced once a frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiGeometryData.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/FaceGen/QXFaceGenAnimationData.h"
#include "QRNShared/FaceGen/QXFaceGenBaseMorphExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenDB.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FaceGen/QXFaceGenModelExtraData.h"
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"
#include "QRNShared/FaceGen/QXFaceGenNiNode.h"
#include "QRNShared/FaceGen/QXFaceGenStaticData.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderSDM.h"
#include "tools/FaceGen/FaceGenFileWriter.h"
#include "tools/SampleData/SampleHead.h"

namespace {

constexpr int kHeads = 50;
constexpr uint32_t kChannels[3] = {QXFaceGenKeyframe::kPhonemes, QXFaceGenKeyframe::kExpressions,
                                   QXFaceGenKeyframe::kModifiers};

struct Bench {
  std::filesystem::path folder;
  QXResource::LooseFileLocation* location = nullptr;
  std::vector<NiPointer<QXFaceGenNiNode>> heads;
  NiPointer<QXFaceGenAnimationData> animation;
  // unpacked[channel][slot]: a float delta per coordinate (empty for no morph).
  std::vector<std::vector<float>> unpacked[3];
  uint32_t vertexCount = 0;
  float time = 0.0f;
  bool ok = false;
};

// Every morph of the head's three channels, each moving every vertex its own way.
std::vector<uint8_t> MorphFile(const std::vector<NiPoint3>& vertices) {
  FaceGenFileWriter::TriFile file;
  for (const NiPoint3& v : vertices) file.vertices.insert(file.vertices.end(), {v.x, v.y, v.z});
  int seed = 1;
  for (uint32_t channel : kChannels) {
    for (uint32_t slot = 0; slot < QXFaceGenMorphDataHead::GetSlotCount(channel); ++slot) {
      FaceGenFileWriter::TriDiffMorph morph;
      morph.name = QXFaceGenMorphDataHead::GetSlotName(channel, slot);
      morph.scale = 0.01f;
      for (size_t i = 0; i < 3 * vertices.size(); ++i) morph.deltas.push_back(int16_t((seed++ * 37) % 200 - 100));
      file.diffMorphs.push_back(morph);
    }
  }
  return FaceGenFileWriter::WriteTri(file);
}

Bench& GetBench() {
  static Bench* s_bench = [] {
    auto* bench = new Bench;
    bench->folder = std::filesystem::temp_directory_path() / "tarnwick-facegen-bench";
    std::filesystem::create_directories(bench->folder / "meshes" / "bench");
    const std::vector<NiPoint3> vertices = SampleData::HeadVertices();
    std::ofstream(bench->folder / "meshes" / "bench" / "head.nif", std::ios::binary)
        << SampleData::HeadModel("BenchHead", "textures\\bench\\face.dds");
    const std::vector<uint8_t> tri = MorphFile(vertices);
    std::ofstream(bench->folder / "meshes" / "bench" / "head.tri", std::ios::binary)
        .write(reinterpret_cast<const char*>(tri.data()), std::streamsize(tri.size()));
    QXResource::Initialize();
    bench->location = new QXResource::LooseFileLocation(bench->folder.string().c_str());
    QXResource::GetLocationList()->AddLocation(bench->location, 0);
    QXStream::RegisterBlockTypes();
    QXShaderSDM::Startup();
    QXShaderManager::RegisterClasses();
    QXModelDB::SetByName(true);
    QXModelDB::Initialize();
    QXFaceGenDB::Init();
    QXFaceGenStaticData::Create();
    QXFaceGenManager::Create();
    QXFaceGenManager::GetSingleton()->SetAnimatingFaces(false);

    QXFaceGenModelPtr model;
    if (!QXFaceGenManager::LoadModel("Bench\\Head.nif", "Bench\\Head.tri", model, true) || model == nullptr) {
      return bench;
    }
    bench->animation = new QXFaceGenAnimationData;
    for (int i = 0; i < kHeads; ++i) {
      NiPointer<NiGeometry> geometry;
      if (!model->CopyToNode(geometry)) return bench;
      NiPointer<QXFaceGenNiNode> head = new QXFaceGenNiNode;
      head->SetAnimationData(bench->animation);
      head->AttachChild(geometry);
      bench->heads.push_back(head);
    }
    // The same morphs unpacked: each morph's effect at weight 1, read off a copy.
    NiGeometry* probe = bench->heads[0]->GetAt(0)->IsGeometry();
    const QXFaceGenMorphDataHead* morphs = GetHeadMorphData(probe);
    FaceGenMorphTarget target;
    if (morphs == nullptr || !DescribeFaceGenTarget(probe, target)) return bench;
    bench->vertexCount = target.m_vertexCount;
    for (int c = 0; c < 3; ++c) {
      const uint32_t channel = kChannels[c];
      bench->unpacked[c].resize(QXFaceGenMorphDataHead::GetSlotCount(channel));
      for (uint32_t slot = 0; slot < QXFaceGenMorphDataHead::GetSlotCount(channel); ++slot) {
        QXFaceGenManager::CopyBaseToGeometry(probe);
        morphs->ApplyMorph(channel, slot, target, 1.0f);
        std::vector<float>& deltas = bench->unpacked[c][slot];
        for (uint32_t v = 0; v < target.m_vertexCount; ++v) {
          for (int axis = 0; axis < 3; ++axis) {
            deltas.push_back(target.m_positions[v * target.m_stride + axis] - target.m_base[3 * v + axis]);
          }
        }
      }
    }
    QXFaceGenManager::CopyBaseToGeometry(probe);
    bench->ok = true;
    return bench;
  }();
  return *s_bench;
}

// New weights every frame: two expressions, blink, brow and squint modifiers and four phonemes
// (no opposed gaze pair, so both sides apply the same morphs).
void ChangeWeights(Bench& bench) {
  bench.time += 0.05f;
  const auto wave = [&](float phase) { return 0.5f + 0.5f * std::sin(bench.time * 3.0f + phase); };
  QXFaceGenAnimationData& data = *bench.animation;
  data.GetExpressionBase().SetValue(10, wave(0.0f));
  data.GetExpressionBase().SetValue(3, wave(1.0f));
  for (uint32_t m : {0u, 1u, 2u, 6u, 12u}) data.GetModifierBase().SetValue(m, wave(float(m)));
  for (uint32_t p : {0u, 2u, 5u, 11u}) data.GetPhonemeBase().SetValue(p, wave(float(p) + 0.5f));
  data.Update(0.05f, false);
}

// Runs frame (the heads' morphs for one set of weights) every iteration after new weights.
template <class Frame>
void RunFrames(benchmark::State& state, const Frame& frame) {
  Bench& bench = GetBench();
  if (!bench.ok) {
    state.SkipWithError("the bench head did not load");
    return;
  }
  for (auto _ : state) {
    ChangeWeights(bench);
    frame(bench);
  }
  benchmark::DoNotOptimize(bench.heads[0]->GetAt(0)->IsGeometry()->GetModelData()->GetVertices()[0].x);
  state.counters["vertices"] = double(bench.vertexCount);
}

void BM_FaceMorphsPacked(benchmark::State& state) {
  RunFrames(state, [](Bench& bench) {
    for (QXFaceGenNiNode* head : bench.heads) head->UpdateMorphs(true);
  });
}

void BM_FaceMorphsUnpacked(benchmark::State& state) {
  RunFrames(state, [](Bench& bench) {
    for (QXFaceGenNiNode* head : bench.heads) {
      NiGeometry* geometry = head->GetAt(0)->IsGeometry();
      NiGeometryData* data = geometry->GetModelData();
      if (!data->LockData(true)) continue;
      QXFaceGenManager::CopyBaseToGeometry(geometry);
      float* positions = &data->GetVertices()[0].x;
      for (int c = 0; c < 3; ++c) {
        const QXFaceGenKeyframeMultiple* result = bench.animation->GetResult(kChannels[c]);
        for (uint32_t slot = 0; slot < bench.unpacked[c].size(); ++slot) {
          const float weight = result->GetValue(slot);
          if (!(weight > 0.0f && weight <= 1.0f)) continue;
          const std::vector<float>& deltas = bench.unpacked[c][slot];
          for (size_t i = 0; i < deltas.size(); ++i) positions[i] += weight * deltas[i];
        }
      }
      data->UnlockData(true);
    }
  });
}

}  // namespace

BENCHMARK(BM_FaceMorphsPacked)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_FaceMorphsUnpacked)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
