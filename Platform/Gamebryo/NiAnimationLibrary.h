#pragma once
// NiAnimationLibrary: start-up and shutdown of the kit's animation library.
// Start-up registers the block types of the kit's animation classes with
// NiStream, then the block types that the program adds to this library (see
// SetExtraBlockTypes), then "NiVisData" (made by the create function of
// "NiBoolData"); it registers the library's post-load function and interns
// the text-key names "start" and "end" (on first use). Shutdown removes every name
// start-up registered (and the kit's "NiAlphaController" and
// "NiMaterialColorController"), the post-load function and the two names,
// so the library can be started again. The program's one block-type
// registration (QXStream::RegisterBlockTypes) starts it; both calls are
// idempotent and may run on any thread.

#include <cstdint>

#include "Platform/Gamebryo/NiFixedString.h"
#include "Platform/Gamebryo/NiStream.h"

class NiAnimationLibrary {
 public:
  struct BlockType {
    const char* m_name;
    NiStream::CreateFunction m_create;
  };

  static void Startup();
  static void Shutdown();
  static bool IsStarted();

  // The program's own block types of this library (count entries; the array
  // must live to the end of the program). They are registered by every
  // start-up from now on, and at once when the library is running. Meant to be
  // called once, by the program's block-type registration before it starts
  // the library; a later call replaces the list (the old names are removed when running).
  static void SetExtraBlockTypes(const BlockType* types, uint32_t count);

  // The interned text-key names "start" and "end" (null handles while the library is shut down).
  static const NiFixedString& GetStartTextKey();
  static const NiFixedString& GetEndTextKey();
};
