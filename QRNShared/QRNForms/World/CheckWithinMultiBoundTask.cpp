/*
 * Takes everything the vertex test needs in the constructor, runs the test in Run and passes the
 * outcome through m_inside to PostProcess, which reports it with both handles and the serial.
 */
#include "QRNShared/QRNForms/World/CheckWithinMultiBoundTask.h"

#include <cstdio>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/IOManager.h"

CheckWithinMultiBoundTask::CheckWithinMultiBoundTask(QRNObjectREFR* reference, NiAVObject* node, QRNObjectREFR* marker,
                                                     QXMultiBound* multiBound, uint32_t serial)
    : IOTask(kPriority), m_3D(node), m_multiBound(multiBound), m_serial(serial) {
  if (reference != nullptr) reference->GetHandle(m_reference);
  if (marker != nullptr) marker->GetHandle(m_marker);
  QRNObjectREFR::CollectPlacedGeometry(node, m_geometry);
  if (multiBound != nullptr && multiBound->GetShape() != nullptr) {
    NiPointer<NiObject> copy(multiBound->GetShape()->CloneWithDefaultProcess());
    // The counted copy keeps the clone alive during the cast; if the cast gives null, the clone is
    // released here and m_shape stays null.
    m_shape = NiDynamicCast<QXMultiBoundShape>(static_cast<NiObject*>(copy));
  }
}

CheckWithinMultiBoundTask::~CheckWithinMultiBoundTask() = default;

void CheckWithinMultiBoundTask::Run() {
  // Without a shape m_inside keeps its initial false, so PostProcess still answers, with "not
  // inside".
  if (m_shape == nullptr) return;
  bool tested = false;
  const bool inside = QRNObjectREFR::AreVerticesInsideVolume(m_geometry, *m_shape, false, tested);
  __atomic_store_n(&m_inside, inside, __ATOMIC_SEQ_CST);
}

void CheckWithinMultiBoundTask::Finish() {
  if (IOManager* manager = IOManager::GetSingleton()) manager->QueueCompletedTask(this);
}

void CheckWithinMultiBoundTask::PostProcess() {
  QRNObjectCELL::FinishMultiBoundCheck(m_reference, m_marker, m_serial, IsInside());
}

bool CheckWithinMultiBoundTask::GetDescription(char* buffer, uint32_t size) {
  if (buffer == nullptr || size == 0) return false;
  // snprintf cuts the text to size and terminates it, so true is returned for a shortened
  // description too.
  std::snprintf(buffer, size, "CheckWithinMultiBoundTask ref %08X marker %08X", m_reference.GetValue(),
                m_marker.GetValue());
  return true;
}
