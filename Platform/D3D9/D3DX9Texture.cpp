// D3DX's image information, DDS and TGA texture loading, and saving.

#include "Platform/D3D9/D3DX9.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/DDSFile.h"
#include "Platform/D3D9/IDirect3DCubeTexture9.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DSurface9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"
#include "Platform/D3D9/JPEGFile.h"
#include "Platform/D3D9/TGAFile.h"
#include "Platform/Win32/Win32.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Largest file read through the file functions.
constexpr LONGLONG kMaxFileSize = 1ll << 30;

// Reads a whole file into memory for the loaders that take a path. A null path is
// D3DERR_INVALIDCALL; a file that cannot be opened, measured or read in full is
// D3DXERR_INVALIDDATA. On failure the vector may already be resized, so its contents count only
// when the result succeeds.
HRESULT ReadWholeFile(LPCSTR path, std::vector<uint8_t>* bytes) {
  if (path == nullptr) return D3DERR_INVALIDCALL;
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return D3DXERR_INVALIDDATA;
  LARGE_INTEGER size{};
  HRESULT hr = D3D_OK;
  // The limit is checked before anything is allocated. It also keeps the size within 32 bits,
  // which the DWORD cast for ReadFile and the UINT casts in the callers rely on; a file of exactly
  // 1 << 30 bytes still passes.
  if (!GetFileSizeEx(file, &size) || size.QuadPart > kMaxFileSize) {
    hr = D3DXERR_INVALIDDATA;
  } else {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD read = 0;
    // An empty file skips the read and succeeds with no bytes, leaving the parser to judge it. A
    // read that returns fewer bytes than the measured size counts as a failure, so a partly filled
    // vector is never reported as good.
    if (!bytes->empty() && (!ReadFile(file, bytes->data(), static_cast<DWORD>(bytes->size()), &read, nullptr) ||
                            read != bytes->size()))
      hr = D3DXERR_INVALIDDATA;
  }
  CloseHandle(file);
  return hr;
}

// Reports the image as the file holds it, not the texture made from it: a 512x512 file loaded at
// 256x256 still reports 512x512. A null info means the caller did not ask. The default file format
// serves the cube loader, which takes DDS only.
void FillInfo(const DDSImage& image, D3DXIMAGE_INFO* info, D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_DDS) {
  if (info == nullptr) return;
  *info = D3DXIMAGE_INFO{image.width, image.height, image.depth, image.levels, image.format, image.type, fileFormat};
}

// A DDS file as it is, or a TGA file decoded into `decoded` and described as
// a one-level image of its texels. `fileFormat` tells which it was.
HRESULT ParseImage(const void* data, UINT size, DDSImage* image, std::vector<uint32_t>* decoded,
                   D3DXIMAGE_FILEFORMAT* fileFormat) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  // The order of the tests decides the format: JPEG first, then TGA, and whatever neither test
  // recognises goes to the DDS parser, whose error is then the result for unknown bytes.
  if (JPEGFile::LooksLikeJPEG(bytes, size)) {
    std::vector<uint8_t> pixels;
    uint32_t width = 0, height = 0;
    if (!JPEGFile::Decode(bytes, size, TGAFile::kMaxSize, pixels, width, height)) return D3DXERR_INVALIDDATA;
    *fileFormat = D3DXIFF_JPG;
    decoded->resize(size_t(width) * height);
    // Takes width * height * 4 bytes from the decoder's output, so it depends on four bytes for
    // each pixel in the order of a little-endian X8R8G8B8 texel.
    std::memcpy(decoded->data(), pixels.data(), decoded->size() * 4);
    *image = DDSImage{};
    image->format = D3DFMT_X8R8G8B8;
    image->width = width;
    image->height = height;
    // The image borrows the texels from `decoded`. The caller must keep that vector alive and
    // unchanged for as long as it uses the image, which is why both are locals of the same
    // function in the callers.
    image->texels = reinterpret_cast<const uint8_t*>(decoded->data());
    return D3D_OK;
  }
  if (!TGAFile::LooksLikeTGA(bytes, size)) {
    *fileFormat = D3DXIFF_DDS;
    return DDSFile::Parse(bytes, size, image);
  }
  TGAImage tga;
  const HRESULT hr = TGAFile::Parse(bytes, size, &tga);
  if (FAILED(hr)) return hr;
  *fileFormat = D3DXIFF_TGA;
  // Swapping hands over the texel buffer without copying it. The pointer stored below is taken
  // from `decoded` after the swap, so it stays valid when `tga` goes out of scope.
  decoded->swap(tga.texels);
  *image = DDSImage{};
  image->format = tga.format;
  image->width = tga.width;
  image->height = tga.height;
  image->texels = reinterpret_cast<const uint8_t*>(decoded->data());
  return D3D_OK;
}

// The values that mean "use the size in the file" for a width, a height or a cube edge.
// D3DX_DEFAULT is treated like the others here, so a 300 texel wide file gives a 300 texel wide
// texture with no rounding to a power of two.
bool KeepsFileSize(UINT value) {
  return value == 0 || value == D3DX_DEFAULT || value == D3DX_DEFAULT_NONPOW2 || value == D3DX_FROM_FILE;
}

// Averages the source texels each destination texel covers (at least one).
std::vector<uint32_t> Resample(const std::vector<uint32_t>& source, UINT sourceWidth, UINT sourceHeight, UINT width,
                               UINT height) {
  // A box filter over A8R8G8B8 texels that serves shrinking, enlarging and plain copying. With
  // equal sizes each box is one texel and the result equals the source. Source sizes must not be
  // zero, since at least one texel is read for each result texel.
  std::vector<uint32_t> result(static_cast<size_t>(width) * height);
  for (UINT y = 0; y < height; ++y) {
    // The product is formed in 64 bits because two large sizes can exceed 32 bits. Neighbouring
    // boxes share their border, so shrinking 5 rows to 2 gives rows 0-1 and 2-4, with no row
    // skipped or counted twice.
    const UINT y0 = static_cast<UINT>(static_cast<uint64_t>(y) * sourceHeight / height);
    // When enlarging, the computed end can equal the start; the max keeps the box one texel high
    // and the count below above zero. Going from 2 rows to 4, the results read source rows 0, 0, 1
    // and 1.
    const UINT y1 = std::max(y0 + 1, static_cast<UINT>(static_cast<uint64_t>(y + 1) * sourceHeight / height));
    for (UINT x = 0; x < width; ++x) {
      const UINT x0 = static_cast<UINT>(static_cast<uint64_t>(x) * sourceWidth / width);
      const UINT x1 = std::max(x0 + 1, static_cast<UINT>(static_cast<uint64_t>(x + 1) * sourceWidth / width));
      uint64_t sum[4] = {0, 0, 0, 0};
      for (UINT sy = y0; sy < y1; ++sy)
        for (UINT sx = x0; sx < x1; ++sx) {
          const uint32_t texel = source[static_cast<size_t>(sy) * sourceWidth + sx];
          // The four 8-bit channels are summed apart, so that a carry from one cannot spill into
          // the next.
          for (int c = 0; c < 4; ++c) sum[c] += (texel >> (8 * c)) & 255;
        }
      const uint64_t count = static_cast<uint64_t>(y1 - y0) * (x1 - x0);
      uint32_t texel = 0;
      // Adding half the count rounds to nearest instead of down: a channel sum of 10 over 4 texels
      // gives (10 + 2) / 4 = 3. The average cannot exceed 255, so it fits its byte when shifted
      // back.
      for (int c = 0; c < 4; ++c) texel |= static_cast<uint32_t>((sum[c] + count / 2) / count) << (8 * c);
      result[static_cast<size_t>(y) * width + x] = texel;
    }
  }
  return result;
}

// Fills one face of a new texture from one face of the file. `lock` locks
// a level and `unlock` unlocks it.
template <typename Lock, typename Unlock>
HRESULT FillFace(const DDSImage& image, UINT face, IDirect3DBaseTexture9* texture, Lock lock, Unlock unlock) {
  // Each level comes from the best source at hand: the file's bytes when size and format agree,
  // else the file's level converted, else a reduction of the level before. Levels must run from
  // the largest down because of that last case. On failure the texture is left partly filled and
  // the caller releases it.
  const D3DFORMAT format = texture->GetFormat();
  std::vector<uint32_t> previous;  // A8R8G8B8 of the level before, once conversion started
  UINT previousWidth = 0, previousHeight = 0;
  for (UINT i = 0; i < texture->GetLevelCount(); ++i) {
    const IDirect3DBaseTexture9::Level* level = texture->GetLevel(face, i);
    // A file level is used only when its size is exactly that of the texture level. A texture
    // created at another size than the file therefore fails this test at level 0 and is resampled.
    const bool fileHasLevel = i < image.levels && image.LevelWidth(i) == level->width &&
                              image.LevelHeight(i) == level->height;
    D3DLOCKED_RECT locked{};
    HRESULT hr = lock(i, &locked);
    if (FAILED(hr)) return hr;
    uint8_t* destination = static_cast<uint8_t*>(locked.pBits);
    if (fileHasLevel && image.format == format) {
      // The level is copied in one block, which relies on the file's rows being packed with the
      // same pitch as the locked level. This is the only path that works for formats that can be
      // neither decoded nor encoded.
      std::memcpy(destination, image.LevelData(face, i), level->slicePitch);  // first slice of a volume file
      // Any older ARGB copy belongs to a larger level; dropping it lets the check further down
      // decide whether this level has to be decoded as the new source.
      previous.clear();
    } else {
      std::vector<uint32_t> texels;
      // Converts straight from the file when it has this level in another format, or when no level
      // has been converted yet. The second case is a resized level 0, which is made from the
      // file's largest level.
      if (fileHasLevel || previous.empty()) {
        const UINT sourceLevel = fileHasLevel ? i : 0;
        const UINT w = image.LevelWidth(sourceLevel), h = image.LevelHeight(sourceLevel);
        std::vector<uint32_t> decoded(static_cast<size_t>(w) * h);
        if (!D3D9Format::Decode(image.format, image.LevelData(face, sourceLevel), D3D9Format::RowPitch(image.format, w),
                                w, h, decoded.data())) {
          // The level is locked at this point, so each early return after the lock has to unlock
          // it first.
          unlock(i);
          return D3DERR_NOTAVAILABLE;
        }
        // For a level the file has, the sizes agree and this changes nothing; it does real work
        // only when the texture's size differs from the file's.
        texels = Resample(decoded, w, h, level->width, level->height);
      } else {
        // Levels beyond those in the file are each averaged from the one before, so a 64x64 level
        // is made from the 128x128 level and not from the top again.
        texels = Resample(previous, previousWidth, previousHeight, level->width, level->height);
      }
      if (!D3D9Format::Encode(format, texels.data(), level->width, level->height, destination, level->rowPitch)) {
        unlock(i);
        return D3DERR_NOTAVAILABLE;
      }
      // Keeps the texels as they were before encoding, so precision lost in a narrow target format
      // does not build up from level to level.
      previous = std::move(texels);
      previousWidth = level->width;
      previousHeight = level->height;
    }
    // A file level of the same format is kept as ARGB only when a later
    // level has to be made from it.
    if (previous.empty() && i + 1 < texture->GetLevelCount() && !(i + 1 < image.levels && image.format == format)) {
      // Take a file with 2 levels and a texture of 9 in the same format. After level 0 nothing is
      // decoded, because level 1 is in the file; after level 1 its texels are decoded here, and
      // level 2 is averaged from them.
      previous.resize(static_cast<size_t>(level->width) * level->height);
      if (!D3D9Format::Decode(format, destination, level->rowPitch, level->width, level->height, previous.data())) {
        unlock(i);
        return D3DERR_NOTAVAILABLE;
      }
      previousWidth = level->width;
      previousHeight = level->height;
    }
    // The unlock comes after the decoding above, which still reads the locked bits through
    // `destination`.
    hr = unlock(i);
    if (FAILED(hr)) return hr;
  }
  return D3D_OK;
}

// Levels a format cannot be written in (the block and float formats) are
// not made up: a file of such a format loaded at its own size and format
// keeps the levels it has.
UINT ChooseLevels(UINT requested, const DDSImage& image, UINT width, UINT height, D3DFORMAT format) {
  // The length of the chain for this size is the upper limit whatever is asked for: zero and
  // D3DX_DEFAULT ask for all of it, D3DX_FROM_FILE for the levels in the file, and another number
  // for that many.
  const UINT full = IDirect3DBaseTexture9::FullChainLength(width, height, 1);
  UINT levels = requested == 0 || requested == D3DX_DEFAULT ? full
                : requested == D3DX_FROM_FILE           ? std::min(image.levels, full)
                                                        : std::min(requested, full);
  const D3D9FormatInfo* info = D3D9Format::Find(format);
  const bool blocks = info != nullptr && info->blockBytes != 0;
  // For example, a block-compressed file with 1 level, loaded unchanged where the full chain is 9,
  // gets 1 level, since FillFace would have to encode the other 8. At another size or format the
  // limit does not apply, and FillFace fails if the format cannot be encoded.
  if (format == image.format && width == image.width && height == image.height &&
      (blocks || !D3D9Format::CanEncode(format)))
    levels = std::min(levels, image.levels);
  return levels;
}

// Both "unknown" and "from file" keep the file's own format, which lets FillFace copy levels
// without conversion.
D3DFORMAT ChooseFormat(D3DFORMAT requested, const DDSImage& image) {
  return requested == D3DFMT_UNKNOWN || requested == D3DFMT_FROM_FILE ? image.format : requested;
}

}  // namespace

HRESULT D3DXGetImageInfoFromFileInMemory(LPCVOID pSrcData, UINT SrcDataSize, D3DXIMAGE_INFO* pSrcInfo) {
  if (pSrcData == nullptr || pSrcInfo == nullptr) return D3DERR_INVALIDCALL;
  DDSImage image;
  std::vector<uint32_t> decoded;
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_DDS;
  // This is the full parse that loading uses, so asking for the information of a JPEG or TGA file
  // decodes its texels too; they are dropped when `decoded` goes out of scope.
  const HRESULT hr = ParseImage(pSrcData, SrcDataSize, &image, &decoded, &fileFormat);
  if (FAILED(hr)) return hr;
  FillInfo(image, pSrcInfo, fileFormat);
  return D3D_OK;
}

HRESULT D3DXGetImageInfoFromFileA(LPCSTR pSrcFile, D3DXIMAGE_INFO* pSrcInfo) {
  std::vector<uint8_t> bytes;
  const HRESULT hr = ReadWholeFile(pSrcFile, &bytes);
  if (FAILED(hr)) return hr;
  return D3DXGetImageInfoFromFileInMemory(bytes.data(), static_cast<UINT>(bytes.size()), pSrcInfo);
}

// Parses the file, settles size, format and level count, creates the texture and fills its only
// face. The filter, colour key and palette arguments are ignored: scaling is always the averaging
// of Resample. The caller receives the one reference to the new texture.
HRESULT D3DXCreateTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize, UINT Width,
                                            UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                            DWORD /*Filter*/, DWORD /*MipFilter*/, DWORD /*ColorKey*/,
                                            D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* /*pPalette*/,
                                            IDirect3DTexture9** ppTexture) {
  if (pDevice == nullptr || pSrcData == nullptr || ppTexture == nullptr) return D3DERR_INVALIDCALL;
  *ppTexture = nullptr;
  DDSImage image;
  std::vector<uint32_t> decoded;
  D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_DDS;
  HRESULT hr = ParseImage(pSrcData, SrcDataSize, &image, &decoded, &fileFormat);
  if (FAILED(hr)) return hr;
  const UINT width = KeepsFileSize(Width) ? image.width : Width;
  const UINT height = KeepsFileSize(Height) ? image.height : Height;
  const D3DFORMAT format = ChooseFormat(Format, image);
  IDirect3DTexture9* texture = nullptr;
  hr = pDevice->CreateTexture(width, height, ChooseLevels(MipLevels, image, width, height, format), Usage, format, Pool,
                              &texture, nullptr);
  if (FAILED(hr)) return hr;
  // FillFace is shared with the cube loader, whose lock calls take a face as well; the two lambdas
  // hide that difference.
  hr = FillFace(
      image, 0, texture, [texture](UINT level, D3DLOCKED_RECT* locked) { return texture->LockRect(level, locked, nullptr, 0); },
      [texture](UINT level) { return texture->UnlockRect(level); });
  // The texture is handed out only when every level is filled. Until then *ppTexture stays null
  // and pSrcInfo is untouched.
  if (FAILED(hr)) {
    texture->Release();
    return hr;
  }
  FillInfo(image, pSrcInfo, fileFormat);
  *ppTexture = texture;
  return D3D_OK;
}

HRESULT D3DXCreateTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                          IDirect3DTexture9** ppTexture) {
  // Size, format and levels all follow the defaults: the file's size and format with a full mip
  // chain, as far as ChooseLevels allows, in the managed pool.
  return D3DXCreateTextureFromFileInMemoryEx(pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT,
                                             0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                             nullptr, nullptr, ppTexture);
}

HRESULT D3DXCreateTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Width, UINT Height,
                                     UINT MipLevels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                     DWORD MipFilter, DWORD ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                     IDirect3DTexture9** ppTexture) {
  std::vector<uint8_t> bytes;
  const HRESULT hr = ReadWholeFile(pSrcFile, &bytes);
  if (FAILED(hr)) return hr;
  return D3DXCreateTextureFromFileInMemoryEx(pDevice, bytes.data(), static_cast<UINT>(bytes.size()), Width, Height,
                                             MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey, pSrcInfo,
                                             pPalette, ppTexture);
}

// Works like the 2D loader, but goes straight to the DDS parser and accepts only a file that
// describes a cube map. One edge length serves both width and height.
HRESULT D3DXCreateCubeTextureFromFileInMemoryEx(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                                UINT Size, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                                D3DPOOL Pool, DWORD /*Filter*/, DWORD /*MipFilter*/,
                                                DWORD /*ColorKey*/, D3DXIMAGE_INFO* pSrcInfo,
                                                PALETTEENTRY* /*pPalette*/, IDirect3DCubeTexture9** ppCubeTexture) {
  if (pDevice == nullptr || pSrcData == nullptr || ppCubeTexture == nullptr) return D3DERR_INVALIDCALL;
  *ppCubeTexture = nullptr;
  DDSImage image;
  HRESULT hr = DDSFile::Parse(static_cast<const uint8_t*>(pSrcData), SrcDataSize, &image);
  if (FAILED(hr)) return hr;
  if (image.type != D3DRTYPE_CUBETEXTURE) return D3DXERR_INVALIDDATA;
  const UINT size = KeepsFileSize(Size) ? image.width : Size;
  const D3DFORMAT format = ChooseFormat(Format, image);
  IDirect3DCubeTexture9* texture = nullptr;
  hr = pDevice->CreateCubeTexture(size, ChooseLevels(MipLevels, image, size, size, format), Usage, format, Pool,
                                  &texture, nullptr);
  if (FAILED(hr)) return hr;
  // The face index picks both the file's face and the texture's, so the two must be in the same
  // order, +X, -X, +Y, -Y, +Z, -Z. The loop stops at the first face that fails, keeping its error
  // for the check below.
  for (UINT face = 0; face < 6 && SUCCEEDED(hr); ++face) {
    const D3DCUBEMAP_FACES faceType = static_cast<D3DCUBEMAP_FACES>(face);
    hr = FillFace(
        image, face, texture,
        [texture, faceType](UINT level, D3DLOCKED_RECT* locked) { return texture->LockRect(faceType, level, locked, nullptr, 0); },
        [texture, faceType](UINT level) { return texture->UnlockRect(faceType, level); });
  }
  if (FAILED(hr)) {
    texture->Release();
    return hr;
  }
  FillInfo(image, pSrcInfo);
  *ppCubeTexture = texture;
  return D3D_OK;
}

HRESULT D3DXCreateCubeTextureFromFileInMemory(IDirect3DDevice9* pDevice, LPCVOID pSrcData, UINT SrcDataSize,
                                              IDirect3DCubeTexture9** ppCubeTexture) {
  // The zero for MipLevels means the same to ChooseLevels as D3DX_DEFAULT: the full chain.
  return D3DXCreateCubeTextureFromFileInMemoryEx(pDevice, pSrcData, SrcDataSize, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                 D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                 nullptr, nullptr, ppCubeTexture);
}

HRESULT D3DXCreateCubeTextureFromFileExA(IDirect3DDevice9* pDevice, LPCSTR pSrcFile, UINT Size, UINT MipLevels,
                                         DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter, DWORD MipFilter,
                                         DWORD ColorKey, D3DXIMAGE_INFO* pSrcInfo, PALETTEENTRY* pPalette,
                                         IDirect3DCubeTexture9** ppCubeTexture) {
  std::vector<uint8_t> bytes;
  const HRESULT hr = ReadWholeFile(pSrcFile, &bytes);
  if (FAILED(hr)) return hr;
  return D3DXCreateCubeTextureFromFileInMemoryEx(pDevice, bytes.data(), static_cast<UINT>(bytes.size()), Size,
                                                 MipLevels, Usage, Format, Pool, Filter, MipFilter, ColorKey, pSrcInfo,
                                                 pPalette, ppCubeTexture);
}

namespace {

// An uncompressed true-colour TGA (image type 2) of a 2D texture's first
// level: 32 bits per pixel, blue, green, red, alpha, rows from the top
// (descriptor bit 5) with 8 alpha bits. Sizes above 65535 cannot be written.
// The first level of a 2D texture as A8R8G8B8 texels, top row first; false for other textures or formats.
bool ReadFirstLevel(IDirect3DBaseTexture9* base, D3DSURFACE_DESC* desc, std::vector<uint32_t>* texels) {
  if (base->GetType() != D3DRTYPE_TEXTURE) return false;
  auto* texture = static_cast<IDirect3DTexture9*>(base);
  // The limit of 0xFFFF comes from the 16-bit size fields of a TGA header, and the JPEG writer
  // shares it through this function. Formats that cannot be decoded are turned away before the
  // level is locked.
  if (FAILED(texture->GetLevelDesc(0, desc)) || desc->Width == 0 || desc->Height == 0 || desc->Width > 0xFFFF ||
      desc->Height > 0xFFFF || !D3D9Format::CanDecode(desc->Format))
    return false;
  texels->resize(static_cast<size_t>(desc->Width) * desc->Height);
  D3DLOCKED_RECT locked{};
  if (FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY))) return false;
  const bool decoded = D3D9Format::Decode(desc->Format, static_cast<const uint8_t*>(locked.pBits),
                                          static_cast<UINT>(locked.Pitch), desc->Width, desc->Height, texels->data());
  // Unlocks whether or not decoding worked; the texels are already in the caller's vector.
  texture->UnlockRect(0);
  return decoded;
}

// The first level as a JPEG of quality 90.
HRESULT WriteJpegFile(IDirect3DBaseTexture9* base, std::vector<uint8_t>* file) {
  D3DSURFACE_DESC desc{};
  std::vector<uint32_t> texels;
  if (!ReadFirstLevel(base, &desc, &texels)) return D3DERR_INVALIDCALL;
  return JPEGFile::Encode(texels.data(), desc.Width, desc.Height, 90, *file) ? D3D_OK : E_FAIL;
}

HRESULT WriteTgaFile(IDirect3DBaseTexture9* base, std::vector<uint8_t>* file) {
  D3DSURFACE_DESC desc{};
  std::vector<uint32_t> texels;
  if (!ReadFirstLevel(base, &desc, &texels)) return D3DERR_INVALIDCALL;
  // Sizes are stored low byte first: a width of 300 (0x012C) becomes 0x2C, 0x01. The last byte,
  // 0x28, joins the top-first bit 0x20 with the count of 8 alpha bits, so the rows can be written
  // in the order ReadFirstLevel gives them.
  const uint8_t header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                              uint8_t(desc.Width & 0xFF), uint8_t(desc.Width >> 8),
                              uint8_t(desc.Height & 0xFF), uint8_t(desc.Height >> 8), 32, 0x28};
  file->assign(header, header + sizeof header);
  file->reserve(sizeof header + texels.size() * 4);
  for (uint32_t texel : texels) {
    // Shifting from the low byte up gives the file's order of blue, green, red, alpha: 0x80FF4020
    // is written as 20 40 FF 80.
    file->push_back(uint8_t(texel));
    file->push_back(uint8_t(texel >> 8));
    file->push_back(uint8_t(texel >> 16));
    file->push_back(uint8_t(texel >> 24));
  }
  return D3D_OK;
}

}  // namespace

namespace {

// Writes bytes to path, replacing the file.
HRESULT WriteWholeFile(LPCSTR path, const std::vector<uint8_t>& bytes) {
  // CREATE_ALWAYS empties an existing file at once, so a write that fails leaves it damaged. The
  // callers therefore build all the bytes in memory first, and a failed encoding never reaches
  // this point.
  HANDLE file = CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) && written == bytes.size();
  CloseHandle(file);
  return ok ? D3D_OK : E_FAIL;
}

}  // namespace

HRESULT D3DXSaveTextureToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DBaseTexture9* pSrcTexture,
                               const PALETTEENTRY* /*pSrcPalette*/) {
  if (pDestFile == nullptr || pSrcTexture == nullptr ||
      (DestFormat != D3DXIFF_DDS && DestFormat != D3DXIFF_TGA && DestFormat != D3DXIFF_JPG))
    return D3DERR_INVALIDCALL;
  std::vector<uint8_t> bytes;
  // The three writers fill the same byte vector, so the file is opened in one place and only after
  // encoding has succeeded. JPEG and TGA hold just the first level of a 2D texture.
  HRESULT hr = DestFormat == D3DXIFF_TGA   ? WriteTgaFile(pSrcTexture, &bytes)
               : DestFormat == D3DXIFF_JPG ? WriteJpegFile(pSrcTexture, &bytes)
                                           : DDSFile::Write(pSrcTexture, &bytes);
  if (FAILED(hr)) return hr;
  return WriteWholeFile(pDestFile, bytes);
}

namespace {

// The bytes of a texture level or an offscreen plain surface, locked; false for other surfaces.
bool LockSurfaceBytes(IDirect3DSurface9* surface, DWORD flags, D3DLOCKED_RECT* locked) {
  // An offscreen plain surface locks its own memory, while a texture level is locked through the
  // texture that owns it.
  if (surface->GetKind() == IDirect3DSurface9::Kind::kOffscreenPlain) return SUCCEEDED(surface->LockRect(locked, nullptr, flags));
  if (surface->GetKind() == IDirect3DSurface9::Kind::kTextureLevel && surface->GetTexture() != nullptr)
    return SUCCEEDED(surface->GetTexture()->LockRect(surface->GetLevel(), locked, nullptr, flags));
  return false;
}

// Pairs with a successful LockSurfaceBytes and must not be called otherwise: it takes any other
// kind to be a texture level and uses the texture without a null check.
void UnlockSurfaceBytes(IDirect3DSurface9* surface) {
  if (surface->GetKind() == IDirect3DSurface9::Kind::kOffscreenPlain) {
    surface->UnlockRect();
  } else {
    surface->GetTexture()->UnlockRect(surface->GetLevel());
  }
}

}  // namespace

HRESULT D3DXLoadSurfaceFromSurface(IDirect3DSurface9* pDestSurface, const PALETTEENTRY* pDestPalette,
                                   const RECT* pDestRect, IDirect3DSurface9* pSrcSurface,
                                   const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect, DWORD, DWORD ColorKey) {
  // Only whole-surface copies are offered. Rectangles, palettes and a colour key are refused
  // instead of being ignored, while the filter is ignored because the sizes have to match anyway.
  if (pDestSurface == nullptr || pSrcSurface == nullptr || pDestPalette != nullptr || pSrcPalette != nullptr ||
      pDestRect != nullptr || pSrcRect != nullptr || ColorKey != 0)
    return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC from{}, to{};
  if (FAILED(pSrcSurface->GetDesc(&from)) || FAILED(pDestSurface->GetDesc(&to))) return D3DERR_INVALIDCALL;
  if (from.Width != to.Width || from.Height != to.Height) return D3DERR_INVALIDCALL;
  const bool same = from.Format == to.Format;
  // Equal formats need no codec, since their bytes are copied as they are. Differing formats go
  // through A8R8G8B8, so the source must be decodable and the destination encodable; this is
  // checked before either surface is locked.
  if (!same && (!D3D9Format::CanDecode(from.Format) || !D3D9Format::CanEncode(to.Format))) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT source{}, destination{};
  if (!LockSurfaceBytes(pSrcSurface, D3DLOCK_READONLY, &source)) return D3DERR_INVALIDCALL;
  if (!LockSurfaceBytes(pDestSurface, 0, &destination)) {
    // The source is already locked when the destination refuses, so it has to be released here.
    UnlockSurfaceBytes(pSrcSurface);
    return D3DERR_INVALIDCALL;
  }
  bool ok = true;
  if (same) {
    const UINT rowBytes = D3D9Format::RowPitch(from.Format, from.Width);
    const UINT rows = D3D9Format::RowCount(from.Format, from.Height);
    // Rows are copied one by one because the two pitches may differ; only the bytes that hold
    // texels are copied, not the padding. For block formats a row is a row of blocks, so a DXT
    // surface 16 texels high has 4 rows.
    for (UINT row = 0; row < rows; ++row) {
      std::memcpy(static_cast<uint8_t*>(destination.pBits) + static_cast<size_t>(row) * destination.Pitch,
                  static_cast<const uint8_t*>(source.pBits) + static_cast<size_t>(row) * source.Pitch, rowBytes);
    }
  } else {
    std::vector<uint32_t> texels(static_cast<size_t>(from.Width) * from.Height);
    ok = D3D9Format::Decode(from.Format, static_cast<const uint8_t*>(source.pBits), static_cast<UINT>(source.Pitch),
                            from.Width, from.Height, texels.data()) &&
         D3D9Format::Encode(to.Format, texels.data(), to.Width, to.Height, static_cast<uint8_t*>(destination.pBits),
                            static_cast<UINT>(destination.Pitch));
  }
  UnlockSurfaceBytes(pDestSurface);
  UnlockSurfaceBytes(pSrcSurface);
  return ok ? D3D_OK : D3DERR_INVALIDCALL;
}

namespace {

// Appends the low `size` bytes of a value, lowest first, as BMP headers need: 54 in 4 bytes is 36
// 00 00 00 in hex.
void PutLittle(std::vector<uint8_t>& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(uint8_t(value >> (8 * i)));
}

// A 24-bit BMP of width x height 0xAARRGGBB texels (top row first), bottom row first in the file.
std::vector<uint8_t> EncodeBmp(const uint32_t* texels, UINT width, UINT height) {
  // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes, and (15 + 3) & ~3
  // gives 16, so one zero byte follows each row.
  const uint32_t rowBytes = (width * 3u + 3u) & ~3u;
  const uint32_t imageBytes = rowBytes * height;
  std::vector<uint8_t> bytes;
  bytes.reserve(54 + imageBytes);
  bytes.push_back('B');
  bytes.push_back('M');
  // The file header takes 14 bytes: the two letters, the file size, a reserved zero and the offset
  // of the pixels. That offset is 54 because the 40-byte information header comes in between.
  PutLittle(bytes, 54 + imageBytes, 4);
  PutLittle(bytes, 0, 4);
  PutLittle(bytes, 54, 4);
  PutLittle(bytes, 40, 4);
  PutLittle(bytes, width, 4);
  // A positive height tells readers that the bottom row comes first, which the loop below has to
  // match.
  PutLittle(bytes, height, 4);
  PutLittle(bytes, 1, 2);
  PutLittle(bytes, 24, 2);
  PutLittle(bytes, 0, 4);  // uncompressed
  PutLittle(bytes, imageBytes, 4);
  PutLittle(bytes, 2835, 4);  // 72 dots per inch
  PutLittle(bytes, 2835, 4);
  // The last two fields are the palette's colour counts, zero because 24-bit pixels have no
  // palette.
  PutLittle(bytes, 0, 4);
  PutLittle(bytes, 0, 4);
  // The test comes before the decrement takes effect, so the unsigned counter runs from height - 1
  // down to 0 and stops there without wrapping.
  for (UINT row = height; row-- > 0;) {
    const uint32_t* line = texels + size_t(row) * width;
    for (UINT x = 0; x < width; ++x) {
      // Blue, green and red are written in that order and alpha is dropped.
      bytes.push_back(uint8_t(line[x]));
      bytes.push_back(uint8_t(line[x] >> 8));
      bytes.push_back(uint8_t(line[x] >> 16));
    }
    for (uint32_t pad = width * 3u; pad < rowBytes; ++pad) bytes.push_back(0);
  }
  return bytes;
}

// The surface to read a saved picture from: a render target lives in the
// device and is read back into a system-memory copy first (released by the
// caller through *copy); any other surface is read as it is. Null on failure.
IDirect3DSurface9* ReadableSurface(IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, IDirect3DSurface9** copy) {
  *copy = nullptr;
  IDirect3DBaseTexture9* owner = surface->GetBaseTexture();
  const bool target = surface->GetKind() == IDirect3DSurface9::Kind::kTextureLevel && owner != nullptr &&
                      (owner->GetUsage() & D3DUSAGE_RENDERTARGET) != 0;
  // Here *copy stays null and the caller's own surface is returned without an added reference.
  // Callers thus release only *copy, never the returned pointer.
  if (!target) return surface;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(surface->GetDevice(&device)) || device == nullptr) return nullptr;
  HRESULT made =
      device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM, copy, nullptr);
  if (SUCCEEDED(made)) made = device->GetRenderTargetData(surface, *copy);
  // Gives back the reference that GetDevice added; this must happen on success and on failure
  // alike.
  device->Release();
  if (FAILED(made)) {
    // The surface may have been created before the read-back failed, so it is released and cleared
    // here, leaving the caller nothing to clean up.
    if (*copy != nullptr) (*copy)->Release();
    *copy = nullptr;
    return nullptr;
  }
  return *copy;
}

// The whole surface as a one-level DDS file (32-bit colour formats only).
HRESULT SaveSurfaceAsDDS(LPCSTR path, IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc) {
  if (desc.Format != D3DFMT_A8R8G8B8 && desc.Format != D3DFMT_X8R8G8B8) return D3DERR_INVALIDCALL;
  IDirect3DDevice9* device = nullptr;
  if (FAILED(surface->GetDevice(&device)) || device == nullptr) return D3DERR_INVALIDCALL;
  // The texels go into a one-level system-memory texture, which the DDS writer takes.
  IDirect3DTexture9* texture = nullptr;
  // These pointers start as null so that the single clean-up at the end can release whatever was
  // made before a step failed.
  IDirect3DSurface9* level = nullptr;
  IDirect3DSurface9* copy = nullptr;
  HRESULT hr =
      device->CreateTexture(desc.Width, desc.Height, 1, 0, desc.Format, D3DPOOL_SYSTEMMEM, &texture, nullptr);
  if (SUCCEEDED(hr)) hr = texture->GetSurfaceLevel(0, &level);
  if (SUCCEEDED(hr)) {
    IDirect3DSurface9* readable = ReadableSurface(surface, desc, &copy);
    // Source and destination share size and format, so this takes the plain row copy without any
    // conversion.
    hr = readable != nullptr ? D3DXLoadSurfaceFromSurface(level, nullptr, nullptr, readable, nullptr, nullptr, 0, 0)
                             : D3DERR_INVALIDCALL;
  }
  std::vector<uint8_t> bytes;
  if (SUCCEEDED(hr)) hr = DDSFile::Write(texture, &bytes);
  if (SUCCEEDED(hr)) hr = WriteWholeFile(path, bytes);
  // The surfaces and the texture are released before the device reference, in the reverse order of
  // need, on every path that got past GetDevice.
  if (copy != nullptr) copy->Release();
  if (level != nullptr) level->Release();
  if (texture != nullptr) texture->Release();
  device->Release();
  return hr;
}

// The surface (or the part of it) as a 24-bit BMP file.
HRESULT SaveSurfaceAsBMP(LPCSTR path, IDirect3DSurface9* surface, const D3DSURFACE_DESC& desc, const RECT* rect) {
  if (!D3D9Format::CanDecode(desc.Format)) return D3DERR_INVALIDCALL;
  RECT part{0, 0, LONG(desc.Width), LONG(desc.Height)};
  if (rect != nullptr) {
    // Right and bottom are exclusive, so {10, 20, 14, 23} is a part 4 wide and 3 high. An empty,
    // reversed or overhanging rectangle is refused, not clipped.
    part = *rect;
    if (part.left < 0 || part.top < 0 || part.right > LONG(desc.Width) || part.bottom > LONG(desc.Height) ||
        part.left >= part.right || part.top >= part.bottom)
      return D3DERR_INVALIDCALL;
  }
  IDirect3DSurface9* copy = nullptr;
  IDirect3DSurface9* readable = ReadableSurface(surface, desc, &copy);
  if (readable == nullptr) return D3DERR_INVALIDCALL;
  D3DLOCKED_RECT locked{};
  std::vector<uint32_t> texels(size_t(desc.Width) * desc.Height);
  bool ok = LockSurfaceBytes(readable, D3DLOCK_READONLY, &locked);
  if (ok) {
    // The whole surface is decoded even for a small part, because the decoder works on full rows
    // and, in block formats, on whole blocks.
    ok = D3D9Format::Decode(desc.Format, static_cast<const uint8_t*>(locked.pBits), UINT(locked.Pitch), desc.Width,
                            desc.Height, texels.data());
    UnlockSurfaceBytes(readable);
  }
  // The read-back copy can go as soon as it is unlocked, since the texels now live in the vector.
  if (copy != nullptr) copy->Release();
  if (!ok) return D3DERR_INVALIDCALL;
  const UINT width = UINT(part.right - part.left), height = UINT(part.bottom - part.top);
  std::vector<uint32_t> picked(size_t(width) * height);
  for (UINT row = 0; row < height; ++row) {
    // Cuts the part out into tightly packed rows. With the rectangle {10, 20, 14, 23} on a surface
    // 100 wide, row 0 starts at texel 20 * 100 + 10 = 2010 and row 1 at 2110.
    std::memcpy(&picked[size_t(row) * width], &texels[size_t(row + UINT(part.top)) * desc.Width + UINT(part.left)],
                size_t(width) * 4);
  }
  return WriteWholeFile(path, EncodeBmp(picked.data(), width, height));
}

}  // namespace

// DDS (the whole surface) and BMP (the whole surface or a part of it).
HRESULT D3DXSaveSurfaceToFileA(LPCSTR pDestFile, D3DXIMAGE_FILEFORMAT DestFormat, IDirect3DSurface9* pSrcSurface,
                               const PALETTEENTRY* pSrcPalette, const RECT* pSrcRect) {
  if (pDestFile == nullptr || pSrcSurface == nullptr || pSrcPalette != nullptr) return D3DERR_INVALIDCALL;
  D3DSURFACE_DESC desc{};
  if (FAILED(pSrcSurface->GetDesc(&desc))) return D3DERR_INVALIDCALL;
  // A DDS file with a rectangle does not match here and falls through to the final
  // D3DERR_INVALIDCALL, even when the rectangle covers the whole surface.
  if (DestFormat == D3DXIFF_DDS && pSrcRect == nullptr) return SaveSurfaceAsDDS(pDestFile, pSrcSurface, desc);
  if (DestFormat == D3DXIFF_BMP) return SaveSurfaceAsBMP(pDestFile, pSrcSurface, desc, pSrcRect);
  return D3DERR_INVALIDCALL;
}
