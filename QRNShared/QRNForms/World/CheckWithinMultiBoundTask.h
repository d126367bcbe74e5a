#pragma once
// CheckWithinMultiBoundTask: the I/O task (priority 4) that tells whether a
// reference whose bound only overlaps a multibound lies in it after all, by
// its vertices. Made on the UI thread, which takes the 3D's geometry with
// its world transforms and a copy of the multibound's shape, so the worker
// reads nothing the UI thread may change meanwhile. Run counts the vertices
// inside on the worker; Finish hands the task to the completed-task queue;
// PostProcess gives the answer to the cell on the UI thread
// (QRNObjectCELL::FinishMultiBoundCheck). Holds the 3D and the multibound
// counted until it goes.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/IOTask.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundShape.h"
#include "QXSystem/QXPointerHandle.h"

class CheckWithinMultiBoundTask : public IOTask {
 public:
  static constexpr uint32_t kPriority = 4;

  // reference and marker: live references (UI thread); multiBound: the
  // marker's multibound; serial: the pending entry the check answers.
  CheckWithinMultiBoundTask(QRNObjectREFR* reference, NiAVObject* node, QRNObjectREFR* marker, QXMultiBound* multiBound,
                            uint32_t serial);
  ~CheckWithinMultiBoundTask() override;
  CheckWithinMultiBoundTask(const CheckWithinMultiBoundTask&) = delete;
  CheckWithinMultiBoundTask& operator=(const CheckWithinMultiBoundTask&) = delete;

  // Worker: the vertex test (at least 5 per cent of each geometry inside).
  void Run() override;
  // Worker: to the completed-task queue.
  void Finish() override;
  // UI thread: the answer to the cell.
  void PostProcess() override;
  bool GetDescription(char* buffer, uint32_t size) override;

  bool IsInside() const { return __atomic_load_n(&m_inside, __ATOMIC_SEQ_CST); }
  const QXPointerHandle<QRNObjectREFR>& GetMarkerHandle() const { return m_marker; }
  const QXPointerHandle<QRNObjectREFR>& GetReferenceHandle() const { return m_reference; }

 private:
  QXPointerHandle<QRNObjectREFR> m_marker;
  NiPointer<NiAVObject> m_3D;
  NiPointer<QXMultiBound> m_multiBound;
  QXPointerHandle<QRNObjectREFR> m_reference;
  uint32_t m_serial = 0;
  std::vector<QRNObjectREFR::PlacedGeometry> m_geometry;
  NiPointer<QXMultiBoundShape> m_shape;
  bool m_inside = false;
};
