#pragma once
// InterfaceStrings: the names of the interface's menus that editor code
// addresses messages to (UIMessageQueue). The menus themselves are no part
// of the editor; the names are constant. Any thread.

class InterfaceStrings {
 public:
  static const InterfaceStrings& GetSingleton();

  const char* GetHUDMenuName() const { return m_hudMenu; }
  const char* GetLoadingMenuName() const { return m_loadingMenu; }

 private:
  InterfaceStrings() = default;

  const char* m_hudMenu = "HUD Menu";
  const char* m_loadingMenu = "Loading Menu";
};
