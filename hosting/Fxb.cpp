#include "hosting/Fxb.h"

#include <algorithm>
#include <cstring>

#include "vst/Vst2Abi.h"

const Integer kFxbChunkMagic = VST_FOURCC('C', 'c', 'n', 'K');
const Integer kFxbProgram = VST_FOURCC('F', 'x', 'C', 'k');
const Integer kFxbChunkProgram = VST_FOURCC('F', 'P', 'C', 'h');
const Integer kFxbBank = VST_FOURCC('F', 'x', 'B', 'k');
const Integer kFxbChunkBank = VST_FOURCC('F', 'B', 'C', 'h');

Integer MakeFourCC(char A, char B, char C, char D) { return VST_FOURCC(A, B, C, D); }

String FourCCToString(Integer Code) {
  const uint32_t u = (uint32_t)Code;
  return String{(char)(u >> 24), (char)(u >> 16), (char)(u >> 8), (char)u};
}

Integer StringToFourCC(const String& Text) {
  char c[4] = {};
  for (size_t i = 0; i < 4 && i < Text.size(); ++i) c[i] = Text[i];
  return MakeFourCC(c[0], c[1], c[2], c[3]);
}

// ---- big-endian numbers -------------------------------------------------------

namespace {

uint32_t ReadWord(TStream* Stream) {
  Byte b[4] = {};
  Stream->Read(b, 4);
  return (uint32_t)b[0] << 24 | (uint32_t)b[1] << 16 | (uint32_t)b[2] << 8 | b[3];
}

void WriteWord(TStream* Stream, uint32_t Value) {
  const Byte b[4] = {(Byte)(Value >> 24), (Byte)(Value >> 16), (Byte)(Value >> 8), (Byte)Value};
  Stream->WriteBuffer(b, 4);
}

int64_t Remaining(TStream* Stream) { return std::max<int64_t>(0, Stream->Size() - Stream->Position()); }

// Up to Count bytes of the stream; fewer when it ends.
void ReadBytes(TStream* Stream, std::vector<Byte>& Out, int64_t Count) {
  Out.assign((size_t)std::min(Count, Remaining(Stream)), 0);
  if (!Out.empty()) Out.resize((size_t)std::max(0, Stream->Read(Out.data(), (int32_t)Out.size())));
}

void ReadHeader(TStream* Stream, TFxbRecord& R) {
  R.version = BigEndianReadInteger(Stream);
  R.fxID = BigEndianReadInteger(Stream);
  R.fxVersion = BigEndianReadInteger(Stream);
  R.numParams = BigEndianReadInteger(Stream);
}

// The chunk size and the chunk; false (no record) for a negative size.
bool ReadChunk(TStream* Stream, TFxbRecord& R, bool ZeroMeansRest) {
  int64_t size = BigEndianReadInteger(Stream);
  if (size < 0) return false;
  if (size == 0 && ZeroMeansRest) size = Remaining(Stream);
  ReadBytes(Stream, R.Chunk, size);
  return true;
}

}  // namespace

Integer BigEndianReadInteger(TStream* Stream) { return (Integer)ReadWord(Stream); }

Single BigEndianReadSingle(TStream* Stream) {
  const uint32_t w = ReadWord(Stream);
  Single s;
  std::memcpy(&s, &w, 4);
  return s;
}

Integer BigEndianReadFourCC(TStream* Stream) { return (Integer)ReadWord(Stream); }

void BigEndianWriteInteger(TStream* Stream, Integer Value) { WriteWord(Stream, (uint32_t)Value); }

void BigEndianWriteSingle(TStream* Stream, Single Value) {
  uint32_t w;
  std::memcpy(&w, &Value, 4);
  WriteWord(Stream, w);
}

void BigEndianWriteFourCC(TStream* Stream, Integer Code) { WriteWord(Stream, (uint32_t)Code); }

// ---- chunk lists --------------------------------------------------------------

void ReadFXB(TStream* Stream, TFxbList* List) {
  if (!List) return;
  while (Stream->Position() < Stream->Size()) {
    if (BigEndianReadFourCC(Stream) != kFxbChunkMagic) continue;
    TFxbRecord r;
    r.chunkMagic = kFxbChunkMagic;
    r.byteSize = BigEndianReadInteger(Stream);
    r.fxMagic = BigEndianReadFourCC(Stream);
    if (r.fxMagic == kFxbProgram) {
      ReadHeader(Stream, r);
      if (r.numParams < 0) return;
      Stream->Read(r.prgName, sizeof r.prgName);
      const int64_t count = std::min<int64_t>(r.numParams, Remaining(Stream) / 4);
      r.Values.reserve((size_t)count);
      for (int64_t i = 0; i < count; ++i) r.Values.push_back(BigEndianReadSingle(Stream));
      r.numParams = (Integer)count;
    } else if (r.fxMagic == kFxbChunkProgram) {
      ReadHeader(Stream, r);
      Stream->Read(r.prgName, sizeof r.prgName);
      if (!ReadChunk(Stream, r, true)) return;
    } else if (r.fxMagic == kFxbChunkBank) {
      ReadHeader(Stream, r);
      Stream->Read(r.future, sizeof r.future);
      if (!ReadChunk(Stream, r, false)) return;
    } else if (r.fxMagic == kFxbBank) {
      ReadHeader(Stream, r);
      Stream->Seek(sizeof r.future, soCurrent);
    } else {
      continue;
    }
    List->push_back(std::move(r));
  }
}

void WriteFXB(TStream* Stream, TFxbList* List, bool Free) {
  if (!List) return;
  for (const TFxbRecord& r : *List) {
    if (r.fxMagic != kFxbProgram && r.fxMagic != kFxbChunkProgram && r.fxMagic != kFxbChunkBank &&
        r.fxMagic != kFxbBank)
      continue;
    for (Integer w : {r.chunkMagic, r.byteSize, r.fxMagic, r.version, r.fxID, r.fxVersion, r.numParams})
      BigEndianWriteInteger(Stream, w);
    if (r.fxMagic == kFxbProgram) {
      Stream->WriteBuffer(r.prgName, sizeof r.prgName);
      for (Single v : r.Values) BigEndianWriteSingle(Stream, v);
    } else if (r.fxMagic == kFxbBank) {
      Stream->WriteBuffer(r.future, sizeof r.future);
    } else {
      if (r.fxMagic == kFxbChunkProgram)
        Stream->WriteBuffer(r.prgName, sizeof r.prgName);
      else
        Stream->WriteBuffer(r.future, sizeof r.future);
      BigEndianWriteInteger(Stream, (Integer)r.Chunk.size());
      if (!r.Chunk.empty()) Stream->WriteBuffer(r.Chunk.data(), (int32_t)r.Chunk.size());
    }
  }
  if (Free) FreeFXB(List);
}

void FreeFXB(TFxbList* List) {
  if (List) List->clear();
}
