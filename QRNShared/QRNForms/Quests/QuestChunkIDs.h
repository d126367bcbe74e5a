/*
 * Turns four-letter tags into 32-bit constants at compile time, so code that reads or writes quest
 * data compares a sub-record's type as one integer rather than as text. VLTBaseAlias, for example,
 * dispatches on kALID and kALFI while it loads an alias and stops at kALED. The one function here
 * groups the codes that a stage item's reader has to step over.
 */
#pragma once
// The sub-record codes of quest records (stages, objectives, aliases) that
// the shared chunk table does not name; shared by the quest's files.

#include <cstdint>

#include "QRNShared/FileIO/QRNChunkIDs.h"

namespace QuestChunk {
inline constexpr uint32_t kQTGL = MakeChunkID("QTGL");
inline constexpr uint32_t kFLTR = MakeChunkID("FLTR");
inline constexpr uint32_t kCTDA = MakeChunkID("CTDA");
inline constexpr uint32_t kNEXT = MakeChunkID("NEXT");
inline constexpr uint32_t kINDX = MakeChunkID("INDX");
inline constexpr uint32_t kQSDT = MakeChunkID("QSDT");
inline constexpr uint32_t kQOBJ = MakeChunkID("QOBJ");
inline constexpr uint32_t kQSTA = MakeChunkID("QSTA");
inline constexpr uint32_t kALST = MakeChunkID("ALST");
inline constexpr uint32_t kALLS = MakeChunkID("ALLS");
// VLTBaseAlias writes this only for an alias with a non-empty name, so a run without it is valid.
inline constexpr uint32_t kALID = MakeChunkID("ALID");
// Written only when the alias is forced into another one; its absence is how a run says there is
// none.
inline constexpr uint32_t kALFI = MakeChunkID("ALFI");
inline constexpr uint32_t kALFL = MakeChunkID("ALFL");
inline constexpr uint32_t kALFA = MakeChunkID("ALFA");
inline constexpr uint32_t kALFE = MakeChunkID("ALFE");
inline constexpr uint32_t kALFD = MakeChunkID("ALFD");
inline constexpr uint32_t kALEQ = MakeChunkID("ALEQ");
inline constexpr uint32_t kALEA = MakeChunkID("ALEA");
// The end mark of an alias run. VLTBaseAlias::LoadRun reads until the current sub-record has this
// code, and a run that lacks it fails to load.
inline constexpr uint32_t kALED = MakeChunkID("ALED");
inline constexpr uint32_t kALFR = MakeChunkID("ALFR");
inline constexpr uint32_t kALRT = MakeChunkID("ALRT");
inline constexpr uint32_t kALCO = MakeChunkID("ALCO");
inline constexpr uint32_t kALCA = MakeChunkID("ALCA");
inline constexpr uint32_t kALCL = MakeChunkID("ALCL");
inline constexpr uint32_t kALUA = MakeChunkID("ALUA");
inline constexpr uint32_t kALNA = MakeChunkID("ALNA");
inline constexpr uint32_t kALNT = MakeChunkID("ALNT");
inline constexpr uint32_t kALDN = MakeChunkID("ALDN");
inline constexpr uint32_t kALSP = MakeChunkID("ALSP");
inline constexpr uint32_t kALFC = MakeChunkID("ALFC");
inline constexpr uint32_t kALPC = MakeChunkID("ALPC");
inline constexpr uint32_t kVTCK = MakeChunkID("VTCK");
// The tag is plain KNAM; only the constant's name has the suffix.
inline constexpr uint32_t kKNAMAlias = MakeChunkID("KNAM");
inline constexpr uint32_t kCOCT = MakeChunkID("COCT");
inline constexpr uint32_t kCNTO = MakeChunkID("CNTO");
inline constexpr uint32_t kCOED = MakeChunkID("COED");
inline constexpr uint32_t kSPOR = MakeChunkID("SPOR");
inline constexpr uint32_t kOCOR = MakeChunkID("OCOR");
inline constexpr uint32_t kGWOR = MakeChunkID("GWOR");
inline constexpr uint32_t kECOR = MakeChunkID("ECOR");
// Scene dialogue actions.
inline constexpr uint32_t kHTID = MakeChunkID("HTID");
inline constexpr uint32_t kDMAX = MakeChunkID("DMAX");
inline constexpr uint32_t kDMIN = MakeChunkID("DMIN");
inline constexpr uint32_t kDEMO = MakeChunkID("DEMO");
inline constexpr uint32_t kDEVA = MakeChunkID("DEVA");
// The old script sub-records of a stage item, read past and never kept.
inline constexpr uint32_t kSCHR = MakeChunkID("SCHR");
inline constexpr uint32_t kSCDA = MakeChunkID("SCDA");
inline constexpr uint32_t kSCTX = MakeChunkID("SCTX");
inline constexpr uint32_t kSCRO = MakeChunkID("SCRO");
inline constexpr uint32_t kSCRV = MakeChunkID("SCRV");
inline constexpr uint32_t kSCVR = MakeChunkID("SCVR");
inline constexpr uint32_t kSLSD = MakeChunkID("SLSD");

// Sees only the code and not where it stands, so ask it only while reading a stage item. kQNAM is
// not declared in this namespace and comes from outside it.
inline bool IsOldStageScriptChunk(uint32_t code) {
  return code == kSCHR || code == kSCDA || code == kSCTX || code == kQNAM || code == kSCRO || code == kSCRV ||
         code == kSCVR || code == kSLSD;
}
}  // namespace QuestChunk
