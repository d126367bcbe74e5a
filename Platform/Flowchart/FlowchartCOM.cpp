/*
 * Gives the OLE class table its entry for the chart's class: the boolean results of registering
 * and unregistering become HRESULTs, and a request for a class object is refused after the out
 * pointer is cleared.
 */
#include "Platform/Flowchart/FlowchartCOM.h"

const CLSID CLSID_FlowchartX = {0x5E0A4C21, 0x7B3D, 0x4F1E, {0x9A, 0x62, 0x3C, 0x8D, 0x1B, 0x7F, 0x0E, 0x45}};

namespace {

HRESULT RegisterServer() { return OleRegisterClass(CLSID_FlowchartX, "FlowchartX32.dll") ? S_OK : E_FAIL; }
HRESULT UnregisterServer() { return OleUnregisterClass(CLSID_FlowchartX) ? S_OK : E_FAIL; }

HRESULT GetClassObject(REFCLSID, REFIID, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  return CLASS_E_CLASSNOTAVAILABLE;
}

}  // namespace

const OleModule kFlowchartCOMModule = {"FlowchartX32.dll", &RegisterServer, &UnregisterServer, &GetClassObject};
