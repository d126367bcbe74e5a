/*
 * Reads a collision layer's index, flags and name from the raw sub-records a placeholder form
 * still holds. ReadCollisionLayer checks the form and fetches the name itself, and it leaves both
 * numbers to ReadWord. The index alone decides between success and failure once the form is
 * accepted; the flags and the name may be absent.
 */
#include "QRNShared/QRNForms/Gameplay/CollisionLayerRecord.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {


// Builds the number from single bytes, so neither the host's byte order nor the alignment of the
// data matters: bytes 01 02 00 00 give 0x201, which is 513. Bytes after the fourth are ignored. On
// failure out is left untouched, and the caller relies on that for its defaults.
bool ReadWord(const QRNPlaceholderForm& form, uint32_t code, uint32_t& out) {
  uint32_t size = 0;
  const uint8_t* data = form.GetKeptSubRecord(code, &size);
  if (data == nullptr || size < 4) return false;
  out = uint32_t(data[0]) | uint32_t(data[1]) << 8 | uint32_t(data[2]) << 16 | uint32_t(data[3]) << 24;
  return true;
}

}  // namespace

bool ReadCollisionLayer(const QRNForm* form, CollisionLayerRecord& out) {
  // The reset comes before any check, so a record reused from an earlier call never keeps the old
  // layer's values, even when this call returns false.
  out = CollisionLayerRecord();
  if (form == nullptr || form->GetFormTypeByte() != kFormTypeCOLL) return false;
  // The type byte does not prove which class the object has, and only a QRNPlaceholderForm offers
  // kept sub-records. A form of the right type but another class gives null here and counts as a
  // failure.
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(form);
  if (kept == nullptr || !ReadWord(*kept, kBNAM, out.m_index)) return false;
  // The result is ignored because a failed read leaves the 0 from the reset in place.
  ReadWord(*kept, kGNAM, out.m_flags);
  uint32_t size = 0;
  if (const uint8_t* name = kept->GetKeptSubRecord(kMNAM, &size)) {
    // The name ends at its terminator or at the sub-record's end, whichever comes first.
    uint32_t length = 0;
    while (length < size && name[length] != 0) ++length;
    // The explicit length matters because a name that fills its whole sub-record has no terminator
    // to stop at.
    out.m_name.assign(reinterpret_cast<const char*>(name), length);
  }
  return true;
}
