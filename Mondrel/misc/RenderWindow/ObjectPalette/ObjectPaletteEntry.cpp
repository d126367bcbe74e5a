// One object of the object palette (see ObjectPaletteEntry.h).

#include "Mondrel/misc/RenderWindow/ObjectPalette/ObjectPaletteEntry.h"

#include <cstring>
#include <string>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXSystem/QXFile.h"

namespace {

// Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
// GetEntryWord is its inverse.
void PutEntryWord(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetEntryWord(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// Goes through the bit pattern, so a float survives Write and Read unrounded: 1.0f is 0x3F800000,
// stored as 00 00 80 3F.
void PutEntryFloat(uint8_t* out, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, 4);
  PutEntryWord(out, bits);
}

float GetEntryFloat(const uint8_t* in) {
  const uint32_t bits = GetEntryWord(in);
  float value = 0.0f;
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace

// The reset comes first, so a null form leaves a plain default entry and no old range or flag
// survives.
void ObjectPaletteEntry::InitFromForm(const QRNForm* form) {
  *this = ObjectPaletteEntry();
  if (form == nullptr) return;
  name = form->GetEditorID().c_str();
  baseFormID = form->GetFormID();
}

void ObjectPaletteEntry::CopyFrom(const ObjectPaletteEntry& other) { *this = other; }

void ObjectPaletteEntry::Write(QXFile& file) const {
  uint8_t length[4];
  const uint32_t nameLength = name.GetLength();
  PutEntryWord(length, nameLength);
  file.Write(length, 4);
  // An empty name has no zero byte either: "Ab" gives a record of 4 + 3 + 48 = 55 bytes, an empty
  // name one of 52.
  if (nameLength != 0) file.Write(name.c_str(), nameLength + 1);
  uint8_t fixed[kFixedSize];
  PutEntryWord(fixed, baseFormID);
  PutEntryWord(fixed + 4, flags);
  const float values[10] = {sinkBase, sinkVariance, scaleBase,      scaleVariance, angleX,
                            angleXVariance, angleY, angleYVariance, angleZ,        angleZVariance};
  for (int i = 0; i < 10; ++i) PutEntryFloat(fixed + 8 + 4 * i, values[i]);
  file.Write(fixed, kFixedSize);
}

// A false return can leave the name already replaced and the rest unchanged, so the caller should
// drop the entry, as LoadFile does.
bool ObjectPaletteEntry::Read(QXFile& file) {
  uint8_t length[4];
  if (file.Read(length, 4) != 4) return false;
  const uint32_t nameLength = GetEntryWord(length);
  if (nameLength != 0) {
    const uint32_t size = file.GetFileSize();
    const uint32_t position = file.GetPosition();
    const uint32_t left = size > position ? size - position : 0;
    // The limit is tested first, which keeps nameLength + 1 from wrapping to 0 for 0xFFFFFFFF.
    if (nameLength > kMaxNameLength || nameLength + 1 > left) return false;
    std::string text(nameLength + 1, '\0');
    if (file.Read(text.data(), nameLength + 1) != nameLength + 1) return false;
    // Cuts the name at its first zero byte, wherever the file put it.
    text.resize(std::strlen(text.c_str()));
    name = text.c_str();
  } else {
    name = "";
  }
  uint8_t fixed[kFixedSize];
  if (file.Read(fixed, kFixedSize) != kFixedSize) return false;
  baseFormID = GetEntryWord(fixed);
  flags = GetEntryWord(fixed + 4);
  // Must list the fields in the same order as values in Write.
  float* values[10] = {&sinkBase, &sinkVariance, &scaleBase,      &scaleVariance, &angleX,
                       &angleXVariance, &angleY, &angleYVariance, &angleZ,        &angleZVariance};
  for (int i = 0; i < 10; ++i) *values[i] = GetEntryFloat(fixed + 8 + 4 * i);
  return true;
}
