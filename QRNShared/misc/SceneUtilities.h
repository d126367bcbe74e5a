#pragma once
// SceneUtilities: small scene-graph and geometry operations the game-data
// code shares: naming objects, plane and bound tests, the fade distances of
// loaded models, editor marker culling, scabbard removal, the sounds named
// by animation text keys, a texture's pixels written to a file and the user
// name in the log. None reports anything; missing objects give false, null or
// nothing.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiBound.h"
#include "Platform/Gamebryo/NiControllerSequence.h"
#include "Platform/Gamebryo/NiPoint3.h"

class IDirect3DTexture9;
class hkpEntity;
class NiAVObject;
class NiNode;
class NiSourceTexture;
class QXFadeNode;
class VLTSoundDescriptorForm;

namespace SceneUtilities {

// A plane: unit normal and constant (points p with normal . p = constant).
struct Plane {
  NiPoint3 m_normal;
  float m_constant = 0.0f;
};

// The fade node kind whose far distance is the sky references' own.
constexpr uint32_t kSkyFadeNodeType = 10;
constexpr float kNoFade = 3.4028235e38f;
// The time of a sequence that is not set.
constexpr float kUnsetTime = -3.4028235e38f;
constexpr uint32_t kNameLength = 260;

// Formats the name into a 260-character buffer (at most 259 characters kept).
void SetObjectNameFormatted(NiAVObject* object, const char* format, ...) __attribute__((format(printf, 2, 3)));
// 2 entirely on the negative side (tested first), 1 entirely on the positive side, 0 crossing.
uint32_t BoundWhichSide(const NiBound& bound, const Plane& plane);
// The plane through three points (a zero normal when they are in a line).
void PlaneFromPoints(Plane& plane, const NiPoint3& p0, const NiPoint3& p1, const NiPoint3& p2);
// Where the line point + direction * t meets the plane; false (point unchanged) when parallel.
bool IntersectLinePlane(NiPoint3& point, const NiPoint3& linePoint, const NiPoint3& direction, const Plane& plane);
// The fade distances of a loaded model's root: a sky-reference node fades
// at "fSkyCellRefFadeDistance"; otherwise far is the bound radius (half the
// height of its "BBX" box below 0.001) times "fLODBoundRadiusMult:LOD", no
// fading with noLimit, a radius of 0 or a product out of range; near is far
// times "fLODFadeOutPercent:LOD".
void SetModelFadeDistances(QXFadeNode* node, bool noLimit);
// Every node below object whose name holds (any case) "EditorMarker",
// "LRTMarker", "AnimInteractionMarker" or "FurnitureMarker" is culled or shown.
void SetMarkerNodesCulled(NiAVObject* object, bool culled);
// Every geometry below object without a shader property gets a new effect
// shader property (its own "zbuffer test" and "zbuffer write" flags).
void AddDefaultEffectShaders(NiAVObject* object);
// Every geometry below object without a shader property gets a new effect
// shader property drawn as wireframe, prepared by the shader manager; the
// walk goes into nodes (geometry with a property keeps it).
void AddWireframeShaders(NiAVObject* object);
// Shows colour on every geometry below object: lighting and grass
// properties take its index in the lighting shader's debug palette,
// effect properties a material of their own with that base colour.
void SetShaderColor(NiAVObject* object, const float colour[3]);
// SetShaderColor with white.
void ResetShaderColor(NiAVObject* object);
// The scene object a physics body belongs to: its collision object's scene
// object; a body of no collision object (a cell's land) resolves through
// the loaded cell at its position to that cell's land. Null when neither.
NiAVObject* GetCollidableObject(const hkpEntity* collidable);
// Detaches the child "Scb" (any case), looking inside "FadeNode " children; true when found.
bool RemoveScabbardNode(NiNode* node);

// What ProcessSoundTextKeys reads of a sequence.
struct SequenceTimes {
  uint32_t m_state = 0;  // 1: animating
  float m_previousTime = kUnsetTime;
  float m_currentTime = kUnsetTime;
  bool m_endConditionEnabled = false;
  float m_endTime = kUnsetTime;
};
constexpr uint32_t kSequenceAnimating = 1;
// Finds a sound by editor ID (the sound descriptors' lookup by default).
using SoundLookup = VLTSoundDescriptorForm* (*)(const char* editorID);
// Looks up the sound of every "Sound: " key passed between the previous
// and the current time (reading a copy of the key's text, cut at the first
// carriage return and the first blank after the prefix); true when the
// sequence's end condition has been reached, so the caller deactivates it.
bool ProcessSoundTextKeys(const SequenceTimes& times, const std::vector<NiControllerSequence::NiTextKey>& keys,
                          SoundLookup lookup = nullptr);

// Copies n x n texels of the texture object's source pixels (their first
// three bytes, the fourth 0) into level 0 of texture and saves it as a DDS
// file; false when anything is missing, the source is smaller than n x n, the
// lock fails or the save does.
bool SaveTexturePixels(NiSourceTexture* object, uint32_t n, IDirect3DTexture9* texture, const char* path);

// Writes line and "User Name: %s" to the program-flow log when the user's
// name can be read; the name (kept for the process, empty when unread).
const char* LogUserName(const char* line);

// The element constructor of the cell code's 16 twelve-byte records: the third word becomes 0.
void BoxRecordInit(uint32_t (&record)[3]);

}  // namespace SceneUtilities
