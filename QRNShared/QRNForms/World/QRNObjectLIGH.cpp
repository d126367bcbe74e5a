/*
 * Reads a light's flag word from its bound object or, for a placeholder, from the kept DATA bytes,
 * and gives 0 when neither can supply it.
 */
#include "QRNShared/QRNForms/World/QRNObjectLIGH.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

namespace {
constexpr uint32_t kFlagsOffset = 12;
}  // namespace

QRNObjectLIGH::QRNObjectLIGH() : QRNPlaceholderForm(kFormTypeLIGH) {}

uint32_t QRNObjectLIGH::GetLightFlags(const QRNForm* light) {
  if (light == nullptr || light->GetFormType() != kFormTypeLIGH) return 0;
  // Lights read from a file are bound objects that keep their record and its byte order.
  if (const auto* bound = dynamic_cast<const QRNBoundObject*>(light)) return bound->GetLightFlags();
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(light);
  uint32_t size = 0;
  const uint8_t* data = kept != nullptr ? kept->GetKeptSubRecord(kDATA, &size) : nullptr;
  if (data == nullptr || size < kFlagsOffset + 4) return 0;
  const uint8_t* word = data + kFlagsOffset;
  // Put together byte by byte, lowest first, so neither alignment nor the machine's byte order
  // matters: 02 04 00 00 gives 0x402.
  return uint32_t(word[0]) | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24;
}
