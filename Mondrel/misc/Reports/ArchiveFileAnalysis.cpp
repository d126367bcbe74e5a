/*
 * Turns cell listings from a chosen folder into reports that propose an order for the listed
 * files, keeping files that are used together close to each other. Run handles one owner at a
 * time: cells are read into shared file records, pairs of files gain counts of shared and adjacent
 * cells, strongly tied files are joined into groups, and a greedy pass builds the order. Each step
 * reads what earlier ones left in the members, so their sequence is fixed. Cells, groups,
 * relations and the order hold plain pointers to the file records, which are dropped before the
 * next owner.
 */
#include "Mondrel/misc/Reports/ArchiveFileAnalysis.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <strings.h>

#include "Platform/Win32/Win32CommonDialogs.h"
#include "Platform/Win32/Win32File.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kReadBufferSize = 10240;
constexpr size_t kCellNameLimit = 259;
constexpr size_t kPathLimit = 999;
// Greatest distance between two entries of a cell's list that still counts as adjacent: entries 3
// and 11 are adjacent, entries 3 and 12 are not.
constexpr uint32_t kAdjacentLines = 8;
// How many of the last placed files a candidate is scored against in BuildOrder.
constexpr uint32_t kOrderWindow = 8;
constexpr uint32_t kProgressStep = 512;
// Column headings in the index order of Scores::values; changing one order without the other would
// mislabel the report.
const char* const kScoreNames[6] = {"Adjacency Score", "Adjacency Count", "Group Count",
                                    "Cell Score",      "Cell Count",      "Total Cell Count"};

// A report file: replaced when it exists, lines written as given.
class ReportFile {
 public:
  explicit ReportFile(const std::string& path) {
    DeleteFileA(path.c_str());
    m_handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_handle == INVALID_HANDLE_VALUE) {
      // Null stands for a file that is not open, so Write and the destructor need one test and the
      // analysis goes on without this report.
      m_handle = nullptr;
      ReportWarning(WarningCategory::Default, "Could not create the analysis file \"%s\".", path.c_str());
    }
  }
  ~ReportFile() {
    if (m_handle != nullptr) CloseHandle(m_handle);
  }
  // The destructor closes the handle, so a copy would close it a second time.
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  bool IsOpen() const { return m_handle != nullptr; }
  void Write(const std::string& text) {
    if (m_handle == nullptr || text.empty()) return;
    DWORD written = 0;
    WriteFile(m_handle, text.data(), DWORD(text.size()), &written, nullptr);
  }
  void Line(const std::string& text) { Write(text + "\r\n"); }

 private:
  HANDLE m_handle = nullptr;
};

// printf-style text of any length.
template <class... Arguments>
std::string Format(const char* format, Arguments... arguments) {
  QXString text;
  // The arguments follow printf rules: strings go in as c_str(), and integers are cast to the type
  // their specifier expects.
  text.Format(format, arguments...);
  return text.c_str();
}

// A path as a file name: every backslash a '-'.
std::string FlatName(const std::string& path) {
  // For example, "Meshes\Clutter\Cup.nif" becomes "Meshes-Clutter-Cup.nif", which can serve as a
  // single file name inside a report folder.
  std::string name = path;
  std::replace(name.begin(), name.end(), '\\', '-');
  return name;
}

// The path is relative to the current directory, not to the folder the cells are read from: owner
// "Quarry" with " Order.txt" gives "Analysis\Quarry Order.txt".
std::string OutputPath(const std::string& owner, const char* suffix) { return "Analysis\\" + owner + suffix; }

// The result is ignored because the folder may already exist. One level is created per call, so
// "Analysis" has to be made before a folder inside it.
void MakeFolder(const std::string& path) { CreateDirectoryA(path.c_str(), nullptr); }

// The owner of an input file: the text between its first and second '.'.
std::string OwnerOf(const std::string& name) {
  const size_t first = name.find('.');
  if (first == std::string::npos) return "";
  const size_t second = name.find('.', first + 1);
  if (second == std::string::npos) return "";
  // "Cell.Quarry.0012.txt" gives "Quarry"; whatever follows the second dot plays no part.
  return name.substr(first + 1, second - first - 1);
}

// The lines of a text file, read through a buffer of 10,240 bytes: CR
// dropped, LF ends a line; the first line (the cell's name) is cut at 259
// characters, the others (paths) at 999. False when the file cannot be opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  std::unique_ptr<char[]> buffer(new char[kReadBufferSize]);
  // Lives outside the read loop so that a line split between two buffer fills is joined again.
  std::string line;
  const auto finish = [&]() {
    lines.push_back(line);
    line.clear();
  };
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, buffer.get(), kReadBufferSize, &read, nullptr) || read == 0) break;
    for (DWORD i = 0; i < read; ++i) {
      const char c = buffer[i];
      if (c == '\r') continue;
      if (c == '\n') {
        finish();
        continue;
      }
      // No line finished yet means this is the cell's name. Characters past the limit are dropped
      // up to the next LF, so a long line is shortened rather than split in two.
      const size_t limit = lines.empty() ? kCellNameLimit : kPathLimit;
      if (line.size() < limit) line.push_back(c);
    }
  }
  // A last line without a closing LF still counts.
  if (!line.empty()) finish();
  CloseHandle(file);
  return true;
}

// The scores of a candidate, compared as unsigned numbers in order.
bool IsGreater(const ArchiveFileAnalysis::Scores& a, const ArchiveFileAnalysis::Scores& b) {
  for (int i = 0; i < 6; ++i) {
    // The first difference decides: a lead in value 0 outweighs any lead in values 1 to 5.
    if (a.values[i] != b.values[i]) return a.values[i] > b.values[i];
  }
  // Equal scores are not greater, so in BuildOrder the earlier candidate keeps its place on a tie.
  return false;
}

// Each value is followed by a tab, so text appended by the caller lands in a column of its own.
std::string ScoreColumns(const ArchiveFileAnalysis::Scores& scores) {
  std::string text;
  for (uint32_t value : scores.values) text += Format("%i\t", int(value));
  return text;
}

}  // namespace

// Counts at most once per cell: the first call sets the flag, and further calls do nothing until
// the caller clears it after the cell. A pair met ten times in one cell therefore adds 1.
void ArchiveFileRelation::Raise(uint16_t& counter) {
  if ((counter & ArchiveFileData::kCountedFlag) != 0) return;
  // The count stops at the limit instead of growing past the bits that hold it.
  if ((counter & ArchiveFileData::kCounterLimit) < ArchiveFileData::kCounterLimit) ++counter;
  counter |= ArchiveFileData::kCountedFlag;
}

// ---- ArchiveFileData ----------------------------------------------------------------

ArchiveFileData::ArchiveFileData(const char* path) : m_path(path != nullptr ? path : "") {}

// The use count rises for every listing, repeats within a cell included, and stops at 65535. The
// cell count rises once per cell, provided ReadCells clears the flag between cells.
void ArchiveFileData::CountUse() {
  if (m_useCount < 0xFFFF) ++m_useCount;
  ArchiveFileRelation::Raise(m_cellCount);
}

// Finds or creates this file's one-way record about the other file; the other file keeps its own.
// Adding a relation may move the existing ones, so the returned reference should not be held
// across another call on the same file.
ArchiveFileRelation& ArchiveFileData::RelationTo(ArchiveFileData* other) {
  uint32_t index = 0;
  if (m_relationIndex.Lookup(other, index)) return m_relations[index];
  // The index stored is the position the new relation takes in the push_back below, so it must be
  // read before that.
  m_relationIndex.Insert(other, uint32_t(m_relations.size()));
  ArchiveFileRelation relation;
  relation.other = other;
  m_relations.push_back(relation);
  return m_relations.back();
}

// Lookup without creation: null means the two files never shared a cell, which callers treat as
// counts of zero.
const ArchiveFileRelation* ArchiveFileData::FindRelation(const ArchiveFileData* other) const {
  uint32_t index = 0;
  return m_relationIndex.Lookup(other, index) ? &m_relations[index] : nullptr;
}

// ---- ArchiveFileAnalysis ------------------------------------------------------------

ArchiveFileAnalysis::ArchiveFileAnalysis() = default;

ArchiveFileAnalysis::~ArchiveFileAnalysis() {
  ClearOwnerData();
  m_ownerMap.RemoveAll();
}

// Null when the path has not been listed yet for the current owner.
ArchiveFileData* ArchiveFileAnalysis::FindFile(const char* path) const {
  ArchiveFileData* file = nullptr;
  return m_fileMap.GetAt(path, file) ? file : nullptr;
}

// Groups must exist before WriteAnalysis prints them and before BuildOrder scores with them.
// Clearing after each owner keeps one owner's counts out of the next one's ratios.
void ArchiveFileAnalysis::Run(const char* folder) {
  CollectInputFiles(folder);
  for (const std::unique_ptr<ArchiveFileOwner>& owner : m_owners) {
    ReadCells(folder, *owner);
    BuildRelations();
    BuildGroups(owner->name);
    WriteAnalysis(owner->name);
    BuildOrder(owner->name);
    WriteOrder(owner->name);
    ClearOwnerData();
  }
  // Inputs hold plain pointers to owners, so they and the map go before the owners themselves.
  m_inputs.clear();
  m_ownerMap.RemoveAll();
  m_owners.clear();
}

void ArchiveFileAnalysis::CollectInputFiles(const char* folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found = {};
  const std::string pattern = std::string(folder) + "\\Cell*.txt";
  HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) names.emplace_back(found.cFileName);
    } while (FindNextFileA(search, &found));
    FindClose(search);
  }
  // The folder's listing order is the file system's: by name, so runs agree.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
  for (const std::string& name : names) {
    const std::string ownerName = OwnerOf(name);
    ArchiveFileOwner* owner = nullptr;
    if (!m_ownerMap.GetAt(ownerName.c_str(), owner)) {
      // Owners are allocated one by one, so the pointers kept in the map and in the inputs stay
      // valid while the list grows.
      m_owners.push_back(std::make_unique<ArchiveFileOwner>(ArchiveFileOwner{ownerName}));
      owner = m_owners.back().get();
      m_ownerMap.SetAt(ownerName.c_str(), owner);
    }
    m_inputs.push_back({name, owner});
  }
}

// Reads the owner's cells and creates a file record the first time a path appears. Later listings,
// in this cell or another, reuse the same record, which is what makes counts across cells
// possible.
void ArchiveFileAnalysis::ReadCells(const char* folder, const ArchiveFileOwner& owner) {
  std::vector<const InputFile*> inputs;
  for (const InputFile& input : m_inputs) {
    if (input.owner == &owner) inputs.push_back(&input);
  }
  for (size_t i = 0; i < inputs.size(); ++i) {
    const std::string path = std::string(folder) + "\\" + inputs[i]->name;
    std::vector<std::string> lines;
    if (!ReadLines(path, lines)) {
      ReportWarning(WarningCategory::Default, "Could not read the cell file \"%s\".", inputs[i]->name.c_str());
      // The cell is left out entirely, so it does not weigh on any cell count or ratio.
      continue;
    }
    CellRecord cell;
    cell.name = lines.empty() ? "" : lines[0];
    LogMessage("Reading files for cell %s (%i/%i)", cell.name.c_str(), int(i + 1), int(inputs.size()));
    for (size_t line = 1; line < lines.size(); ++line) {
      // Blank lines are dropped before positions are assigned, so they do not add to the distance
      // between two files.
      if (lines[line].empty()) continue;
      ArchiveFileData* file = FindFile(lines[line].c_str());
      if (file == nullptr) {
        m_files.push_back(std::make_unique<ArchiveFileData>(lines[line].c_str()));
        file = m_files.back().get();
        m_fileMap.SetAt(file->GetPath().c_str(), file);
      }
      // A path listed twice appears twice here, keeping both positions for the adjacency test.
      cell.files.push_back(file);
      file->CountUse();
    }
    // Done after the whole cell; clearing earlier would let a repeated path raise its cell count
    // twice.
    for (ArchiveFileData* file : cell.files) file->ClearCellFlag();
    LogMessage("Finished reading %i files for cell %s", int(cell.files.size()), cell.name.c_str());
    m_cells.push_back(std::move(cell));
  }
}

// Compares each entry of a cell with all others, so the work grows with the square of the cell's
// length. Both (i, j) and (j, i) are visited, which gives the two files matching counts in their
// own records.
void ArchiveFileAnalysis::BuildRelations() {
  for (size_t c = 0; c < m_cells.size(); ++c) {
    const CellRecord& cell = m_cells[c];
    LogMessage("Building relationship map from cell %s (%i/%i)", cell.name.c_str(), int(c + 1), int(m_cells.size()));
    const size_t count = cell.files.size();
    for (size_t i = 0; i < count; ++i) {
      if (i % kProgressStep == 0) {
        LogMessage("--Finding relationships for file %s (%i/%i)", cell.files[i]->GetPath().c_str(), int(i + 1),
                   int(count));
      }
      for (size_t j = 0; j < count; ++j) {
        // The second test skips a file listed twice, which would otherwise become related to
        // itself.
        if (i == j || cell.files[i] == cell.files[j]) continue;
        ArchiveFileRelation& relation = cell.files[i]->RelationTo(cell.files[j]);
        ArchiveFileRelation::Raise(relation.shared);
        // With repeated paths one close pair is enough: a file at entries 2 and 40 is adjacent to
        // one at entry 45, although the first pair is 43 apart.
        if ((i > j ? i - j : j - i) <= kAdjacentLines) ArchiveFileRelation::Raise(relation.adjacent);
      }
    }
    for (size_t i = 0; i < count; ++i) {
      if (i % kProgressStep == 0) {
        LogMessage("--Clearing cell processed flags for file %s (%i/%i)", cell.files[i]->GetPath().c_str(),
                   int(i + 1), int(count));
      }
      for (ArchiveFileRelation& relation : cell.files[i]->GetRelations()) {
        // Masking removes the once-per-cell flag and keeps the count. It waits until all pairs of
        // the cell are done, because a flag cleared sooner would let the same cell count again.
        relation.shared &= ArchiveFileData::kCounterLimit;
        relation.adjacent &= ArchiveFileData::kCounterLimit;
      }
    }
  }
}

// Puts both files in one group, creating, extending or merging as needed. Membership is recorded
// twice, in the group's list and in the file's pointer, and both must change together.
void ArchiveFileAnalysis::JoinGroups(ArchiveFileData* first, ArchiveFileData* second) {
  ArchiveFileGroup* a = first->GetGroup();
  ArchiveFileGroup* b = second->GetGroup();
  if (a == nullptr && b == nullptr) {
    m_groups.push_back(std::make_unique<ArchiveFileGroup>());
    ArchiveFileGroup* group = m_groups.back().get();
    group->files = {first, second};
    first->SetGroup(group);
    second->SetGroup(group);
  } else if (b == nullptr) {
    a->files.push_back(second);
    second->SetGroup(a);
  } else if (a == nullptr) {
    b->files.push_back(first);
    first->SetGroup(b);
  } else if (a != b) {
    // The second group's files are all pointed at the first group before the second is destroyed,
    // so no file keeps a pointer to it.
    for (ArchiveFileData* file : b->files) {
      a->files.push_back(file);
      file->SetGroup(a);
    }
    m_groups.erase(std::find_if(m_groups.begin(), m_groups.end(),
                                [b](const std::unique_ptr<ArchiveFileGroup>& group) { return group.get() == b; }));
  }
}

// Joins strongly tied files and writes a row for each pair that causes a join. Ties chain: if A
// joins B and B joins C, all three share a group even when A and C are barely related.
void ArchiveFileAnalysis::BuildGroups(const std::string& owner) {
  MakeFolder("Analysis");
  const std::string folder = OutputPath(owner, " Groups\\");
  MakeFolder(folder);
  std::string header;
  for (const char* name : {"File 1", "File 2", "Adjacency Percent 1", "Adjacency Percent 2", "Cell Percent 1",
                           "Cell Percent 2", "Adjacent Count", "Cell Count", "File 1 Cell Count", "File 2 Cell Count"}) {
    header += header.empty() ? name : std::string("\t") + name;
  }
  ReportFile groups(OutputPath(owner, " Groups.xls"));
  groups.Line(header);
  for (size_t f = 0; f < m_files.size(); ++f) {
    ArchiveFileData* first = m_files[f].get();
    LogMessage("Analyzing data for file %s (%i/%i)", first->GetPath().c_str(), int(f + 1), int(m_files.size()));
    // Created at the first row, so files without a row get no report of their own.
    std::unique_ptr<ReportFile> own;
    for (const ArchiveFileRelation& relation : first->GetRelations()) {
      ArchiveFileData* second = relation.other;
      const float cells1 = float(first->GetCellCount());
      const float cells2 = float(second->GetCellCount());
      // Share of the first file's cells in which the pair was adjacent; the test avoids dividing
      // by zero.
      const float adjacency1 = cells1 > 0 ? float(relation.Adjacent()) / cells1 : 0.0f;
      const float adjacency2 = cells2 > 0 ? float(relation.Adjacent()) / cells2 : 0.0f;
      const float cell1 = cells1 > 0 ? float(relation.Shared()) / cells1 : 0.0f;
      const float cell2 = cells2 > 0 ? float(relation.Shared()) / cells2 : 0.0f;
      // Both directions must pass. With 8 adjacent cells, files used in 10 and 8 cells give 0.8
      // and 1.0 and are related; with 10 and 11 cells they give 0.8 and 0.73 and are not, unless
      // the shared cells reach 0.9 both ways.
      const bool related = (adjacency1 >= 0.8f && adjacency2 >= 0.8f) || (cell1 >= 0.9f && cell2 >= 0.9f);
      // Pairs already in one group are skipped, which also drops the mirrored pair when the second
      // file's relations are walked.
      if (!related || (first->GetGroup() != nullptr && first->GetGroup() == second->GetGroup())) continue;
      const std::string line = Format("%s\t%s\t%.02f\t%0.2f\t%0.2f\t%.02f\t%i\t%i\t%i\t%i", first->GetPath().c_str(),
                                      second->GetPath().c_str(), double(adjacency1), double(adjacency2), double(cell1),
                                      double(cell2), int(relation.Adjacent()), int(relation.Shared()),
                                      int(first->GetCellCount()), int(second->GetCellCount()));
      groups.Line(line);
      if (own == nullptr) {
        own = std::make_unique<ReportFile>(folder + FlatName(first->GetPath()) + " Groups.xls");
        own->Line(header);
      }
      own->Line(line);
      JoinGroups(first, second);
    }
  }
  // Numbers are given after all joins, since a merge removes a group and would leave gaps.
  // Ordering also needs the final membership.
  for (size_t g = 0; g < m_groups.size(); ++g) {
    m_groups[g]->number = int32_t(g);
    OrderGroup(*m_groups[g]);
  }
}

// Rearranges the group into a chain: it starts at one loosely tied file and keeps adding the file
// closest to the last one added. BuildOrder uses the resulting positions to choose its starting
// file.
void ArchiveFileAnalysis::OrderGroup(ArchiveFileGroup& group) {
  std::vector<ArchiveFileData*> remaining = group.files;
  if (remaining.empty()) return;
  const auto adjacentOf = [](const ArchiveFileData* a, const ArchiveFileData* b) {
    const ArchiveFileRelation* relation = a->FindRelation(b);
    return relation != nullptr ? relation->Adjacent() : 0u;
  };
  // First: the file least adjacent to the rest of its group.
  size_t first = 0;
  uint64_t least = ~0ull;
  for (size_t i = 0; i < remaining.size(); ++i) {
    uint64_t sum = 0;
    for (ArchiveFileData* other : group.files) {
      if (other != remaining[i]) sum += adjacentOf(remaining[i], other);
    }
    if (sum < least) {
      least = sum;
      first = i;
      // No sum can be lower than zero, so the search ends here.
      if (sum == 0) break;
    }
  }
  std::vector<ArchiveFileData*> ordered = {remaining[first]};
  remaining.erase(remaining.begin() + long(first));
  while (!remaining.empty()) {
    // Stays at the first remaining file when none is related to the last one placed, so the chain
    // still takes in the whole group.
    size_t best = 0;
    uint64_t bestKey = 0;
    for (size_t i = 0; i < remaining.size(); ++i) {
      const ArchiveFileRelation* relation = ordered.back()->FindRelation(remaining[i]);
      // Adjacency decides and the shared count breaks ties. The counters are 16 bits wide, so the
      // shared part stays below 65536: 2 adjacent and 5 shared give 131077, ahead of 1 adjacent
      // and 60000 shared with 125536.
      const uint64_t key = relation != nullptr ? uint64_t(relation->Adjacent()) * 65536 + relation->Shared() : 0;
      if (key > bestKey) {
        bestKey = key;
        best = i;
      }
    }
    ordered.push_back(remaining[best]);
    remaining.erase(remaining.begin() + long(best));
  }
  group.files = ordered;
}

// Writes tab-separated totals, one row per file and one row per group. It relies on the numbers
// and file order set at the end of BuildGroups.
void ArchiveFileAnalysis::WriteAnalysis(const std::string& owner) {
  MakeFolder("Analysis");
  ReportFile report(OutputPath(owner, " Analysis.xls"));
  report.Line(Format("Cell Count\t%i", int(m_cells.size())));
  report.Line(Format("File Count\t%i", int(m_files.size())));
  report.Line(Format("Group Count\t%i", int(m_groups.size())));
  report.Line("");
  report.Line("File\tCount\tCell Count\tGroup\tGroup Count\t");
  report.Line("");
  for (size_t f = 0; f < m_files.size(); ++f) {
    const ArchiveFileData* file = m_files[f].get();
    if (f % kProgressStep == 0) {
      LogMessage("Outputting data for file %s (%i/%i)", file->GetPath().c_str(), int(f + 1), int(m_files.size()));
    }
    const ArchiveFileGroup* group = file->GetGroup();
    // A file without a group is shown with group -1 and group size 0.
    report.Line(Format("%s\t%i\t%i\t%i\t%i\t", file->GetPath().c_str(), int(file->GetUseCount()),
                       int(file->GetCellCount()), group != nullptr ? int(group->number) : -1,
                       group != nullptr ? int(group->files.size()) : 0));
  }
  report.Line("");
  for (size_t g = 0; g < m_groups.size(); ++g) {
    const ArchiveFileGroup& group = *m_groups[g];
    LogMessage("Outputting data for group %i with %i files (%i/%i)", int(group.number), int(group.files.size()),
               int(g + 1), int(m_groups.size()));
    std::string line = Format("Group %i:", int(group.number));
    for (const ArchiveFileData* file : group.files) {
      line += Format("%s\t%i\t%i\t", file->GetPath().c_str(), int(file->GetUseCount()), int(file->GetCellCount()));
    }
    report.Line(line);
  }
}

// Greedy ordering: each round scores all files not yet placed against the last few placed, appends
// the best and removes it from the candidates. Each round also writes its scores to a file named
// after the file placed before it, or START for the first.
void ArchiveFileAnalysis::BuildOrder(const std::string& owner) {
  LogMessage("Building temp file array");
  std::vector<ArchiveFileData*> candidates;
  for (const std::unique_ptr<ArchiveFileData>& file : m_files) candidates.push_back(file.get());
  MakeFolder("Analysis");
  const std::string folder = OutputPath(owner, " Order\\");
  MakeFolder(folder);
  const size_t total = m_files.size();
  while (m_ordered.size() < total && !candidates.empty()) {
    LogMessage("Finding ordered file %i/%i", int(m_ordered.size() + 1), int(total));
    // Shorter than eight in the early rounds, and zero in the first.
    const size_t windowSize = std::min<size_t>(kOrderWindow, m_ordered.size());
    const size_t windowStart = m_ordered.size() - windowSize;
    const std::string stepName = m_ordered.empty() ? std::string("START") : FlatName(m_ordered.back().file->GetPath());
    ReportFile step(folder + stepName + " Analysis.xls");
    size_t best = 0;
    Scores bestScores;
    bool found = false;
    // Keeps the best scores so far and logs every candidate, marking those that took the lead when
    // they were tried. The last row marked BETTER is the one chosen.
    const auto choose = [&](size_t index, const Scores& scores) {
      const bool better = IsGreater(scores, bestScores);
      if (better) {
        bestScores = scores;
        best = index;
        found = true;
      }
      step.Line(candidates[index]->GetPath() + "\t" + ScoreColumns(scores) + (better ? "BETTER" : ""));
    };
    if (windowSize > 0) {
      for (size_t c = 0; c < candidates.size(); ++c) {
        const ArchiveFileData* candidate = candidates[c];
        Scores scores;
        for (size_t w = 0; w < windowSize; ++w) {
          const ArchiveFileData* near = m_ordered[windowStart + w].file;
          // Later placed files weigh more. In a full window, 3 adjacent cells with the newest file
          // score 24, but 3 with the oldest score 3.
          const uint32_t weight = uint32_t(w + 1);
          const ArchiveFileRelation* relation = candidate->FindRelation(near);
          const uint32_t adjacent = relation != nullptr ? relation->Adjacent() : 0;
          const uint32_t shared = relation != nullptr ? relation->Shared() : 0;
          // Takes the strongest single tie rather than the sum, so one close neighbour beats
          // several weak ones; the plain sum follows as the next value.
          scores.values[0] = std::max(scores.values[0], adjacent * weight);
          scores.values[1] += adjacent;
          if (candidate->GetGroup() == near->GetGroup()) ++scores.values[2];
          scores.values[3] = std::max(scores.values[3], shared * weight);
          scores.values[4] += shared;
        }
        scores.values[5] = candidate->GetCellCount();
        choose(c, scores);
      }
    }
    // The first round has no window to score against, so the starting file is picked here by group
    // instead.
    if (!found) {
      step.Write("\r\n\r\n\r\n");
      for (size_t c = 0; c < candidates.size(); ++c) {
        const ArchiveFileData* candidate = candidates[c];
        const ArchiveFileGroup* group = candidate->GetGroup();
        Scores scores;
        // The same value for all candidates, so the choice falls to the group values below.
        scores.values[0] = 100;
        if (group != nullptr) {
          const size_t position =
              size_t(std::find(group->files.begin(), group->files.end(), candidate) - group->files.begin());
          scores.values[1] = uint32_t(group->files.size());
          // Prefers the head of the group: in a group of 5, position 0 scores 5 and position 4
          // scores 1. With the group size compared first, the order starts at the head of a
          // largest group, and the cell count settles ties between groups of equal size.
          scores.values[2] = uint32_t(group->files.size() - position);
        }
        scores.values[5] = candidate->GetCellCount();
        choose(c, scores);
      }
    }
    // The entry is stored before the erase, which shifts the candidates behind it. Erasing keeps
    // their relative order, so ties go to the file listed first.
    m_ordered.push_back({candidates[best], bestScores});
    candidates.erase(candidates.begin() + long(best));
  }
}

// Writes the bare order, one path per line, and a table with the scores that won each place. In
// the first row those are the starting scores, such as the fixed 100, rather than window scores.
void ArchiveFileAnalysis::WriteOrder(const std::string& owner) {
  // With nothing ordered, order reports from an earlier run stay as they are.
  if (m_ordered.empty()) return;
  MakeFolder("Analysis");
  ReportFile order(OutputPath(owner, " Order.txt"));
  for (const OrderedEntry& entry : m_ordered) order.Line(entry.file->GetPath());
  ReportFile analysis(OutputPath(owner, " Order Analysis.xls"));
  std::string header = "File\t";
  for (const char* name : kScoreNames) header += std::string(name) + "\t";
  analysis.Line(header);
  for (const OrderedEntry& entry : m_ordered) analysis.Line(entry.file->GetPath() + "\t" + ScoreColumns(entry.scores));
}

// Drops what points to the file records before the records themselves. The inputs and owners are
// left alone because Run is still walking them.
void ArchiveFileAnalysis::ClearOwnerData() {
  m_ordered.clear();
  m_groups.clear();
  m_cells.clear();
  m_fileMap.RemoveAll();
  m_files.clear();
}

// Asks for the folder with the cell files and runs the whole analysis before returning. Cancelling
// the dialog, or a choice without a usable path, ends it with nothing written.
void RunArchiveFileAnalysis(HWND window) {
  char display[MAX_PATH] = "";
  BROWSEINFOA browse = {};
  browse.hwndOwner = window;
  browse.pszDisplayName = display;
  browse.lpszTitle = "Choose analysis directory";
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse);
  if (chosen == nullptr) return;
  char folder[MAX_PATH] = "";
  const bool named = SHGetPathFromIDListA(chosen, folder) != FALSE;
  // The item list returned by the dialog belongs to the caller, so it is freed before the early
  // return below.
  ILFree(chosen);
  if (!named || folder[0] == '\0') return;
  ArchiveFileAnalysis analysis;
  analysis.Run(folder);
}
