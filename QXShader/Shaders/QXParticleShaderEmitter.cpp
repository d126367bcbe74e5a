/*
 * Defines the emitter base, whose type record has no parent and whose kind is fixed at
 * construction.
 */
#include "QXShader/Shaders/QXParticleShaderEmitter.h"

const NiRTTI QXParticleShaderEmitter::ms_RTTI("QXParticleShaderEmitter", nullptr);

QXParticleShaderEmitter::QXParticleShaderEmitter(uint16_t kind) : m_kind(kind) { (void)m_cleared; }

QXParticleShaderEmitter::~QXParticleShaderEmitter() = default;

uint32_t QXParticleShaderEmitter::UnnamedQuery2() const { return 0; }
