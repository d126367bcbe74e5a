#include "QXHavok/QRNWindListener.h"

#include <algorithm>

QRNWindListener::~QRNWindListener() { m_entities.clear(); }

void QRNWindListener::entityAddedCallback(hkpEntity* entity) {
  if (std::find(m_entities.begin(), m_entities.end(), entity) == m_entities.end()) m_entities.push_back(entity);
}

void QRNWindListener::entityRemovedCallback(hkpEntity* entity) {
  m_entities.erase(std::remove(m_entities.begin(), m_entities.end(), entity), m_entities.end());
}
