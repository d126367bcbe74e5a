#include "QRNShared/TempEffects/QXTempEffect.h"

namespace {

uint32_t g_nextEffectID = 1;

// Any thread: effects may be made where decals are placed.
uint32_t TakeEffectID() {
  uint32_t id = __atomic_load_n(&g_nextEffectID, __ATOMIC_SEQ_CST);
  for (;;) {
    const uint32_t next = id + 1 == 0xFFFFFFFFu ? 1u : id + 1;
    if (__atomic_compare_exchange_n(&g_nextEffectID, &id, next, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) return id;
  }
}

}  // namespace

QXTempEffect::QXTempEffect(float lifetime, uint32_t owner) : m_lifetime(lifetime), m_owner(owner), m_id(TakeEffectID()) {}

QXTempEffect::~QXTempEffect() {
  m_lifetime = 0.0f;
  m_owner = 0;
  m_age = 0.0f;
  m_initialized = false;
}

void QXTempEffect::Initialize() { m_initialized = true; }

void QXTempEffect::Attach() {}

bool QXTempEffect::Update(float seconds) {
  m_age += seconds;
  return m_age <= m_lifetime;
}
