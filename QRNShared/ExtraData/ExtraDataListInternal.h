#pragma once
// Helpers shared by the ExtraDataList source files (not for other folders).

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QXCore/Memory/MemoryContextTracker.h"

constexpr int kExtraDataMemoryContext = 93;

#define EXTRA_DATA_MEMORY_CONTEXT() MemoryContextTracker extraDataContext(kExtraDataMemoryContext, true, __FILE__, __LINE__)

// The value of the list's Extra, or fallback without one.
template <class Extra, class Value>
Value GetExtraValue(const ExtraDataList& list, Value fallback) {
  const Extra* extra = list.Find<Extra>();
  return extra != nullptr ? static_cast<Value>(extra->GetValue()) : fallback;
}

// Stores value in the list's Extra (created when absent); removing removes it instead.
template <class Extra, class Value>
void SetExtraValue(ExtraDataList& list, Value value, bool removing) {
  EXTRA_DATA_MEMORY_CONTEXT();
  Extra* extra = list.Find<Extra>();
  if (removing) {
    if (extra != nullptr) list.RemoveExtra(extra, true);
    return;
  }
  if (extra != nullptr) {
    extra->SetValue(value);
  } else {
    list.AddExtra(new Extra(value));
  }
}

// Stores a counted scene object in Extra (created when absent); null removes the extra.
template <class Extra, class Object>
void SetCountedObject(ExtraDataList& list, Object* object) {
  EXTRA_DATA_MEMORY_CONTEXT();
  Extra* extra = list.Find<Extra>();
  if (object == nullptr) {
    if (extra != nullptr) list.RemoveExtra(extra, true);
  } else if (extra != nullptr) {
    extra->SetValue(object);
  } else {
    list.AddExtra(new Extra(object));
  }
}

// Adds the marker when set and absent, removes it when clear and present.
template <class Extra>
void SetExtraMarker(ExtraDataList& list, bool set) {
  EXTRA_DATA_MEMORY_CONTEXT();
  const bool present = list.HasType(Extra::kExtraType);
  if (set && !present) {
    list.AddExtra(new Extra());
  } else if (!set && present) {
    list.RemoveExtra(Extra::kExtraType);
  }
}

inline bool IsNullHandle(const ExtraRefHandle& handle) { return handle.IsNull(); }
