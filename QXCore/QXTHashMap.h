#pragma once
// QXTHashMap: the key -> value map of the engine, a QXTScatterTable of the
// default table type. It adds no behaviour of its own.

#include "QXCore/QXTScatterTable.h"

template <class Key, class Value, class Table = QXTDefaultScatterTable<Key, Value>>
class QXTHashMap : public Table {
 public:
  explicit QXTHashMap(uint32_t requestedCount = 0) : Table(requestedCount) {}
};
