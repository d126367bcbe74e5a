/*
 * Keeps a fixed block of floats in step with its record through a table that maps each sub-record
 * code to a stretch of the block. Load and SaveData both walk that table, so a changed row changes
 * reading and writing together. Load also accepts an older sub-record with its own order of values
 * and spreads it over the same block. Copying and comparing treat the block as a whole, after the
 * form's common components.
 */
#include "QRNShared/QRNForms/World/QRNImageSpace.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <algorithm>
#include <cstring>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"

namespace {


// The sub-records of the block: code, first index, value count.
struct BlockChunk {
  uint32_t m_code;
  uint32_t m_first;
  uint32_t m_count;
};
// The ranges join without gap or overlap (0-8, 9-11, 12-15, 16-19) and so cover the whole block.
// SaveData writes them in this order.
constexpr BlockChunk kBlockChunks[] = {{kHNAM, 0, 9}, {kCNAM, 9, 3}, {kTNAM, 12, 4}, {kDNAM, 16, 4}};

// The older layout's 14 values: where each goes (e4 goes to both 4 and 5).
constexpr uint32_t kOldLayout[14] = {0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15};

QRNImageSpace::DialogFunctions g_dialogFunctions;

}  // namespace

void QRNImageSpace::SetDialogFunctions(const DialogFunctions& functions) { g_dialogFunctions = functions; }

bool QRNImageSpace::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) {
  return g_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
}

void QRNImageSpace::SetFormDialog(HWND window) { g_dialogFunctions.SetFormDialog(this, window); }

void QRNImageSpace::GetFormDialog(HWND window) { g_dialogFunctions.GetFormDialog(this, window); }

void QRNImageSpace::CloseFormDialog(HWND window) { g_dialogFunctions.CloseFormDialog(this, window); }

QRNImageSpace::QRNImageSpace() {
  SetFormType(kFormTypeIMGS);
  InitFormData();
}

void QRNImageSpace::InitFormData() {
  static const float kDefaults[19] = {3.0f, 7.0f, 0.6f, 0.5f, 0.15f, 0.15f, 1.8f, 1.5f, 3.0f, 0.9f,
                                      1.5f, 1.1f, 0.0f, 0.0f, 0.0f,  0.0f,  0.0f, 0.0f, 0.0f};
  std::copy(std::begin(kDefaults), std::end(kDefaults), m_data.m_afData);
}

float QRNImageSpace::MakeDepthOfFieldFlags(uint32_t blurRadius, bool noSky) {
  // Times 8 leaves the low three bits free for the mode and sky bits. Radius 5 with no sky gives
  // 40 | 6 = 46; radius 32 gives 256, which the mask cuts to 0.
  const uint32_t radius = (blurRadius * 8) & 0xFF;
  return float(radius | (noSky ? 6u : 2u));
}

bool QRNImageSpace::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeIMGS) return false;
  ReadRecordHeader(file);
  SetInitialized(false);
  const bool swap = file->NeedsByteSwap();
  float* values = m_data.m_afData;
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* bytes = file->GetChunkPointer();
    // A sub-record without data counts as no words, so the reader below never touches a null
    // pointer. Trailing bytes short of a word are ignored.
    const uint32_t words = bytes != nullptr ? file->GetChunkSize() / 4 : 0;
    auto word = [&](uint32_t i) { return QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes + 4 * i, swap)); };
    switch (code) {
      case kEDID: LoadEditorIDChunk(file); continue;
      case kVMAD: LoadScriptData(file); continue;
      case kOBND: LoadObjectBounds(file); continue;
      case kENAM:
        // The old numbering runs behind the block's: old value 5 lands at index 6, and old value
        // 13 at 15, since index 8 has no old value either.
        for (uint32_t i = 0; i < std::min(words, 14u); ++i) {
          values[kOldLayout[i]] = word(i);
          if (i == 4) values[kWhite] = word(i);
        }
        continue;
      default: break;
    }
    for (const BlockChunk& chunk : kBlockChunks) {
      if (chunk.m_code != code) continue;
      // A shorter sub-record leaves the values it does not reach.
      for (uint32_t i = 0; i < std::min(words, chunk.m_count); ++i) values[chunk.m_first + i] = word(i);
      break;
    }
  }
  // Taken after the loop, since the editor ID arrives as one of the sub-records.
  m_text = GetFormEditorID();
  SetInitialized(true);
  return true;
}

void QRNImageSpace::SaveData() {
  BeginRecord();
  uint32_t words[kValueCount];
  for (uint32_t i = 0; i < kValueCount; ++i) words[i] = QRNRecordBuffer::FloatBits(m_data.m_afData[i]);
  for (const BlockChunk& chunk : kBlockChunks) AddUInt32ArrayChunk(chunk.m_code, words + chunk.m_first, chunk.m_count, false);
  EndRecord();
}

void QRNImageSpace::CopyForm(QRNForm* source) {
  auto* other = dynamic_cast<QRNImageSpace*>(source);
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  std::copy(other->m_data.m_afData, other->m_data.m_afData + kValueCount, m_data.m_afData);
}

bool QRNImageSpace::IsDifferentForm(QRNForm* other) {
  auto* imageSpace = dynamic_cast<QRNImageSpace*>(other);
  if (imageSpace == nullptr || CompareComponents(imageSpace)) return true;
  // Bits are compared, not numbers: 0.0 and -0.0 count as different.
  return std::memcmp(m_data.m_afData, imageSpace->m_data.m_afData, kValueCount * sizeof(float)) != 0;
}
