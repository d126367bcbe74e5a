#include "Platform/Gamebryo/NiMainLibrary.h"

#include <atomic>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiBinaryExtraData.h"
#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiIntegersExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "Platform/Gamebryo/NiVertWeightsExtraData.h"

namespace {

struct BlockType {
  const char* m_name;
  NiStream::CreateFunction m_create;
};

const BlockType kBlockTypes[] = {
    {"NiNode", &NiNode::CreateObject},
    {"NiSwitchNode", &NiSwitchNode::CreateObject},
    {"NiBillboardNode", &NiBillboardNode::CreateObject},
    {"NiTriShape", &NiTriShape::CreateObject},
    {"NiTriShapeData", &NiTriShapeData::CreateObject},
    {"NiTriStrips", &NiTriStrips::CreateObject},
    {"NiTriStripsData", &NiTriStripsData::CreateObject},
    {"NiExtraData", &NiExtraData::CreateObject},
    {"NiStringExtraData", &NiStringExtraData::CreateObject},
    {"NiIntegerExtraData", &NiIntegerExtraData::CreateObject},
    {"NiIntegersExtraData", &NiIntegersExtraData::CreateObject},
    {"NiBinaryExtraData", &NiBinaryExtraData::CreateObject},
    {"NiVertWeightsExtraData", &NiVertWeightsExtraData::CreateObject},
    {"NiAlphaProperty", &NiAlphaProperty::CreateObject},
};

std::atomic<bool> g_started{false};

// The library starts when the program is loaded.
const bool g_autoStart = (NiMainLibrary::Startup(), true);

}  // namespace

void NiMainLibrary::Startup() {
  if (g_started.exchange(true)) return;
  for (const BlockType& type : kBlockTypes) NiStream::RegisterLoader(type.m_name, type.m_create);
}

void NiMainLibrary::Shutdown() {
  if (!g_started.exchange(false)) return;
  for (const BlockType& type : kBlockTypes) NiStream::UnregisterLoader(type.m_name);
}

bool NiMainLibrary::IsStarted() { return g_started.load(); }
