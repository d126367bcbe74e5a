#pragma once
// ExtraLinkedRefChildren (extra type 81): the references that link to this
// one, as {keyword, child handle} pairs. Two extras never count as different.

#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

#include <cstdint>
#include <vector>

class QRNForm;

struct LinkedRefChild {
  QRNForm* m_keyword = nullptr;
  uint32_t m_child = 0;  // handle value
};

class ExtraLinkedRefChildren : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraLinkedRefChildren;
  ExtraLinkedRefChildren() : QXExtraData(kExtraLinkedRefChildren) {}

  // Adds the pair unless it is held already.
  void AddChild(QRNForm* keyword, uint32_t child) {
    for (const LinkedRefChild& pair : m_children) {
      if (pair.m_keyword == keyword && pair.m_child == child) return;
    }
    m_children.push_back({keyword, child});
  }
  std::vector<LinkedRefChild>& GetChildren() { return m_children; }
  const std::vector<LinkedRefChild>& GetChildren() const { return m_children; }

 private:
  std::vector<LinkedRefChild> m_children;
};
