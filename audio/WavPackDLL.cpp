/*
 * Connects the WavPack C library to TStream objects in both directions. The library reads and
 * writes through callbacks that receive the stream as an opaque id and turn exceptions into return
 * codes, so that none unwinds through C code. The decoder and encoder call the library through the
 * Entries table, where a missing entry raises EWavpackException. LoadWavPackDLL has to run before
 * a context is created, and the streams must outlive the context that uses them.
 */
#include "audio/WavPackDLL.h"

#include <cstring>

#include "vcl/SysUtils.h"

const char* const WavpackLibraryName = "WavpackDLL.dll";
bool WavpackLoaded = false;

namespace {

TWavpackEntries Entries;

TStream* StreamOf(void* Id) { return static_cast<TStream*>(Id); }

// May return fewer bytes than asked for, as at the end of the stream; -1 stands for a null id or
// an exception.
int32_t ReadBytes(void* Id, void* Data, int32_t Count) {
  if (!Id) return -1;
  try {
    return StreamOf(Id)->Read(Data, Count);
  } catch (const std::exception&) {
    return -1;
  }
}

uint32_t GetPos(void* Id) {
  if (!Id) return 0;
  try {
    return (uint32_t)StreamOf(Id)->GetPosition();
  } catch (const std::exception&) {
    return 0;
  }
}

int SetPosAbs(void* Id, uint32_t Position) {
  if (!Id) return -1;
  try {
    StreamOf(Id)->SetPosition(Position);
    return 0;
  } catch (const std::exception&) {
    return -1;
  }
}

int SetPosRel(void* Id, int32_t Delta, int Mode) {
  if (!Id) return -1;
  try {
    // Modes 0, 1 and 2 are the C constants SEEK_SET, SEEK_CUR and SEEK_END; a value other than 0
    // or 1 counts from the end.
    const TSeekOrigin origin = Mode == 0 ? soBeginning : Mode == 1 ? soCurrent : soEnd;
    return StreamOf(Id)->Seek(Delta, origin) < 0 ? -1 : 0;
  } catch (const std::exception&) {
    return -1;
  }
}

// Steps the stream back by one and ignores the byte passed in, so the next read delivers what the
// stream itself holds there. The result is the same whether or not the step worked.
int PushBackByte(void* Id, int) {
  if (Id) {
    try {
      StreamOf(Id)->Seek(-1, soCurrent);
    } catch (const std::exception&) {
    }
  }
  return 26;
}

uint32_t GetLength(void* Id) {
  if (!Id) return 0;
  try {
    return (uint32_t)StreamOf(Id)->GetSize();
  } catch (const std::exception&) {
    return 0;
  }
}

int CanSeek(void* Id) {
  if (!Id) return 0;
  try {
    TStream* s = StreamOf(Id);
    const int64_t pos = s->GetPosition();
    // Seekability is found by trying: a stream that raises on the way to the end or back is
    // reported as not seekable. The old position is restored because the library goes on reading
    // from there.
    s->Seek(0, soEnd);
    s->SetPosition(pos);
    return -1;
  } catch (const std::exception&) {
    return 0;
  }
}

int32_t WriteBytes(void* Id, void* Data, int32_t Count) {
  if (!Id) return -1;
  try {
    return StreamOf(Id)->Write(Data, Count);
  } catch (const std::exception&) {
    return -1;
  }
}

}  // namespace

// Filled by position, so the order must follow the library's struct. ReadBytes and WriteBytes
// share a signature, as do GetPos and GetLength; swapping such a pair would still compile.
WavpackStreamReader WavpackStreamCallbacks = {ReadBytes, GetPos,    SetPosAbs, SetPosRel,
                                              PushBackByte, GetLength, CanSeek,   WriteBytes};

int WavpackBlockOutputToStream(void* Id, void* Data, int32_t Count) {
  if (!Id) return 0;
  try {
    // Here -1 means success, unlike in ReadBytes and WriteBytes. A short write counts as failure,
    // since a partly written block is useless to a decoder.
    return StreamOf(Id)->Write(Data, Count) == Count ? -1 : 0;
  } catch (const std::exception&) {
    return 0;
  }
}

TWavpackEntries& WavpackEntries() { return Entries; }

bool LoadWavPackDLL() {
  // An entry cleared through WavpackEntries stays cleared while the flag is set; UnloadWavPackDLL
  // has to come first for a refill.
  if (WavpackLoaded) return true;
  Entries.OpenFileInputEx = WavpackOpenFileInputEx;
  Entries.GetMode = WavpackGetMode;
  Entries.GetReducedChannels = WavpackGetReducedChannels;
  Entries.GetNumChannels = WavpackGetNumChannels;
  Entries.GetSampleRate = WavpackGetSampleRate;
  Entries.GetBitsPerSample = WavpackGetBitsPerSample;
  Entries.GetBytesPerSample = WavpackGetBytesPerSample;
  Entries.GetNumSamples = WavpackGetNumSamples;
  Entries.UnpackSamples = WavpackUnpackSamples;
  Entries.SeekTrailingWrapper = WavpackSeekTrailingWrapper;
  Entries.GetWrapperBytes = WavpackGetWrapperBytes;
  Entries.GetWrapperData = WavpackGetWrapperData;
  Entries.FreeWrapper = WavpackFreeWrapper;
  Entries.CloseFile = WavpackCloseFile;
  Entries.OpenFileOutput = WavpackOpenFileOutput;
  Entries.SetConfiguration = WavpackSetConfiguration;
  Entries.PackInit = WavpackPackInit;
  Entries.PackSamples = WavpackPackSamples;
  Entries.FlushSamples = WavpackFlushSamples;
  Entries.AddWrapper = WavpackAddWrapper;
  WavpackLoaded = true;
  return true;
}

// Contexts should be destroyed before this: their destructors close through Entries.CloseFile and
// skip the call when it is null.
void UnloadWavPackDLL() {
  Entries = TWavpackEntries();
  WavpackLoaded = false;
}

void CheckWavpackEntry(const void* Entry, const char* Name) {
  // The flag is tested first, because after unloading the entries are null too and the message
  // would otherwise blame a single function.
  if (!WavpackLoaded) throw EWavpackException(Format("WavPack library \"%s\" not loaded!", {WavpackLibraryName}));
  if (!Entry) throw EWavpackException(Format("Function \"%s\" not found in WavPack library!", {Name}));
}

// The comma operator runs the check before the call and yields the call's result. The field name
// also builds the message: GetMode is reported as "WavpackGetMode".
#define ORBIT_WAVPACK_CALL(Entry, ...) \
  (CheckWavpackEntry(reinterpret_cast<const void*>(Entries.Entry), "Wavpack" #Entry), Entries.Entry(__VA_ARGS__))

TWavpackDecoder::TWavpackDecoder(TStream* AStream, TStream* ACorrectionStream, Integer Flags, Integer NormOffset)
    : FStream(AStream), FCorrectionStream(ACorrectionStream) {
  if (!FStream) throw EWavpackException("AStream is nil!");
  char error[256] = {};
  // The stream pointers become the ids handed to the callbacks. The correction stream may be null,
  // and the callbacks test for that.
  FContext = ORBIT_WAVPACK_CALL(OpenFileInputEx, &WavpackStreamCallbacks, FStream, FCorrectionStream, error, Flags,
                                NormOffset);
  if (!FContext) {
    error[sizeof error - 1] = 0;
    throw EWavpackException(Format("Unable to open WavPack-stream! Error: \"%s\"", {String(error)}));
  }
}

TWavpackDecoder::~TWavpackDecoder() {
  // Avoids the checking macro, which could throw out of a destructor.
  if (FContext && Entries.CloseFile) Entries.CloseFile(FContext);
}

Integer TWavpackDecoder::GetMode() { return ORBIT_WAVPACK_CALL(GetMode, FContext); }
Integer TWavpackDecoder::GetReducedChannels() { return ORBIT_WAVPACK_CALL(GetReducedChannels, FContext); }
Integer TWavpackDecoder::GetNumChannels() { return ORBIT_WAVPACK_CALL(GetNumChannels, FContext); }
Cardinal TWavpackDecoder::GetSampleRate() { return ORBIT_WAVPACK_CALL(GetSampleRate, FContext); }
Integer TWavpackDecoder::GetBitsPerSample() { return ORBIT_WAVPACK_CALL(GetBitsPerSample, FContext); }
Integer TWavpackDecoder::GetBytesPerSample() { return ORBIT_WAVPACK_CALL(GetBytesPerSample, FContext); }
Cardinal TWavpackDecoder::GetNumSamples() { return ORBIT_WAVPACK_CALL(GetNumSamples, FContext); }

// Buffer needs room for Count integers per unpacked channel: 1024 stereo frames take 2048. A
// result below Count means that the data ended or could not be decoded further.
Cardinal TWavpackDecoder::UnpackSamples(int32_t* Buffer, Cardinal Count) {
  return ORBIT_WAVPACK_CALL(UnpackSamples, FContext, Buffer, Count);
}

void TWavpackDecoder::GetWrapper(const Byte*& Data, Cardinal& Size, bool SeekTrailing) {
  // Must come before the size and pointer are fetched, so that both cover the trailing data. Data
  // points into memory of the context, which the caller must not free; FreeWrapper ends its
  // validity.
  if (SeekTrailing) ORBIT_WAVPACK_CALL(SeekTrailingWrapper, FContext);
  Size = ORBIT_WAVPACK_CALL(GetWrapperBytes, FContext);
  Data = ORBIT_WAVPACK_CALL(GetWrapperData, FContext);
}

void TWavpackDecoder::FreeWrapper() { ORBIT_WAVPACK_CALL(FreeWrapper, FContext); }

TWavpackEncoder::TWavpackEncoder(TStream* AStream, TStream* ACorrectionStream)
    : FStream(AStream), FCorrectionStream(ACorrectionStream) {
  if (!FStream) throw EWavpackException("AStream is nil!");
  FContext = ORBIT_WAVPACK_CALL(OpenFileOutput, WavpackBlockOutputToStream, FStream, FCorrectionStream);
  if (!FContext) throw EWavpackException("Unable to allocate enought memory for WavPack context!");
}

TWavpackEncoder::~TWavpackEncoder() {
  if (FContext && Entries.CloseFile) Entries.CloseFile(FContext);
}

// This is where FConfig reaches the library, so the setters have to be called before it. If the
// configuration is refused, PackInit is not tried.
bool TWavpackEncoder::Init(Cardinal TotalFrames) {
  if (!ORBIT_WAVPACK_CALL(SetConfiguration, FContext, &FConfig, TotalFrames)) return false;
  return ORBIT_WAVPACK_CALL(PackInit, FContext) != 0;
}

bool TWavpackEncoder::PackSamples(int32_t* Buffer, Cardinal Count) {
  return ORBIT_WAVPACK_CALL(PackSamples, FContext, Buffer, Count) != 0;
}

// Needed after the last PackSamples: the library holds back an incomplete block, and the
// destructor does not flush it.
bool TWavpackEncoder::FlushSamples() { return ORBIT_WAVPACK_CALL(FlushSamples, FContext) != 0; }

bool TWavpackEncoder::AddWrapper(const void* Data, Cardinal Size) {
  return ORBIT_WAVPACK_CALL(AddWrapper, FContext, const_cast<void*>(Data), Size) != 0;
}
