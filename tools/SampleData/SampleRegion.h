#pragma once
// SampleRegion: the sample region over the sample exterior: a five-point
// area and a block of each data kind 2 to 7 naming the sample forms.

#include <cstdint>
#include <memory>
#include <vector>

class QRNForm;

namespace SampleData {

// The first form of the type, or null.
QRNForm* FirstOfType(const std::vector<std::unique_ptr<QRNForm>>& forms, uint8_t type);

// Fills the sample region (the seed's REGN) from the other seed forms;
// nothing when there is no region.
void SetUpSampleRegion(const std::vector<std::unique_ptr<QRNForm>>& forms);

}  // namespace SampleData
