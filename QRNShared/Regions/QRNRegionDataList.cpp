/*
 * Keeps a region's blocks in order and finds them by a linear scan on kind, so of two blocks of
 * one kind the first is found. Each block is a separate heap object, so a returned pointer
 * survives later insertions and ends with its block.
 */
#include "QRNShared/Regions/QRNRegionDataList.h"

#include <algorithm>

QRNRegionData* QRNRegionDataList::FindByType(uint32_t kind) const {
  for (const std::unique_ptr<QRNRegionData>& data : m_data) {
    if (data->GetDataType() == kind) return data.get();
  }
  return nullptr;
}

QRNRegionData* QRNRegionDataList::Add(std::unique_ptr<QRNRegionData> data) {
  if (data == nullptr || FindByType(data->GetDataType()) != nullptr) return nullptr;
  return PushFront(std::move(data));
}

QRNRegionData* QRNRegionDataList::PushFront(std::unique_ptr<QRNRegionData> data) {
  if (data == nullptr) return nullptr;
  m_data.insert(m_data.begin(), std::move(data));
  return m_data.front().get();
}

QRNRegionData* QRNRegionDataList::PushBack(std::unique_ptr<QRNRegionData> data) {
  if (data == nullptr) return nullptr;
  m_data.push_back(std::move(data));
  return m_data.back().get();
}

bool QRNRegionDataList::RemoveByType(uint32_t kind) {
  for (auto it = m_data.begin(); it != m_data.end(); ++it) {
    if ((*it)->GetDataType() != kind) continue;
    // Erasing invalidates the iterator, so the loop returns at once; a second block of the kind
    // stays in the list.
    m_data.erase(it);
    return true;
  }
  return false;
}

bool QRNRegionDataList::AllValid() const {
  return std::all_of(m_data.begin(), m_data.end(),
                     [](const std::unique_ptr<QRNRegionData>& data) { return data->IsValid(); });
}

void QRNRegionDataList::CloneInto(QRNRegionDataList& target) const {
  // Add puts each clone in front, so kinds A, B, C arrive in an empty target as C, B, A.
  for (const std::unique_ptr<QRNRegionData>& data : m_data) target.Add(data->Clone());
}
