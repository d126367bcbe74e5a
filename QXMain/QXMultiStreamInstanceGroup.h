#pragma once
// QXMultiStreamInstanceGroup: one group of instances of a multi-stream
// instanced shape: its axis-aligned bound, its instance buffer (a device
// vertex buffer of instance records, or system memory without a device),
// its triangle count and whether the last culling pass found it visible.

#include <cstdint>
#include <vector>

#include "QXMain/QXMultiBoundAABB.h"

class IDirect3DDevice9;
class IDirect3DVertexBuffer9;
class QXResourceStreamReader;

class QXMultiStreamInstanceGroup : public QXMultiBoundAABB {
 public:
  // A group of instanceCount records of strideBytes bytes each, not yet filled.
  QXMultiStreamInstanceGroup(const NiPoint3& center, const NiPoint3& halfExtents, uint32_t instanceCount,
                             uint32_t strideBytes, uint32_t triangleCount);
  ~QXMultiStreamInstanceGroup() override;
  // A group already filled with instanceCount x strideBytes bytes copied from
  // bytes. Without a device its instance bytes share the group's own
  // allocation. Null when the buffer cannot be had.
  static QXMultiStreamInstanceGroup* CreateFilled(const NiPoint3& center, const NiPoint3& halfExtents,
                                                  uint32_t instanceCount, uint32_t strideBytes, uint32_t triangleCount,
                                                  const void* bytes);
  void DeleteThis() override;

  // The device instance buffers are made on (the renderer's; not owned). Null keeps them in system memory.
  static void SetDevice(IDirect3DDevice9* device);
  static IDirect3DDevice9* GetDevice();

  // Allocates the instance buffer; false when the device refuses it (the group is then unusable).
  bool AllocateBuffer();
  // Locks the instance bytes (instance count x stride bytes) for reading and
  // writing; null before AllocateBuffer or when the buffer cannot be locked.
  // Every successful lock is followed by UnlockBytes.
  uint8_t* LockBytes();
  void UnlockBytes();
  // Copies instance count x stride bytes into the buffer (allocating it first).
  bool WriteInstanceBytes(const void* bytes);
  // Reads the instance bytes straight from reader; false when fewer arrive.
  bool ReadInstanceBytes(QXResourceStreamReader& reader);
  IDirect3DVertexBuffer9* GetInstanceBuffer() const { return m_pkBuffer; }

  uint32_t GetInstanceCount() const { return m_uiInstanceCount; }
  uint32_t GetStrideBytes() const { return m_uiStrideBytes; }
  uint32_t GetTriangleCount() const { return m_uiTriangleCount; }
  bool IsVisible() const { return m_bVisible; }
  void SetVisible(bool visible) { m_bVisible = visible; }

 private:
  IDirect3DVertexBuffer9* m_pkBuffer = nullptr;
  std::vector<uint8_t> m_kSystemBytes;
  uint8_t* m_pInlineBytes = nullptr;  // set by CreateFilled: the bytes after the group in its allocation
  bool m_bAllocated = false;
  uint32_t m_uiInstanceCount;
  uint32_t m_uiStrideBytes;
  uint32_t m_uiTriangleCount;
  bool m_bVisible = true;
};
