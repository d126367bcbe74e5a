#include "QRNShared/QRNForms/Gameplay/VLTColorForm.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {

constexpr uint32_t kColorChunk = MakeChunkID("CNAM");

}  // namespace

bool VLTColorForm::GetColor(const QRNForm* form, uint32_t* color) {
  if (form == nullptr || form->GetFormType() != kFormTypeCLFM) return false;
  const auto* kept = dynamic_cast<const QRNPlaceholderForm*>(form);
  if (kept == nullptr) return false;
  uint32_t offset = 0;
  uint32_t code = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;
  while (kept->GetKeptSubRecordAt(offset, &code, &size, &data)) {
    if (code != kColorChunk || size < 4 || data == nullptr) continue;
    if (color != nullptr) *color = QRNRecordBuffer::GetUInt32(data, false);
    return true;
  }
  return false;
}

uint32_t VLTColorForm::GetColorOr(const QRNForm* form, uint32_t fallback) {
  uint32_t color = fallback;
  return GetColor(form, &color) ? color : fallback;
}
