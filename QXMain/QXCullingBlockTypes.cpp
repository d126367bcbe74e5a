/*
 * Tells the stream loader which factory function builds each block type, keyed by the type's name.
 * A static initialiser calls Register at load time, and an atomic flag shared with IsRegistered
 * turns later calls into no-ops.
 */
#include "QXMain/QXCullingBlockTypes.h"

#include <atomic>

#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Gamebryo/NiStream.h"
#include "QXMain/QXBoneLODExtraData.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundCapsule.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundSphere.h"
#include "QXMain/QXNonUniformScaleExtraData.h"
#include "QXMain/QXRangeNode.h"

namespace QXCullingBlockTypes {

namespace {

// Constant-initialised, so it already holds false when the initialiser below calls Register.
std::atomic<bool> g_registered{false};

// The comma expression turns the void call into a value that can initialise a constant.
const bool g_autoRegister = (Register(), true);

}  // namespace

void Register() {
  // The exchange lets exactly one caller through, even when several threads arrive together.
  if (g_registered.exchange(true)) return;
  NiStream::RegisterLoader("NiCamera", &NiCamera::CreateObject);
  NiStream::RegisterLoader("QXMultiBoundNode", &QXMultiBoundNode::CreateObject);
  NiStream::RegisterLoader("QXMultiBoundAABB", &QXMultiBoundAABB::CreateObject);
  NiStream::RegisterLoader("QXMultiBoundOBB", &QXMultiBoundOBB::CreateObject);
  NiStream::RegisterLoader("QXMultiBoundSphere", &QXMultiBoundSphere::CreateObject);
  NiStream::RegisterLoader("QXMultiBoundCapsule", &QXMultiBoundCapsule::CreateObject);
  NiStream::RegisterLoader("QXDebrisNode", &QXDebrisNode::CreateObject);
  NiStream::RegisterLoader("QXBlastNode", &QXBlastNode::CreateObject);
  NiStream::RegisterLoader("QXDamageStage", &QXDamageStage::CreateObject);
  NiStream::RegisterLoader("QXNonUniformScaleExtraData", &QXNonUniformScaleExtraData::CreateObject);
  NiStream::RegisterLoader("QXBoneLODExtraData", &QXBoneLODExtraData::CreateObject);
}

bool IsRegistered() { return g_registered.load(); }

}  // namespace QXCullingBlockTypes
