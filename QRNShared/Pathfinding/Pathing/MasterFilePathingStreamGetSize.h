#pragma once
// MasterFilePathingStreamGetSize: counts the bytes a write of pathing data would take.

#include "QRNShared/Pathfinding/Pathing/MasterFilePathingStreamWriter.h"

class MasterFilePathingStreamGetSize : public MasterFilePathingStreamWriter {
 public:
  MasterFilePathingStreamGetSize() : MasterFilePathingStreamWriter(false) {}
  uint32_t GetStreamTypeKey() const override;
  uint32_t GetSize() const { return m_count; }

 protected:
  bool Put(const void*, uint32_t size) override {
    m_count += size;
    return true;
  }

 private:
  uint32_t m_count = 0;
};
