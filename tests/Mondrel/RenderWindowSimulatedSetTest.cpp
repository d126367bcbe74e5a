// The render window's set of simulated references, as the references see it
// once start-up has installed the window's query.

#include <gtest/gtest.h>

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/FileIO/QRN.h"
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

// Starting the simulation makes the selection the set; stopping it empties the set.
TEST(RenderWindowSimulatedSet, TheSimulationStartsWithTheSelectedReferencesAndStopsWithNone) {
  auto* selected = new QRNObjectREFR();
  auto* other = new QRNObjectREFR();
  QXPointerHandle<QRNObjectREFR> selectedHandle, otherHandle;
  selected->GetHandle(selectedHandle);
  other->GetHandle(otherHandle);
  {
    VLTRenderWindow window;
    VLTRenderWindow::InstallSimulatedReferences();
    window.AddSimulatedReference(otherHandle.GetValue());
    window.GetSelection().Add(selectedHandle);
    window.SimulateSelection(true);
    EXPECT_TRUE(selected->IsSimulated());
    EXPECT_FALSE(other->IsSimulated());
    window.SimulateSelection(false);
    EXPECT_FALSE(selected->IsSimulated());
    window.GetSelection().Clear(false);
  }
  QRNObjectREFR::SetSimulatedReferenceQuery(nullptr);
  QRN::SetSelectedReferencesVisitor(nullptr);
  QRNObjectREFR::Release(selected);
  QRNObjectREFR::Release(other);
}
