#pragma once
// FormComponentCast: dynamic_cast from a form to one of its component
// classes, remembered per form class. Every object of one class gives the
// same answer (null, or the same offset from the form), and walks over every
// form (the text search, the model and texture paths) ask it for each form,
// where a dynamic_cast compares class names each time. One table per thread.

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>

#include "QRNShared/QRNForms/QRNForm.h"

template <class Component>
Component* FormComponentCast(QRNForm* form) {
  if (form == nullptr) return nullptr;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
  // The last class asked about answers without the table: walks meet runs of one class.
  thread_local const std::type_info* lastType = nullptr;
  thread_local std::ptrdiff_t lastOffset = kNone;
  const std::type_info* type = &typeid(*form);
  if (type != lastType) {
    auto found = offsets.find(type);
    if (found == offsets.end()) {
      Component* cast = dynamic_cast<Component*>(form);
      const std::ptrdiff_t offset =
          cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(form) : kNone;
      found = offsets.emplace(type, offset).first;
    }
    lastType = type;
    lastOffset = found->second;
  }
  if (lastOffset == kNone) return nullptr;
  return reinterpret_cast<Component*>(reinterpret_cast<char*>(form) + lastOffset);
}

template <class Component>
const Component* FormComponentCast(const QRNForm* form) {
  return FormComponentCast<Component>(const_cast<QRNForm*>(form));
}
