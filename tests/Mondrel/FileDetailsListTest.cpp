// The file-details window names cells from their records: an interior cell
// by its flags (DATA of one or two bytes), an exterior one with the grid
// that leads its 12-byte XCLC, in either byte order.

#include "Mondrel/misc/DataDialog/FileDetailsList.h"

#include <gtest/gtest.h>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNFileTestSupport.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(FileDetailsList, CellsAreNamedFromTheirWholeFlagsAndGrid) {
  for (const bool big : {false, true}) {
    TemporaryWorkingFolder folder;
    ReportCapture reports;
    const std::string interior =
        Layout(big).Chunk("EDID", std::string("Inside", 7)).Chunk("DATA", Layout(big).U16(1).Get()).Get();
    const std::string exterior = Layout(big)
                                     .Chunk("EDID", std::string("Outside", 8))
                                     .Chunk("DATA", Layout(big).U16(2).Get())
                                     .Chunk("XCLC", Layout(big).U32(uint32_t(-1)).U32(33).U32(0).Get())
                                     .Get();
    folder.Write("Data/Cells.qdp", HeaderRecordBytes(3, big) + RecordBytes("CELL", 0, 0x801, interior, big) +
                                       RecordBytes("CELL", 0, 0x802, exterior, big));
    QRNFile file("Cells.qdp");
    ASSERT_TRUE(file.OpenQRN(false, false));
    ASSERT_TRUE(file.NextForm());
    EXPECT_EQ(FileDetailsList::DescribeRecord(&file), "Inside") << big;
    ASSERT_TRUE(file.NextForm());
    EXPECT_EQ(FileDetailsList::DescribeRecord(&file), "Outside ( -1, 33 )") << big;
    file.CloseQRN();
    EXPECT_TRUE(reports.m_reports.empty()) << reports.m_reports.front().m_text;
  }
}
