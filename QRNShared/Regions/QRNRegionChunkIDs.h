/*
 * Gives the region chunk codes one definition each, so that loading and saving work with the same
 * values.
 */
#pragma once
// The sub-records of region records (REGN) beyond the shared ones.

#include <cstdint>

#include "QRNShared/QRNForms/FormEnumString.h"

// RPLI starts an area, and RPLD holds the points of the area started last.
inline constexpr uint32_t kRPLI = MakeChunkID("RPLI");
inline constexpr uint32_t kRPLD = MakeChunkID("RPLD");
// Opens each data block; the block's own chunks follow it.
inline constexpr uint32_t kRDAT = MakeChunkID("RDAT");
inline constexpr uint32_t kRDOT = MakeChunkID("RDOT");
inline constexpr uint32_t kRDOB = MakeChunkID("RDOB");
inline constexpr uint32_t kRDOJ = MakeChunkID("RDOJ");
inline constexpr uint32_t kRDSA = MakeChunkID("RDSA");
inline constexpr uint32_t kRDSD = MakeChunkID("RDSD");
inline constexpr uint32_t kRDMO = MakeChunkID("RDMO");
inline constexpr uint32_t kRDMD = MakeChunkID("RDMD");
inline constexpr uint32_t kRDMP = MakeChunkID("RDMP");
inline constexpr uint32_t kRDGS = MakeChunkID("RDGS");
inline constexpr uint32_t kRDLN = MakeChunkID("RDLN");
inline constexpr uint32_t kRDWT = MakeChunkID("RDWT");
