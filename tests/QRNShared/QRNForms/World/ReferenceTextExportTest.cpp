// The reference text export's writers: the header and the line of a
// reference with its running number per base object, the angles in degrees
// and the scale, written without terminating zero bytes.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXSystem/QXFile.h"
#include "QXSystem/TemporaryWorkingFolder.h"

TEST(ReferenceTextExport, LinesAreNumberedPerBaseInDegreesAndWithoutZeroBytes) {
  TemporaryWorkingFolder folder;
  HandlerTestScope handler;
  auto* lamp = new QRNBoundObject(kFormTypeSTAT);
  lamp->SetEditorID("Lamp");
  handler->AddForm(lamp);
  auto* unnamed = new QRNBoundObject(kFormTypeSTAT);
  handler->AddForm(unnamed);
  QRNObjectREFR lit;
  lit.SetBaseObject(lamp);
  lit.SetPosition({-1.5f, 2.25f, 1000.0f});
  lit.SetAngle({float(M_PI), -float(M_PI) / 4.0f, float(M_PI) / 2.0f});
  lit.SetScale(1.5f);
  QRNObjectREFR plain;
  plain.SetBaseObject(unnamed);
  {
    QXFile file("lines.txt", QXFile::kWrite, 10240, false);
    ASSERT_TRUE(file.IsGood());
    WriteReferenceExportHeader(&file);
    QRNObjectREFR::ExportNumbering numbering(QRNObjectREFR::kExportNumberingBuckets);
    lit.WriteExportLine(&file, &numbering);
    plain.WriteExportLine(&file, &numbering);
    // The 1,000th line of a base takes a fourth digit.
    for (int i = 0; i < 997; ++i) {
      uint32_t count = 0;
      numbering.GetAt(lamp->GetFormID(), count);
      numbering.SetAt(lamp->GetFormID(), count + 1);
    }
    lit.WriteExportLine(&file, &numbering);
    lit.WriteExportLine(&file, &numbering);
    // A missing file or map writes nothing.
    lit.WriteExportLine(nullptr, &numbering);
    lit.WriteExportLine(&file, nullptr);
    WriteReferenceExportHeader(nullptr);
  }
  const std::string text = folder.Read("lines.txt");
  EXPECT_EQ(text,
            "Object\tPos X\tPos Y\tPos Z\tRot X\tRot Y\tRot Z\tScale\r\n"
            "Lamp001\t-1.5000\t2.2500\t1000.0000\t180.0000\t-45.0000\t90.0000\t1.5000\r\n"
            "001\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t0.0000\t1.0000\r\n"
            "Lamp999\t-1.5000\t2.2500\t1000.0000\t180.0000\t-45.0000\t90.0000\t1.5000\r\n"
            "Lamp1000\t-1.5000\t2.2500\t1000.0000\t180.0000\t-45.0000\t90.0000\t1.5000\r\n");
  handler->ClearData();
}
