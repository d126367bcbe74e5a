#pragma once
// RecomputeBoundsTaskData: one tasklet of the navmesh info map's bounds
// recomputation: recomputes the bounds of one cell's navmeshes on a tasklet
// worker, then counts itself done in the counter the UI thread polls.

#include <atomic>
#include <cstdint>

#include "QXCore/Win32/QXWin32TaskletManager.h"

class QRNObjectCELL;

class RecomputeBoundsTaskData : public QXWin32TaskletData {
 public:
  RecomputeBoundsTaskData(const QRNObjectCELL* cell, std::atomic<uint32_t>* done) : m_cell(cell), m_done(done) {}

  void Run() override;

 private:
  const QRNObjectCELL* m_cell;
  std::atomic<uint32_t>* m_done;
};
