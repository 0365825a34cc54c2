// Preset files of the VST 3 standard: a "VST3" header with the class ID,
// the chunks, and at the end a list "List" of the chunks. TBStream is the
// standard's stream interface over a window of one of our streams.
#pragma once
#include <atomic>

#include "hosting/Vst3Base.h"
#include "vcl/Classes.h"

enum TVst3ChunkIndex { kHeader = 0, kComponentState, kControllerState, kProgramData, kMetaInfo, kChunkList };
// "VST3", "Comp", "Cont", "Prog", "Info", "List", in that order.
extern const char kVst3ChunkIDs[6][4];

class TBStream final : public IBStream {
 public:
  // Read-only: a window of Size bytes at Offset. Writable (Offset and Size
  // 0): the stream itself. The count starts at 0; the first release
  // after an addRef frees the object.
  TBStream(TStream* AStream, bool AReadOnly, int64_t AOffset, int64_t ASize);

  tresult queryInterface(const TUID Iid, void** Obj) override;
  uint32_t addRef() override;
  uint32_t release() override;
  tresult read(void* Buffer, int32_t NumBytes, int32_t* NumBytesRead) override;
  tresult write(void* Buffer, int32_t NumBytes, int32_t* NumBytesWritten) override;
  tresult seek(int64_t Pos, int32_t Mode, int64_t* Result) override;
  tresult tell(int64_t* Pos) override;

  std::atomic<int32_t> RefCount{0};
  TStream* Stream;  // not owned
  int64_t Offset, Size, Position = 0;
  bool ReadOnly;

 private:
  ~TBStream() = default;
};

struct TVst3ChunkEntry {
  char ID[4];
  int64_t Offset;
  int64_t Size;
};

class TVSTPresetFile : public TObject {
 public:
  static constexpr Integer kMaxEntries = 128;

  explicit TVSTPresetFile(TStream* AStream);
  ~TVSTPresetFile() override;

  // The header and the chunk list; true when the list has an entry.
  // Entries with a negative offset or size are dropped, one that reaches
  // past the end of the stream is cut to it.
  bool ReadChunkList();
  // The first entry of that chunk's identifier, or none.
  const TVst3ChunkEntry* FindEntry(TVst3ChunkIndex ChunkIndex) const;
  // The "Comp" chunk to Component (and to Controller when given, with the
  // "Cont" chunk) when the file's class ID is ClassID.
  static bool LoadPreset(TStream* AStream, const TUID ClassID, IComponent* Component,
                         IEditController* Controller = nullptr);

  TStream* Stream;         // not owned
  TBStream* StreamWindow;  // over the whole stream, owned
  FUID* ClassID;           // owned
  Integer EntryCount = 0;
  TVst3ChunkEntry Entries[kMaxEntries] = {};
};
