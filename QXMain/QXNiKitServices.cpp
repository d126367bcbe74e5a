#include "QXMain/QXNiKitServices.h"

#include <cstring>
#include <new>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiGlobalStringTable.h"
#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXFixedString.h"

namespace {

// A fixed string is one pointer to its entry's characters; the kit keeps
// that pointer and its reference, so handles are made and ended in place.
static_assert(sizeof(QXFixedString) == sizeof(const char*), "a fixed string is one pointer");

const char* Intern(const char* text) {
  if (!text) return nullptr;
  alignas(QXFixedString) unsigned char storage[sizeof(QXFixedString)];
  auto* handle = new (storage) QXFixedString(text);
  return handle->c_str();  // the handle's reference passes to the kit
}

void AddReference(const char* entry) {
  if (!entry) return;
  alignas(QXFixedString) unsigned char view[sizeof(QXFixedString)];
  std::memcpy(view, &entry, sizeof(entry));
  alignas(QXFixedString) unsigned char copy[sizeof(QXFixedString)];
  new (copy) QXFixedString(*std::launder(reinterpret_cast<QXFixedString*>(view)));  // one more reference, kept
}

void Release(const char* entry) {
  if (!entry) return;
  alignas(QXFixedString) unsigned char view[sizeof(QXFixedString)];
  std::memcpy(view, &entry, sizeof(entry));
  std::launder(reinterpret_cast<QXFixedString*>(view))->~QXFixedString();
}

const NiGlobalStringTable::Functions kFunctions = {&Intern, &AddReference, &Release};

void Report(const char* file, int line, const char* message) { ReportAssertionFailure(file, line, message); }

}  // namespace

void QXNiKitServices::Install() {
  NiAssert::SetReportFunction(&Report);
  NiGlobalStringTable::SetFunctions(&kFunctions);
}

void QXNiKitServices::Uninstall() {
  NiAssert::SetReportFunction(nullptr);
  NiGlobalStringTable::SetFunctions(nullptr);
}
