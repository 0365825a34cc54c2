/*
 * Reads a preset's header and chunk list, then hands the state chunks to a plug-in's component and
 * controller. LoadPreset drives it: ReadChunkList fills Entries, FindEntry picks a chunk, and
 * WithWindow lends it out as a TBStream that lives by its reference count. The windows share one
 * underlying stream, so a read first seeks to its own place.
 */
#include "hosting/VstPresetFile.h"

#include <algorithm>
#include <cstring>

// Indexed by TVst3ChunkIndex, so the two orders must match. The identifiers have no terminating
// zero and are compared as four bytes.
const char kVst3ChunkIDs[6][4] = {{'V', 'S', 'T', '3'}, {'C', 'o', 'm', 'p'}, {'C', 'o', 'n', 't'},
                                  {'P', 'r', 'o', 'g'}, {'I', 'n', 'f', 'o'}, {'L', 'i', 's', 't'}};

// ---- the stream window ----------------------------------------------------------

TBStream::TBStream(TStream* AStream, bool AReadOnly, int64_t AOffset, int64_t ASize)
    : Stream(AStream), Offset(AOffset), Size(ASize), ReadOnly(AReadOnly) {}

tresult TBStream::queryInterface(const TUID Iid, void** Obj) {
  if (std::memcmp(Iid, IBStream_iid, sizeof(TUID)) == 0) {
    // The reference belongs to the caller, who has to release it.
    addRef();
    *Obj = static_cast<IBStream*>(this);
    return kResultOk;
  }
  *Obj = nullptr;
  return kResultFalse;
}

uint32_t TBStream::addRef() { return (uint32_t)++RefCount; }

uint32_t TBStream::release() {
  // The new count is kept in a local because RefCount is gone once the object is deleted.
  const int32_t n = --RefCount;
  if (n == 0) delete this;
  return (uint32_t)n;
}

tresult TBStream::read(void* Buffer, int32_t NumBytes, int32_t* NumBytesRead) {
  if (NumBytesRead) *NumBytesRead = 0;
  if (!Stream) return kInternalError;
  // With Size 100 and Position 90, a request for 16 bytes is cut to 10, and the answer is
  // kResultFalse with 10 in NumBytesRead. At the end of the window nothing is read and the answer
  // is kResultOk.
  const int64_t count = std::min<int64_t>(NumBytes, Size - Position);
  if (count <= 0) return kResultOk;
  // Position counts from the start of the window, and Offset turns it into a place in the stream.
  const int64_t at = Offset + Position;
  if (Stream->Seek(at, soBeginning) != at) return kResultFalse;
  const int32_t done = std::max(0, Stream->Read(Buffer, (int32_t)count));
  Position += done;
  if (!ReadOnly) Stream->Seek(Position, soBeginning);
  if (NumBytesRead) *NumBytesRead = done;
  return done < NumBytes ? kResultFalse : kResultOk;
}

tresult TBStream::write(void* Buffer, int32_t NumBytes, int32_t* NumBytesWritten) {
  if (ReadOnly) return kNotImplemented;
  if (!Stream) return kInternalError;
  const int32_t done = NumBytes > 0 ? std::max(0, Stream->Write(Buffer, NumBytes)) : 0;
  if (NumBytesWritten) *NumBytesWritten = done;
  // Writing goes on from the stream's own position, so Position is taken from there afterwards.
  Position = Stream->Position();
  return kResultOk;
}

tresult TBStream::seek(int64_t Pos, int32_t Mode, int64_t* Result) {
  int64_t p;
  switch (Mode) {
    case kIBSeekSet:
      p = Pos;
      break;
    case kIBSeekCur:
      p = Position + Pos;
      break;
    case kIBSeekEnd:
      p = Size + Pos;
      break;
    default:
      return kResultFalse;
  }
  // With Size 100 and Position 40, a move by -50 from the current place lands on 0, and 5 past the
  // end lands on 100. The inner max keeps the upper bound from falling below the lower one, which
  // std::clamp requires.
  Position = std::clamp<int64_t>(p, 0, std::max<int64_t>(Size, 0));
  if (Result) *Result = Position;
  if (!ReadOnly && Stream) Stream->Seek(Position, soBeginning);
  return kResultOk;
}

tresult TBStream::tell(int64_t* Pos) {
  if (Pos) *Pos = Position;
  return kResultOk;
}

// ---- the preset file ------------------------------------------------------------

TVSTPresetFile::TVSTPresetFile(TStream* AStream)
    : Stream(AStream), StreamWindow(new TBStream(AStream, false, 0, 0)), ClassID(new FUID) {
  // This is the owner's reference, given back in the destructor.
  StreamWindow->addRef();
}

TVSTPresetFile::~TVSTPresetFile() {
  StreamWindow->release();
  delete ClassID;
}

namespace {

bool ReadExactly(TStream* Stream, void* Buffer, int32_t Count) { return Stream->Read(Buffer, Count) == Count; }

}  // namespace

// The header takes 48 bytes: identifier, version, 32 characters of class ID and the list's offset.
// The version is read only to step over it. Numbers are copied as they lie in the file, so its
// byte order must be the machine's.
bool TVSTPresetFile::ReadChunkList() {
  Stream->Seek(0, soBeginning);
  EntryCount = 0;
  char id[4];
  char version[4];
  char classText[32];
  int64_t listOffset = 0;
  if (!ReadExactly(Stream, id, 4) || std::memcmp(id, kVst3ChunkIDs[kHeader], 4) != 0) return false;
  if (!ReadExactly(Stream, version, 4) || !ReadExactly(Stream, classText, 32)) return false;
  if (!ReadExactly(Stream, &listOffset, 8)) return false;
  if (listOffset <= 0 || Stream->Seek(listOffset, soBeginning) != listOffset) return false;
  // classText has no terminator, so strnlen keeps the length within the array.
  ClassID->FromString(String(classText, strnlen(classText, sizeof classText)));
  Integer count = 0;
  if (!ReadExactly(Stream, id, 4) || std::memcmp(id, kVst3ChunkIDs[kChunkList], 4) != 0) return false;
  if (!ReadExactly(Stream, &count, 4)) return false;
  // Entries has a fixed size; without this cut a longer list would be written past its end.
  count = std::min(count, kMaxEntries);
  const int64_t size = Stream->Size();
  for (Integer i = 0; i < count; ++i) {
    TVst3ChunkEntry e;
    // An entry takes 20 bytes in the file and is read field by field, since the struct may hold
    // padding after ID. A list that breaks off keeps the entries read so far.
    if (!ReadExactly(Stream, e.ID, 4) || !ReadExactly(Stream, &e.Offset, 8) || !ReadExactly(Stream, &e.Size, 8))
      break;
    if (e.Offset < 0 || e.Size < 0) continue;
    // In a stream of 1000 bytes, an entry at 900 with size 300 is cut to 100; one that starts past
    // the end keeps size 0.
    e.Size = std::min(e.Size, std::max<int64_t>(0, size - e.Offset));
    Entries[EntryCount++] = e;
  }
  return EntryCount > 0;
}

// The pointer leads into Entries, so it is good only while this object lives and the list is not
// read again.
const TVst3ChunkEntry* TVSTPresetFile::FindEntry(TVst3ChunkIndex ChunkIndex) const {
  for (Integer i = 0; i < EntryCount; ++i)
    if (std::memcmp(Entries[i].ID, kVst3ChunkIDs[ChunkIndex], 4) == 0) return &Entries[i];
  return nullptr;
}

namespace {

// A plug-in that does not implement a state call does not make the load fail.
bool Accepted(tresult R) { return R == kResultOk || R == kNotImplemented; }

// Hands a read-only window of Entry to Use; the answer is Use's.
template <typename F>
tresult WithWindow(TStream* Stream, const TVst3ChunkEntry& Entry, F Use) {
  TBStream* window = new TBStream(Stream, true, Entry.Offset, Entry.Size);
  // Without this reference, a matching addRef and release inside Use would bring the count back to
  // 0 and free the window too early.
  window->addRef();
  tresult r;
  try {
    r = Use(window);
  } catch (...) {
    window->release();
    throw;
  }
  window->release();
  return r;
}

}  // namespace

// Component must not be null. The component gets its state before the controller, so a false
// answer can come after one of them has already changed.
bool TVSTPresetFile::LoadPreset(TStream* AStream, const TUID ClassID, IComponent* Component,
                                IEditController* Controller) {
  TVSTPresetFile file(AStream);
  if (!file.ReadChunkList() || !file.ClassID->IsEqual(ClassID)) return false;
  const TVst3ChunkEntry* comp = file.FindEntry(kComponentState);
  if (!comp) return false;
  if (!Accepted(WithWindow(AStream, *comp, [&](TBStream* s) { return Component->setState(s); }))) return false;
  if (Controller) {
    // A new window starts at position 0 again, so the controller sees the whole chunk however much
    // the component read.
    if (!Accepted(WithWindow(AStream, *comp, [&](TBStream* s) { return Controller->setComponentState(s); })))
      return false;
    if (const TVst3ChunkEntry* cont = file.FindEntry(kControllerState))
      if (!Accepted(WithWindow(AStream, *cont, [&](TBStream* s) { return Controller->setState(s); }))) return false;
  }
  return true;
}
