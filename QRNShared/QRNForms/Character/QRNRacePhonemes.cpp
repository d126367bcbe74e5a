// The race's phoneme mapping: target names, one row of weights per speech
// phoneme, the built-in defaults, their records and the FaceFX export.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Platform/FaceFX/FxPhonemeMap.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceChunkIDs.h"
#include "QRNShared/QRNForms/Character/RacePhonemeTables.h"
#include "QXCore/IAssertionHandler.h"
#include "QXMain/MessageHandler.h"

// Stores, edits, compares, loads, saves and exports a race's phoneme weights: a list of target
// names and one row of floats per phoneme, where column t of a row belongs to name t. A
// non-temporary race with the FaceGen flag and no names stands for the built-in names, and its
// empty rows read as the built-in weights. UsesDefaultPhonemeTargets decides that case, and
// GetPhonemeWeight hides it from the comparison and the export. In a record the names have to come
// before the rows, whose length is checked against them.
static_assert(QRNRace::kPhonemeCount == RacePhonemes::kPhonemeCount, "one phoneme table");

bool QRNRace::UsesDefaultPhonemeTargets() const {
  if ((m_data.m_flags & kFlagFaceGenHead) == 0) return false;
  if (!IsTemporary()) return m_phonemeTargets.empty();
  // A working copy shows the default names written out.
  if (m_phonemeTargets.size() != RacePhonemes::kDefaultTargetCount) return false;
  for (uint32_t t = 0; t < RacePhonemes::kDefaultTargetCount; ++t) {
    // Names are compared by position and without regard to case, since the built-in weights are
    // looked up by position too.
    if (strcasecmp(m_phonemeTargets[t].c_str(), RacePhonemes::GetDefaultTargetName(t)) != 0) return false;
  }
  return true;
}

float QRNRace::GetPhonemeWeight(uint32_t phoneme, uint32_t target) const {
  if (phoneme >= kPhonemeCount) return 0.0f;
  const std::vector<float>& row = m_phonemeWeights[phoneme];
  if (target < row.size()) return row[target];
  // Only a wholly empty row falls back to the built-in weights. With the default names and a
  // stored row of 3 floats, target 5 reads 0, not its default.
  if (row.empty() && UsesDefaultPhonemeTargets()) return RacePhonemes::GetDefaultPhonemeWeight(phoneme, target);
  return 0.0f;
}

void QRNRace::SetPhonemeWeight(uint32_t phoneme, uint32_t target, float value) {
  // A write never grows a row, so on an empty row it does nothing; SetDefaultPhonemeWeights or
  // AddPhonemeTarget has to size the rows first.
  if (phoneme < kPhonemeCount && target < m_phonemeWeights[phoneme].size()) m_phonemeWeights[phoneme][target] = value;
}

void QRNRace::SetDefaultPhonemeWeights() {
  const uint32_t count = GetPhonemeTargetCount();
  // The empty list is tested by itself because UsesDefaultPhonemeTargets answers false for a
  // temporary race without names.
  const bool defaults = (m_data.m_flags & kFlagFaceGenHead) != 0 && (m_phonemeTargets.empty() || UsesDefaultPhonemeTargets());
  for (uint32_t p = 0; p < kPhonemeCount; ++p) {
    std::vector<float>& row = m_phonemeWeights[p];
    row.clear();
    row.shrink_to_fit();
    row.resize(count, 0.0f);
    for (uint32_t t = 0; defaults && t < count; ++t) row[t] = RacePhonemes::GetDefaultPhonemeWeight(p, t);
  }
}

bool QRNRace::HasDefaultPhonemeWeights() const {
  if (!UsesDefaultPhonemeTargets()) return false;
  if (m_phonemeWeights[0].empty()) return true;
  const uint32_t count = GetPhonemeTargetCount();
  for (uint32_t p = 0; p < kPhonemeCount; ++p) {
    for (uint32_t t = 0; t < count; ++t) {
      if (GetPhonemeWeight(p, t) != RacePhonemes::GetDefaultPhonemeWeight(p, t)) return false;
    }
  }
  return true;
}

bool QRNRace::IsPhonemeDataDifferent(const QRNRace& other) const {
  const bool mine = UsesDefaultPhonemeTargets();
  const bool theirs = other.UsesDefaultPhonemeTargets();
  // 1.
  if (mine != theirs) return true;
  if (!mine) {
    // 2.
    if (m_phonemeTargets.size() != other.m_phonemeTargets.size()) return true;
    for (size_t t = 0; t < m_phonemeTargets.size(); ++t) {
      if (strcasecmp(m_phonemeTargets[t].c_str(), other.m_phonemeTargets[t].c_str()) != 0) return true;
    }
  } else {
    // 3.
    const bool myDefaults = HasDefaultPhonemeWeights();
    const bool theirDefaults = other.HasDefaultPhonemeWeights();
    if (myDefaults != theirDefaults) return true;
    // Two races that both stand at the defaults are equal even if one has empty rows and the other
    // has the same weights written out.
    if (myDefaults) return false;
  }
  // 4.
  const uint32_t count = GetPhonemeTargetCount();
  for (uint32_t p = 0; p < kPhonemeCount; ++p) {
    for (uint32_t t = 0; t < count; ++t) {
      if (GetPhonemeWeight(p, t) != other.GetPhonemeWeight(p, t)) return true;
    }
  }
  return false;
}

void QRNRace::MakeUniqueTargetName(const char* base, std::string& name) const {
  const std::string stem = base != nullptr && base[0] != '\0' ? base : "new";
  auto taken = [this](const std::string& text) {
    for (const std::string& target : m_phonemeTargets) {
      if (strcasecmp(target.c_str(), text.c_str()) == 0) return true;
    }
    return false;
  };
  name = stem;
  // The plain stem is tried first, then numbers from 0. With "new" and "New0" in the list, an
  // empty base gives "new", then "new0", both taken regardless of case, and ends at "new1".
  for (int number = 0; taken(name); ++number) {
    char text[300];
    std::snprintf(text, sizeof text, "%s%d", stem.c_str(), number);
    name = text;
  }
}

void QRNRace::AddPhonemeTarget(const char* base) {
  std::string name;
  MakeUniqueTargetName(base, name);
  m_phonemeTargets.push_back(name);
  for (std::vector<float>& row : m_phonemeWeights) row.resize(m_phonemeTargets.size(), 0.0f);
}

void QRNRace::RemovePhonemeTarget(uint32_t target) {
  if (target >= m_phonemeTargets.size()) return;
  m_phonemeTargets.erase(m_phonemeTargets.begin() + target);
  for (std::vector<float>& row : m_phonemeWeights) {
    // The same column leaves each row, so weights stay under their names: removing target 1 of 3
    // moves name 2 and its weights to 1 together.
    if (target < row.size()) row.erase(row.begin() + target);
  }
}

void QRNRace::ExportPhonemeMap(FxPhonemeMap& map) const {
  const bool defaults = UsesDefaultPhonemeTargets();
  const uint32_t count = GetPhonemeTargetCount();
  for (uint32_t t = 0; t < count; ++t) {
    const char* name = defaults ? RacePhonemes::GetDefaultTargetName(t)
                                : (t < m_phonemeTargets.size() ? m_phonemeTargets[t].c_str() : "");
    map.AddTarget(name);
    // The weights go to the map's last target, not to t, so a map that already had targets keeps
    // their amounts.
    const uint32_t index = map.GetTargetCount() - 1;
    for (uint32_t p = 0; p < kPhonemeCount; ++p) map.SetMappingAmount(p, index, GetPhonemeWeight(p, t));
  }
}

void QRNRace::CopyPhonemeData(const QRNRace& source) {
  m_phonemeTargets.clear();
  SetDefaultPhonemeWeights();
  if (!source.UsesDefaultPhonemeTargets()) {
    m_phonemeTargets = source.m_phonemeTargets;
  } else if (IsTemporary()) {
    // The dialog's working copy lists the default names, so they can be edited.
    for (uint32_t t = 0; t < RacePhonemes::kDefaultTargetCount; ++t) {
      m_phonemeTargets.emplace_back(RacePhonemes::GetDefaultTargetName(t));
    }
  }
  // Run again because the names now in place decide the row length and whether the rows start from
  // the built-in weights or from 0.
  SetDefaultPhonemeWeights();
  const uint32_t count = GetPhonemeTargetCount();
  for (uint32_t p = 0; p < kPhonemeCount; ++p) {
    const std::vector<float>& from = source.m_phonemeWeights[p];
    std::vector<float>& to = m_phonemeWeights[p];
    // An empty source row copies nothing, so the values just set by SetDefaultPhonemeWeights stay.
    const size_t copied = std::min<size_t>({count, from.size(), to.size()});
    for (size_t t = 0; t < copied; ++t) to[t] = from[t];
  }
}

void QRNRace::LoadPhonemeWeights(QRNFile* file, uint32_t& nextRow, bool& warned) {
  const uint8_t* data = file->GetChunkPointer();
  const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
  if (nextRow >= kPhonemeCount) {
    // Only 43 phonemes have rows; a longer record cannot be kept.
    if (!warned) {
      ReportWarning(WarningCategory::MasterFile,
                    "Race '%s' (%08X) has more than %u phoneme weight rows; the extra rows are ignored.",
                    GetFormEditorID(), GetFormID(), kPhonemeCount);
      warned = true;
    }
    return;
  }
  const uint32_t count = size / 4;
  const bool standard = count == kStandardPhonemeTargetCount && (m_data.m_flags & kFlagFaceGenHead) != 0 &&
                        m_phonemeTargets.empty();
  if (count != m_phonemeTargets.size() && !standard) {
    ReportAssertionFailure(__FILE__, __LINE__, "Phoneme weight/target count mismatch.");
  }
  // The row number moves on even for an empty chunk, which keeps the following rows at their
  // phonemes. The count from the record is stored even after a mismatch.
  std::vector<float>& row = m_phonemeWeights[nextRow++];
  row.assign(count, 0.0f);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t bits = QRNRecordBuffer::GetUInt32(data + 4 * i, file->NeedsByteSwap());
    // The four bytes are copied, not converted: the integer holds the bit pattern of a float, put
    // in native order first.
    std::memcpy(&row[i], &bits, 4);
  }
}

void QRNRace::SavePhonemeData() const {
  // Every name is written, an empty one as a lone zero, so that a reload
  // keeps each name at its index.
  for (const std::string& target : m_phonemeTargets) AddStringChunk(RaceChunks::kPHTN, target.c_str(), true, false);
  // Rows fill from row 0 when read: every row up to the last non-empty one is
  // written, an empty one as an empty PHWT.
  uint32_t last = 0;
  for (uint32_t p = 0; p < kPhonemeCount; ++p) {
    // With only rows 0 and 2 filled, last becomes 3, and row 1 goes out as an empty chunk so that
    // row 2 is read back as row 2.
    if (!m_phonemeWeights[p].empty()) last = p + 1;
  }
  for (uint32_t p = 0; p < last; ++p) {
    const std::vector<float>& row = m_phonemeWeights[p];
    std::vector<uint32_t> bits(row.size());
    if (!row.empty()) std::memcpy(bits.data(), row.data(), row.size() * 4);
    if (bits.empty()) {
      AddEmptyChunk(RaceChunks::kPHWT, false);
    } else {
      AddUInt32ArrayChunk(RaceChunks::kPHWT, bits.data(), uint32_t(bits.size()), false);
    }
  }
}
