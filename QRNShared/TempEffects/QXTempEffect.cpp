/*
 * Ages a timed effect and keeps counted references to effects in two tables, one for permanent
 * effects and one for the rest, keyed by the number each effect took from an atomic counter when
 * it was constructed. One lock covers both tables, so tracking, finding and dropping may happen on
 * different threads. What leaves a table is let go after the lock is released, because the last
 * reference runs the effect's destructor.
 */
#include "QRNShared/TempEffects/QXTempEffect.h"

#include <mutex>
#include <unordered_map>

#include "Platform/Gamebryo/NiPointer.h"

const NiRTTI QXTempEffect::ms_RTTI("QXTempEffect", nullptr);

namespace {

using EffectTable = std::unordered_map<uint32_t, NiPointer<QXTempEffect>>;

std::mutex& TableLock() {
  static std::mutex lock;
  return lock;
}

// The caller must hold TableLock() for as long as it uses the returned table.
EffectTable& Table(bool permanent) {
  static EffectTable tables[2];
  return tables[permanent ? 1 : 0];
}

uint32_t g_nextEffectID = 1;

// Any thread: effects may be made where decals are placed.
uint32_t TakeEffectID() {
  uint32_t id = __atomic_load_n(&g_nextEffectID, __ATOMIC_SEQ_CST);
  for (;;) {
    // A failed exchange reloads id with the counter's present value, so next is worked out again
    // on every pass. Once 0xFFFFFFFE has been handed out the counter returns to 1, which keeps 0
    // out as well.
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

void QXTempEffect::Track(QXTempEffect* effect, bool permanent) {
  if (effect == nullptr) return;
  std::lock_guard<std::mutex> guard(TableLock());
  Table(permanent)[effect->GetID()] = effect;
}

QXTempEffect* QXTempEffect::Find(uint32_t id, bool permanent) {
  std::lock_guard<std::mutex> guard(TableLock());
  const EffectTable& table = Table(permanent);
  const auto found = table.find(id);
  return found == table.end() ? nullptr : static_cast<QXTempEffect*>(found->second);
}

bool QXTempEffect::Release(uint32_t id, bool permanent) {
  NiPointer<QXTempEffect> dropped;  // released outside the lock
  // The guard must stay declared after dropped: locals are destroyed in reverse order, so the lock
  // opens first and the effect's destructor may then use the table itself.
  std::lock_guard<std::mutex> guard(TableLock());
  EffectTable& table = Table(permanent);
  const auto found = table.find(id);
  if (found == table.end()) return false;
  dropped = found->second;
  table.erase(found);
  return true;
}

bool QXTempEffect::Take(uint32_t id, bool permanent, NiPointer<QXTempEffect>& out) {
  NiPointer<QXTempEffect> taken;
  {
    std::lock_guard<std::mutex> guard(TableLock());
    EffectTable& table = Table(permanent);
    const auto found = table.find(id);
    if (found == table.end()) return false;
    taken = std::move(found->second);
    table.erase(found);
  }
  // What out held is dropped outside the lock.
  out = taken;
  return true;
}

void QXTempEffect::ReleaseAll() {
  EffectTable dropped[2];  // released outside the lock
  {
    std::lock_guard<std::mutex> guard(TableLock());
    dropped[0].swap(Table(false));
    dropped[1].swap(Table(true));
  }
}

uint32_t QXTempEffect::GetTrackedCount(bool permanent) {
  std::lock_guard<std::mutex> guard(TableLock());
  return uint32_t(Table(permanent).size());
}
