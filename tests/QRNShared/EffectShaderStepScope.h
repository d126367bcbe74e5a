#pragma once
// The renderer's effect shader step for a test's scope, as the editor
// installs it at start-up: geometry built by the debug and editor builders
// gets a new effect shader property with the flags asked. A step already
// installed stays; one this scope installed goes with it.

#include <cstdint>

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXMain/QXEffectShaderStep.h"
#include "QXShader/Shaders/QXEffectShaderProperty.h"

class EffectShaderStepScope {
 public:
  EffectShaderStepScope() : m_installed(!QXEffectShaderStep::IsInstalled()) {
    if (m_installed) QXEffectShaderStep::Install(&Assign, nullptr);
  }
  ~EffectShaderStepScope() {
    if (m_installed) QXEffectShaderStep::Install(nullptr, nullptr);
  }
  EffectShaderStepScope(const EffectShaderStepScope&) = delete;
  EffectShaderStepScope& operator=(const EffectShaderStepScope&) = delete;

 private:
  static void Assign(NiGeometry* geometry, const uint32_t* flags, uint32_t count) {
    auto* property = new QXEffectShaderProperty;
    for (uint32_t i = 0; i < count; ++i) property->SetFlag(flags[i], true);
    geometry->SetShaderProperty(property);
  }
  bool m_installed;
};
