#pragma once
// FormClassMemo: an answer worked out once per form class and remembered.
// Every object of one class gives the same answer to questions about its
// class layout (which component classes it has, and where), so walks over
// every form ask the run-time type system once per class, not once per form.
// The last class asked about answers without the table: walks meet runs of
// one class. One memo per thread (declare it thread_local).

#include <typeinfo>
#include <unordered_map>

#include "QRNShared/QRNForms/QRNForm.h"

template <class Value>
class FormClassMemo {
 public:
  // The remembered answer for form's class; compute(form) makes it the first time.
  template <class Compute>
  const Value& Get(QRNForm* form, Compute compute) {
    const std::type_info* type = &typeid(*form);
    if (type == m_lastType) return *m_last;
    auto found = m_known.find(type);
    if (found == m_known.end()) found = m_known.emplace(type, compute(form)).first;
    m_lastType = type;
    m_last = &found->second;  // map nodes stay where they are as the map grows
    return *m_last;
  }

 private:
  std::unordered_map<const std::type_info*, Value> m_known;
  const std::type_info* m_lastType = nullptr;
  const Value* m_last = nullptr;
};
