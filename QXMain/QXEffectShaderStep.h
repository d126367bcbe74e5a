#pragma once
// QXEffectShaderStep: the shader subsystem's part in building debug and
// editor geometry. Geometry built here gets a new effect shader property
// (QXEffectShaderProperty, with some shader flags set) and is then prepared
// for drawing (QXShaderManager::PrepareObject (object, 0, 0)). Both live in
// the renderer, above this layer, so the renderer installs them at start-up;
// until then both steps do nothing and the geometry stays without a shader
// property (headless runs and tests). Installed once, before other threads
// build geometry.

#include <cstdint>
#include <initializer_list>

class NiAVObject;
class NiGeometry;

class QXEffectShaderStep {
 public:
  // Makes a new effect shader property with the given shader flags set
  // (flagCount entries, each a flag number) the geometry's shader property,
  // replacing the one it had (counted).
  using AssignFunction = void (*)(NiGeometry* geometry, const uint32_t* flags, uint32_t flagCount);
  // QXShaderManager::PrepareObject (object, 0, 0).
  using PrepareFunction = void (*)(NiAVObject* object);

  // Installs both functions (null uninstalls one).
  static void Install(AssignFunction assign, PrepareFunction prepare);
  static bool IsInstalled();

  // The assignment alone (null geometry: nothing).
  static void AssignEffectShader(NiGeometry* geometry, std::initializer_list<uint32_t> flags = {});
  // The preparation alone (null object: nothing).
  static void PrepareObject(NiAVObject* object);
  // A default effect shader property with flags, then the geometry prepared.
  static void Apply(NiGeometry* geometry, std::initializer_list<uint32_t> flags = {});
};
