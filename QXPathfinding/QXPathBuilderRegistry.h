#pragma once
// The path builders by request type key. Filled once from start-up before any
// request exists, read from any thread afterwards without a lock.

#include <cstdint>

#include "QXCore/QXTScatterTable.h"

class IPathBuilderFactoryBase;

using QXPathBuilderRegistry = QXTScatterTable<uint32_t, const IPathBuilderFactoryBase*>;

// Made on first use, destroyed at exit.
QXPathBuilderRegistry& GetPathBuilderRegistry();
