/*
 * Fans each camera, colour and line call out to the registered handlers, on the calling thread and
 * in the order they were added.
 */
#include "Platform/Havok/hkDebugDisplay.h"

#include <algorithm>

hkDebugDisplay& hkDebugDisplay::getInstance() {
  static hkDebugDisplay display;
  return display;
}

void hkDebugDisplay::addDebugDisplayHandler(hkDebugDisplayHandler* handler) {
  // Refusing null and duplicates lets the loops below call every pointer unchecked, and gives a
  // handler each call once.
  if (handler == nullptr || std::find(m_handlers.begin(), m_handlers.end(), handler) != m_handlers.end()) return;
  m_handlers.push_back(handler);
}

void hkDebugDisplay::removeDebugDisplayHandler(hkDebugDisplayHandler* handler) {
  m_handlers.erase(std::remove(m_handlers.begin(), m_handlers.end(), handler), m_handlers.end());
}

void hkDebugDisplay::updateCamera(const hkVector4& from, const hkVector4& to, const hkVector4& up, float nearPlane,
                                  float farPlane, float fov, const char* name) {
  // A handler must not add or remove handlers from inside these calls: changing the vector
  // invalidates the loop's iterators.
  for (hkDebugDisplayHandler* handler : m_handlers) handler->updateCamera(from, to, up, nearPlane, farPlane, fov, name);
}

void hkDebugDisplay::setGeometryColor(uint32_t color, hkDebugGeometryId id, int32_t tag) {
  for (hkDebugDisplayHandler* handler : m_handlers) handler->setGeometryColor(color, id, tag);
}

void hkDebugDisplay::displayLine(const hkVector4& a, const hkVector4& b, uint32_t color) {
  for (hkDebugDisplayHandler* handler : m_handlers) handler->displayLine(a, b, color);
}
