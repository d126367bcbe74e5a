/*
 * Keeps the instance records of a group in one of three places: a device vertex buffer, a system
 * memory vector, or the tail of the group's own allocation. The place is chosen when the bytes are
 * allocated, from the shared device pointer and the size, and a later change of device does not
 * move them. LockBytes hides the difference from code that reads or writes the records, and
 * answers null until m_bAllocated is set.
 */
#include "QXMain/QXMultiStreamInstanceGroup.h"

#include <atomic>
#include <cstring>
#include <new>

#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DVertexBuffer9.h"
#include "QXMain/QXResourceStreamReader.h"

namespace {
std::atomic<IDirect3DDevice9*> g_device{nullptr};
}  // namespace

QXMultiStreamInstanceGroup::QXMultiStreamInstanceGroup(const NiPoint3& center, const NiPoint3& halfExtents,
                                                       uint32_t instanceCount, uint32_t strideBytes,
                                                       uint32_t triangleCount)
    : QXMultiBoundAABB(center, halfExtents),
      m_uiInstanceCount(instanceCount),
      m_uiStrideBytes(strideBytes),
      m_uiTriangleCount(triangleCount) {}

QXMultiStreamInstanceGroup::~QXMultiStreamInstanceGroup() {
  // Only the device buffer needs releasing here: the vector frees itself, and inline bytes go with
  // the group's block in DeleteThis.
  if (m_pkBuffer) m_pkBuffer->Release();
}

namespace {
// Where a group's inline instance bytes begin in its allocation.
constexpr size_t kInlineBytesOffset = (sizeof(QXMultiStreamInstanceGroup) + 15) & ~size_t(15);
// Plain operator new guarantees only this alignment, and the group is constructed at the very
// start of the block. A group size of 200 would put the inline bytes at offset 208.
static_assert(alignof(QXMultiStreamInstanceGroup) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
}  // namespace

QXMultiStreamInstanceGroup* QXMultiStreamInstanceGroup::CreateFilled(const NiPoint3& center,
                                                                     const NiPoint3& halfExtents,
                                                                     uint32_t instanceCount, uint32_t strideBytes,
                                                                     uint32_t triangleCount, const void* bytes) {
  // The product is taken in 64 bits: 70000 x 70000 is 4900000000, which in 32 bits would wrap to
  // 605032704 and pass the limit below.
  const uint64_t size = uint64_t(instanceCount) * strideBytes;
  if (size > 0xFFFFFFFFull || (size != 0 && bytes == nullptr)) return nullptr;
  if (g_device.load() != nullptr && size != 0) {
    auto* group = new QXMultiStreamInstanceGroup(center, halfExtents, instanceCount, strideBytes, triangleCount);
    if (group->WriteInstanceBytes(bytes)) return group;
    delete group;
    return nullptr;
  }
  // One allocation: the group, then its instance bytes.
  void* block = ::operator new(kInlineBytesOffset + size_t(size));
  auto* group = new (block) QXMultiStreamInstanceGroup(center, halfExtents, instanceCount, strideBytes, triangleCount);
  group->m_pInlineBytes = static_cast<uint8_t*>(block) + kInlineBytesOffset;
  if (size != 0) std::memcpy(group->m_pInlineBytes, bytes, size_t(size));
  group->m_bAllocated = true;
  return group;
}

// An inline group was built by placement new in a block from ::operator new, so it is destroyed by
// hand and the whole block goes back to the matching ::operator delete.
void QXMultiStreamInstanceGroup::DeleteThis() {
  if (m_pInlineBytes == nullptr) {
    delete this;
    return;
  }
  void* block = this;
  this->~QXMultiStreamInstanceGroup();
  ::operator delete(block);
}

void QXMultiStreamInstanceGroup::SetDevice(IDirect3DDevice9* device) { g_device = device; }

IDirect3DDevice9* QXMultiStreamInstanceGroup::GetDevice() { return g_device; }

bool QXMultiStreamInstanceGroup::AllocateBuffer() {
  if (m_bAllocated) return true;
  const uint64_t bytes = uint64_t(m_uiInstanceCount) * m_uiStrideBytes;
  if (bytes > 0xFFFFFFFFull) return false;
  IDirect3DDevice9* device = g_device;
  // A size of 0 takes the system memory branch even with a device, because Direct3D does not
  // create an empty vertex buffer.
  if (device && bytes > 0) {
    if (FAILED(device->CreateVertexBuffer(static_cast<UINT>(bytes), D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &m_pkBuffer,
                                          nullptr)))
      return false;
  } else {
    m_kSystemBytes.assign(bytes, 0);
  }
  m_bAllocated = true;
  return true;
}

uint8_t* QXMultiStreamInstanceGroup::LockBytes() {
  if (!m_bAllocated) return nullptr;
  if (m_pInlineBytes) return m_pInlineBytes;
  if (!m_pkBuffer) return m_kSystemBytes.data();
  void* bits = nullptr;
  // Offset 0 with size 0 locks the whole buffer.
  return SUCCEEDED(m_pkBuffer->Lock(0, 0, &bits, 0)) ? static_cast<uint8_t*>(bits) : nullptr;
}

void QXMultiStreamInstanceGroup::UnlockBytes() {
  if (m_pkBuffer) m_pkBuffer->Unlock();
}

bool QXMultiStreamInstanceGroup::WriteInstanceBytes(const void* bytes) {
  const uint64_t total = uint64_t(m_uiInstanceCount) * m_uiStrideBytes;
  // A group that already has its storage skips this shortcut and is overwritten in place further
  // down.
  if (!m_bAllocated && total <= 0xFFFFFFFFull && (g_device.load() == nullptr || total == 0)) {
    // System memory made straight from the source bytes, without zeroing it first.
    const auto* source = static_cast<const uint8_t*>(bytes);
    m_kSystemBytes.assign(source, source + total);
    m_bAllocated = true;
    return true;
  }
  // The 32-bit product is exact wherever it is used, because storage is only ever allocated after
  // the 64-bit size has passed the limit.
  const uint32_t size = m_uiInstanceCount * m_uiStrideBytes;
  if (!AllocateBuffer()) return false;
  if (size == 0) return true;
  uint8_t* target = LockBytes();
  if (!target) return false;
  std::memcpy(target, bytes, size);
  UnlockBytes();
  return true;
}

bool QXMultiStreamInstanceGroup::ReadInstanceBytes(QXResourceStreamReader& reader) {
  const uint32_t size = m_uiInstanceCount * m_uiStrideBytes;
  if (!AllocateBuffer()) return false;
  if (size == 0) return true;
  uint8_t* target = LockBytes();
  if (!target) return false;
  // The outcome is held in a variable so that the buffer is unlocked after a short read as well.
  const bool complete = reader.Read(target, size) == size;
  UnlockBytes();
  return complete;
}
