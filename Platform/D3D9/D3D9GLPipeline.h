#pragma once
// The device's drawing over OpenGL: GL programs linked from a vertex and a
// pixel blob on first use, one vertex array object per vertex declaration,
// the render-target framebuffer, sampler objects, and the draw itself with
// the device's stored states applied. Vertex bytes the caller names (a key
// and a revision) stay in a GL buffer of their own between draws and go to
// the driver again only when their revision or size changes. Every operation runs with the device's
// context current (through D3D9GLContext::RunCurrent) on the drawing thread.

#include "Platform/D3D9/D3D9RenderState.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/D3D9Types.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

class D3D9ShaderCode;
class IDirect3DVertexDeclaration9;

// One draw as the device hands it over.
struct D3D9DrawCall {
  D3DPRIMITIVETYPE m_type = D3DPT_TRIANGLELIST;
  const IDirect3DVertexDeclaration9* m_declaration = nullptr;
  struct Stream {
    const uint8_t* m_bytes = nullptr;  // from the stream's offset on
    size_t m_size = 0;
    UINT m_stride = 0;
    UINT m_divisor = 0;  // 0: advanced per vertex, else once every n instances
    // The caller's name of the bytes: a key no other bytes ever get (0: the
    // bytes are not kept) and their revision, which changes with them.
    uint64_t m_keptKey = 0;
    uint64_t m_keptRevision = 0;
  };
  Stream m_streams[D3D9StreamState::kStreamCount];
  const void* m_indices = nullptr;
  UINT m_indexSize = 2;
  uint64_t m_indexCount = 0;
  INT m_baseVertex = 0;
  uint64_t m_instances = 1;
  const D3D9ShaderCode* m_vertexShader = nullptr;
  const D3D9ShaderCode* m_pixelShader = nullptr;
  const float* m_vertexConstants = nullptr;  // 256 registers
  const float* m_pixelConstants = nullptr;   // 224 registers
  unsigned m_textures[16] = {};              // GL names, 0: none
  D3DRESOURCETYPE m_textureTypes[16] = {};
  const D3D9RenderState* m_state = nullptr;
};

// The target of draws and clears: a level of a render-target texture and a depth-stencil renderbuffer.
struct D3D9TargetBinding {
  unsigned m_colourTexture = 0;
  UINT m_colourLevel = 0;
  UINT m_width = 0;
  UINT m_height = 0;
  unsigned m_depthRenderbuffer = 0;
  bool m_depthHasStencil = false;
  int m_cubeFace = -1;  // 0-5: a face of a cube texture
  unsigned m_depthTexture = 0;  // a depth-stencil texture (INTZ) in place of the renderbuffer
  unsigned m_colourRenderbuffer = 0;  // a colour renderbuffer (multisampled or not) in place of the texture

  bool operator==(const D3D9TargetBinding&) const = default;
};

class D3D9GLPipeline {
 public:
  D3D9GLPipeline() = default;
  D3D9GLPipeline(const D3D9GLPipeline&) = delete;
  D3D9GLPipeline& operator=(const D3D9GLPipeline&) = delete;
  // Deletes every GL object (the context must be current).
  void Destroy();

  // Binds the target's framebuffer; false when it is incomplete or there is no colour target.
  bool BindTarget(const D3D9TargetBinding& target);
  // Draws; false with the reason in `failure` (a program that does not link, a bad target).
  bool Draw(const D3D9DrawCall& call, const D3D9TargetBinding& target, std::string* failure);
  // Clears the bound target's colour, depth and stencil as Flags says (rectangles in Direct3D's top-left rows).
  bool Clear(const D3D9TargetBinding& target, DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR colour,
             float z, DWORD stencil, const D3D9RenderState& state);
  // Reads a colour level back as A8R8G8B8 rows, top row first.
  bool ReadTarget(const D3D9TargetBinding& target, D3DFORMAT format, void* texels);
  // Copies the target's depth and stencil into a depth texture (INTZ) of the given size.
  bool CopyDepth(const D3D9TargetBinding& target, unsigned depthTexture, UINT width, UINT height);
  // A depth-stencil renderbuffer; 0 on failure.
  unsigned CreateDepthRenderbuffer(UINT width, UINT height, bool stencil);
  void DeleteRenderbuffer(unsigned name);

  // Compiles a vertex and a pixel stage's GLSL and links them with the
  // device's attribute locations; the GL program, or 0 with the stage and
  // the driver's log in `failure`. The caller deletes it with DeleteProgram.
  static unsigned LinkStages(const std::string& vertexGlsl, const std::string& pixelGlsl, std::string* failure);
  static void DeleteProgram(unsigned name);
  // Compiles one stage's GLSL without linking; false with the driver's log in `failure`.
  static bool CompilesAlone(bool vertex, const std::string& glsl, std::string* failure);

  // Called when a texture or renderbuffer is deleted or its storage made
  // again, on any thread: the next BindTarget attaches its target afresh
  // (the name may come back for another object).
  static void NoteAttachableChanged();

  // Drop the GL objects made from a shader or declaration that is going away.
  void ForgetShader(const D3D9ShaderCode* shader);
  void ForgetDeclaration(const IDirect3DVertexDeclaration9* declaration);

  // The kept vertex buffers: how many there are, and how many times kept
  // bytes went to the driver (their first draw, or a new revision or size).
  size_t GetKeptBufferCount() const { return m_kept.size(); }
  uint64_t GetKeptUploadCount() const { return m_keptUploads; }
  // Kept bytes not drawn for this many draws are let go.
  static constexpr uint64_t kKeptSweepDraws = 1u << 16;

  // A colour renderbuffer of a drawable format with the given samples (0: none; at most what the
  // driver offers), and a depth-stencil one with samples; 0 on failure.
  unsigned CreateColourRenderbuffer(UINT width, UINT height, D3DFORMAT format, UINT samples);
  unsigned CreateDepthRenderbuffer(UINT width, UINT height, bool stencil, UINT samples);
  // Copies a rectangle of one colour target into another (rectangles in Direct3D's top-left rows);
  // a multisampled source is resolved, which needs rectangles of one size.
  bool CopyColour(const D3D9TargetBinding& source, const RECT& from, const D3D9TargetBinding& destination,
                  const RECT& to, bool linear);

 private:
  struct Program {
    unsigned m_name = 0;  // 0: the pair did not link
    int m_vertexConstants = -1;
    int m_pixelConstants = -1;
    int m_pixelOffset = -1;
    int m_alphaTest = -1;
    int m_clipPlane = -1;  // older blobs have none: they are never clipped
    // What the program's uniforms were last set to: a draw sets only those
    // that differ, as every set makes the driver copy the stage's constants
    // for the next draw.
    std::vector<float> m_vertexValues, m_pixelValues;
    float m_pixelOffsetValue[4] = {}, m_alphaTestValue[4] = {};
    bool m_pixelOffsetSet = false, m_alphaTestSet = false;
    float m_clipPlaneValue[4] = {};
    bool m_clipPlaneSet = false;
  };
  // Sets the uniform at location to count vec4 values unless `last` holds them already.
  static void SetUniforms(int location, const float* values, size_t count, std::vector<float>& last);
  static void SetUniform(int location, const float (&values)[4], float (&last)[4], bool& set);
  Program* GetProgram(const D3D9ShaderCode* vertex, const D3D9ShaderCode* pixel, std::string* failure);
  void ApplyStates(const D3D9RenderState& state, const D3D9TargetBinding& target);
  void ApplySamplers(const D3D9DrawCall& call);
  // Binds stream's GL buffer to GL_ARRAY_BUFFER with its bytes in it; its name.
  unsigned BindStreamBytes(UINT index, const D3D9DrawCall::Stream& stream, const IDirect3DVertexDeclaration9* declaration);
  void SweepKept();

  struct KeptBuffer {
    unsigned m_name = 0;
    uint64_t m_revision = 0;
    size_t m_size = 0;
    uint64_t m_lastDraw = 0;
  };
  // By the caller's key and the declaration the bytes were laid out for.
  std::map<std::pair<uint64_t, const IDirect3DVertexDeclaration9*>, KeptBuffer> m_kept;
  uint64_t m_draws = 0;
  uint64_t m_keptUploads = 0;

  std::map<std::pair<const D3D9ShaderCode*, const D3D9ShaderCode*>, Program> m_programs;
  std::map<const IDirect3DVertexDeclaration9*, unsigned> m_vertexArrays;
  unsigned m_framebuffer = 0;
  // What m_framebuffer has attached, and whether it was complete: a draw to
  // the same target leaves the attachments alone, as changing them makes the
  // driver end its batch of drawing there.
  D3D9TargetBinding m_attached;
  bool m_attachedComplete = false;
  bool m_hasAttached = false;
  uint64_t m_attachedGeneration = 0;
  unsigned m_copyFramebuffer = 0;
  unsigned m_streamBuffers[D3D9StreamState::kStreamCount] = {};
  unsigned m_indexBuffer = 0;
  unsigned m_samplers[16] = {};
  unsigned m_blitFramebuffer = 0;
};
