#pragma once
// QXFaceGenDB: the face kit's two file kinds as the editor holds them in
// memory. TRI files give a head part's or hair's morph targets (TriData),
// FG files one face's coordinates in face space (CoordData). Both are
// little-endian; every count in a header is checked against the bytes left in
// the file before anything is sized for it, so a truncated or hostile file
// fails its read instead of allocating. A file that opens but fails part-way
// keeps what was read; morphs and records not reached stay empty and zero.
// Reading is thread-safe per file; the data's reference counts are atomic.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "QXCore/QXTArray.h"
#include "QXMain/QXLoadingEntryDB.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "QXResource/QXResourceID.h"
#include "QXResource/QXResourceStream.h"
#include "QXSystem/QXFixedString.h"

class QRNModel;
class QXFaceGenMorphData;
class QXResourceFaceGenBinaryFile;

class QXFaceGenDB {
 public:
  static constexpr uint32_t kMaxPath = 260;
  // Argument records per database.
  static constexpr uint32_t kRecordCount = 512;

  // The keys of the two file kinds, ".tri" and ".fg" (extension only), made
  // once; the caches register and unregister under their ext words.
  static const QXResource::ID& GetTriFileKind();
  static const QXResource::ID& GetFgFileKind();
  // Makes both caches (once) and registers them for ".tri" and ".fg".
  static void Init();
  // Unregisters and destroys both caches, releasing what they hold.
  static void Shutdown();
  // Frees the files nobody holds: one release queue of each cache, or both.
  static void ProcessReleaseQueues(bool both);
  // Whether a demand that must wait for the busy I/O worker is reported as a
  // stall hazard (FACEGEN): on at program start, turned off by the editor's start-up.
  static void SetStallWarning(bool on);
  static bool GetStallWarning();
  // The key path of name under "meshes\" in buffer (kMaxPath bytes).
  static const char* MakePath(const char* name, char* buffer);

  struct TRI {
    // What a TRI demand asks for: the mesh's vertex count (the morphs cover
    // that many vertices), hair or head, and whether to ignore the count.
    struct CArgs {
      uint32_t m_vertexCount = 0;
      uint8_t m_hair = 0;
      uint8_t m_noLimit = 0;
    };

    struct Vertex {
      float x = 0.0f;
      float y = 0.0f;
      float z = 0.0f;
    };

    static constexpr uint8_t kDiff = 0;
    static constexpr uint8_t kStat = 1;

    // Moves every vertex by its delta times the scale; stored packed (see
    // PackDiffMorph): kept deltas (three i16 each), then one signed run code
    // per byte.
    struct DiffMorph {
      QXFixedString m_name;
      uint8_t m_kind = kDiff;
      QXTArray<uint16_t> m_packedData;
      float m_scale = 0.0f;
      uint32_t m_keptCount = 0;
      uint32_t m_vertexCount = 0;
      uint32_t m_runCodeCount = 0;

      int16_t GetKeptDelta(uint32_t vertex, uint32_t axis) const;
      int8_t GetRunCode(uint32_t index) const;
    };

    // Moves the listed base vertices to its own target positions, which
    // start at m_firstVertex in the file's vertex block.
    struct StatMorph {
      QXFixedString m_name;
      uint8_t m_kind = kStat;
      uint32_t m_firstVertex = 0;
      QXTArray<uint32_t> m_vertexIndices;
    };

    struct Arrays {
      QXTArray<DiffMorph> m_diffMorphs;
      QXTArray<StatMorph> m_statMorphs;
      QXTArray<Vertex> m_statMorphVertices;
    };

    class TriData {
     public:
      TriData(QXResourceFaceGenBinaryFile& file, const char* name, const CArgs& args);
      ~TriData();
      TriData(const TriData&) = delete;
      TriData& operator=(const TriData&) = delete;

      void IncRef() { m_refCount.fetch_add(1); }
      // Destroys the data at zero ("Bad refcount" when it already was zero).
      void DecRef();
      uint32_t GetRefCount() const { return m_refCount.load(); }

      const QXFixedString& GetName() const { return m_name; }
      const Arrays& GetArrays() const { return m_arrays; }
      // Whether the file held morphs a head (diff or stat) or hair (diff) can use.
      bool HasUsableMorphs() const { return m_morphData != nullptr; }
      // The head or hair morph data built from the file; null without usable morphs.
      const QXFaceGenMorphData* GetMorphData() const { return m_morphData.get(); }
      bool ReadSucceeded() const { return m_readSucceeded; }

     private:
      std::atomic<uint32_t> m_refCount{0};
      QXFixedString m_name;
      Arrays m_arrays;
      std::unique_ptr<QXFaceGenMorphData> m_morphData;
      bool m_readSucceeded = false;
    };

    // The TRI cache: one TriData per path, read with the arguments of the
    // first request; all later requests share it.
    class DBTraits : public QXLoadingEntryDB {
     public:
      DBTraits();
      ~DBTraits() override;

     protected:
      void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
      void ReleaseData(Entry* entry) override;
      bool IsDataUnshared(Entry* entry) override;
    };

    // The collection of a head's TRI requests handed to the I/O manager
    // (task class 1, like models). Warnings (off unless the owner sets them)
    // report files that cannot be queued or loaded.
    class QueuedHandles : public QXQueuedResourceCollection<DBTraits> {
     public:
      static constexpr uint32_t kTaskClass = 1;
      QueuedHandles(uint32_t priority, QueuedFile* parent);
      // Queues the TRI file of the source's path ("meshes\" prefixed, the
      // extension made ".tri") with the collection's priority; nothing for an
      // empty path.
      void QueueTRI(const QRNModel* source, const CArgs& args);
      void AssignSequence() override;
      // "Could not load TRI %s" (FACEGEN) while warnings are set.
      void OnLoadFailed(const char* path) override;
      // Reports every request whose load ended without data.
      void OnCollectionComplete() override;
      bool GetWarnings() const { return m_warnings; }
      void SetWarnings(bool warnings) { m_warnings = warnings; }

     private:
      bool m_warnings = false;
    };

    static DBTraits* GetDatabase();
    // Loads the file now (or waits for it): 0 with data holding a reference
    // to the TriData (null when the file did not read), else non-zero with
    // data cleared. What data held before is released. An empty path gives 1
    // and leaves data alone.
    static int Demand(const char* path, TriData*& data, const CArgs& args);
    // Whether the cache knows the file "meshes\" + path.
    static bool HasFile(const char* path);

    // Null when the stream does not open as a TRI file.
    static TriData* LoadTriData(const QXResource::StreamPtr& stream, const char* name, const CArgs& args);
    // Reads everything after the file type ID; vertexLimit 0 reads all vertices.
    static bool ReadTRIFile(QXResourceFaceGenBinaryFile& file, Arrays& arrays, uint32_t vertexLimit);
    // Packs the first count deltas (three each) of deltas in place; fills
    // morph's kept deltas, run codes and counts.
    static void PackDiffMorph(int16_t* deltas, uint32_t count, float scale, DiffMorph& morph);
  };

  struct FG {
    struct CoordMatrix {
      std::vector<float> m_values;
      uint32_t m_rows = 0;
      uint32_t m_columns = 0;

      void SetSize(uint32_t rows, uint32_t columns);
    };

    struct CoordRecord {
      uint32_t m_value = 0;
      float m_inverseSquaredLength = 0.0f;
      CoordMatrix m_symmetricGeometry;
      CoordMatrix m_asymmetricGeometry;
      CoordMatrix m_symmetricTexture;
      CoordMatrix m_asymmetricTexture;
    };

    struct Contents {
      uint32_t m_geometryBasisVersion = 0;
      uint32_t m_textureBasisVersion = 0;
      CoordMatrix m_symmetricGeometry;
      CoordMatrix m_asymmetricGeometry;
      CoordMatrix m_symmetricTexture;
      CoordMatrix m_asymmetricTexture;
      std::vector<CoordRecord> m_records;
      std::vector<uint8_t> m_detail;
    };

    class CoordData {
     public:
      CoordData(QXResourceFaceGenBinaryFile& file, const char* name);
      ~CoordData();
      CoordData(const CoordData&) = delete;
      CoordData& operator=(const CoordData&) = delete;

      void IncRef() { m_refCount.fetch_add(1); }
      void DecRef();
      uint32_t GetRefCount() const { return m_refCount.load(); }

      const QXFixedString& GetName() const { return m_name; }
      const Contents& GetContents() const { return m_contents; }
      bool ReadSucceeded() const { return m_readSucceeded; }

     private:
      std::atomic<uint32_t> m_refCount{0};
      QXFixedString m_name;
      Contents m_contents;
      bool m_readSucceeded = false;
    };

    class DBTraits : public QXLoadingEntryDB {
     public:
      DBTraits();
      ~DBTraits() override;

     protected:
      void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
      void ReleaseData(Entry* entry) override;
      bool IsDataUnshared(Entry* entry) override;
    };

    static DBTraits* GetDatabase();

    static CoordData* LoadCoordData(const QXResource::StreamPtr& stream, const char* name);
    static bool ReadFGFile(QXResourceFaceGenBinaryFile& file, Contents& contents);
    // The eight header words and the four coordinate vectors; counts holds GS, GA, TS, TA, N, detail flag.
    static bool ReadFGHeader(QXResourceFaceGenBinaryFile& file, Contents& contents, uint32_t counts[6]);
  };
};
