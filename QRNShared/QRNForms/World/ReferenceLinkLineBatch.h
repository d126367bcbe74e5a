#pragma once
// Link-line batches: while the render window works on many references at
// once (moving, duplicating, deleting the selection) it opens a batch, and
// QRNObjectREFR::UpdateLinkLines redraws each recorded reference at most
// once until the batch ends. One batch for the whole editor. UI thread only.

#include <cstdint>

// Opens (ends) the batch; either way the set of redrawn references starts empty.
void BeginLinkLineBatch();
void EndLinkLineBatch();
bool IsLinkLineBatchOpen();
// How often the set was emptied (its change stamp).
uint32_t GetLinkLineBatchStamp();
