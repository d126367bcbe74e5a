#pragma once
// VLTRenderWindowEditModuleManager: the render window's edit modules, made by
// name through factories registered at start-up. It holds at most a current
// module and an overlay that sits on top of it for a while; the overlay, when
// present, is the active module and receives everything, else the current
// module does. One program-wide manager serves the render window and the tool
// windows that switch modules by name. UI thread only.

#include <cstdint>
#include <memory>

#include "QXCore/QXTEventSink.h"

class VLTRenderWindow;
class VLTRenderWindowEditModule;
struct QRNDataHandlerEditorEvent;

// Makes the modules of one kind.
class VLTRenderWindowEditModuleFactory {
 public:
  virtual ~VLTRenderWindowEditModuleFactory() = default;
  virtual VLTRenderWindowEditModule* Create(VLTRenderWindow* window) const = 0;
  virtual const char* GetName() const = 0;
  virtual bool CanBeCurrent() const = 0;
  virtual bool CanBeOverlay() const = 0;
};

class VLTRenderWindowEditModuleManager : public QXTEventSink<QRNDataHandlerEditorEvent> {
 public:
  VLTRenderWindowEditModuleManager() = default;
  ~VLTRenderWindowEditModuleManager() override;
  VLTRenderWindowEditModuleManager(const VLTRenderWindowEditModuleManager&) = delete;
  VLTRenderWindowEditModuleManager& operator=(const VLTRenderWindowEditModuleManager&) = delete;

  // The program's manager.
  static VLTRenderWindowEditModuleManager& Get();

  // Makes the module called name (case ignored) the current module, or the
  // overlay; the empty name empties the place. False when name is already
  // there. A name without a factory, or one refused for the place, warns and
  // leaves the place empty (still a change).
  bool SelectModule(const char* name, bool asOverlay = false);
  // The overlay when there is one, else the current module, or null.
  VLTRenderWindowEditModule* GetActiveModule() const;
  // The active module's name, or "" with none.
  const char* GetActiveModuleName() const;
  VLTRenderWindowEditModule* GetCurrentModule() const { return m_current.get(); }
  VLTRenderWindowEditModule* GetOverlayModule() const { return m_overlay.get(); }
  // Set for the whole of a switch; the render window then ignores every message.
  bool IsBusy() const { return m_busy; }
  // Asks for the overlay to end at the start of the next frame.
  void RequestEndOverlay() { m_endOverlayRequested = true; }
  void EndOverlayIfRequested();
  // Deletes both modules and stops listening to the data handler (the
  // render window's end).
  void Reset();

  // Listens to the editor events of the program's data handler (start-up,
  // once the handler exists; again for a new handler): a save's start and
  // end reach the current module and then the overlay.
  void ListenToDataHandler();
  // Events 0 (a save starts) and 1 (it ended) call OnSaveBegin and OnSaveEnd
  // on the current module, then on the overlay; the others are ignored.
  // Always lets the other sinks go on.
  QXEventResult ProcessEvent(const QRNDataHandlerEditorEvent* event,
                             QXTEventSource<QRNDataHandlerEditorEvent>* source) override;

  // The factory registry (names compared without case), of eight entries.
  // The factories live in static storage; registering a name again replaces
  // its factory. A new name in a full table is refused with a warning
  // (false).
  static bool RegisterEditModuleFactory(const char* name, const VLTRenderWindowEditModuleFactory* factory);
  // Takes the name's entry out of the registry (a module made by it lives on).
  static void UnregisterEditModuleFactory(const char* name);
  static const VLTRenderWindowEditModuleFactory* FindFactory(const char* name);
  // Registers the factories of the modules the editor has (start-up).
  static void RegisterEditModuleFactories();

 private:
  std::unique_ptr<VLTRenderWindowEditModule> m_current;
  std::unique_ptr<VLTRenderWindowEditModule> m_overlay;
  bool m_endOverlayRequested = false;
  bool m_busy = false;
  // The events the manager listens to; null when it does not.
  QXTEventSource<QRNDataHandlerEditorEvent>* m_editorEvents = nullptr;
};
