#include "QXScript/IScriptTypeQueries.h"

namespace QXScript {

namespace {

IScriptTypeQueries* s_queries = nullptr;

}  // namespace

void SetScriptTypeQueries(IScriptTypeQueries* queries) { s_queries = queries; }

IScriptTypeQueries* GetScriptTypeQueries() { return s_queries; }

}  // namespace QXScript
