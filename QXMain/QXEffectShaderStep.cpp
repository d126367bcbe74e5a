/*
 * Forwards geometry to two functions held in process-wide atomic pointers, the assignment first
 * and the preparation second. Each step checks its own pointer, so one can run while the other is
 * not installed.
 */
#include "QXMain/QXEffectShaderStep.h"

#include "Platform/Gamebryo/NiGeometry.h"

#include <atomic>

namespace {

std::atomic<QXEffectShaderStep::AssignFunction> s_assign{nullptr};
std::atomic<QXEffectShaderStep::PrepareFunction> s_prepare{nullptr};

}  // namespace

void QXEffectShaderStep::Install(AssignFunction assign, PrepareFunction prepare) {
  s_assign.store(assign);
  s_prepare.store(prepare);
}

bool QXEffectShaderStep::IsInstalled() { return s_assign.load() != nullptr || s_prepare.load() != nullptr; }

void QXEffectShaderStep::AssignEffectShader(NiGeometry* geometry, std::initializer_list<uint32_t> flags) {
  // One load into a local makes the null test and the call use the same value, whatever Install
  // stores meanwhile.
  AssignFunction assign = s_assign.load();
  if (geometry && assign) assign(geometry, flags.begin(), static_cast<uint32_t>(flags.size()));
}

void QXEffectShaderStep::PrepareObject(NiAVObject* object) {
  PrepareFunction prepare = s_prepare.load();
  if (object && prepare) prepare(object);
}

void QXEffectShaderStep::Apply(NiGeometry* geometry, std::initializer_list<uint32_t> flags) {
  if (!geometry) return;
  AssignEffectShader(geometry, flags);
  PrepareObject(geometry);
}
