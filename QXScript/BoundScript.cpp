/*
 * Allocates through the private constructor, which turns a null name into an empty one.
 */
#include "QXScript/BoundScript.h"

namespace QXScript {

void BoundScript::Create(QXTSmartPointer<BoundScript>& out, const char* scriptName) { out = new BoundScript(scriptName); }

}  // namespace QXScript
