#pragma once
// The maps from technique ID to a shader's programs: scatter tables whose
// bucket is the technique ID itself AND (capacity - 1).

#include <cstdint>

#include "QXCore/QXTScatterTable.h"

class QXVertexShader;
class QXPixelShader;

using QXVertexShaderMap = QXTScatterTable<uint32_t, QXVertexShader*, QXTScatterTableIdentityHashPolicy<uint32_t>>;
using QXPixelShaderMap = QXTScatterTable<uint32_t, QXPixelShader*, QXTScatterTableIdentityHashPolicy<uint32_t>>;
