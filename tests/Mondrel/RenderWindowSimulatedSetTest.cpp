// The render window's set of simulated references, as the references see it
// once start-up has installed the window's query.

#include <gtest/gtest.h>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

TEST(RenderWindowSimulatedSet, AReferenceIsSimulatedWhileItsHandleIsInTheWindowsSet) {
  auto* reference = new QRNObjectREFR();
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  EXPECT_FALSE(reference->IsSimulated());
  {
    VLTRenderWindow window;
    VLTRenderWindow::InstallSimulatedReferences();
    EXPECT_FALSE(reference->IsSimulated());
    window.AddSimulatedReference(handle.GetValue());
    window.AddSimulatedReference(handle.GetValue());
    EXPECT_TRUE(reference->IsSimulated());
    window.RemoveSimulatedReference(handle.GetValue());
    EXPECT_FALSE(reference->IsSimulated());
    window.AddSimulatedReference(handle.GetValue());
  }
  // Without a render window nothing is simulated.
  EXPECT_FALSE(reference->IsSimulated());
  QRNObjectREFR::SetSimulatedReferenceQuery(nullptr);
  QRNObjectREFR::Release(reference);
}
