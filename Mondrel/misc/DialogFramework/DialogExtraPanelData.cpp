// Dialog extra-data elements of embedded panels (see DialogExtraPanelData.h).

#include "Mondrel/misc/DialogFramework/DialogExtraPanelData.h"

#include "Mondrel/misc/DialogFramework/QRNSubWindow.h"
#include "QRNShared/QRNForms/QRNForm.h"

// The controls go first because DestroyControls is called through the sub-window, which must still
// exist; a null sub-window skips that call.
DialogExtraConditionsDialog::~DialogExtraConditionsDialog() {
  if (m_subWindow != nullptr) m_subWindow->DestroyControls();
  delete m_subWindow;
}

DialogExtraStoryManagerData::~DialogExtraStoryManagerData() { delete m_workingCopy; }
