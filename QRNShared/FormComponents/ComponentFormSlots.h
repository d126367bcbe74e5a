#pragma once
// A component's form slot holds the form's ID, not a pointer, from the
// read until the load resolves it: the two views of that one value.

#include <cstdint>

class QRNForm;

inline uint32_t RawID(const QRNForm* slot) { return uint32_t(reinterpret_cast<uintptr_t>(slot)); }
inline QRNForm* IDAsForm(uint32_t id) { return reinterpret_cast<QRNForm*>(uintptr_t(id)); }
