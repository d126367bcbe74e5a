// The world manager's file-load log: entries recorded from archive-stream
// events and the reports written from them.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Sets up a world whose log is fed with hand-made events. The destructor body runs before the
// members are destroyed, so the forms are cleared and the world destroyed while the handler,
// folder and capture still exist.
struct LogFixture {
  ReportCapture capture;
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  QRN* world = QRN::Create(nullptr, nullptr, nullptr, nullptr, 0);
  ~LogFixture() {
    handler->ClearData();
    QRN::Destroy();
  }
  // Hands the event straight to the world, so no archive has to exist. The default thread 0x1234
  // shows up in the reports as '00001234'.
  void Open(const char* stream, const char* source, uint32_t position, uint32_t size, uint32_t thread = 0x1234) {
    const QXResource::ArchiveStreamOpenedEvent event{nullptr, stream, source, position, size, thread};
    world->ProcessEvent(&event, nullptr);
  }
  std::string Read(const std::string& name) const { return folder.Read(name); }
};

}  // namespace

TEST(FileLoadLog, NothingIsRecordedWithoutALog) {
  LogFixture f;
  // No log has been started, so this event must leave no trace.
  f.Open("meshes\\a.nif", "Data\\Main.qxa", 0, 10);
  EXPECT_FALSE(f.world->HasFileLoadLog());
  f.world->WriteFileLoadLog();  // nothing to write
  EXPECT_FALSE(std::filesystem::exists(f.folder.GetPath() / "FileLoad - Unknown.txt"));
}

TEST(FileLoadLog, WithoutACellTheReportsAreNamedUnknownAndOutOfOrderReadsAreMarked) {
  LogFixture f;
  f.world->StartFileLoadLog();
  // One star marks a change of archive, the first read included; three stars mark a read that
  // starts before the end of the previous one in the same archive. Here b.nif starts at 100 + 50 =
  // 150 and gets no mark, while c.nif starts at 20, before b.nif's end at 160.
  f.Open("meshes\\a.nif", "Data\\Main.qxa", 100, 50);
  f.Open("meshes\\b.nif", "Data\\Main.qxa", 150, 10);   // follows a.nif
  f.Open("meshes\\c.nif", "Data\\Main.qxa", 20, 30);    // before the end of b.nif
  f.Open("textures\\d.dds", "Data\\Tex.qxa", 0, 5, 0x99);  // another archive
  // Without its top bit 0x80000010 is 0x10, which the report shows as position 16. Coming back
  // from Tex.qxa is the second switch to Main.qxa.
  f.Open("meshes\\e.nif", "Data\\Main.qxa", 0x80000010u, 4);  // the position keeps 31 bits
  EXPECT_EQ(f.world->GetFileLoadEntryCount(), 5u);
  f.world->WriteFileLoadLog();
  // Writing the reports also ends the log.
  EXPECT_FALSE(f.world->HasFileLoadLog());
  const std::string text = f.Read("FileLoad - Unknown.txt");
  const size_t last = text.rfind("   - 5 files loaded");
  ASSERT_NE(last, std::string::npos);
  // The five sizes add up to 99 bytes, which rounds to 0.0 megs. Only c.nif counts as out of
  // order; the reads that change archive do not.
  EXPECT_EQ(text.substr(last).rfind("   - 5 files loaded, 0.0 megs loaded, 0.0 megs seeked, 1 out of order file reads took ", 0),
            0u);
  // Everything before the last line is fixed and compared exactly. Tex.qxa, switched to once, gets
  // no summary line, and the threads come in ascending order.
  EXPECT_EQ(text.substr(0, last),
            "Loaded 5 files:\r\n"
            " - *Archive stream 'meshes\\a.nif' opened at position 100 with size 50 from source 'Data\\Main.qxa' in thread '00001234'\r\n"
            " - Archive stream 'meshes\\b.nif' opened at position 150 with size 10 from source 'Data\\Main.qxa' in thread '00001234'\r\n"
            " - ***Archive stream 'meshes\\c.nif' opened at position 20 with size 30 from source 'Data\\Main.qxa' in thread '00001234'\r\n"
            " - *Archive stream 'textures\\d.dds' opened at position 0 with size 5 from source 'Data\\Tex.qxa' in thread '00000099'\r\n"
            " - *Archive stream 'meshes\\e.nif' opened at position 16 with size 4 from source 'Data\\Main.qxa' in thread '00001234'\r\n"
            " - Summary:\r\n"
            "   - Archive 'Data\\Main.qxa' was switched to 2 times\r\n"
            "   - Thread '00000099' loaded 1 files\r\n"
            "   - Thread '00001234' loaded 4 files\r\n");
  // The last line carries the time taken, which varies.
  const std::string table = f.Read("FileLoad - Unknown.csv");
  // The inner find locates the end of the header and the outer one the end of the first row;
  // adding 2 keeps that row's line break in the comparison.
  EXPECT_EQ(table.substr(0, table.find("\r\n", table.find("\r\n") + 2) + 2),
            " , File, Position, Size, Source, Thread\r\n*, meshes\\a.nif, 100, 50, Data\\Main.qxa, 00001234\r\n");
}

// A report the disk does not take is named in a warning.
TEST(FileLoadLog, AReportThatCannotBeWrittenIsNamed) {
  LogFixture f;
  // On Linux /dev/full can be opened but refuses every write for lack of space, so the report
  // fails while it is written and not when it is opened.
  std::filesystem::create_symlink("/dev/full", f.folder.GetPath() / "FileLoad - Unknown.txt");
  f.world->StartFileLoadLog();
  f.Open("meshes\\a.nif", "Data\\Main.qxa", 0, 10);
  f.world->WriteFileLoadLog();
  EXPECT_EQ(f.capture.Count("Unable to write file \"FileLoad - Unknown.txt\"."), 1);
  // The table has an ordinary path in the same folder, so it must not be named in a warning.
  EXPECT_EQ(f.capture.Count("FileLoad - Unknown.csv"), 0);
}
