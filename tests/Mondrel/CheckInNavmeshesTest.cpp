// Navmeshes in a check-in list: without a navmesh nothing is asked; without
// a navmesh info map the check-in goes on after an assertion; with every
// altered navmesh in the list the map is checked out (through the master's
// check-out file) and put at the head of the list; an altered navmesh left
// out, or a map another user holds, asks whether to drop the navmeshes (Yes)
// or cancel (No).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/VersionControlUsers.h"
#include "Mondrel/misc/VersionControl/VersionControlCheckIn.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/Pathfinding/NavMeshInfo/NavMeshInfoMap.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/IAssertionHandler.h"

namespace {

constexpr const char* kAllTogether =
    "All altered navmeshes must checked in together.\nWould you like to remove all navmeshes from the current check "
    "in list and proceed? (YES)?\nOr cancel check in? (NO)";
constexpr const char* kMapInUse =
    "NavMeshInfoMap is currently in use or could not be checked out. Navmeshes can not be checked in at this time.\n"
    "Would you like to remove all navmeshes from the current check in list and proceed? (YES)?\nOr cancel check in? "
    "(NO)";

// The users of VersionControlUsers with one check-out entry shared by every
// form of the master: who holds it, and what a check-out writes.
class CheckOutEntryUsers : public VersionControlUsers {
 public:
  QRNBitArrayFile* OpenSideFile(QRNFile*, QRNSideFile, bool* opened) override {
    if (opened != nullptr) *opened = false;
    // Only a handle: the entries are the members.
    return reinterpret_cast<QRNBitArrayFile*>(&m_holder);
  }
  uint8_t GetCheckOutEntry(QRNBitArrayFile*, uint32_t) override { return m_holder; }
  void SetCheckOutEntry(QRNBitArrayFile*, uint32_t, uint8_t user) override { m_holder = user; }
  uint8_t m_holder = 0;
};

// Records the assertions reported while it lives.
class AssertionRecorder : public IAssertionHandler {
 public:
  AssertionRecorder() : m_before(InstallAssertionHandler(this)) {}
  ~AssertionRecorder() override {
    RemoveAssertionHandler(this);
    if (m_before != nullptr) InstallAssertionHandler(m_before);
  }
  AssertionRecorder(const AssertionRecorder&) = delete;
  AssertionRecorder& operator=(const AssertionRecorder&) = delete;
  int ReportAssertion(const char* sourceFile, int, const char* message) override {
    m_reports.push_back(std::string(sourceFile != nullptr ? sourceFile : "") + ": " + (message ? message : ""));
    return 0;
  }
  std::vector<std::string> m_reports;

 private:
  IAssertionHandler* m_before;
};

// Loaded data with a version-controlled master, a static and two altered
// navmeshes; the list holds the static and the first navmesh.
struct NavmeshList {
  DataFolderScope data;
  CheckOutEntryUsers users;
  MessageBoxRecorder boxes;
  QRNFile master{"Main.qdm", "Data\\"};
  QRNForm stat;
  QXTSmartPointer<NavMesh> listed{new NavMesh()};
  QXTSmartPointer<NavMesh> other{new NavMesh()};
  std::vector<QRNForm*> list;

  explicit NavmeshList(bool otherAltered) {
    QRNLoadSettings::bUseVersionControl.SetBool(true);
    master.SetStateFlag0(true);
    stat.SetFormType(kFormTypeSTAT);
    stat.SetFormID(0x840, false);
    listed->SetFormID(0x960, false);
    other->SetFormID(0x961, false);
    listed->SetAltered(true);
    if (otherAltered) other->SetAltered(true);
    list = {&stat, listed.Get()};
  }
  ~NavmeshList() {
    listed->SetAltered(false);
    other->SetAltered(false);
    if (NavMeshInfoMap* map = QRN::GetNavMeshInfoMapIfExists()) map->SetAltered(false);
    QRN::DestroyNavMeshInfoMap();  // before the master it names
  }
  // The world's map, from the master.
  NavMeshInfoMap* Map() {
    NavMeshInfoMap* map = QRN::GetNavMeshInfoMap();
    if (map->GetFileList() == nullptr) map->AddFile(&master);
    return map;
  }
};

}  // namespace

TEST(CheckInNavmeshes, AListWithoutNavmeshesAsksNothingAndKeepsTheMapOut) {
  NavmeshList f(true);
  f.Map();
  std::vector<QRNForm*> list = {&f.stat};
  bool removed = false;
  EXPECT_TRUE(VersionControlCheckIn::CheckNavmeshes(nullptr, list, removed));
  EXPECT_EQ(list, std::vector<QRNForm*>{&f.stat});
  EXPECT_FALSE(removed);
  EXPECT_TRUE(f.boxes.m_boxes.empty());
  EXPECT_EQ(f.users.m_holder, 0);
}

TEST(CheckInNavmeshes, WithoutANavmeshInfoMapTheNavmeshesGoOnAfterAnAssertion) {
  NavmeshList f(false);
  ASSERT_EQ(QRN::GetNavMeshInfoMapIfExists(), nullptr);
  AssertionRecorder assertions;
  bool removed = false;
  EXPECT_TRUE(VersionControlCheckIn::CheckNavmeshes(nullptr, f.list, removed));
  EXPECT_EQ(f.list, (std::vector<QRNForm*>{&f.stat, f.listed.Get()}));
  EXPECT_FALSE(removed);
  EXPECT_TRUE(f.boxes.m_boxes.empty());
  ASSERT_EQ(assertions.m_reports.size(), 1u);
  EXPECT_EQ(assertions.m_reports[0], "QRNVersionControl: NavmeshInfoMap does not exist at check-in.");
}

TEST(CheckInNavmeshes, TheMapJoinsTheHeadOrTheUserDropsTheNavmeshesOrCancels) {
  enum class Asked { kNothing, kAllTogether, kMapInUse };
  struct Case {
    const char* name;
    bool otherAltered;  // an altered navmesh outside the list
    uint8_t stampHolder;  // the map's stamp
    uint8_t entryHolder;  // the master's check-out entry of the map
    int answer;
    Asked asked;
    bool result;
  };
  const Case cases[] = {
      {"every navmesh in, map free", false, 0, 0, IDYES, Asked::kNothing, true},
      {"every navmesh in, map already the user's", false, 3, 3, IDYES, Asked::kNothing, true},
      {"a navmesh left out, drop them", true, 0, 0, IDYES, Asked::kAllTogether, true},
      {"a navmesh left out, cancel", true, 0, 0, IDNO, Asked::kAllTogether, false},
      {"map in another user's check-out file, drop them", false, 0, 7, IDYES, Asked::kMapInUse, true},
      {"map stamped by another user, cancel", false, 7, 7, IDNO, Asked::kMapInUse, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavmeshList f(c.otherAltered);
    NavMeshInfoMap* map = f.Map();
    map->SetStamp(uint32_t(c.stampHolder) << 24);
    if (c.stampHolder == 3) map->SetAltered(true);
    f.users.m_holder = c.entryHolder;
    f.boxes.m_answers = {c.answer};
    bool removed = false;
    EXPECT_EQ(VersionControlCheckIn::CheckNavmeshes(nullptr, f.list, removed), c.result);
    const std::vector<QRNForm*> all = {&f.stat, f.listed.Get()};
    if (c.asked == Asked::kNothing) {
      EXPECT_TRUE(f.boxes.m_boxes.empty());
      EXPECT_EQ(f.list, (std::vector<QRNForm*>{map, &f.stat, f.listed.Get()}));
      EXPECT_FALSE(removed);
      EXPECT_EQ(f.users.m_holder, 3);  // checked out to the user
      EXPECT_EQ(map->GetStamp() >> 24, 3u);
      EXPECT_TRUE(map->IsAltered());
    } else {
      ASSERT_FALSE(f.boxes.m_boxes.empty());
      EXPECT_EQ(f.boxes.m_boxes.back().text, c.asked == Asked::kAllTogether ? kAllTogether : kMapInUse);
      EXPECT_EQ(f.boxes.m_boxes.back().caption, "NavMesh Checkin");
      EXPECT_EQ(f.list, c.answer == IDYES ? std::vector<QRNForm*>{&f.stat} : all);
      EXPECT_EQ(removed, c.answer == IDYES);
      EXPECT_EQ(f.users.m_holder, c.entryHolder);  // nobody's check-out changed
    }
  }
}
