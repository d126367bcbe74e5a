#pragma once
// QXNiKitServices: connects the scene-graph kit to the engine's services at
// start-up: the kit's consistency reports go to the engine's assertion
// reporter and the kit's interned names are the engine's fixed strings
// (QXFixedString), so a kit name and an engine name of the same text are one
// entry. Call once, before the kit interns any name.

class QXNiKitServices {
 public:
  static void Install();
  // Restores the kit's own report and string functions (for tests).
  static void Uninstall();
};
