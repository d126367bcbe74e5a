/*
 * Creates, swaps and deletes the render window's edit modules and passes save events on to them. A
 * fixed table pairs names with factories; SelectModule looks a name up there, builds the module
 * into the current or the overlay place and then refills the hotkey table for whichever module is
 * active. A request to end the overlay is only a flag until EndOverlayIfRequested turns it into a
 * SelectModule call with an empty name. ListenToDataHandler connects the manager to the save
 * events that ProcessEvent handles, and Reset undoes that connection and empties both places.
 */
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"

#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/NavMesh/VLTRenderWindowNavMeshEditModule.h"
#include "Mondrel/Pathfinding/AdvancedNavMeshGeneration.h"
#include "Mondrel/misc/RenderWindow/HotkeyRegistry.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowPrimitiveEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowLandscapeEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowReferenceEditModule.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QXMain/MessageHandler.h"

namespace {

struct EditModuleFactoryEntry {
  const char* name;
  const VLTRenderWindowEditModuleFactory* factory;
};

constexpr int kEditModuleFactoryCapacity = 8;
// Entries 0 to count - 1 are in use without gaps, and the searches stop at the count. An entry
// keeps the name pointer, not the text, so the string must outlive the entry.
EditModuleFactoryEntry g_editModuleFactories[kEditModuleFactoryCapacity] = {};
int g_editModuleFactoryCount = 0;

VLTRenderWindowEditModuleManager g_editModuleManager;

// Null counts as the empty name, so an empty place and a request for "" compare equal.
bool SameModuleName(const char* a, const char* b) { return _stricmp(a != nullptr ? a : "", b != nullptr ? b : "") == 0; }

const char* ModuleName(const std::unique_ptr<VLTRenderWindowEditModule>& module) {
  return module != nullptr ? module->GetName() : "";
}

}  // namespace

VLTRenderWindowEditModuleManager::~VLTRenderWindowEditModuleManager() { Reset(); }

VLTRenderWindowEditModuleManager& VLTRenderWindowEditModuleManager::Get() { return g_editModuleManager; }

bool VLTRenderWindowEditModuleManager::RegisterEditModuleFactory(const char* name,
                                                                 const VLTRenderWindowEditModuleFactory* factory) {
  if (name == nullptr || factory == nullptr) return false;
  // The search comes before the capacity check, so a known name can get a new factory even when
  // the table is full.
  for (int i = 0; i < g_editModuleFactoryCount; ++i) {
    if (SameModuleName(g_editModuleFactories[i].name, name)) {
      g_editModuleFactories[i].factory = factory;
      return true;
    }
  }
  if (g_editModuleFactoryCount == kEditModuleFactoryCapacity) {
    ReportWarning(WarningCategory::Default,
                  "The render window's edit module table is full (%d modules): %s is not registered.",
                  kEditModuleFactoryCapacity, name);
    return false;
  }
  g_editModuleFactories[g_editModuleFactoryCount++] = EditModuleFactoryEntry{name, factory};
  return true;
}

void VLTRenderWindowEditModuleManager::UnregisterEditModuleFactory(const char* name) {
  for (int i = 0; i < g_editModuleFactoryCount; ++i) {
    if (!SameModuleName(g_editModuleFactories[i].name, name)) continue;
    // Closes the gap so that the used entries stay contiguous: with four entries, removing index 1
    // moves 2 and 3 down to 1 and 2, and slot 3 is cleared.
    for (int j = i + 1; j < g_editModuleFactoryCount; ++j) g_editModuleFactories[j - 1] = g_editModuleFactories[j];
    g_editModuleFactories[--g_editModuleFactoryCount] = EditModuleFactoryEntry{};
    return;
  }
}

const VLTRenderWindowEditModuleFactory* VLTRenderWindowEditModuleManager::FindFactory(const char* name) {
  for (int i = 0; i < g_editModuleFactoryCount; ++i) {
    if (SameModuleName(g_editModuleFactories[i].name, name)) return g_editModuleFactories[i].factory;
  }
  return nullptr;
}

void VLTRenderWindowEditModuleManager::RegisterEditModuleFactories() {
  // The casts give the braced list one element type, which it could not deduce from four different
  // factory classes.
  for (const VLTRenderWindowEditModuleFactory* factory :
       {static_cast<const VLTRenderWindowEditModuleFactory*>(&VLTRenderWindowReferenceEditModuleFactory::Get()),
        static_cast<const VLTRenderWindowEditModuleFactory*>(&VLTRenderWindowLandscapeEditModuleFactory::Get()),
        static_cast<const VLTRenderWindowEditModuleFactory*>(&VLTRenderWindowNavMeshEditModuleFactory::Get()),
        static_cast<const VLTRenderWindowEditModuleFactory*>(&VLTRenderWindowPrimitiveEditModuleFactory::Get())}) {
    RegisterEditModuleFactory(factory->GetName(), factory);
  }
}

bool VLTRenderWindowEditModuleManager::SelectModule(const char* name, bool asOverlay) {
  if (name == nullptr) name = "";
  m_busy = true;
  // An overlay request is also turned down when the current module already has that name, so one
  // kind of module cannot lie on top of itself.
  if (SameModuleName(name, ModuleName(m_current)) || (asOverlay && SameModuleName(name, ModuleName(m_overlay)))) {
    m_busy = false;
    return false;
  }
  std::unique_ptr<VLTRenderWindowEditModule>& place = asOverlay ? m_overlay : m_current;
  // The old module's destructor finishes before the new module is built. The name is still read
  // below, so it must not point to text owned by a module deleted here.
  place.reset();
  // An overlay belongs to the current module it was laid over and goes with it.
  if (!asOverlay) m_overlay.reset();
  if (name[0] != '\0') {
    const VLTRenderWindowEditModuleFactory* factory = FindFactory(name);
    if (factory != nullptr && ((factory->CanBeCurrent() && !asOverlay) || (factory->CanBeOverlay() && asOverlay))) {
      place.reset(factory->Create(VLTRenderWindow::Get()));
    } else {
      ReportWarning(WarningCategory::Default, "Could not select the requested render window edit module: %s", name);
    }
  }
  // Exactly the active module's rows stay registered.
  UnregisterAllHotkeys();
  if (VLTRenderWindowEditModule* active = GetActiveModule()) active->RegisterHotkeys();
  // A request meant for the previous overlay must not end the one just put in place.
  if (asOverlay) m_endOverlayRequested = false;
  m_busy = false;
  return true;
}

VLTRenderWindowEditModule* VLTRenderWindowEditModuleManager::GetActiveModule() const {
  return m_overlay != nullptr ? m_overlay.get() : m_current.get();
}

const char* VLTRenderWindowEditModuleManager::GetActiveModuleName() const {
  const VLTRenderWindowEditModule* module = GetActiveModule();
  return module != nullptr ? module->GetName() : "";
}

void VLTRenderWindowEditModuleManager::EndOverlayIfRequested() {
  if (!m_endOverlayRequested) return;
  SelectModule("", true);
  // SelectModule returns early, with the flag still set, when it finds nothing to change; clearing
  // it here keeps the request from being repeated every frame.
  m_endOverlayRequested = false;
}

void VLTRenderWindowEditModuleManager::Reset() {
  m_overlay.reset();
  m_current.reset();
  m_endOverlayRequested = false;
  // Only a handler that still lives holds the manager; a destroyed one took its sinks along.
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  // Only the two addresses are compared before the call, so a pointer left over from a destroyed
  // handler is not followed.
  if (handler != nullptr && &handler->GetEditorEvents() == m_editorEvents) m_editorEvents->UnregisterSink(this);
  m_editorEvents = nullptr;
}

void VLTRenderWindowEditModuleManager::ListenToDataHandler() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  m_editorEvents = &handler->GetEditorEvents();
  m_editorEvents->AddEventSink(this);
}

QXEventResult VLTRenderWindowEditModuleManager::ProcessEvent(const QRNDataHandlerEditorEvent* event,
                                                             QXTEventSource<QRNDataHandlerEditorEvent>*) {
  if (event == nullptr) return QXEventResult::Continue;
  if (event->m_code == QRNDataHandlerEditorEvent::kSaveStarted) {
    // An open series of advanced generation passes is made final first: the
    // navmeshes it took out of their cell would otherwise be saved neither
    // in the cell nor as deleted.
    CommitAdvancedNavMeshes();
    // Both modules are told, not just the active one, because a current module covered by an
    // overlay still takes part in the save.
    if (m_current != nullptr) m_current->OnSaveBegin();
    if (m_overlay != nullptr) m_overlay->OnSaveBegin();
  } else if (event->m_code == QRNDataHandlerEditorEvent::kSaveEnded) {
    if (m_current != nullptr) m_current->OnSaveEnd();
    if (m_overlay != nullptr) m_overlay->OnSaveEnd();
  }
  return QXEventResult::Continue;
}
