#include "QXHavok/VLTAcousticSpaceListener.h"

#include <algorithm>

void VLTAcousticSpaceListener::entityAddedCallback(hkpEntity* entity) {
  if (std::find(m_entities.begin(), m_entities.end(), entity) == m_entities.end()) m_entities.push_back(entity);
}

void VLTAcousticSpaceListener::entityRemovedCallback(hkpEntity* entity) {
  m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), entity), m_entities.end());
}
