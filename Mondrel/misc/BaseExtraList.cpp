// Extra-data lists (see BaseExtraList.h).

#include "Mondrel/misc/BaseExtraList.h"

bool QXExtraData::IsNotEqual(const QXExtraData*) const { return false; }

BaseExtraList::~BaseExtraList() { RemoveAll(); }

void BaseExtraList::AddExtra(QXExtraData* extra) {
  if (extra == nullptr) return;
  const uint8_t type = extra->m_type;
  // An empty list takes this path for every type, so the walk below starts from a non-null head.
  if (type == 11 || type == 13 || type == 21 || type == 43 || m_head == nullptr) {
    extra->m_next = m_head;
    m_head = extra;
    return;
  }
  QXExtraData* last = m_head;
  while (last->m_next != nullptr) last = last->m_next;
  extra->m_next = nullptr;
  last->m_next = extra;
}

bool BaseExtraList::RemoveExtra(QXExtraData* extra) {
  // link addresses the pointer that leads to the current element, m_head or a predecessor's
  // m_next, so removing the first element needs no separate case.
  for (QXExtraData** link = &m_head; *link != nullptr; link = &(*link)->m_next) {
    if (*link == extra) {
      *link = extra->m_next;
      delete extra;
      return true;
    }
  }
  return false;
}

QXExtraData* BaseExtraList::GetExtraData(uint8_t type) const {
  for (QXExtraData* extra = m_head; extra != nullptr; extra = extra->m_next) {
    if (extra->m_type == type) return extra;
  }
  return nullptr;
}

void BaseExtraList::RemoveAll() {
  while (m_head != nullptr) {
    QXExtraData* extra = m_head;
    // The head moves on before the delete, because m_next is gone with the element.
    m_head = extra->m_next;
    delete extra;
  }
}
