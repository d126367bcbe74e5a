#include "Mondrel/QRNForms/Dialogue/ResponseWindow.h"

#include "Mondrel/misc/LipSync/TempDialogueRecorder.h"
#include "QRNShared/QRNForms/Dialogue/QRNResponse.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"

ResponseWindowData::ResponseWindowData() = default;

ResponseWindowData::~ResponseWindowData() {
  for (VoiceTypeRow* row : rows) delete row;
  delete recorder;
  delete workingCopy;
}

uint32_t ResponseWindow::GetTextLimit() { return 150; }

bool ResponseWindow::IsOpen() { return false; }

int ResponseWindow::Run(HWND, ResponseWindowData&) { return 0; }

int ResponseWindow::Open(HWND, QRNTopicInfo*, int, QRNResponse*) { return 0; }

INT_PTR CALLBACK ResponseWindow::ResponseWindowProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
