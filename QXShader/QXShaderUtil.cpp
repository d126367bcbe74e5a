#include "QXShader/QXShaderUtil.h"

#include <cstring>
#include <vector>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"
#include "Platform/Gamebryo/NiGeometry.h"

namespace {

constexpr uint32_t kFloatsPerStream = 4;
constexpr uint32_t kWeightCount = QXShaderUtil::kLandscapeWeightStreams * kFloatsPerStream;
// The kit's element type number of four floats.
constexpr uint32_t kFloat4Type = 4;

}  // namespace

bool QXShaderUtil::SetLandscapeLayerWeights(NiGeometry* geometry, const float* opacities, uint32_t vertexCount,
                                            uint32_t stride) {
  NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  if (data == nullptr || opacities == nullptr || stride < kWeightCount || data->GetVertexCount() != vertexCount) {
    return false;
  }
  std::vector<NiAdditionalGeometryData::DataStream> streams(kLandscapeWeightStreams);
  for (uint32_t s = 0; s < kLandscapeWeightStreams; ++s) {
    NiAdditionalGeometryData::DataStream& stream = streams[s];
    stream.m_uiType = kFloat4Type;
    stream.m_uiUnitSize = sizeof(float);
    stream.m_uiStride = kFloatsPerStream * sizeof(float);
    stream.m_kData.resize(size_t(vertexCount) * stream.m_uiStride);
    for (uint32_t vertex = 0; vertex < vertexCount; ++vertex) {
      std::memcpy(stream.m_kData.data() + size_t(vertex) * stream.m_uiStride,
                  opacities + size_t(vertex) * stride + s * kFloatsPerStream, stream.m_uiStride);
    }
  }
  NiAdditionalGeometryData* extra = data->GetAdditionalGeometryData();
  NiPointer<NiAdditionalGeometryData> made;
  if (extra == nullptr) {
    made = new NiAdditionalGeometryData();
    extra = made;
  }
  if (!extra->SetStreams(uint16_t(vertexCount), std::move(streams))) return false;
  extra->IncRevisionID();
  if (made != nullptr) data->SetAdditionalGeometryData(made);
  return true;
}

float QXShaderUtil::GetLandscapeLayerWeight(const NiGeometry* geometry, uint32_t vertex, uint32_t layer) {
  const NiGeometryData* data = geometry != nullptr ? geometry->GetModelData() : nullptr;
  const NiAdditionalGeometryData* extra = data != nullptr ? data->GetAdditionalGeometryData() : nullptr;
  if (extra == nullptr || layer >= kWeightCount) return 0.0f;
  const NiAdditionalGeometryData::DataStream* stream = extra->GetStream(layer / kFloatsPerStream);
  if (stream == nullptr || stream->m_uiStride != kFloatsPerStream * sizeof(float) ||
      size_t(vertex + 1) * stream->m_uiStride > stream->m_kData.size()) {
    return 0.0f;
  }
  float value;
  std::memcpy(&value, stream->m_kData.data() + size_t(vertex) * stream->m_uiStride + (layer % kFloatsPerStream) * sizeof(float),
              sizeof(value));
  return value;
}
