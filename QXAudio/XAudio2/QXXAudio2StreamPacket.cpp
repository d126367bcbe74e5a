/*
 * Recycles stream packets through one process-wide list, so streaming need not allocate each time.
 * Take hands out a reset packet that the caller holds until Return, which keeps or deletes it.
 * g_poolLock guards every use of the list, while allocation and deletion happen outside it.
 */
#include "QXAudio/XAudio2/QXXAudio2StreamPacket.h"

#include "QXCore/QXAssert.h"
#include "QXCore/QXSpinLock.h"

#include <vector>

namespace {

QXSpinLock g_poolLock;
// Lives until the process ends (never destroyed), so pooled packets stay
// reachable whatever order the statics go in at exit.
std::vector<QXXAudio2StreamPacket*>& Pool() {
  static auto* s_pool = new std::vector<QXXAudio2StreamPacket*>();
  return *s_pool;
}

}  // namespace

void QXXAudio2StreamPacket::Reset() {
  m_size = 0;
  m_streamOffset = 0;
  // Replacing the request wipes its buffer fields, so capacity and pointers must be set
  // afterwards. The bytes in m_data are left as they were.
  m_request = QXResource::PacketRequest();
  m_request.m_capacity = kCapacity;
  m_request.m_buffer = m_data;
  m_request.m_validData = m_data;
}

QXXAudio2StreamPacket* QXXAudio2StreamPacketPool::Take() {
  QXXAudio2StreamPacket* packet = nullptr;
  {
    QXSpinLockGuard guard(&g_poolLock);
    if (!Pool().empty()) {
      packet = Pool().back();
      Pool().pop_back();
    }
  }
  if (!packet) packet = new QXXAudio2StreamPacket();
  packet->Reset();
  return packet;
}

void QXXAudio2StreamPacketPool::Return(QXXAudio2StreamPacket* packet) {
  if (!packet) {
    QX_ASSERT(false, "Returning null stream packet to the pool");
    return;
  }
  {
    QXSpinLockGuard guard(&g_poolLock);
    // A full pool falls through to the delete below, after the guard's scope has ended.
    if (Pool().size() < kMaximumPooled) {
      Pool().push_back(packet);
      return;
    }
  }
  delete packet;
}

uint32_t QXXAudio2StreamPacketPool::GetPooledCount() {
  QXSpinLockGuard guard(&g_poolLock);
  return uint32_t(Pool().size());
}

void QXXAudio2StreamPacketPool::Clear() {
  std::vector<QXXAudio2StreamPacket*> freed;
  {
    QXSpinLockGuard guard(&g_poolLock);
    // Swapping empties the pool in one short step; packets currently taken are unaffected and can
    // still be returned.
    freed.swap(Pool());
  }
  for (QXXAudio2StreamPacket* packet : freed) delete packet;
}
