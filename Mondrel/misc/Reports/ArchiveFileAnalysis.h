#pragma once
// ArchiveFileAnalysis: the archive layout analysis (main menu 40778). From
// text files "Cell*.txt" that each list, for one cell, the loose files the
// cell uses (the cell's name on the first line, a path on every further
// line), it finds files used together, gathers them into groups and proposes
// an order of all files in which files used by the same cells lie close
// together. The input files of one owner ("Cell.<owner>.<n>.txt"; a name
// with a single '.' belongs to the owner "") are analysed together; the
// reports go to "Analysis\<owner> ..." in the working folder as
// tab-separated text with CR LF line ends. Progress goes to the log channel.
// Maps are walked in the order their entries were made, so the reports are
// stable. UI thread only; nothing is kept after a run.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Win32/Win32.h"
#include "QXCore/QXTCaseInsensitiveStringMap.h"
#include "QXCore/QXTScatterTable.h"

class ArchiveFileData;

// An owner: the name under which input files are analysed together.
struct ArchiveFileOwner {
  std::string name;
};

// What two files share: the cells that list both and the cells in which the
// two lie within 8 lines of each other. 15-bit counters (they stop at 32767),
// bit 15 of each marks the pair as counted for the current cell.
struct ArchiveFileRelation {
  ArchiveFileData* other = nullptr;
  uint16_t shared = 0;
  uint16_t adjacent = 0;
  uint32_t Shared() const { return shared & 0x7FFFu; }
  // Counts the current cell once in counter; the count stops at 32767 instead
  // of running into the flag bit.
  static void Raise(uint16_t& counter);
  uint32_t Adjacent() const { return adjacent & 0x7FFFu; }
};

// A group of files used together, in its chosen order; number is its
// position in the group list once the grouping is done.
struct ArchiveFileGroup {
  std::vector<ArchiveFileData*> files;
  int32_t number = -1;
};

// One loose file: its path, how often lines name it, how many cells list it
// (15 bits; bit 15 marks it as counted for the current cell), its relations
// to other files and its group.
class ArchiveFileData {
 public:
  static constexpr uint16_t kCountedFlag = 0x8000;
  static constexpr uint16_t kCounterLimit = 0x7FFF;

  explicit ArchiveFileData(const char* path);
  ArchiveFileData(const ArchiveFileData&) = delete;
  ArchiveFileData& operator=(const ArchiveFileData&) = delete;

  const std::string& GetPath() const { return m_path; }
  uint32_t GetUseCount() const { return m_useCount; }
  uint32_t GetCellCount() const { return m_cellCount & kCounterLimit; }
  ArchiveFileGroup* GetGroup() const { return m_group; }
  void SetGroup(ArchiveFileGroup* group) { m_group = group; }
  // One more line names the file (stops at 65535); the cell is counted once.
  void CountUse();
  void ClearCellFlag() { m_cellCount &= kCounterLimit; }
  // The relation to other, made with zero counters when there is none.
  ArchiveFileRelation& RelationTo(ArchiveFileData* other);
  // The relation to other, null when there is none.
  const ArchiveFileRelation* FindRelation(const ArchiveFileData* other) const;
  // In the order they were made.
  const std::vector<ArchiveFileRelation>& GetRelations() const { return m_relations; }
  std::vector<ArchiveFileRelation>& GetRelations() { return m_relations; }

 private:
  std::string m_path;
  uint16_t m_useCount = 0;
  uint16_t m_cellCount = 0;
  QXTScatterTable<const ArchiveFileData*, uint32_t> m_relationIndex{1024};
  std::vector<ArchiveFileRelation> m_relations;
  ArchiveFileGroup* m_group = nullptr;
};

class ArchiveFileAnalysis {
 public:
  // The six scores of an order step, compared in this order.
  struct Scores {
    uint32_t values[6] = {};
  };
  // A cell read from an input file: its name and its files in input order.
  struct CellRecord {
    std::string name;
    std::vector<ArchiveFileData*> files;
  };
  struct OrderedEntry {
    ArchiveFileData* file = nullptr;
    Scores scores;
  };

  ArchiveFileAnalysis();
  ~ArchiveFileAnalysis();
  ArchiveFileAnalysis(const ArchiveFileAnalysis&) = delete;
  ArchiveFileAnalysis& operator=(const ArchiveFileAnalysis&) = delete;

  // Analyses every owner of the input files in folder.
  void Run(const char* folder);

  // The steps, each for the current owner (public for the tests).
  void CollectInputFiles(const char* folder);
  void ReadCells(const char* folder, const ArchiveFileOwner& owner);
  void BuildRelations();
  void BuildGroups(const std::string& owner);
  void WriteAnalysis(const std::string& owner);
  void BuildOrder(const std::string& owner);
  void WriteOrder(const std::string& owner);
  // Lets go of the current owner's files, cells, groups and order.
  void ClearOwnerData();

  const std::vector<CellRecord>& GetCells() const { return m_cells; }
  const std::vector<std::unique_ptr<ArchiveFileGroup>>& GetGroups() const { return m_groups; }
  const std::vector<OrderedEntry>& GetOrder() const { return m_ordered; }
  ArchiveFileData* FindFile(const char* path) const;

 private:
  struct InputFile {
    std::string name;
    ArchiveFileOwner* owner;
  };
  static void OrderGroup(ArchiveFileGroup& group);
  void JoinGroups(ArchiveFileData* first, ArchiveFileData* second);

  QXTCaseInsensitiveStringMap<ArchiveFileData*> m_fileMap{5039};
  std::vector<std::unique_ptr<ArchiveFileData>> m_files;  // in the order they were met
  QXTCaseInsensitiveStringMap<ArchiveFileOwner*> m_ownerMap{37};
  std::vector<std::unique_ptr<ArchiveFileOwner>> m_owners;
  std::vector<InputFile> m_inputs;
  std::vector<CellRecord> m_cells;
  std::vector<std::unique_ptr<ArchiveFileGroup>> m_groups;
  std::vector<OrderedEntry> m_ordered;
};

// Main menu 40778: asks for the folder of the cell lists ("Choose analysis
// directory") and analyses it; cancelling does nothing.
void RunArchiveFileAnalysis(HWND window);
