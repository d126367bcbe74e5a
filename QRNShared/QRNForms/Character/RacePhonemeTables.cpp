/*
 * Answers weight lookups from a constant sparse table with one row per phoneme and up to three
 * weighted targets per row. Phoneme names come from FxPhonemeMap, so a row number here and a
 * phoneme number there have to mean the same sound. The table is never written after start-up, and
 * a pair without an entry simply has weight 0.
 */
#include "QRNShared/QRNForms/Character/RacePhonemeTables.h"

#include "Platform/FaceFX/FxPhonemeMap.h"

// Compares the counts only. If FxPhonemeMap changed its order but kept its count, this would still
// compile and the names would no longer match the rows of kRows.
static_assert(RacePhonemes::kPhonemeCount == FxPhonemeMap::kPhonemeCount, "one phoneme list");

namespace RacePhonemes {

namespace {

const char* const kDefaultTargets[kDefaultTargetCount] = {"Aah", "BigAah", "BMP", "ChJSh", "DST", "Eee", "Eh", "FV",
                                                           "I",   "K",      "N",   "Oh",    "OohQ", "R",  "Th", "W"};

// The enumerators serve as indices into kDefaultTargets, so both lists must keep one order: BMP is
// 2 and kDefaultTargets[2] is "BMP".
enum Target : uint8_t { Aah, BigAah, BMP, ChJSh, DST, Eee, Eh, FV, I, K, N, Oh, OohQ, R, Th, W };

struct Weight {
  Target target;
  float value;
};

// The non-zero weights of each phoneme (at most three).
struct Row {
  // Unused entries are zero-filled and would read as target Aah with value 0, so only the first
  // count entries are meaningful.
  Weight weights[3];
  uint32_t count;
};

// The row position is the phoneme index. The count is written by hand and must match the entries
// beside it, as a count too low hides the last weight. Weights in a row need not add up to 1: IH
// gives 0.2 + 0.7 = 0.9.
const Row kRows[kPhonemeCount] = {
    {{{Eee, 1.0f}}, 1},                               // IY
    {{{Eee, 0.2f}, {Eh, 0.7f}}, 2},                   // IH
    {{{Eh, 1.0f}}, 1},                                // EH
    {{{Aah, 0.6f}, {Eee, 0.3f}}, 2},                  // EY
    {{{Aah, 0.8f}}, 1},                               // AE
    {{{Aah, 1.0f}}, 1},                               // AA
    {{{Aah, 0.2f}, {Oh, 0.6f}}, 2},                   // AW
    {{{Eee, 0.2f}, {I, 0.8f}}, 2},                    // AY
    {{{Aah, 0.8f}, {Oh, 0.2f}}, 2},                   // AH
    {{{Aah, 0.1f}, {Oh, 0.5f}, {W, 0.2f}}, 3},        // AO
    {{{Eee, 0.3f}, {Oh, 0.6f}}, 2},                   // OY
    {{{BigAah, 0.8f}, {Oh, 0.2f}}, 2},                // OW
    {{{BigAah, 0.5f}, {Oh, 0.2f}}, 2},                // UH
    {{{OohQ, 1.0f}}, 1},                              // UW
    {{{I, 0.5f}, {R, 0.3f}}, 2},                      // ER
    {{{BigAah, 0.8f}}, 1},                            // AX
    {{{DST, 0.9f}}, 1},                               // S
    {{{ChJSh, 0.8f}}, 1},                             // SH
    {{{DST, 0.8f}}, 1},                               // Z
    {{{ChJSh, 0.7f}}, 1},                             // ZH
    {{{FV, 0.8f}}, 1},                                // F
    {{{Th, 1.0f}}, 1},                                // TH
    {{{FV, 1.0f}}, 1},                                // V
    {{{DST, 0.2f}, {Th, 0.8f}}, 2},                   // DH
    {{{BMP, 1.0f}}, 1},                               // M
    {{{N, 1.0f}}, 1},                                 // N
    {{{N, 0.9f}}, 1},                                 // NG
    {{{N, 0.6f}, {Th, 0.2f}}, 2},                     // L
    {{{R, 1.0f}}, 1},                                 // R
    {{{W, 1.0f}}, 1},                                 // W
    {{{Aah, 0.2f}, {Eee, 0.4f}, {I, 0.4f}}, 3},       // Y
    {{{Aah, 0.6f}}, 1},                               // HH
    {{{BMP, 1.0f}}, 1},                               // B
    {{{DST, 1.0f}}, 1},                               // D
    {{{ChJSh, 1.0f}}, 1},                             // JH
    {{{Aah, 0.4f}, {ChJSh, 0.3f}}, 2},                // G
    {{{BMP, 0.9f}}, 1},                               // P
    {{{DST, 0.8f}}, 1},                               // T
    {{{K, 1.0f}}, 1},                                 // K
    {{{ChJSh, 1.0f}}, 1},                             // CH
    {{}, 0},                                          // SIL
    {{}, 0},                                          // SHORTSIL
    {{}, 0},                                          // FLAP
};

}  // namespace

// The lip-sync kit's phoneme names.
const char* GetPhonemeName(uint32_t phoneme) { return FxPhonemeMap::GetPhonemeName(phoneme); }

const char* GetDefaultTargetName(uint32_t target) {
  return target < kDefaultTargetCount ? kDefaultTargets[target] : "";
}

float GetDefaultPhonemeWeight(uint32_t phoneme, uint32_t target) {
  if (phoneme >= kPhonemeCount || target >= kDefaultTargetCount) return 0.0f;
  const Row& row = kRows[phoneme];
  for (uint32_t i = 0; i < row.count; ++i) {
    // Phoneme 9 (AO) with target 15 (W) matches the third entry and gives 0.2; with target 5 (Eee)
    // the loop runs out and the result is 0.
    if (row.weights[i].target == target) return row.weights[i].value;
  }
  return 0.0f;
}

}  // namespace RacePhonemes
