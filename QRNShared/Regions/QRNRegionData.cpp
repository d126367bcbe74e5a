#include "QRNShared/Regions/QRNRegionData.h"

#include <algorithm>

bool QRNRegionData::SetPriority(uint32_t value) {
  if (value > kMaxPriority) return false;
  m_priority = uint8_t(value);
  return true;
}

QRNRegionObject* QRNRegionObject::AddChild(std::unique_ptr<QRNRegionObject> child) {
  if (child == nullptr) return nullptr;
  m_children.push_back(std::move(child));
  return m_children.back().get();
}

bool QRNRegionObject::Holds(const QRNRegionObjectBase* entry) const {
  if (entry == this) return true;
  return std::any_of(m_children.begin(), m_children.end(),
                     [entry](const std::unique_ptr<QRNRegionObject>& child) { return child->Holds(entry); });
}

QRNRegionObject* QRNRegionDataObjects::AddObject(std::unique_ptr<QRNRegionObject> object) {
  if (object == nullptr) return nullptr;
  m_objects.push_back(std::move(object));
  return m_objects.back().get();
}

bool QRNRegionDataObjects::Contains(const QRNRegionObjectBase* entry) const {
  if (entry == nullptr) return false;
  return std::any_of(m_objects.begin(), m_objects.end(),
                     [entry](const std::unique_ptr<QRNRegionObject>& object) { return object->Holds(entry); });
}

QRNRegionGrassObject* QRNRegionDataGrass::AddGrass(std::unique_ptr<QRNRegionGrassObject> grass) {
  if (grass == nullptr) return nullptr;
  m_grass.push_back(std::move(grass));
  return m_grass.back().get();
}

bool QRNRegionDataGrass::Contains(const QRNRegionObjectBase* entry) const {
  if (entry == nullptr) return false;
  return std::any_of(m_grass.begin(), m_grass.end(),
                     [entry](const std::unique_ptr<QRNRegionGrassObject>& grass) { return grass.get() == entry; });
}

QRNRegionData* QRNRegionDataList::FindByType(uint32_t kind) const {
  for (const std::unique_ptr<QRNRegionData>& data : m_data) {
    if (data->GetDataType() == kind) return data.get();
  }
  return nullptr;
}

QRNRegionData* QRNRegionDataList::Add(std::unique_ptr<QRNRegionData> data) {
  if (data == nullptr || FindByType(data->GetDataType()) != nullptr) return nullptr;
  m_data.insert(m_data.begin(), std::move(data));
  return m_data.front().get();
}

bool QRNRegionDataList::RemoveByType(uint32_t kind) {
  for (auto it = m_data.begin(); it != m_data.end(); ++it) {
    if ((*it)->GetDataType() != kind) continue;
    m_data.erase(it);
    return true;
  }
  return false;
}
