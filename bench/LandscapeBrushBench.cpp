// The landscape brushes against the land's own refresh work:
//   (a) a radius-20 raise stroke at the corner of four cells (alternately
//       raising and lowering, so the heights stay where the safety check
//       lets every stroke through), with the normals, seams and altered
//       marks of the four lands;
//   (b) recomputing the normals of one whole land.

#include <benchmark/benchmark.h>

#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNLoadContext.h"
#include "QRNShared/QRNForms/World/LandscapeBrushParameters.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/Objects/ObjectFormFactories.h"
#include "QRNShared/QRNForms/World/WorldFormFactories.h"
#include "QXMain/MessageHandler.h"

namespace {

// Four loaded lands around the point (4096, 4096) of one worldspace.
struct CornerLands {
  QRNObjectLAND* lands[4] = {};
  CornerLands() {
    InitMessageHandler(true, false, true, true, nullptr);
    QRNLoadSettings::bUseVersionControl.SetBool(false);
    RegisterWorldFormFactories();
    RegisterObjectFormFactories();
    QRNDataHandler::Create();
    QRNDataHandler* handler = QRNDataHandler::GetSingleton();
    auto* world = new QRNWorldSpace();
    handler->AddForm(world);
    for (int i = 0; i < 4; ++i) {
      lands[i] = handler->GetCellFromCellCoord(i & 1, i >> 1, world, true)->GetOrCreateLand();
      lands[i]->LoadData(false, false);
    }
  }
};

CornerLands& Lands() {
  static CornerLands lands;
  return lands;
}

void BM_RaiseStrokeOfRadius20AtACellCorner(benchmark::State& state) {
  QRNObjectLAND* land = Lands().lands[0];
  LandscapeBrushParameters& brush = LandscapeBrushParameters::Get();
  brush.radius = 20;
  brush.falloffPercent = 50;
  brush.mode = LandscapeBrushParameters::kModeRaiseLower;
  float value = 8.0f;
  for (auto _ : state) {
    if (!land->BrushHeight(QRNPoint3{4096.0f, 4096.0f, 0.0f}, value)) state.SkipWithError("stroke refused");
    value = -value;
  }
}
BENCHMARK(BM_RaiseStrokeOfRadius20AtACellCorner)->Unit(benchmark::kMicrosecond);

void BM_RecomputeNormalsOfOneLand(benchmark::State& state) {
  QRNObjectLAND* land = Lands().lands[0];
  for (auto _ : state) benchmark::DoNotOptimize(land->RecomputeNormals(nullptr));
}
BENCHMARK(BM_RecomputeNormalsOfOneLand)->Unit(benchmark::kMicrosecond);

}  // namespace
