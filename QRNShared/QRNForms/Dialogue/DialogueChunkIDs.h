#pragma once
// The sub-record codes of topic and topic info records that the shared chunk
// table does not name; shared by the dialogue forms' files.

#include <cstdint>

#include "QRNShared/FileIO/QRNChunkIDs.h"

namespace DialogueChunk {
inline constexpr uint32_t kTPIC = MakeChunkID("TPIC");
inline constexpr uint32_t kTCLT = MakeChunkID("TCLT");
inline constexpr uint32_t kTRDT = MakeChunkID("TRDT");
inline constexpr uint32_t kCTDA = MakeChunkID("CTDA");
inline constexpr uint32_t kQSTI = MakeChunkID("QSTI");
inline constexpr uint32_t kTWAT = MakeChunkID("TWAT");
inline constexpr uint32_t kTIFC = MakeChunkID("TIFC");
}  // namespace DialogueChunk
