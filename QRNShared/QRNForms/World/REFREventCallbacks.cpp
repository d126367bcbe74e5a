/*
 * Keeps the event callback factories in a linked list and uses it to turn a saved type name back
 * into a live callback. Save writes the name; LoadCallback reads it, finds the factory, has it
 * create a callback and lets that callback load its own data. The list links the factory objects
 * themselves, so a factory must stay alive for as long as it is registered.
 */
#include "QRNShared/QRNForms/World/REFREventCallbacks.h"

#include <cstring>

#include "QXCore/IAssertionHandler.h"
#include "QXSystem/QXFixedString.h"
#include "QXSystem/QXStorage.h"

namespace {

// The registry: newest first, linked through GetNext.
REFREventCallbacks::IEventCallbackFactory* g_firstFactory = nullptr;

constexpr size_t kTypeNameCompareLength = 80;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// Case-insensitive over at most the first 80 characters; null reads as "".
bool SameTypeName(const char* a, const char* b) {
  a = a != nullptr ? a : "";
  b = b != nullptr ? b : "";
  // Names that differ only after character 80 count as equal, so the second of two such factories
  // is refused.
  for (size_t i = 0; i < kTypeNameCompareLength; ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    if (a[i] == '\0') return true;
  }
  return true;
}

}  // namespace

REFREventCallbacks::IEventCallback::~IEventCallback() {
  if (GetRefCount() != 0) ReportAssertionFailure(__FILE__, __LINE__, "Bad refcount");
}

bool REFREventCallbacks::IEventCallback::Save(QXStorage* storage) {
  if (storage == nullptr) return false;
  const char* name = GetTypeName();
  const uint32_t length = name != nullptr ? uint32_t(std::strlen(name)) : 0;
  if (storage->WriteU32(length) != 0) return false;
  return length == 0 || storage->Write(length, name) == 0;
}

// A kind that keeps this version can be saved, but LoadCallback answers null for it.
bool REFREventCallbacks::IEventCallback::Load(QXStorage*) { return false; }

void REFREventCallbacks::RegisterEventCallbackFactory(IEventCallbackFactory* factory) {
  if (factory == nullptr) return;
  for (IEventCallbackFactory* at = g_firstFactory; at != nullptr; at = at->GetNext()) {
    // The pointer test also matters for the list itself: linking a factory that is already first
    // would make it its own successor, and every walk would loop.
    if (at == factory || SameTypeName(at->GetTypeName(), factory->GetTypeName())) {
      ReportAssertionFailure(__FILE__, __LINE__, "Duplicate event callback factory type");
      return;
    }
  }
  factory->SetNext(g_firstFactory);
  g_firstFactory = factory;
}

void REFREventCallbacks::UnregisterEventCallbackFactory(IEventCallbackFactory* factory) {
  IEventCallbackFactory* previous = nullptr;
  for (IEventCallbackFactory* at = g_firstFactory; at != nullptr; previous = at, at = at->GetNext()) {
    if (at != factory) continue;
    if (previous == nullptr) {
      g_firstFactory = at->GetNext();
    } else {
      previous->SetNext(at->GetNext());
    }
    // Clears the link so that the removed factory no longer points into the list.
    at->SetNext(nullptr);
    return;
  }
  ReportAssertionFailure(__FILE__, __LINE__, "Removing non-existing factory type.");
}

bool REFREventCallbacks::IsRegistered(const IEventCallbackFactory* factory) {
  for (const IEventCallbackFactory* at = g_firstFactory; at != nullptr; at = at->GetNext()) {
    if (at == factory) return true;
  }
  return false;
}

REFREventCallbacks::IEventCallbackFactory* REFREventCallbacks::FindFactory(const char* typeName) {
  for (IEventCallbackFactory* at = g_firstFactory; at != nullptr; at = at->GetNext()) {
    if (SameTypeName(at->GetTypeName(), typeName)) return at;
  }
  return nullptr;
}

REFREventCallbacks::CallbackPointer REFREventCallbacks::LoadCallback(QXStorage* storage) {
  CallbackPointer callback;
  if (storage == nullptr) return callback;
  QXFixedString typeName;
  if (storage->ReadString(typeName, false) != 0) return callback;
  IEventCallbackFactory* factory = FindFactory(typeName.c_str());
  if (factory == nullptr) return callback;
  factory->Create(callback);
  // A failed load drops the new callback. Neither here nor for an unknown name is the storage
  // moved back or past the kind's data.
  if (callback && !callback->Load(storage)) callback = static_cast<IEventCallback*>(nullptr);
  return callback;
}
