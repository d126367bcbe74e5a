#pragma once
// QXExtraData: the base of every piece of extra data that a reference, a cell
// or an editor window keeps in its list (BaseExtraList). It carries the type
// number and the link to the next extra of the same list; the classes derived
// from it add their payload. An extra belongs to at most one list, which owns
// it and deletes it through the virtual destructor.

#include <cstdint>

class QXExtraData {
 public:
  explicit QXExtraData(uint8_t type) : m_type(type) {}
  // Releases what the class owns (each class says what).
  virtual ~QXExtraData() = default;
  QXExtraData(const QXExtraData&) = delete;
  QXExtraData& operator=(const QXExtraData&) = delete;

  // True when this extra's value differs from other's; other is of the same
  // type. The base class answers false.
  virtual bool IsNotEqual(const QXExtraData* other) const;

  uint8_t GetType() const { return m_type; }
  // The following extra of the same list; null at the end and outside a list.
  QXExtraData* GetNext() const { return m_next; }

 private:
  friend class BaseExtraList;
  friend class ExtraDataList;
  QXExtraData* m_next = nullptr;
  uint8_t m_type;
};
