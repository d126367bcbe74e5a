#pragma once
// QXExtraData and BaseExtraList: a singly linked list of typed extra-data
// elements, the form the editor's windows keep their per-window state in.
// A minimal version for the dialog lists: the reference extra data of the
// world builds on the same two classes. UI thread only.

#include <cstdint>

class QXExtraData {
 public:
  explicit QXExtraData(uint8_t type) : m_type(type) {}
  virtual ~QXExtraData() = default;
  QXExtraData(const QXExtraData&) = delete;
  QXExtraData& operator=(const QXExtraData&) = delete;

  // False for every dialog element.
  virtual bool IsNotEqual(const QXExtraData* other) const;

  uint8_t GetType() const { return m_type; }
  QXExtraData* GetNext() const { return m_next; }

 private:
  friend class BaseExtraList;
  QXExtraData* m_next = nullptr;
  uint8_t m_type;
};

class BaseExtraList {
 public:
  BaseExtraList() = default;
  // Destroys every element.
  ~BaseExtraList();
  BaseExtraList(const BaseExtraList&) = delete;
  BaseExtraList& operator=(const BaseExtraList&) = delete;

  // Links an element in (the list owns it): types 11, 13, 21 and 43 go to the
  // front, all others to the end. Null is ignored.
  void AddExtra(QXExtraData* extra);
  // Unlinks and deletes the element; false when it is not in the list.
  bool RemoveExtra(QXExtraData* extra);
  // The first element of the type, or null.
  QXExtraData* GetExtraData(uint8_t type) const;
  bool HasType(uint8_t type) const { return GetExtraData(type) != nullptr; }
  // Deletes every element.
  void RemoveAll();
  QXExtraData* GetHead() const { return m_head; }

 private:
  QXExtraData* m_head = nullptr;
};

// The list every window, reference and cell keeps its extra data in.
using ExtraDataList = BaseExtraList;
