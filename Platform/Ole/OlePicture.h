#pragma once
// Streams on global memory and pictures loaded from them (the OLE picture
// loader). The loader reads JPEG (through libjpeg-turbo) into a 32-bit
// top-down bitmap of the window layer's GDI; the picture owns the bitmap.

#include "Platform/Ole/Ole.h"
#include "Platform/Win32/Win32Gdi.h"
#include "Platform/Win32/Win32Memory.h"

extern const IID IID_IPicture;

#define STREAM_SEEK_SET 0
#define STREAM_SEEK_CUR 1
#define STREAM_SEEK_END 2
#define PICTYPE_BITMAP 1
typedef UINT OLE_HANDLE;

// Pictures wider or higher than this are refused (the bitmap would not fit the layer's limits).
constexpr LONG kOleMaxPictureSide = 8192;

struct IStream : IUnknown {
  virtual HRESULT Read(void* buffer, ULONG size, ULONG* read) = 0;
  virtual HRESULT Write(const void* buffer, ULONG size, ULONG* written) = 0;
  virtual HRESULT Seek(LARGE_INTEGER move, DWORD origin, ULARGE_INTEGER* position) = 0;

 protected:
  ~IStream() = default;
};

struct IPicture : IUnknown {
  // The bitmap (an HBITMAP); the picture keeps owning it.
  virtual HRESULT get_Handle(HBITMAP* handle) = 0;
  virtual HRESULT get_Type(short* type) = 0;

 protected:
  ~IPicture() = default;
};

// A stream over memory (a block made by GlobalAlloc; null makes a new empty
// one), freed with the stream when deleteOnRelease.
HRESULT CreateStreamOnHGlobal(HGLOBAL memory, BOOL deleteOnRelease, IStream** stream);
// Reads size bytes of stream (0: to its end) as a picture. E_FAIL for data
// that is not a picture the loader reads, or that is corrupt or too large.
HRESULT OleLoadPicture(IStream* stream, LONG size, BOOL runMode, REFIID iid, void** picture);
