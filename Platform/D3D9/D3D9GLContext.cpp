/*
 * Maps Direct3D 9 formats and resource types to OpenGL and runs texture work on EGL contexts that
 * it creates and locks. Create opens the display, makes the main context, tries for a second one
 * that shares its objects, then reads the driver's limits. GL operations first build a Current,
 * which chooses a context, locks and binds it, and undoes this at scope end. BeginFrame keeps the
 * main lock until EndFrame; m_frameThread, set in between, sends other threads' texture work to
 * the second context. CreateTexture yields a name without storage, and UploadLevel then allocates
 * one level at a time.
 */
#include "Platform/D3D9/D3D9GLContext.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9GLPipeline.h"

#include <cstring>

// Has to come before the GL header, which declares its function prototypes only when this is
// defined.
#define GL_GLEXT_PROTOTYPES 1
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glcorearb.h>

#ifndef GL_COMPRESSED_RGBA_S3TC_DXT1_EXT
// The S3TC formats belong to an extension rather than to core OpenGL, so the core header need not
// define them.
#define GL_COMPRESSED_RGBA_S3TC_DXT1_EXT 0x83F1
#define GL_COMPRESSED_RGBA_S3TC_DXT3_EXT 0x83F2
#define GL_COMPRESSED_RGBA_S3TC_DXT5_EXT 0x83F3
#endif

namespace {

// One EGL display serves every context of the process. It is initialised
// once and never terminated: terminating it would end the other devices'
// contexts, and unloading the driver costs its start-up again for the next.
std::mutex g_displayMutex;

// How one Direct3D format is stored in GL, how its texels are laid out in memory, and how its
// channels appear to a shader.
struct GLFormat {
  D3DFORMAT format;
  GLint internalFormat;
  GLenum pixelFormat;  // 0 for block formats
  GLenum pixelType;
  // Source of the red, green, blue and alpha a shader samples, in that order; CreateTexture passes
  // the array to GL whole, so it must stay four GLint long.
  GLint swizzle[4];
  // Kept as RGBA8 (converted through A8R8G8B8 on upload and read-back) so
  // that the format can be drawn into: GL has no drawable form of it.
  bool converted = false;
};

constexpr GLint R = GL_RED, G = GL_GREEN, B = GL_BLUE, A = GL_ALPHA, ONE = GL_ONE, ZERO = GL_ZERO;

// The swizzle fills in what the stored channels lack: X8R8G8B8 keeps its unused byte in GL's alpha
// but samples alpha as 1, and A8L8, with luminance in the first byte and alpha in the second, is
// stored as red and green and read as {R, R, R, G}. For converted rows the pixel format and type
// describe the decoded A8R8G8B8 texels, not the Direct3D data.
const GLFormat kGLFormats[] = {
    {D3DFMT_DXT1, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, {R, G, B, A}},
    {D3DFMT_DXT2, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}},
    {D3DFMT_DXT3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0, 0, {R, G, B, A}},
    {D3DFMT_DXT4, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}},
    {D3DFMT_DXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, {R, G, B, A}},
    {D3DFMT_R8G8B8, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, {R, G, B, ONE}},
    {D3DFMT_A8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, A}},
    {D3DFMT_X8R8G8B8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, ONE}},
    {D3DFMT_R5G6B5, GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, {R, G, B, ONE}},
    {D3DFMT_X1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, ONE}},
    {D3DFMT_A1R5G5B5, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, {R, G, B, A}},
    {D3DFMT_A4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {R, G, B, A}},
    {D3DFMT_R3G3B2, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, ONE}, true},
    {D3DFMT_A8, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {ZERO, ZERO, ZERO, A}, true},
    {D3DFMT_A8R3G3B2, GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE, {R, G, B, A}, true},
    {D3DFMT_X4R4G4B4, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, {R, G, B, ONE}},
    {D3DFMT_A2B10G10R10, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, {R, G, B, A}},
    {D3DFMT_A8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {R, G, B, A}},
    {D3DFMT_X8B8G8R8, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, {R, G, B, ONE}},
    {D3DFMT_G16R16, GL_RG16, GL_RG, GL_UNSIGNED_SHORT, {R, G, ONE, ONE}},
    {D3DFMT_A2R10G10B10, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, {R, G, B, A}},
    {D3DFMT_A16B16G16R16, GL_RGBA16, GL_RGBA, GL_UNSIGNED_SHORT, {R, G, B, A}},
    {D3DFMT_L8, GL_R8, GL_RED, GL_UNSIGNED_BYTE, {R, R, R, ONE}},
    {D3DFMT_A8L8, GL_RG8, GL_RG, GL_UNSIGNED_BYTE, {R, R, R, G}},
    {D3DFMT_L16, GL_R16, GL_RED, GL_UNSIGNED_SHORT, {R, R, R, ONE}},
    {D3DFMT_V8U8, GL_RG8_SNORM, GL_RG, GL_BYTE, {R, G, ONE, ONE}},
    {D3DFMT_Q8W8V8U8, GL_RGBA8_SNORM, GL_RGBA, GL_BYTE, {R, G, B, A}},
    {D3DFMT_V16U16, GL_RG16_SNORM, GL_RG, GL_SHORT, {R, G, ONE, ONE}},
    {D3DFMT_R16F, GL_R16F, GL_RED, GL_HALF_FLOAT, {R, ONE, ONE, ONE}},
    {D3DFMT_G16R16F, GL_RG16F, GL_RG, GL_HALF_FLOAT, {R, G, ONE, ONE}},
    {D3DFMT_A16B16G16R16F, GL_RGBA16F, GL_RGBA, GL_HALF_FLOAT, {R, G, B, A}},
    {D3DFMT_R32F, GL_R32F, GL_RED, GL_FLOAT, {R, ONE, ONE, ONE}},
    {D3DFMT_G32R32F, GL_RG32F, GL_RG, GL_FLOAT, {R, G, ONE, ONE}},
    {D3DFMT_A32B32G32R32F, GL_RGBA32F, GL_RGBA, GL_FLOAT, {R, G, B, A}},
    {D3DFMT_INTZ, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, {R, R, R, R}},
};

// A linear search of the table; null means the format has no GL form, and callers must test for
// it.
const GLFormat* FindGLFormat(D3DFORMAT format) {
  for (const GLFormat& f : kGLFormats)
    if (f.format == format) return &f;
  return nullptr;
}

// The target a texture is bound to. Anything that is neither a cube nor a volume is taken as 2D.
GLenum TargetOf(D3DRESOURCETYPE type) {
  if (type == D3DRTYPE_CUBETEXTURE) return GL_TEXTURE_CUBE_MAP;
  if (type == D3DRTYPE_VOLUMETEXTURE) return GL_TEXTURE_3D;
  return GL_TEXTURE_2D;
}

// Cube maps are bound as a whole but their images are set and read per face, so this differs from
// TargetOf for them: face 3 gives GL_TEXTURE_CUBE_MAP_POSITIVE_X + 3, the negative Y face. `face`
// must be 0 to 5 for cubes and is ignored for other types.
GLenum ImageTargetOf(D3DRESOURCETYPE type, UINT face) {
  if (type == D3DRTYPE_CUBETEXTURE) return GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;  // same face order as Direct3D
  return TargetOf(type);
}

}  // namespace

// Makes a context current on this thread for one operation, under its lock:
// the main context, or for texture work of a thread other than the frame's
// the upload context (whose work is finished before the lock is let go).
class D3D9GLContext::Current {
 public:
  // kTexture marks work that touches only shared objects and may therefore run on the upload
  // context; kAny insists on the main one.
  enum class Use { kAny, kTexture };
  explicit Current(D3D9GLContext& context, Use use = Use::kAny) : m_context(context) {
    // The upload context is taken only while another thread has a frame open. With no frame open
    // m_frameThread is the empty id and the main context serves; the frame's own thread also stays
    // on the main context, which it already holds.
    const bool upload = use == Use::kTexture && context.m_uploadContext != nullptr &&
                        context.m_frameThread.load() != std::thread::id() && !context.IsHeldByCallingThread();
    EGLContext wanted = upload ? context.m_uploadContext : context.m_context;
    EGLSurface surface = upload ? context.m_uploadSurface : context.m_surface;
    if (surface == nullptr) surface = EGL_NO_SURFACE;
    // The main lock is recursive because the frame's thread holds it already and takes it again
    // for each operation. The upload lock is not, so two Currents that use the upload context must
    // not be nested on one thread.
    if (upload) m_uploadLock = std::unique_lock<std::mutex>(context.m_uploadMutex);
    else m_lock = std::unique_lock<std::recursive_mutex>(context.m_mutex);
    m_upload = upload;
    // Already current (every draw of a frame): nothing to make or give back,
    // so the rest of the previous binding is not asked for (each query is a
    // call into the driver's dispatch, a system call among them).
    m_previousContext = eglGetCurrentContext();
    // m_made stays false here, so the destructor leaves the context bound; the lock taken above is
    // still released.
    if (m_previousContext == wanted) {
      m_ok = true;
      return;
    }
    m_previousDisplay = eglGetCurrentDisplay();
    m_previousDraw = eglGetCurrentSurface(EGL_DRAW);
    m_previousRead = eglGetCurrentSurface(EGL_READ);
    // A context can be current on one thread at a time, which is why the lock is taken before this
    // call.
    m_ok = eglMakeCurrent(m_context.m_display, surface, surface, wanted) == EGL_TRUE;
    m_made = m_ok;
  }
  // The body runs before the lock members are destroyed, so finishing the work and restoring the
  // old binding both happen while the lock is still held.
  ~Current() {
    // Must precede the switch back, since it acts on whichever context is current. Waiting here
    // means the frame's context finds the texture data complete.
    if (m_ok && m_upload) glFinish();
    if (!m_made) return;
    if (m_previousContext != EGL_NO_CONTEXT)
      eglMakeCurrent(m_previousDisplay, m_previousDraw, m_previousRead, m_previousContext);
    else
      eglMakeCurrent(m_context.m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  bool IsOk() const { return m_ok; }

 private:
  D3D9GLContext& m_context;
  std::unique_lock<std::recursive_mutex> m_lock;
  std::unique_lock<std::mutex> m_uploadLock;
  EGLDisplay m_previousDisplay = EGL_NO_DISPLAY;
  EGLContext m_previousContext = EGL_NO_CONTEXT;
  EGLSurface m_previousDraw = EGL_NO_SURFACE;
  EGLSurface m_previousRead = EGL_NO_SURFACE;
  bool m_upload = false;
  bool m_ok = false;
  // True only when the constructor switched contexts itself and the destructor therefore has a
  // binding to put back; m_ok is also true when nothing had to be switched.
  bool m_made = false;
};

std::unique_ptr<D3D9GLContext> D3D9GLContext::Create(std::string* failure) {
  // Declared before the display lock on purpose: on a failed return the lock is let go first, and
  // only then does the destructor run, which takes the same non-recursive mutex and would
  // otherwise deadlock.
  std::unique_ptr<D3D9GLContext> context(new D3D9GLContext);
  std::lock_guard<std::mutex> displayLock(g_displayMutex);

  // A display without a window system: Mesa's surfaceless platform first.
  EGLDisplay display = EGL_NO_DISPLAY;
  // Asking without a display returns the client extensions, or null where EGL does not support
  // that query, hence the null test below.
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (getPlatformDisplay != nullptr && clientExtensions != nullptr &&
      std::strstr(clientExtensions, "EGL_MESA_platform_surfaceless") != nullptr)
    display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  EGLint major = 0, minor = 0;
  if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
    // Reached when the surfaceless platform is missing and also when it exists but fails to
    // initialise.
    display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY || eglInitialize(display, &major, &minor) != EGL_TRUE) {
      *failure = "no EGL display could be opened";
      return nullptr;
    }
  }
  // Stored as soon as it is known, because the destructor does nothing while m_display is null;
  // from here on a failed return frees whatever has been made.
  context->m_display = display;

  // An OpenGL 3.3 core context, with a 1 x 1 pbuffer where a config has one.
  if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
    *failure = "EGL offers no OpenGL";
    return nullptr;
  }
  const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_NONE};
  EGLConfig config = nullptr;
  EGLint configCount = 0;
  // A failed query counts as no config; the context is then made without a config and no pbuffer
  // is tried.
  if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE) configCount = 0;
  const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                      EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                      EGL_NONE};
  EGLContext eglContext = eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT,
                                           contextAttributes);
  if (eglContext == EGL_NO_CONTEXT) {
    *failure = "the driver made no OpenGL 3.3 core context";
    return nullptr;
  }
  context->m_context = eglContext;
  const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
  if (configCount > 0) {
    EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
    // Failing to get a pbuffer is not an error: m_surface stays null and the context is bound with
    // EGL_NO_SURFACE.
    if (surface != EGL_NO_SURFACE) context->m_surface = surface;
  }
  // The upload context of other threads shares the main context's objects;
  // without one they wait for the frame to end.
  EGLContext upload =
      eglCreateContext(display, configCount > 0 ? config : EGL_NO_CONFIG_KHR, eglContext, contextAttributes);
  if (upload != EGL_NO_CONTEXT) {
    context->m_uploadContext = upload;
    if (context->m_surface != nullptr) {
      // The upload context needs a surface of its own, as it is current on one thread while the
      // main surface is current on the frame's thread.
      EGLSurface surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
      if (surface != EGL_NO_SURFACE) context->m_uploadSurface = surface;
    }
  }

  // What the driver offers.
  Current current(*context);
  if (!current.IsOk()) {
    *failure = "the OpenGL context could not be made current";
    return nullptr;
  }
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  context->m_rendererName = std::string(renderer ? renderer : "?") + ", OpenGL " + (version ? version : "?");
  GLint extensionCount = 0;
  // A core profile has no single extension string, so the names are counted and fetched one by
  // one.
  glGetIntegerv(GL_NUM_EXTENSIONS, &extensionCount);
  for (GLint i = 0; i < extensionCount; ++i) {
    const char* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
    if (name != nullptr && std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0)
      context->m_driverHasS3TC = true;
  }
  // Two flags are kept so that SetS3TCDisabled can switch DXT uploads off and on again without
  // claiming support the driver lacks.
  context->m_hasS3TC = context->m_driverHasS3TC;
  GLint size = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
  context->m_maxTextureSize = static_cast<UINT>(size);
  glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &size);
  context->m_max3DTextureSize = static_cast<UINT>(size);
  return context;
}

D3D9GLContext::~D3D9GLContext() {
  std::lock_guard<std::mutex> displayLock(g_displayMutex);
  // Still null when Create failed before a display was opened; there is then nothing to free.
  if (m_display == nullptr) return;
  if (eglGetCurrentContext() == m_context) eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // A mutex must not be destroyed while locked, and an open frame holds m_mutex; EndFrame unlocks
  // it.
  if (IsHeldByCallingThread()) EndFrame();
  // Each handle is tested because Create can stop part way and because the surfaces and the upload
  // context are optional. The display itself stays initialised for other contexts.
  if (m_uploadSurface != nullptr) eglDestroySurface(m_display, m_uploadSurface);
  if (m_uploadContext != nullptr) eglDestroyContext(m_display, m_uploadContext);
  if (m_surface != nullptr) eglDestroySurface(m_display, m_surface);
  if (m_context != nullptr) eglDestroyContext(m_display, m_context);
}

bool D3D9GLContext::IsUploadable(D3DFORMAT format) { return FindGLFormat(format) != nullptr; }

// Narrower than IsUploadable: G16R16, A8B8G8R8, the luminance, signed and block formats can be
// uploaded but are refused here.
bool D3D9GLContext::IsRenderable(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R8G8B8: case D3DFMT_A8R8G8B8: case D3DFMT_X8R8G8B8: case D3DFMT_R5G6B5: case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5: case D3DFMT_A4R4G4B4: case D3DFMT_X4R4G4B4: case D3DFMT_A16B16G16R16:
    case D3DFMT_R16F: case D3DFMT_G16R16F: case D3DFMT_A16B16G16R16F: case D3DFMT_R32F: case D3DFMT_G32R32F:
    case D3DFMT_A32B32G32R32F: case D3DFMT_R3G3B2: case D3DFMT_A8: case D3DFMT_A8R3G3B2:
      return true;
    default:
      return false;
  }
}

bool D3D9GLContext::GetPixelTransfer(D3DFORMAT format, unsigned* pixelFormat, unsigned* pixelType) {
  const GLFormat* glFormat = FindGLFormat(format);
  // Converted formats are refused because their table entry fits the RGBA8 copy: R3G3B2 data has
  // one byte per texel, while GL_BGRA with GL_UNSIGNED_BYTE would read four. The outputs are left
  // untouched on false.
  if (glFormat == nullptr || glFormat->pixelFormat == 0 || glFormat->converted) return false;
  *pixelFormat = glFormat->pixelFormat;
  *pixelType = glFormat->pixelType;
  return true;
}

bool D3D9GLContext::IsConverted(D3DFORMAT format) {
  const GLFormat* glFormat = FindGLFormat(format);
  return glFormat != nullptr && glFormat->converted;
}

bool D3D9GLContext::GetInternalFormat(D3DFORMAT format, int* internalFormat) {
  const GLFormat* glFormat = FindGLFormat(format);
  if (glFormat == nullptr) return false;
  *internalFormat = glFormat->internalFormat;
  return true;
}

// Makes the name and its sampling state only; no level has storage until UploadLevel gives it
// some.
unsigned D3D9GLContext::CreateTexture(D3DRESOURCETYPE type, D3DFORMAT format, UINT levels) {
  const GLFormat* glFormat = FindGLFormat(format);
  Current current(*this, Current::Use::kTexture);
  if (glFormat == nullptr || !current.IsOk()) return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  const GLenum target = TargetOf(type);
  glBindTexture(target, name);
  glTexParameteri(target, GL_TEXTURE_BASE_LEVEL, 0);
  // The highest level index, so 4 levels give 3. GL's default of 1000 would leave a mipmapped
  // texture incomplete when its chain stops before 1 x 1.
  glTexParameteri(target, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
  // Set once here and kept by the texture object, so later uploads need not repeat it.
  glTexParameteriv(target, GL_TEXTURE_SWIZZLE_RGBA, glFormat->swizzle);
  // Leaves the target unbound on the active texture unit instead of restoring the earlier binding.
  // Within a frame this is the drawing context, so drawing code has to bind its textures again;
  // UploadLevel and ReadLevel do the same.
  glBindTexture(target, 0);
  return glGetError() == GL_NO_ERROR ? name : 0;
}

void D3D9GLContext::DeleteTexture(unsigned name) {
  Current current(*this, Current::Use::kTexture);
  if (!current.IsOk() || name == 0) return;
  GLuint glName = name;
  glDeleteTextures(1, &glName);
  // GL may hand a deleted name out again for a new texture, so the pipeline is told here as it is
  // for a fresh upload.
  D3D9GLPipeline::NoteAttachableChanged();
}

bool D3D9GLContext::UploadLevel(unsigned name, D3DRESOURCETYPE type, UINT face, UINT level, D3DFORMAT format,
                                UINT width, UINT height, UINT depth, const uint8_t* data, UINT rowPitch) {
  const GLFormat* glFormat = FindGLFormat(format);
  Current current(*this, Current::Use::kTexture);
  if (glFormat == nullptr || !current.IsOk()) return false;
  const GLenum target = TargetOf(type);
  const GLenum imageTarget = ImageTargetOf(type, face);
  const GLint glLevel = static_cast<GLint>(level);
  const GLsizei w = static_cast<GLsizei>(width), h = static_cast<GLsizei>(height), d = static_cast<GLsizei>(depth);
  glBindTexture(target, name);
  // Rows are tightly packed: an R8G8B8 row of 3 texels is 9 bytes, and GL's default alignment of 4
  // would step 12 and skew the image. Both settings are context state, so they are set on each
  // upload.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  // The level's storage is made again: a framebuffer it is attached to takes it afresh.
  D3D9GLPipeline::NoteAttachableChanged();
  // Bytes of one depth slice. An 8 x 8 DXT1 level has 2 rows of blocks at a pitch of 16, so 32
  // bytes; using the height in texels would give four times too much.
  const size_t sliceSize = static_cast<size_t>(rowPitch) * D3D9Format::RowCount(format, height);
  // pixelFormat 0 marks a block format, whose data goes to the driver unchanged when it accepts
  // DXT.
  if (glFormat->pixelFormat == 0 && m_hasS3TC) {
    const GLsizei size = static_cast<GLsizei>(sliceSize * depth);
    if (type == D3DRTYPE_VOLUMETEXTURE)
      glCompressedTexImage3D(imageTarget, glLevel, glFormat->internalFormat, w, h, d, 0, size, data);
    else
      glCompressedTexImage2D(imageTarget, glLevel, glFormat->internalFormat, w, h, 0, size, data);
  } else if (glFormat->pixelFormat == 0 || glFormat->converted) {
    // No S3TC in the driver, or a format kept as RGBA8: decode, slice by slice.
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height * depth);
    // Source slices are sliceSize bytes apart, while decoded slices are width * height texels
    // apart, so the two offsets advance differently.
    for (UINT z = 0; z < depth; ++z)
      D3D9Format::Decode(format, data + z * sliceSize, rowPitch, width, height,
                         texels.data() + static_cast<size_t>(z) * width * height);
    if (type == D3DRTYPE_VOLUMETEXTURE)
      glTexImage3D(imageTarget, glLevel, GL_RGBA8, w, h, d, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    else
      glTexImage2D(imageTarget, glLevel, GL_RGBA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
  } else if (type == D3DRTYPE_VOLUMETEXTURE) {
    // rowPitch is not passed to GL here; the rows must really be tight, or GL reads them from the
    // wrong offsets.
    glTexImage3D(imageTarget, glLevel, glFormat->internalFormat, w, h, d, 0, glFormat->pixelFormat,
                 glFormat->pixelType, data);
  } else {
    glTexImage2D(imageTarget, glLevel, glFormat->internalFormat, w, h, 0, glFormat->pixelFormat,
                 glFormat->pixelType, data);
  }
  glBindTexture(target, 0);
  return glGetError() == GL_NO_ERROR;
}

bool D3D9GLContext::ReadLevel(unsigned name, D3DRESOURCETYPE type, UINT face, UINT level, UINT width, UINT height,
                              UINT depth, std::vector<uint32_t>* texels) {
  Current current(*this, Current::Use::kTexture);
  if (!current.IsOk()) return false;
  const GLenum target = TargetOf(type);
  // GL writes the whole level without being told the buffer's size, so width, height and depth
  // must be those of the level itself or the write can run past the end.
  texels->assign(static_cast<size_t>(width) * height * depth, 0);
  glBindTexture(target, name);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  // Swizzles apply to sampling, not to this read: an L8 texel of 0x80 comes back as 0xFF800000,
  // with its value in red only.
  glGetTexImage(ImageTargetOf(type, face), static_cast<GLint>(level), GL_BGRA, GL_UNSIGNED_BYTE, texels->data());
  glBindTexture(target, 0);
  return glGetError() == GL_NO_ERROR;
}

// Uses the main context, so a call from another thread waits for an open frame to end. The work
// may call this object's other operations, since the lock is recursive for the same thread.
bool D3D9GLContext::RunCurrent(void (*work)(void* data), void* data) {
  Current current(*this);
  if (!current.IsOk() || !work) return false;
  work(data);
  return true;
}

bool D3D9GLContext::BeginFrame() {
  // The recursive lock would let the same thread in a second time, and one EndFrame would then not
  // free it. Another thread's frame does not fail this test; the lock below waits for it instead.
  if (IsHeldByCallingThread()) return false;
  m_mutex.lock();
  EGLSurface surface = m_surface != nullptr ? m_surface : EGL_NO_SURFACE;
  if (eglMakeCurrent(m_display, surface, surface, m_context) != EGL_TRUE) {
    m_mutex.unlock();
    return false;
  }
  // Set only after the context is bound, with the mutex deliberately still locked on return;
  // EndFrame unlocks it.
  m_frameThread = std::this_thread::get_id();
  return true;
}

bool D3D9GLContext::EndFrame() {
  // A recursive mutex must be unlocked by the thread that locked it, so other threads are turned
  // away.
  if (!IsHeldByCallingThread()) return false;
  glFlush();
  // The context has to be released before the unlock, or the next thread could not make it
  // current.
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  // Cleared while the lock is still held; after the unlock it could wipe the id another thread's
  // BeginFrame had just stored.
  m_frameThread = std::thread::id();
  m_mutex.unlock();
  return true;
}

// Can be read without the lock: the id is atomic, and a thread's own id is stored and cleared only
// by that thread, so the answer cannot change under the caller.
bool D3D9GLContext::IsHeldByCallingThread() const { return m_frameThread.load() == std::this_thread::get_id(); }
