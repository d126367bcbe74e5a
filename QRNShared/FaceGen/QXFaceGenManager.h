#pragma once
// QXFaceGenManager: the FaceGen calls the NPCs' faces make while a head is
// built. The calls go through an installed table: start-up installs the
// manager's own (InstallManager); tests may install a double that records
// the calls. Until a table is installed the calls do nothing. UI thread (the
// head builder's thread).
//
// The manager's instance (Create after the main window, Destroy at
// shutdown) holds its settings and the switch that lets faces animate; the
// face animation reaches it through GetSingleton.

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FaceGen/QXFaceGenModel.h"
#include "QXCore/QXTSingleton.h"

class NiGeometry;
class NiNode;
class NiTexture;
class QRNNPC;
class QueuedFile;
class QXFaceGenModelMap;
class QXFaceGenNiNode;
class QXFixedString;
class VLTHeadPart;
struct NPCTintEntry;

class QXFaceGenManager : public QXTSingletonSDM<QXFaceGenManager> {
 public:
  // uiNumActorsAllowedToMorph:FaceGen copied; faces animate.
  QXFaceGenManager();
  // Empties the model cache.
  ~QXFaceGenManager();

  uint32_t GetMaxMorphingActors() const { return m_maxMorphingActors; }
  // Read by the face animation's automatic blinking.
  bool IsAnimatingFaces() const { return m_animateFaces; }
  void SetAnimatingFaces(bool animate) { m_animateFaces = animate; }

  // The names of the FaceGen extra data, "FMD" (model link) and "FOD" (base
  // shape): set with the world's static data at start-up, emptied at shutdown.
  static void SetExtraDataNames();
  static void ClearExtraDataNames();

  struct Functions {
    // Applies the morph of that name from each head part's chargen-morph TRI to its geometry in node.
    void (*m_applyNamedMorph)(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                              const QXFixedString& morphName, float weight) = nullptr;
    // Applies morph (category, index) with weight to every child geometry of a face node with head morph data.
    void (*m_applyMorphToChildren)(NiNode* faceNode, uint32_t category, uint32_t index, float weight) = nullptr;
  };

  // Replaces the installed calls (an empty table uninstalls them).
  static void Install(const Functions& functions);
  static const Functions& GetFunctions();

  // Installs the manager's own morph calls (start-up and the tests use this).
  static void InstallManager();

  // The geometry's base shape ("FOD") copied into its displayed vertices (locked by the caller).
  static void CopyBaseToGeometry(NiGeometry* geometry);
  // The first geometry under node (depth first) reset to its base shape.
  static void ResetNodeToBase(NiNode* node);

  // Face tint: a 256 x 256 image composited from the tint layers' masks.
  static constexpr uint32_t kTintSize = 256;
  static constexpr uint32_t kTintMaskHeader = 128;  // a DDS file's header
  static constexpr uint32_t kTintMaskBufferSize = kTintMaskHeader + kTintSize * kTintSize * 3 + 260;
  // Reads the whole file into buffer when it is at most header + width x
  // height x 3 + 260 bytes; a file read but not of exactly header + width x
  // height x 3 bytes is reported. True when the file had exactly that size.
  // A missing or larger file is neither read nor reported.
  static bool LoadTintMaskFile(uint8_t* buffer, const char* path, uint32_t width, uint32_t height,
                               uint32_t headerSize);
  // The first level of the face tint (kTintSize x kTintSize pixels of bytes
  // blue, green, red, alpha 255): grey 0.5 blended towards each layer's
  // colour by its mask ("Textures\" + mask path) and value.
  static std::vector<uint8_t> CompositeFaceTint(const std::vector<NPCTintEntry>& layers);

  // The first level as pixel data of 256 x 256 with nine levels (the
  // others averaged from it), in texture: a given texture must be a source
  // texture of exactly that pixel data (false, nothing changed, otherwise);
  // without one a new source texture "FaceTint" is made. Its renderer data
  // is refreshed. UI thread.
  static bool BuildFaceTintTexture(const std::vector<NPCTintEntry>& layers, NiPointer<NiTexture>& texture);

  // ---- head-part models and heads (UI thread unless said otherwise) ----
  // The cache of loaded head-part models (any thread; it locks itself).
  static QXFaceGenModelMap& GetModels();
  // The model of modelPath from the cache; on a miss with create, a model is
  // loaded (with triPath as its morph TRI) and cached. Null path: nothing.
  static bool LoadModel(const char* modelPath, const char* triPath, QXFaceGenModelPtr& model, bool create,
                        bool hair = false);
  // Every head part attached, then the NPC's weight morph, its
  // customisation morphs ("bUseCustomizationMorphs:FaceGen") and the reset to the base.
  static bool AttachHeadParts(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc, bool flag);
  // One head part's geometry copied into node (race morph applied), named
  // after the part's editor ID; with flag its skin is dropped.
  static void AttachHeadPart(NiNode* node, VLTHeadPart* headPart, QRNNPC* npc, bool flag);
  // Textures, face tint and tint colours of every part's geometry in node.
  static void ApplyHeadPartTextures(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc);
  static void ApplyHeadPartTexture(NiNode* node, VLTHeadPart* headPart, QRNNPC* npc);
  // Queues for background loading what npc's head needs: its head parts'
  // models, their morph TRIs and textures, the face details and the face
  // tint. Failures are reported only with "bFaceGenWarnings:MESSAGES". Any thread.
  static void QueueFaceResources(QRNNPC* npc, uint32_t priority, QueuedFile* parent);
  // Every NPC's body tint recomputed (checked out when it changed), its editor ID in the status bar.
  static void UpdateAllNPCSkinTones();
  // Every NPC, then every race, of the data handler whose files include one
  // of files (all with no list): its editor ID in the status bar, and an NPC
  // without a preset face exported with the two options.
  static void ExportFaceGenData(bool optionA, bool optionB, const std::vector<std::string>* files);
  // Drops cached models only the cache holds, then two release passes of the TRI database.
  static void Update();
  // Drops cached models only the cache holds and releases the others' mesh data.
  static void ClearModels();
  // ClearModels, then the release queues of both FaceGen databases.
  static void ClearCaches();
  // The morph data of the head-part model "Meshes\" + path, read from the TRI
  // beside it (both loaded when needed); null without.
  static const QXFaceGenMorphData* GetMorphData(const char* path, QXFaceGenModelPtr& holder);

  // ---- paths (any thread) ----
  static constexpr uint32_t kMaxPath = 260;
  // The text of path before its last ".", then suffix and extension, into out
  // (kMaxPath bytes); false (out empty) when path has no "." or the result does not fit.
  static bool ChangeExtension(char* out, const char* path, const char* suffix, const char* extension);
  // modelPath with its extension replaced by ".tri"; false without a ".".
  static bool GetTRIPath(char* out, const char* modelPath);
  // True for a null path or without check; otherwise whether the model
  // entry database has the path with ".nif" for its extension (".nif"
  // added to a path without one), or can find that file.
  static bool CheckModelEntry(const char* path, bool check);

  static void ApplyNamedMorph(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                              const QXFixedString& morphName, float weight);
  // The face node's operation (category 3 is the custom morph).
  static void ApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight);

 private:
  uint32_t m_maxMorphingActors = 10;
  bool m_animateFaces = true;
};
