/*
 * Draws, clears, copies and reads back Direct3D 9 style render targets through OpenGL. Draw binds
 * the target, finds or links the program for the shader pair, sends uniforms, applies render and
 * sampler states, then feeds vertex and index bytes to GL buffers. Clear, ReadTarget and the
 * copies share BindTarget and its one cached framebuffer. Programs, vertex arrays and kept vertex
 * buffers are cached by the addresses of shaders and declarations, so ForgetShader and
 * ForgetDeclaration must run before such an address can be reused. The GL calls need a current
 * context.
 */
#include "Platform/D3D9/D3D9GLPipeline.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9GLContext.h"

#include "Platform/D3D9/IDirect3DShader9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <vector>

// Must stand before the include: it makes glcorearb.h declare the GL functions themselves as well
// as their pointer types.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace {

// Attribute locations by declaration usage, and the GLSL input names the FX dialect gives them.
struct AttributeName {
  BYTE usage;
  BYTE usageIndex;
  const char* name;
};
// The position in this table is the attribute location: LinkStages binds each name to its index
// and AttributeLocation looks the index up again, so both follow from the order here.
constexpr AttributeName kAttributes[16] = {
    {D3DDECLUSAGE_POSITION, 0, "POSITION"},  {D3DDECLUSAGE_BLENDWEIGHT, 0, "BLENDWEIGHT"},
    {D3DDECLUSAGE_BLENDINDICES, 0, "BLENDINDICES"}, {D3DDECLUSAGE_NORMAL, 0, "NORMAL"},
    {D3DDECLUSAGE_COLOR, 0, "COLOR0"},       {D3DDECLUSAGE_COLOR, 1, "COLOR1"},
    {D3DDECLUSAGE_TANGENT, 0, "TANGENT"},    {D3DDECLUSAGE_BINORMAL, 0, "BINORMAL"},
    {D3DDECLUSAGE_TEXCOORD, 0, "TEXCOORD0"}, {D3DDECLUSAGE_TEXCOORD, 1, "TEXCOORD1"},
    {D3DDECLUSAGE_TEXCOORD, 2, "TEXCOORD2"}, {D3DDECLUSAGE_TEXCOORD, 3, "TEXCOORD3"},
    {D3DDECLUSAGE_TEXCOORD, 4, "TEXCOORD4"}, {D3DDECLUSAGE_TEXCOORD, 5, "TEXCOORD5"},
    {D3DDECLUSAGE_TEXCOORD, 6, "TEXCOORD6"}, {D3DDECLUSAGE_TEXCOORD, 7, "TEXCOORD7"},
};

// Gives the location for a declaration element, or -1 if the table has no such usage and index,
// which makes Draw skip the element. TEXCOORD with index 2 gives 10, POSITION with index 1 gives
// -1.
int AttributeLocation(const D3DVERTEXELEMENT9& element) {
  // Already transformed positions share location 0 with plain ones, so a shader reads both through
  // the POSITION input.
  const BYTE usage = element.Usage == D3DDECLUSAGE_POSITIONT ? BYTE{D3DDECLUSAGE_POSITION} : element.Usage;
  for (int i = 0; i < 16; ++i)
    if (kAttributes[i].usage == usage && kAttributes[i].usageIndex == element.UsageIndex) return i;
  return -1;
}

struct AttributeFormat {
  // Component count for glVertexAttribPointer, or GL_BGRA, which GL accepts in its place; 0 marks
  // a type that cannot be fed.
  GLint size;
  GLenum type;
  // GL_TRUE scales integers to 0..1 or -1..1; GL_FALSE passes them on as whole floats, so a UBYTE4
  // byte of 3 arrives as 3.0.
  GLboolean normalised;
};

// Translates a declaration type to GL's terms. Types not listed come back with size 0, and Draw
// leaves their attribute disabled.
AttributeFormat FormatOf(BYTE type) {
  switch (type) {
    case D3DDECLTYPE_FLOAT1: return {1, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT2: return {2, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT3: return {3, GL_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT4: return {4, GL_FLOAT, GL_FALSE};
    // GL allows GL_BGRA as a size only with normalised data, so the GL_TRUE here is required.
    case D3DDECLTYPE_D3DCOLOR: return {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};  // bytes B, G, R, A in memory
    case D3DDECLTYPE_UBYTE4: return {4, GL_UNSIGNED_BYTE, GL_FALSE};
    case D3DDECLTYPE_SHORT2: return {2, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_SHORT4: return {4, GL_SHORT, GL_FALSE};
    case D3DDECLTYPE_UBYTE4N: return {4, GL_UNSIGNED_BYTE, GL_TRUE};
    case D3DDECLTYPE_SHORT2N: return {2, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_SHORT4N: return {4, GL_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT2N: return {2, GL_UNSIGNED_SHORT, GL_TRUE};
    case D3DDECLTYPE_USHORT4N: return {4, GL_UNSIGNED_SHORT, GL_TRUE};
    // The packed 2_10_10_10 types must be given with four components, although the declaration
    // type has three; the fourth comes from the top two bits.
    case D3DDECLTYPE_UDEC3: return {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
    case D3DDECLTYPE_DEC3N: return {4, GL_INT_2_10_10_10_REV, GL_TRUE};
    case D3DDECLTYPE_FLOAT16_2: return {2, GL_HALF_FLOAT, GL_FALSE};
    case D3DDECLTYPE_FLOAT16_4: return {4, GL_HALF_FLOAT, GL_FALSE};
  }
  return {0, 0, GL_FALSE};
}

// Maps a D3DCMP value by its number, so 4 (less or equal) gives GL_LEQUAL. Slot 0 is no D3DCMP
// value; it and numbers above 8 let everything pass.
GLenum CompareOf(DWORD function) {
  static const GLenum table[9] = {GL_ALWAYS, GL_NEVER,   GL_LESS,     GL_EQUAL, GL_LEQUAL,
                                  GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
  return function < 9 ? table[function] : GL_ALWAYS;
}

// Indexed by the D3DBLEND number: 5 gives GL_SRC_ALPHA and 6 gives GL_ONE_MINUS_SRC_ALPHA. Slots
// 14 and 15 read the constant colour that ApplyStates sets from D3DRS_BLENDFACTOR. Numbers past
// the table count as GL_ONE.
GLenum BlendOf(DWORD blend) {
  static const GLenum table[16] = {GL_ONE,
                                   GL_ZERO,
                                   GL_ONE,
                                   GL_SRC_COLOR,
                                   GL_ONE_MINUS_SRC_COLOR,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_DST_ALPHA,
                                   GL_ONE_MINUS_DST_ALPHA,
                                   GL_DST_COLOR,
                                   GL_ONE_MINUS_DST_COLOR,
                                   GL_SRC_ALPHA_SATURATE,
                                   GL_SRC_ALPHA,
                                   GL_ONE_MINUS_SRC_ALPHA,
                                   GL_CONSTANT_COLOR,
                                   GL_ONE_MINUS_CONSTANT_COLOR};
  return blend < 16 ? table[blend] : GL_ONE;
}

// Indexed by the D3DBLENDOP number from 1 to 5; anything else adds.
GLenum BlendOpOf(DWORD op) {
  static const GLenum table[6] = {GL_FUNC_ADD, GL_FUNC_ADD, GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT, GL_MIN, GL_MAX};
  return op < 6 ? table[op] : GL_FUNC_ADD;
}

// Indexed by the D3DSTENCILOP number. 4 and 5 stop at the ends of the range (GL_INCR, GL_DECR),
// while 7 and 8 wrap round; mixing up the pairs changes results only at the limits.
GLenum StencilOpOf(DWORD op) {
  static const GLenum table[9] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
  return op < 9 ? table[op] : GL_KEEP;
}

// Takes the D3DTEXTUREADDRESS number; 1 (wrap) and unknown values fall through to repeating.
GLenum AddressOf(DWORD address) {
  switch (address) {
    case 2: return GL_MIRRORED_REPEAT;
    case 3: return GL_CLAMP_TO_EDGE;
    case 4: return GL_CLAMP_TO_BORDER;
    case 5: return GL_MIRRORED_REPEAT;
  }
  return GL_REPEAT;
}

GLenum PrimitiveOf(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
  }
  return GL_TRIANGLES;
}

// Anything but a cube or volume texture is treated as 2D, including units without a texture.
GLenum TextureTargetOf(D3DRESOURCETYPE type) {
  if (type == D3DRTYPE_CUBETEXTURE) return GL_TEXTURE_CUBE_MAP;
  if (type == D3DRTYPE_VOLUMETEXTURE) return GL_TEXTURE_3D;
  return GL_TEXTURE_2D;
}

// Splits a D3DCOLOR, packed as 0xAARRGGBB, into red, green, blue, alpha floats. 0x80FF4000 gives
// 1.0, 0.251, 0.0, 0.502.
void ColourOf(D3DCOLOR colour, float out[4]) {
  out[0] = ((colour >> 16) & 0xFF) / 255.0f;
  out[1] = ((colour >> 8) & 0xFF) / 255.0f;
  out[2] = (colour & 0xFF) / 255.0f;
  out[3] = (colour >> 24) / 255.0f;
}

// Returns a compiled shader that the caller must delete, or 0 with the driver's log in failure. On
// success failure is left untouched.
GLuint CompileStage(GLenum stage, const std::string& text, std::string* failure) {
  const GLuint shader = glCreateShader(stage);
  const char* source = text.c_str();
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating zero. At least one byte is kept so that an empty
  // log still gives a valid buffer, and the message is built from c_str() so the zero does not end
  // up inside it.
  std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  *failure = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "pixel") + " program does not compile: " +
             log.c_str();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

// Deletes the GL objects this class holds and zeroes their names, so a later Draw creates them
// anew on first use. The context they were made in has to be current.
void D3D9GLPipeline::Destroy() {
  for (auto& [key, program] : m_programs)
    if (program.m_name != 0) glDeleteProgram(program.m_name);
  m_programs.clear();
  for (auto& [key, name] : m_vertexArrays) glDeleteVertexArrays(1, &name);
  m_vertexArrays.clear();
  if (m_framebuffer != 0) glDeleteFramebuffers(1, &m_framebuffer);
  // The remembered attachments belong to the framebuffer just deleted. If the flag stayed set,
  // BindTarget could take a new, empty framebuffer for one already filled.
  m_hasAttached = false;
  if (m_copyFramebuffer != 0) glDeleteFramebuffers(1, &m_copyFramebuffer);
  m_copyFramebuffer = 0;
  if (m_blitFramebuffer != 0) glDeleteFramebuffers(1, &m_blitFramebuffer);
  m_blitFramebuffer = 0;
  // GL ignores the name 0 in these delete calls, so arrays that were never generated need no
  // check.
  glDeleteBuffers(D3D9StreamState::kStreamCount, m_streamBuffers);
  if (m_indexBuffer != 0) glDeleteBuffers(1, &m_indexBuffer);
  for (auto& [key, kept] : m_kept) glDeleteBuffers(1, &kept.m_name);
  m_kept.clear();
  glDeleteSamplers(16, m_samplers);
  m_framebuffer = m_indexBuffer = 0;
  // Element 0 of each array is what Draw and ApplySamplers test to decide whether to generate the
  // whole array, so the names must return to 0.
  for (unsigned& name : m_streamBuffers) name = 0;
  for (unsigned& name : m_samplers) name = 0;
}

// Compiles both stages and links them into a program that the caller owns; 0 means failure, with
// the reason in failure. The pixel stage is not tried if the vertex stage fails.
unsigned D3D9GLPipeline::LinkStages(const std::string& vertexGlsl, const std::string& pixelGlsl,
                                    std::string* failure) {
  const GLuint vs = CompileStage(GL_VERTEX_SHADER, vertexGlsl, failure);
  const GLuint ps = vs != 0 ? CompileStage(GL_FRAGMENT_SHADER, pixelGlsl, failure) : 0;
  if (vs == 0 || ps == 0) {
    if (vs != 0) glDeleteShader(vs);
    return 0;
  }
  const GLuint name = glCreateProgram();
  glAttachShader(name, vs);
  glAttachShader(name, ps);
  // Attribute locations take effect only at the next link, so they have to be bound before
  // glLinkProgram. Names the shader does not use do no harm.
  for (GLuint i = 0; i < 16; ++i) glBindAttribLocation(name, i, kAttributes[i].name);
  glLinkProgram(name);
  // The shaders are still attached, so GL only flags them here and frees them when the program
  // goes. Doing it before the status check covers the failure path too.
  glDeleteShader(vs);
  glDeleteShader(ps);
  GLint ok = GL_FALSE;
  glGetProgramiv(name, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    char log[1024] = {};
    glGetProgramInfoLog(name, sizeof(log), nullptr, log);
    *failure = std::string("the programs do not link: ") + log;
    glDeleteProgram(name);
    return 0;
  }
  return name;
}

// Tests one stage without a partner: the shader is compiled and dropped at once, and only the
// verdict and the log remain.
bool D3D9GLPipeline::CompilesAlone(bool vertex, const std::string& glsl, std::string* failure) {
  const GLuint shader = CompileStage(vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER, glsl, failure);
  if (shader == 0) return false;
  glDeleteShader(shader);
  return true;
}

// Meant for names the caller got from LinkStages. It does not touch m_programs, so a program
// cached there has to go through ForgetShader or Destroy instead.
void D3D9GLPipeline::DeleteProgram(unsigned name) {
  if (name != 0) glDeleteProgram(name);
}

// Uploads count four-float vectors unless the same bytes were sent last time. The program must be
// current, since glUniform4fv writes to the current one, and last must belong to that same program
// because GL keeps uniform values per program.
void D3D9GLPipeline::SetUniforms(int location, const float* values, size_t count, std::vector<float>& last) {
  // A uniform the program does not have, or that the linker dropped as unused, has location -1.
  if (location < 0) return;
  const size_t floats = 4 * count;
  // last starts empty, so its size differs and the first call uploads. The comparison is of bits:
  // 0.0 and -0.0 count as different and cause one more upload.
  if (last.size() == floats && std::memcmp(last.data(), values, floats * sizeof(float)) == 0) return;
  glUniform4fv(location, static_cast<GLsizei>(count), values);
  last.assign(values, values + floats);
}

// Single-vector form of SetUniforms. The fixed array has no empty state, so set records whether
// last holds anything yet.
void D3D9GLPipeline::SetUniform(int location, const float (&values)[4], float (&last)[4], bool& set) {
  if (location < 0 || (set && std::memcmp(last, values, sizeof(last)) == 0)) return;
  glUniform4fv(location, 1, values);
  std::memcpy(last, values, sizeof(last));
  set = true;
}

// Finds the program for a shader pair or links it on first use. The pointer returned leads into
// m_programs, so it must not be kept across ForgetShader or Destroy. Null means failure, with a
// message in failure.
D3D9GLPipeline::Program* D3D9GLPipeline::GetProgram(const D3D9ShaderCode* vertex, const D3D9ShaderCode* pixel,
                                                          std::string* failure) {
  const auto key = std::make_pair(vertex, pixel);
  auto found = m_programs.find(key);
  if (found != m_programs.end()) {
    // A failed pair stays in the map with name 0, so it is refused at once rather than compiled
    // again on each draw.
    if (found->second.m_name == 0) *failure = "the program pair did not link before";
    return found->second.m_name != 0 ? &found->second : nullptr;
  }
  // The entry is made before linking; if LinkStages fails, it stays behind as the record of that
  // failure.
  Program& program = m_programs[key];
  const GLuint name = LinkStages(vertex->GetBlob().m_glsl, pixel->GetBlob().m_glsl, failure);
  if (name == 0) return nullptr;
  program.m_name = name;
  program.m_vertexConstants = glGetUniformLocation(name, "d3d_VSConstants");
  program.m_pixelConstants = glGetUniformLocation(name, "d3d_PSConstants");
  program.m_pixelOffset = glGetUniformLocation(name, "d3d_PixelOffset");
  program.m_alphaTest = glGetUniformLocation(name, "d3d_AlphaTest");
  program.m_clipPlane = glGetUniformLocation(name, "d3d_ClipPlane");
  // glUniform1i acts on the current program, so this one must be in use before the sampler units
  // are set. The units never change later, so setting them once per program is enough.
  glUseProgram(name);
  for (const auto& [samplerName, unit] : pixel->GetBlob().m_samplers) {
    const GLint location = glGetUniformLocation(name, samplerName.c_str());
    if (location >= 0) glUniform1i(location, static_cast<GLint>(unit));
  }
  // A uniform with the same name in both stages is one uniform after linking, so for a shared
  // sampler name the vertex shader's unit is the one that stays.
  for (const auto& [samplerName, unit] : vertex->GetBlob().m_samplers) {
    const GLint location = glGetUniformLocation(name, samplerName.c_str());
    if (location >= 0) glUniform1i(location, static_cast<GLint>(unit));
  }
  return &program;
}

namespace {
// Attaches the target's colour (texture level, cube face or renderbuffer) to the bound framebuffer.
void AttachColour(GLenum framebuffer, const D3D9TargetBinding& target) {
  if (target.m_colourRenderbuffer != 0) {
    // An attachment point holds one image, and attaching texture 0 empties it whatever it held.
    // The detach therefore has to come before the new attachment in both branches.
    glFramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.m_colourRenderbuffer);
    return;
  }
  glFramebufferRenderbuffer(framebuffer, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
  // The six cube face targets have consecutive values from POSITIVE_X on, so the face number can
  // be added; a negative face means a plain 2D texture.
  const GLenum image = target.m_cubeFace >= 0 ? GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + target.m_cubeFace) : GL_TEXTURE_2D;
  glFramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, image, target.m_colourTexture,
                         static_cast<GLint>(target.m_colourLevel));
}

// Samples a renderbuffer gets: none for 0 or 1, else the request within what the driver offers.
GLsizei SampleCount(UINT samples) {
  if (samples <= 1) return 0;
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  return std::min(static_cast<GLsizei>(samples), static_cast<GLsizei>(std::max(most, 0)));
}

// Makes a renderbuffer of the internal format and samples; 0 on failure.
unsigned MakeRenderbuffer(GLenum internalFormat, UINT width, UINT height, UINT samples) {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  glBindRenderbuffer(GL_RENDERBUFFER, name);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, SampleCount(samples), internalFormat, static_cast<GLsizei>(width),
                                   static_cast<GLsizei>(height));
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  // Storage errors such as an oversized request show up only through glGetError; the name is then
  // given back so that callers see only 0.
  if (glGetError() != GL_NO_ERROR) {
    glDeleteRenderbuffers(1, &name);
    return 0;
  }
  return name;
}
}  // namespace

namespace {
// Counts deletions and new storage of textures and renderbuffers.
std::atomic<uint64_t> g_attachableGeneration{0};
}  // namespace

// Call this whenever a texture or renderbuffer is deleted or gets new storage. GL may hand out a
// freed name again, so equal names do not prove that the framebuffer still holds the same image.
// Relaxed order is enough because the counter publishes no other data.
void D3D9GLPipeline::NoteAttachableChanged() { g_attachableGeneration.fetch_add(1, std::memory_order_relaxed); }

// Binds the shared framebuffer for drawing and reading and attaches the target, returning whether
// it is complete. A target without colour is refused. An incomplete result is remembered as well,
// so it is not checked again until the target or the generation changes.
bool D3D9GLPipeline::BindTarget(const D3D9TargetBinding& target) {
  if (target.m_colourTexture == 0 && target.m_colourRenderbuffer == 0) return false;
  if (m_framebuffer == 0) glGenFramebuffers(1, &m_framebuffer);
  // Bound even when the attachments are unchanged, since the binding may have moved since the last
  // call.
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  const uint64_t generation = g_attachableGeneration.load(std::memory_order_relaxed);
  // Attaching and checking completeness are skipped only if the binding is equal and no attachable
  // object has changed since.
  if (m_hasAttached && m_attachedGeneration == generation && m_attached == target) return m_attachedComplete;
  m_hasAttached = true;
  m_attached = target;
  m_attachedGeneration = generation;
  m_attachedComplete = false;
  AttachColour(GL_FRAMEBUFFER, target);
  if (target.m_depthTexture != 0) {
    // The combined attachment point needs a texture with a packed depth and stencil format.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, target.m_depthTexture, 0);
  } else {
    // Removes a depth texture left from an earlier target, before the renderbuffers go on;
    // afterwards it would detach them again. A renderbuffer name of 0 below leaves the point
    // empty.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, target.m_depthRenderbuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              target.m_depthHasStencil ? target.m_depthRenderbuffer : 0);
  }
  m_attachedComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  return m_attachedComplete;
}

// Sets the fixed-function GL state for one draw from the Direct3D render states. Both the on and
// the off case of each switch are written, so nothing carries over from the previous draw or from
// Clear.
void D3D9GLPipeline::ApplyStates(const D3D9RenderState& state, const D3D9TargetBinding& target) {
  const DWORD* rs = state.m_renderStates;
  const D3DVIEWPORT9& viewport = state.m_viewport;
  // Rows are kept top first, so Direct3D's top-left rectangles go to GL as they are.
  glViewport(static_cast<GLint>(viewport.X), static_cast<GLint>(viewport.Y), static_cast<GLsizei>(viewport.Width),
             static_cast<GLsizei>(viewport.Height));
  glDepthRange(viewport.MinZ, viewport.MaxZ);
  if (rs[D3DRS_SCISSORTESTENABLE] != 0) {
    glEnable(GL_SCISSOR_TEST);
    glScissor(state.m_scissor.left, state.m_scissor.top, state.m_scissor.right - state.m_scissor.left,
              state.m_scissor.bottom - state.m_scissor.top);
  } else {
    glDisable(GL_SCISSOR_TEST);
  }
  // Without a depth buffer the depth test and the bias stay off, whatever the render states say.
  const bool depth = target.m_depthRenderbuffer != 0 || target.m_depthTexture != 0;
  if (depth && rs[D3DRS_ZENABLE] != 0) glEnable(GL_DEPTH_TEST);
  else glDisable(GL_DEPTH_TEST);
  // GL writes depth only while the depth test is enabled, so this mask has no effect when the test
  // is off.
  glDepthMask(rs[D3DRS_ZWRITEENABLE] != 0 ? GL_TRUE : GL_FALSE);
  glDepthFunc(CompareOf(rs[D3DRS_ZFUNC]));
  // Depth bias: Direct3D adds the bias to the window depth (0 to 1) and the
  // slope scale times the polygon's depth slope; GL counts its constant in
  // steps of the depth buffer's resolution (24 bits with stencil or as a
  // texture, else 16).
  float bias = 0.0f, slope = 0.0f;
  // The render state array holds DWORDs, and these two carry the bits of a float; a numeric cast
  // would turn the bit pattern into a huge number.
  std::memcpy(&bias, &rs[D3DRS_DEPTHBIAS], sizeof bias);
  std::memcpy(&slope, &rs[D3DRS_SLOPESCALEDEPTHBIAS], sizeof slope);
  if (depth && (bias != 0.0f || slope != 0.0f) && std::isfinite(bias) && std::isfinite(slope)) {
    // These step counts match the formats CreateDepthRenderbuffer picks, 24 bits with stencil and
    // 16 without, so m_depthHasStencil must agree with how the buffer was made.
    const float steps = target.m_depthHasStencil || target.m_depthTexture != 0 ? 16777216.0f : 65536.0f;
    // GL has one offset switch for each polygon mode, and the fill mode set below may be any of
    // the three.
    glEnable(GL_POLYGON_OFFSET_FILL);
    glEnable(GL_POLYGON_OFFSET_LINE);
    glEnable(GL_POLYGON_OFFSET_POINT);
    // A bias of 0.0001 becomes about 1678 steps with 24 bits and about 6.55 with 16.
    glPolygonOffset(slope, bias * steps);
  } else {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_POLYGON_OFFSET_LINE);
    glDisable(GL_POLYGON_OFFSET_POINT);
  }
  // The y flip of the clip space turns Direct3D's clockwise into GL's counter-clockwise.
  glFrontFace(GL_CCW);
  if (rs[D3DRS_CULLMODE] == D3DCULL_NONE) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // With counter-clockwise as GL's front, Direct3D's clockwise faces are the front ones, so
    // D3DCULL_CW removes GL_FRONT and D3DCULL_CCW removes GL_BACK.
    glCullFace(rs[D3DRS_CULLMODE] == D3DCULL_CW ? GL_FRONT : GL_BACK);
  }
  glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                   : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                             : GL_FILL);
  if (rs[D3DRS_ALPHABLENDENABLE] != 0) {
    glEnable(GL_BLEND);
    // When separate alpha blending is off, the colour factors and operation apply to alpha as
    // well, and the alpha states are ignored.
    if (rs[D3DRS_SEPARATEALPHABLENDENABLE] != 0) {
      glBlendFuncSeparate(BlendOf(rs[D3DRS_SRCBLEND]), BlendOf(rs[D3DRS_DESTBLEND]), BlendOf(rs[D3DRS_SRCBLENDALPHA]),
                          BlendOf(rs[D3DRS_DESTBLENDALPHA]));
      glBlendEquationSeparate(BlendOpOf(rs[D3DRS_BLENDOP]), BlendOpOf(rs[D3DRS_BLENDOPALPHA]));
    } else {
      glBlendFunc(BlendOf(rs[D3DRS_SRCBLEND]), BlendOf(rs[D3DRS_DESTBLEND]));
      glBlendEquation(BlendOpOf(rs[D3DRS_BLENDOP]));
    }
    float factor[4];
    ColourOf(rs[D3DRS_BLENDFACTOR], factor);
    glBlendColor(factor[0], factor[1], factor[2], factor[3]);
  } else {
    glDisable(GL_BLEND);
  }
  const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
  // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha: a mask of 7 writes the colours and
  // keeps the alpha.
  glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);
  if ((target.m_depthHasStencil || target.m_depthTexture != 0) && rs[D3DRS_STENCILENABLE] != 0) {
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(CompareOf(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]), rs[D3DRS_STENCILMASK]);
    glStencilOp(StencilOpOf(rs[D3DRS_STENCILFAIL]), StencilOpOf(rs[D3DRS_STENCILZFAIL]),
                StencilOpOf(rs[D3DRS_STENCILPASS]));
    glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
  } else {
    glDisable(GL_STENCIL_TEST);
  }
}

// Binds the textures and one sampler object for each of the 16 units. Sampler objects override the
// texture's own parameters, so one texture can be read with different settings in two units.
void D3D9GLPipeline::ApplySamplers(const D3D9DrawCall& call) {
  if (m_samplers[0] == 0) glGenSamplers(16, m_samplers);
  for (GLuint unit = 0; unit < 16; ++unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    const GLenum target = TextureTargetOf(call.m_textureTypes[unit]);
    // A unit has a separate binding for each target, so all three are emptied first; otherwise a
    // cube map from an earlier draw would stay bound beside a new 2D texture.
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    glBindTexture(GL_TEXTURE_3D, 0);
    if (call.m_textures[unit] == 0) continue;
    glBindTexture(target, call.m_textures[unit]);
    const DWORD* s = call.m_state->m_samplerStates[unit];
    const GLuint sampler = m_samplers[unit];
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, static_cast<GLint>(AddressOf(s[D3DSAMP_ADDRESSU])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, static_cast<GLint>(AddressOf(s[D3DSAMP_ADDRESSV])));
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_R, static_cast<GLint>(AddressOf(s[D3DSAMP_ADDRESSW])));
    // Filters: 0 none, 1 point, 2 linear, 3 anisotropic (linear here, anisotropy is the driver's extension).
    const bool linearMin = s[D3DSAMP_MINFILTER] >= 2, linearMag = s[D3DSAMP_MAGFILTER] >= 2;
    GLenum minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    // Mip filter 0 keeps the plain filter, which reads only the base level. Linear minification
    // with mip filter 1 gives GL_LINEAR_MIPMAP_NEAREST, and with 2 it gives
    // GL_LINEAR_MIPMAP_LINEAR.
    if (s[D3DSAMP_MIPFILTER] == 1) minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (s[D3DSAMP_MIPFILTER] >= 2) minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, linearMag ? GL_LINEAR : GL_NEAREST);
    float border[4];
    ColourOf(s[D3DSAMP_BORDERCOLOR], border);
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    glBindSampler(unit, sampler);
  }
  glActiveTexture(GL_TEXTURE0);
}

// Gets a stream's bytes into a GL buffer and returns its name. The buffer is left bound to
// GL_ARRAY_BUFFER, which glVertexAttribPointer in Draw relies on.
unsigned D3D9GLPipeline::BindStreamBytes(UINT index, const D3D9DrawCall::Stream& stream,
                                         const IDirect3DVertexDeclaration9* declaration) {
  // Key 0 marks bytes that are not kept: they go into the stream's shared buffer again on each
  // draw.
  if (stream.m_keptKey == 0) {
    glBindBuffer(GL_ARRAY_BUFFER, m_streamBuffers[index]);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.m_size), stream.m_bytes, GL_STREAM_DRAW);
    return m_streamBuffers[index];
  }
  // The declaration is part of the key because the kept bytes are laid out for it; the same source
  // under two declarations needs two buffers.
  KeptBuffer& kept = m_kept[{stream.m_keptKey, declaration}];
  const bool made = kept.m_name == 0;
  if (made) glGenBuffers(1, &kept.m_name);
  glBindBuffer(GL_ARRAY_BUFFER, kept.m_name);
  // Noted before the early return, so a buffer that is reused without an upload also counts as
  // used in SweepKept.
  kept.m_lastDraw = m_draws;
  // A buffer just made has no storage yet, so it must be filled even if its fresh revision and
  // size happen to equal the stream's.
  if (!made && kept.m_revision == stream.m_keptRevision && kept.m_size == stream.m_size) return kept.m_name;
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.m_size), stream.m_bytes, GL_STATIC_DRAW);
  kept.m_revision = stream.m_keptRevision;
  kept.m_size = stream.m_size;
  ++m_keptUploads;
  return kept.m_name;
}

// Drops kept buffers that no draw has used for kKeptSweepDraws draws. As Draw calls it only once
// in that many draws, a buffer can stay for almost twice as long after its last use.
void D3D9GLPipeline::SweepKept() {
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    if (m_draws - it->second.m_lastDraw < kKeptSweepDraws) {
      ++it;
      continue;
    }
    glDeleteBuffers(1, &it->second.m_name);
    it = m_kept.erase(it);
  }
}

// Runs one indexed draw and returns false with a reason in failure. The steps depend on order: the
// program must be current before its uniforms are set, and the vertex array bound before
// attributes and the index buffer.
bool D3D9GLPipeline::Draw(const D3D9DrawCall& call, const D3D9TargetBinding& target, std::string* failure) {
  if (++m_draws % kKeptSweepDraws == 0) SweepKept();
  if (!BindTarget(target)) {
    *failure = "the render target is incomplete";
    return false;
  }
  Program* program = GetProgram(call.m_vertexShader, call.m_pixelShader, failure);
  if (program == nullptr) return false;
  glUseProgram(program->m_name);
  // 256 vertex and 224 pixel vectors of four floats are compared and sent whole, so the arrays in
  // the call must have that length.
  SetUniforms(program->m_vertexConstants, call.m_vertexConstants, 256, program->m_vertexValues);
  SetUniforms(program->m_pixelConstants, call.m_pixelConstants, 224, program->m_pixelValues);
  const D3DVIEWPORT9& viewport = call.m_state->m_viewport;
  if (viewport.Width > 0 && viewport.Height > 0) {
    // Clip space is 2 wide, so 1 / width is half a pixel; this moves Direct3D 9's pixel centres,
    // which lie on whole coordinates, onto GL's. For a viewport 800 wide the x offset is 0.00125.
    // An empty viewport is left out to avoid dividing by zero.
    const float offset[4] = {1.0f / viewport.Width, -1.0f / viewport.Height, 0.0f, 0.0f};
    SetUniform(program->m_pixelOffset, offset, program->m_pixelOffsetValue, program->m_pixelOffsetSet);
  }
  const DWORD* rs = call.m_state->m_renderStates;
  // The first value is the D3DCMP number, with 8 (always) standing for a test that is off. The
  // second is the reference as 0 to 255, not scaled to 0..1.
  const float alphaTest[4] = {rs[D3DRS_ALPHATESTENABLE] != 0 ? static_cast<float>(rs[D3DRS_ALPHAFUNC]) : 8.0f,
                              static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF), 0.0f, 0.0f};
  SetUniform(program->m_alphaTest, alphaTest, program->m_alphaTestValue, program->m_alphaTestSet);
  // User clip plane 0 (D3DRS_CLIPPLANEENABLE bit 0) as GL's clip distance 0.
  if ((rs[D3DRS_CLIPPLANEENABLE] & 1) != 0 && program->m_clipPlane >= 0) {
    SetUniform(program->m_clipPlane, call.m_state->m_clipPlanes[0], program->m_clipPlaneValue, program->m_clipPlaneSet);
    glEnable(GL_CLIP_DISTANCE0);
  } else {
    // Off: a plane every visible point lies in front of (w > 0), as well as the switch.
    static const float kKeepAll[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    SetUniform(program->m_clipPlane, kKeepAll, program->m_clipPlaneValue, program->m_clipPlaneSet);
    glDisable(GL_CLIP_DISTANCE0);
  }
  ApplyStates(*call.m_state, target);
  ApplySamplers(call);

  // The declaration's vertex array; the streams' bytes go to one GL buffer per stream.
  GLuint& vertexArray = m_vertexArrays[call.m_declaration];
  if (vertexArray == 0) glGenVertexArrays(1, &vertexArray);
  glBindVertexArray(vertexArray);
  if (m_streamBuffers[0] == 0) glGenBuffers(D3D9StreamState::kStreamCount, m_streamBuffers);
  if (m_indexBuffer == 0) glGenBuffers(1, &m_indexBuffer);
  bool uploaded[D3D9StreamState::kStreamCount] = {};
  GLuint bound[D3D9StreamState::kStreamCount] = {};
  // The vertex array remembers which attributes were enabled by its last draw. They are turned off
  // first so that an attribute whose stream is now absent does not read an old buffer.
  for (GLuint i = 0; i < 16; ++i) glDisableVertexAttribArray(i);
  for (const D3DVERTEXELEMENT9& element : call.m_declaration->GetElements()) {
    const int location = AttributeLocation(element);
    const AttributeFormat format = FormatOf(element.Type);
    const D3D9DrawCall::Stream& stream = call.m_streams[element.Stream];
    // End of the element within a vertex; it must fit the stride. A FLOAT3 at offset 12 ends at 24
    // and fits a stride of 24, a FLOAT4 there ends at 28 and is skipped.
    const uint64_t end = uint64_t(element.Offset) + IDirect3DVertexDeclaration9::GetTypeSize(element.Type);
    if (location < 0 || format.size == 0 || stream.m_bytes == nullptr || end > stream.m_stride) continue;
    // Several elements usually read one stream, so its bytes are uploaded for the first of them
    // and the buffer is only bound again for the others.
    if (!uploaded[element.Stream]) {
      bound[element.Stream] = BindStreamBytes(element.Stream, stream, call.m_declaration);
      uploaded[element.Stream] = true;
    } else {
      glBindBuffer(GL_ARRAY_BUFFER, bound[element.Stream]);
    }
    const GLuint index = static_cast<GLuint>(location);
    glEnableVertexAttribArray(index);
    // GL records the buffer bound to GL_ARRAY_BUFFER at this call, and the pointer argument is
    // then a byte offset into that buffer.
    glVertexAttribPointer(index, format.size, format.type, format.normalised, static_cast<GLsizei>(stream.m_stride),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(element.Offset)));
    // A divisor of 0 steps the attribute per vertex, and n steps it once every n instances.
    glVertexAttribDivisor(index, stream.m_divisor);
  }
  // The index buffer binding is part of the vertex array's state, so it has to be made after
  // glBindVertexArray.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(call.m_indexCount * call.m_indexSize), call.m_indices,
               GL_STREAM_DRAW);
  const GLenum indexType = call.m_indexSize == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
  // The null pointer means offset 0 in the bound index buffer. The base vertex is added to each
  // index after it is read.
  glDrawElementsInstancedBaseVertex(PrimitiveOf(call.m_type), static_cast<GLsizei>(call.m_indexCount), indexType,
                                    nullptr, static_cast<GLsizei>(call.m_instances), call.m_baseVertex);
  // Unbinding keeps later buffer and attribute calls from changing this declaration's vertex
  // array.
  glBindVertexArray(0);
  const GLenum error = glGetError();
  if (error != GL_NO_ERROR) {
    *failure = "GL error " + std::to_string(error) + " while drawing";
    return false;
  }
  return true;
}

// Clears the parts of the target chosen by flags. A part the target does not have is left out
// without an error, so asking for depth on a colour-only target still succeeds.
bool D3D9GLPipeline::Clear(const D3D9TargetBinding& target, DWORD count, const D3DRECT* rects, DWORD flags,
                           D3DCOLOR colour, float z, DWORD stencil, const D3D9RenderState& state) {
  if (!BindTarget(target)) return false;
  GLbitfield mask = 0;
  if (flags & D3DCLEAR_TARGET) {
    float c[4];
    ColourOf(colour, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    // glClear obeys the write masks, so each one is opened for its buffer. The next ApplyStates
    // sets the colour and depth masks again, and the stencil mask when stencil is on.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) && (target.m_depthRenderbuffer != 0 || target.m_depthTexture != 0)) {
    glClearDepth(z);
    glDepthMask(GL_TRUE);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_STENCIL) && (target.m_depthHasStencil || target.m_depthTexture != 0)) {
    glClearStencil(static_cast<GLint>(stencil));
    glStencilMask(0xFFFFFFFFu);
    mask |= GL_STENCIL_BUFFER_BIT;
  }
  // Direct3D clears the viewport (and the scissor rectangle when the test is on), or the rectangles given.
  const D3DVIEWPORT9& viewport = state.m_viewport;
  // The viewport does not limit glClear but the scissor does, so each rectangle is cleared through
  // it.
  glEnable(GL_SCISSOR_TEST);
  // Cuts a rectangle to the viewport, and to the scissor rectangle if that test is on. With a 640
  // by 480 viewport, the rectangle 600, 400, 700, 500 becomes 600, 400 with size 40 by 80.
  auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
    LONG left = std::max<LONG>(x1, static_cast<LONG>(viewport.X));
    LONG top = std::max<LONG>(y1, static_cast<LONG>(viewport.Y));
    LONG right = std::min<LONG>(x2, static_cast<LONG>(viewport.X + viewport.Width));
    LONG bottom = std::min<LONG>(y2, static_cast<LONG>(viewport.Y + viewport.Height));
    if (state.m_renderStates[D3DRS_SCISSORTESTENABLE] != 0) {
      left = std::max(left, state.m_scissor.left);
      top = std::max(top, state.m_scissor.top);
      right = std::min(right, state.m_scissor.right);
      bottom = std::min(bottom, state.m_scissor.bottom);
    }
    // An empty intersection clears nothing; without this return glScissor would get a negative
    // size, which is a GL error.
    if (right <= left || bottom <= top) return;
    glScissor(left, top, right - left, bottom - top);
    glClear(mask);
  };
  if (count == 0) {
    clearRect(0, 0, static_cast<LONG>(target.m_width), static_cast<LONG>(target.m_height));
  } else {
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  glDisable(GL_SCISSOR_TEST);
  return glGetError() == GL_NO_ERROR;
}

// Reads the whole colour image into texels, rows tightly packed with the top row first. GL refuses
// to read a multisampled framebuffer this way, so such a target has to be resolved with CopyColour
// first.
bool D3D9GLPipeline::ReadTarget(const D3D9TargetBinding& target, D3DFORMAT format, void* texels) {
  unsigned pixelFormat = 0, pixelType = 0;
  if (D3D9GLContext::IsConverted(format)) {
    // Kept as RGBA8: read as A8R8G8B8, then encoded.
    std::vector<uint32_t> texels32(static_cast<size_t>(target.m_width) * target.m_height);
    // The inner call must not find A8R8G8B8 to be a converted format itself, or it would recurse
    // without end.
    return ReadTarget(target, D3DFMT_A8R8G8B8, texels32.data()) &&
           D3D9Format::Encode(format, texels32.data(), target.m_width, target.m_height, static_cast<uint8_t*>(texels),
                              D3D9Format::RowPitch(format, target.m_width));
  }
  if (format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8) {
    pixelFormat = GL_BGRA;
    // This type reads each pixel as one 32-bit value with alpha in the top byte, the layout of
    // A8R8G8B8.
    pixelType = GL_UNSIGNED_INT_8_8_8_8_REV;
  } else if (!D3D9GLContext::GetPixelTransfer(format, &pixelFormat, &pixelType)) {
    return false;
  }
  if (!BindTarget(target)) return false;
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  // GL's default alignment of 4 would pad rows: three 2-byte texels take 6 bytes but would be
  // stored as 8.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glReadPixels(0, 0, static_cast<GLsizei>(target.m_width), static_cast<GLsizei>(target.m_height), pixelFormat,
               pixelType, texels);
  return glGetError() == GL_NO_ERROR;
}

// Copies the target's depth and stencil into a depth texture. BindTarget puts the source on
// m_framebuffer, and a second framebuffer holds the destination so both can be bound at once.
bool D3D9GLPipeline::CopyDepth(const D3D9TargetBinding& target, unsigned depthTexture, UINT width, UINT height) {
  if (depthTexture == 0 || (target.m_depthRenderbuffer == 0 && target.m_depthTexture == 0) || !BindTarget(target))
    return false;
  if (m_copyFramebuffer == 0) glGenFramebuffers(1, &m_copyFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_copyFramebuffer);
  glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depthTexture, 0);
  // This framebuffer has no colour attachment, so colour output is turned off for it. The setting
  // belongs to the framebuffer, not to the context.
  glDrawBuffer(GL_NONE);
  bool ok = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    // The copy covers the area both have in common, from the top left: an 800 by 600 target and a
    // 1024 by 1024 texture give 800 by 600.
    const GLint w = static_cast<GLint>(std::min(width, target.m_width)), h = static_cast<GLint>(std::min(height, target.m_height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    // GL accepts only GL_NEAREST when a blit includes depth or stencil.
    glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  return ok && glGetError() == GL_NO_ERROR;
}

unsigned D3D9GLPipeline::CreateDepthRenderbuffer(UINT width, UINT height, bool stencil) {
  return CreateDepthRenderbuffer(width, height, stencil, 0);
}

// The generation goes up so that BindTarget does not trust attachments made with this name, which
// GL may give to a new renderbuffer.
void D3D9GLPipeline::DeleteRenderbuffer(unsigned name) {
  GLuint glName = name;
  if (glName != 0) glDeleteRenderbuffers(1, &glName);
  NoteAttachableChanged();
}

// Removes the pairs that use the shader on either side, including failed ones, so that a new
// shader at the same address gets its own link attempt.
void D3D9GLPipeline::ForgetShader(const D3D9ShaderCode* shader) {
  for (auto it = m_programs.begin(); it != m_programs.end();) {
    if (it->first.first == shader || it->first.second == shader) {
      if (it->second.m_name != 0) glDeleteProgram(it->second.m_name);
      it = m_programs.erase(it);
    } else {
      ++it;
    }
  }
}

void D3D9GLPipeline::ForgetDeclaration(const IDirect3DVertexDeclaration9* declaration) {
  // Kept bytes were laid out for the declaration; a later one at its address may lay them out otherwise.
  for (auto it = m_kept.begin(); it != m_kept.end();) {
    if (it->first.second != declaration) {
      ++it;
      continue;
    }
    glDeleteBuffers(1, &it->second.m_name);
    it = m_kept.erase(it);
  }
  const auto found = m_vertexArrays.find(declaration);
  // A declaration that was never drawn with has no vertex array.
  if (found == m_vertexArrays.end()) return;
  glDeleteVertexArrays(1, &found->second);
  m_vertexArrays.erase(found);
}

// Returns 0 if the format cannot be rendered to, has no GL counterpart, or its storage fails.
// Names made here are freed with DeleteRenderbuffer.
unsigned D3D9GLPipeline::CreateColourRenderbuffer(UINT width, UINT height, D3DFORMAT format, UINT samples) {
  GLint internalFormat = 0;
  if (!D3D9GLContext::IsRenderable(format) || !D3D9GLContext::GetInternalFormat(format, &internalFormat)) return 0;
  return MakeRenderbuffer(static_cast<GLenum>(internalFormat), width, height, samples);
}

unsigned D3D9GLPipeline::CreateDepthRenderbuffer(UINT width, UINT height, bool stencil, UINT samples) {
  // ApplyStates derives its depth bias steps from these two formats; a change here has to be
  // matched there.
  return MakeRenderbuffer(stencil ? GL_DEPTH24_STENCIL8 : GL_DEPTH_COMPONENT16, width, height, samples);
}

// Blits a colour rectangle between two targets, scaling if the sizes differ. With a multisampled
// source this is the resolve, for which GL wants both rectangles to have the same size.
bool D3D9GLPipeline::CopyColour(const D3D9TargetBinding& source, const RECT& from,
                                const D3D9TargetBinding& destination, const RECT& to, bool linear) {
  D3D9TargetBinding colourOnly = source;
  // Only colour is copied, so the source's depth buffer is left off and cannot make the
  // framebuffer incomplete. This replaces the remembered attachments, and the next draw with depth
  // attaches it again.
  colourOnly.m_depthRenderbuffer = colourOnly.m_depthTexture = 0;
  colourOnly.m_depthHasStencil = false;
  if (!BindTarget(colourOnly)) return false;
  if (m_blitFramebuffer == 0) glGenFramebuffers(1, &m_blitFramebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_blitFramebuffer);
  AttachColour(GL_DRAW_FRAMEBUFFER, destination);
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  bool ok = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (ok) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Blits are cut by the scissor test, which ApplyStates may have left on from the last draw.
    glDisable(GL_SCISSOR_TEST);
    glBlitFramebuffer(from.left, from.top, from.right, from.bottom, to.left, to.top, to.right, to.bottom,
                      GL_COLOR_BUFFER_BIT, linear ? GL_LINEAR : GL_NEAREST);
  }
  // Puts the shared framebuffer back for both drawing and reading, also when the destination was
  // incomplete.
  glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
  return ok && glGetError() == GL_NO_ERROR;
}
