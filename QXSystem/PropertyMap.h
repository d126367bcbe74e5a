#pragma once
// QXScript::PropertyMap: the script machine's scratch map from property name
// to value, a scatter table on the calling thread's scrap heap; names hash
// and compare by their interned pointer. Entries are {name, value, next}.
// The map stays on the thread that built it.

#include "QXCore/QXTScatterTable.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/TaggedValue.h"

namespace QXScript {

using PropertyMap = QXTScrapScatterTable<QXFixedString, TaggedValue>;

}  // namespace QXScript
