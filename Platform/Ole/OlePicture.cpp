/*
 * Provides a readable, seekable stream over a global memory block and turns JPEG data from a
 * stream into a picture object that holds a bitmap. Both objects take their reference counting
 * from ComObject and give up their resource in OnLastRelease. OleLoadPicture reads from the
 * stream's current position, decodes the bytes and copies the pixels into a bitmap of its own, so
 * the picture does not depend on the stream afterwards.
 */
#include "Platform/Ole/OlePicture.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "Platform/D3D9/JPEGFile.h"

const IID IID_IPicture = {0x7BF80980, 0xBF32, 0x101A, {0x8B, 0xBB, 0x00, 0xAA, 0x00, 0x30, 0x0C, 0xAB}};

namespace {

// The reference count and interface query of the layer's objects: IUnknown
// and, when given, one interface of their own.
template <class Interface>
class ComObject : public Interface {
 public:
  HRESULT QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (!IsEqualGUID(iid, IID_IUnknown) && (m_iid == nullptr || !IsEqualGUID(iid, *m_iid))) {
      *object = nullptr;
      return E_NOINTERFACE;
    }
    this->AddRef();
    *object = static_cast<Interface*>(this);
    return S_OK;
  }
  // A plain, unsynchronized count: references to one object must not be taken and dropped on
  // several threads at once.
  ULONG AddRef() override { return ++m_references; }
  ULONG Release() override {
    const ULONG left = --m_references;
    if (left == 0) {
      // Called before the delete, while the derived part still exists; from this base's destructor
      // the call would no longer reach the derived override.
      OnLastRelease();
      delete this;
    }
    return left;
  }

 protected:
  explicit ComObject(const IID* iid) : m_iid(iid) {}
  virtual ~ComObject() = default;
  virtual void OnLastRelease() {}

 private:
  const IID* m_iid;
  ULONG m_references = 1;
};

class GlobalStream final : public ComObject<IStream> {
 public:
  GlobalStream(HGLOBAL memory, bool deleteOnRelease)
      : ComObject(nullptr), m_memory(memory), m_deleteOnRelease(deleteOnRelease) {}
  HRESULT Read(void* buffer, ULONG size, ULONG* read) override {
    const SIZE_T total = GlobalSize(m_memory);
    const unsigned char* bytes = static_cast<const unsigned char*>(GlobalLock(m_memory));
    // Seek may leave the position past the end, where the unsigned subtraction would wrap to a
    // huge count. With 10 bytes and position 8, a read of 4 gives 2 bytes and S_FALSE; at position
    // 12 it gives none.
    const SIZE_T left = m_position < total ? total - m_position : 0;
    const ULONG count = ULONG(size < left ? size : left);
    if (count != 0 && bytes != nullptr && buffer != nullptr) std::memcpy(buffer, bytes + m_position, count);
    GlobalUnlock(m_memory);
    m_position += count;
    if (read != nullptr) *read = count;
    return count == size ? S_OK : S_FALSE;
  }
  HRESULT Write(const void*, ULONG, ULONG* written) override {
    if (written != nullptr) *written = 0;
    return E_NOTIMPL;
  }
  HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) override {
    const LONGLONG total = LONGLONG(GlobalSize(m_memory));
    // An unknown origin also falls into the last case here, but the next line rejects it before
    // the base is used.
    LONGLONG base = origin == STREAM_SEEK_SET ? 0 : origin == STREAM_SEEK_CUR ? LONGLONG(m_position) : total;
    if (origin > STREAM_SEEK_END) return E_INVALIDARG;
    const LONGLONG target = base + move.QuadPart;
    // A target before the start fails and leaves the position as it was; one past the end is
    // accepted.
    if (target < 0) return E_INVALIDARG;
    m_position = SIZE_T(target);
    if (position != nullptr) position->QuadPart = ULONGLONG(target);
    return S_OK;
  }

 private:
  void OnLastRelease() override {
    if (m_deleteOnRelease) GlobalFree(m_memory);
  }
  HGLOBAL m_memory;
  bool m_deleteOnRelease;
  SIZE_T m_position = 0;
};

// Owns the bitmap. get_Handle lends the handle without a reference of its own, so it is good only
// while the picture lives.
class BitmapPicture final : public ComObject<IPicture> {
 public:
  explicit BitmapPicture(HBITMAP bitmap) : ComObject(&IID_IPicture), m_bitmap(bitmap) {}
  HRESULT get_Handle(HBITMAP* handle) override {
    if (handle == nullptr) return E_POINTER;
    *handle = m_bitmap;
    return S_OK;
  }
  HRESULT get_Type(short* type) override {
    if (type == nullptr) return E_POINTER;
    *type = PICTYPE_BITMAP;
    return S_OK;
  }

 private:
  void OnLastRelease() override { DeleteObject(m_bitmap); }
  HBITMAP m_bitmap;
};

}  // namespace

HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream) {
  if (stream == nullptr) return E_INVALIDARG;
  *stream = nullptr;
  if (memory == nullptr) {
    memory = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (memory == nullptr) return E_OUTOFMEMORY;
  }
  GlobalStream* made = new (std::nothrow) GlobalStream(memory, deleteOnRelease != FALSE);
  if (made == nullptr) return E_OUTOFMEMORY;
  *stream = made;
  return S_OK;
}

HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL, REFIID iid, void** picture) {
  if (picture == nullptr) return E_POINTER;
  *picture = nullptr;
  if (stream == nullptr || size < 0) return E_INVALIDARG;
  // Checked before the first read, so a refused interface leaves the stream where it was.
  if (!IsEqualGUID(iid, IID_IPicture) && !IsEqualGUID(iid, IID_IUnknown)) return E_NOINTERFACE;
  std::vector<unsigned char> bytes;
  unsigned char chunk[4096];
  // A size of 0 reads until the stream gives nothing more; a positive one is an upper limit. A
  // size of 5000 asks for 4096 bytes, then 904, then stops. The end is told by the byte count, not
  // by Read's result, since a short last chunk comes with S_FALSE. A stream that ends early is no
  // error here; the decoder judges what arrived.
  for (;;) {
    ULONG want = sizeof(chunk);
    if (size > 0) {
      const size_t left = size_t(size) - bytes.size();
      if (left == 0) break;
      if (left < want) want = ULONG(left);
    }
    ULONG got = 0;
    stream->Read(chunk, want, &got);
    if (got == 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  std::vector<unsigned char> pixels;
  uint32_t decodedWidth = 0, decodedHeight = 0;
  if (!JPEGFile::Decode(bytes.data(), bytes.size(), uint32_t(kOleMaxPictureSide), pixels, decodedWidth, decodedHeight))
    return E_FAIL;
  const LONG width = LONG(decodedWidth), height = LONG(decodedHeight);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height makes the bitmap top-down, so its first row in memory is the top row of the
  // image.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  // At 32 bits a row is exactly width * 4 bytes with no padding (12 bytes for a width of 3), which
  // lets the pixels go over in one copy. That copy relies on Decode giving four bytes per pixel.
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr || bits == nullptr) return E_OUTOFMEMORY;
  std::memcpy(bits, pixels.data(), pixels.size());
  BitmapPicture* made = new (std::nothrow) BitmapPicture(bitmap);
  if (made == nullptr) {
    // No picture took over the bitmap, so no OnLastRelease will delete it.
    DeleteObject(bitmap);
    return E_OUTOFMEMORY;
  }
  *picture = static_cast<IPicture*>(made);
  return S_OK;
}
