/*
 * Gives an in-place effect its reference count and its lock step, which checks buffer and channel
 * counts against the registration before the input format is kept.
 */
#include "Platform/XAudio2/XAPO.h"

CXAPOBase::CXAPOBase(const XAPO_REGISTRATION_PROPERTIES& properties) : m_properties(properties) {}

ULONG CXAPOBase::AddRef() { return ++m_references; }

ULONG CXAPOBase::Release() {
  // Kept in a local because the object, its counter included, is gone after the delete.
  const ULONG left = --m_references;
  if (left == 0) delete this;
  return left;
}

HRESULT CXAPOBase::LockForProcess(uint32_t inputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* inputs,
                                  uint32_t outputCount, const XAPO_LOCKFORPROCESS_BUFFER_PARAMETERS* outputs) {
  if (inputCount < m_properties.MinInputBufferCount || inputCount > m_properties.MaxInputBufferCount ||
      outputCount < m_properties.MinOutputBufferCount || outputCount > m_properties.MaxOutputBufferCount)
    return E_INVALIDARG;
  if (inputCount == 0 || !inputs || !inputs[0].pFormat) return E_INVALIDARG;
  // An output without a format skips the channel comparison and is accepted.
  if (outputCount != 0 && outputs && outputs[0].pFormat &&
      (m_properties.Flags & XAPO_FLAG_CHANNELS_MUST_MATCH) != 0 &&
      outputs[0].pFormat->nChannels != inputs[0].pFormat->nChannels)
    return E_INVALIDARG;
  m_format = *inputs[0].pFormat;
  m_locked = true;
  return S_OK;
}
