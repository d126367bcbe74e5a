/*
 * Names the four-letter codes that tag the race record's own sub-records, each turned into a
 * 32-bit constant while compiling, so that code that writes a chunk and code that reads it can
 * share one value. The text in quotes decides what ends up in the data: changing it cuts the field
 * off from existing records, while renaming the constant changes nothing there.
 */
#pragma once
// The sub-record codes of the race record (RACE) that no other record uses.

#include <cstdint>

#include "QRNShared/FileIO/QRNChunkIDs.h"

namespace RaceChunks {

inline constexpr uint32_t kHCLF = MakeChunkID("HCLF");
inline constexpr uint32_t kTINL = MakeChunkID("TINL");
inline constexpr uint32_t kMTNM = MakeChunkID("MTNM");
inline constexpr uint32_t kVTCK = MakeChunkID("VTCK");
inline constexpr uint32_t kNAM5 = MakeChunkID("NAM5");
inline constexpr uint32_t kNAM6 = MakeChunkID("NAM6");
inline constexpr uint32_t kNAM7 = MakeChunkID("NAM7");
inline constexpr uint32_t kNAM8 = MakeChunkID("NAM8");
inline constexpr uint32_t kPHKV = MakeChunkID("PHKV");
inline constexpr uint32_t kMTYP = MakeChunkID("MTYP");
inline constexpr uint32_t kSPED = MakeChunkID("SPED");
inline constexpr uint32_t kUNES = MakeChunkID("UNES");
// SavePhonemeData writes the PHTN names before the PHWT rows, because LoadPhonemeWeights checks
// the row length against the names.
inline constexpr uint32_t kPHTN = MakeChunkID("PHTN");
inline constexpr uint32_t kPHWT = MakeChunkID("PHWT");
inline constexpr uint32_t kWKMV = MakeChunkID("WKMV");
inline constexpr uint32_t kRNMV = MakeChunkID("RNMV");
inline constexpr uint32_t kSWMV = MakeChunkID("SWMV");
inline constexpr uint32_t kFLMV = MakeChunkID("FLMV");
inline constexpr uint32_t kSNMV = MakeChunkID("SNMV");
inline constexpr uint32_t kSPMV = MakeChunkID("SPMV");
// Written before each head part with its position in the list.
inline constexpr uint32_t kINDX = MakeChunkID("INDX");
// The head data sections.
inline constexpr uint32_t kHEAD = MakeChunkID("HEAD");
inline constexpr uint32_t kMPAI = MakeChunkID("MPAI");
inline constexpr uint32_t kMPAV = MakeChunkID("MPAV");
// The paired codes differ by sex: RPRM, AHCM, FTSM and DFTM are written for the male section,
// their partners ending in F for the female one.
inline constexpr uint32_t kRPRM = MakeChunkID("RPRM");
inline constexpr uint32_t kRPRF = MakeChunkID("RPRF");
inline constexpr uint32_t kAHCM = MakeChunkID("AHCM");
inline constexpr uint32_t kAHCF = MakeChunkID("AHCF");
inline constexpr uint32_t kFTSM = MakeChunkID("FTSM");
inline constexpr uint32_t kFTSF = MakeChunkID("FTSF");
inline constexpr uint32_t kDFTM = MakeChunkID("DFTM");
inline constexpr uint32_t kDFTF = MakeChunkID("DFTF");
inline constexpr uint32_t kTINI = MakeChunkID("TINI");
inline constexpr uint32_t kTINT = MakeChunkID("TINT");
inline constexpr uint32_t kTINP = MakeChunkID("TINP");
inline constexpr uint32_t kTIND = MakeChunkID("TIND");
inline constexpr uint32_t kTINC = MakeChunkID("TINC");
inline constexpr uint32_t kTINV = MakeChunkID("TINV");
inline constexpr uint32_t kTIRS = MakeChunkID("TIRS");

}  // namespace RaceChunks
