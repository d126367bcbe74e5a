#pragma once
// FormComponentCast: dynamic_cast from a form to one of its component
// classes, remembered per form class. Every object of one class gives the
// same answer (null, or the same offset from the form), and walks over every
// form (the text search, the model and texture paths) ask it for each form,
// where a dynamic_cast compares class names each time. One table per thread.

#include <cstddef>
#include <cstdint>

#include "QRNShared/QRNForms/FormClassMemo.h"
#include "QRNShared/QRNForms/QRNForm.h"

template <class Component>
Component* FormComponentCast(QRNForm* form) {
  if (form == nullptr) return nullptr;
  constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
  thread_local FormClassMemo<std::ptrdiff_t> offsets;
  const std::ptrdiff_t offset = offsets.Get(form, [](QRNForm* first) {
    Component* cast = dynamic_cast<Component*>(first);
    return cast != nullptr ? reinterpret_cast<char*>(cast) - reinterpret_cast<char*>(first) : kNone;
  });
  if (offset == kNone) return nullptr;
  return reinterpret_cast<Component*>(reinterpret_cast<char*>(form) + offset);
}

template <class Component>
const Component* FormComponentCast(const QRNForm* form) {
  return FormComponentCast<Component>(const_cast<QRNForm*>(form));
}
