#pragma once
// QXFaceGenManager: the FaceGen calls the NPCs' faces make while a head is
// built. The calls go through an installed table: start-up installs the
// manager's own (InstallManager); tests may install a double that records
// the calls. Until a table is installed the calls do nothing. UI thread (the
// head builder's thread).

#include <cstdint>
#include <vector>

class NiGeometry;
class NiNode;
class QRNNPC;
class QXFixedString;
class VLTHeadPart;
struct NPCTintEntry;

class QXFaceGenManager {
 public:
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

  static void ApplyNamedMorph(const std::vector<VLTHeadPart*>& headParts, NiNode* node, QRNNPC* npc,
                              const QXFixedString& morphName, float weight);
  // The face node's operation (category 3 is the custom morph).
  static void ApplyMorphToChildren(NiNode* faceNode, uint32_t category, uint32_t index, float weight);
};
