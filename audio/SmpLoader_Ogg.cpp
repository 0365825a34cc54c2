/*
 * Decodes and encodes Ogg Vorbis and FLAC through function pointers taken from a shared library,
 * which BindVorbix must have bound before they are called. A load lets the library decode the
 * whole file into one float buffer per channel, then interleaves these into a block for the
 * sample. A save passes blocks of float frames to an encoder that writes a temporary file,
 * committed only when every step succeeded.
 */
#include "audio/SmpLoader_Ogg.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <new>

#include "ext/vorbix/vorbix.h"
#include "foundation/AllTools.h"
#include "foundation/SharedLibs.h"
#include "foundation/SysTools.h"
#include "foundation/VistaUtil.h"
#include "vcl/SysUtils.h"
#include "win/WinSafeSave.h"

Single OggDecodeLengthLimit = 0;

namespace {

struct TVorbixEntries {
  decltype(&VorbixLoadFile) LoadFile = nullptr;
  decltype(&VorbixLoadFileW) LoadFileW = nullptr;
  decltype(&VorbixFreeInfo) FreeInfo = nullptr;
  decltype(&VorbixSaveInit) SaveInit = nullptr;
  decltype(&VorbixSaveInitW) SaveInitW = nullptr;
  decltype(&VorbixSaveEncode) SaveEncode = nullptr;
  decltype(&VorbixSaveFinish) SaveFinish = nullptr;
};

// Guards the three variables below while binding and unbinding. Calls through Entries run outside
// the lock, so UnbindVorbix must not be called during a load or save.
std::mutex BindLock;
HMODULE Module = nullptr;
// Remembers a failed attempt, so that the library is not searched for again with each file.
// UnbindVorbix clears it and allows a new try.
bool BindTried = false;
TVorbixEntries Entries;

int32_t Progress(intptr_t, int64_t Done, int64_t Total) {
  if (ThreadProgressEvent.Assigned()) {
    // Positions past the 32-bit range are reported in proportion.
    const int64_t scale = Total > INT32_MAX ? Total / INT32_MAX + 1 : 1;
    // A total of 5000000000 gives scale 3, so it is reported as 1666666666 and a position of
    // 2500000000 as 833333333.
    ThreadProgressEvent(nullptr, (Integer)std::min<int64_t>(Done / scale, INT32_MAX), (Integer)(Total / scale));
  }
  return 0;
}

// Declared after the lock and the entries, so it is destroyed before them and can still use both.
struct TUnit {
  ~TUnit() { UnbindVorbix(); }
} Unit;

}  // namespace

// The entries are gathered in a local table and published only when complete, so a failed bind
// leaves the shared state without half-filled pointers.
bool BindVorbix() {
  std::lock_guard<std::mutex> g(BindLock);
  if (Module) return true;
  if (BindTried) return false;
  BindTried = true;
  HMODULE m = LoadSharedDll("vorbix.dll", true);
  if (!m) return false;
  TVorbixEntries e;
  BindProc(e.LoadFile, m, "VorbixLoadFile");
  BindProc(e.LoadFileW, m, "VorbixLoadFileW");
  BindProc(e.FreeInfo, m, "VorbixFreeInfo");
  BindProc(e.SaveInit, m, "VorbixSaveInit");
  BindProc(e.SaveInitW, m, "VorbixSaveInitW");
  BindProc(e.SaveEncode, m, "VorbixSaveEncode");
  BindProc(e.SaveFinish, m, "VorbixSaveFinish");
  // Only the entries called in this unit are required. LoadFile and SaveInit may stay null.
  if (!e.LoadFileW || !e.FreeInfo || !e.SaveInitW || !e.SaveEncode || !e.SaveFinish) {
    FreeLibrary(m);
    return false;
  }
  Entries = e;
  Module = m;
  return true;
}

void UnbindVorbix() {
  std::lock_guard<std::mutex> g(BindLock);
  if (Module) FreeLibrary(Module);
  Module = nullptr;
  Entries = TVorbixEntries();
  BindTried = false;
}

// Without the library the sample is left untouched; any later failure leaves it reset.
Integer LoadOggFile(const String& FileName, TWAVSample* Sample) {
  if (!BindVorbix()) return oggNoLibrary;
  Sample->ResetSample(false);
  TVorbixInfo info;
  std::memset(&info, 0, sizeof info);
  info.LengthLimit = OggDecodeLengthLimit;
  const std::u16string wide = Utf8ToUtf16(FileName);
  int32_t r;
  ResetX87();
  try {
    r = Entries.LoadFileW(wide.c_str(), &info, Progress, 0);
  } catch (...) {
    ResetX87();
    return oggOutOfMemory;
  }
  ResetX87();
  if (r != 0) return r;
  // Set up only after a successful decode, so FreeInfo is not called for a failed one. From here
  // on every return releases the library's buffers.
  struct TFree {
    TVorbixInfo* I;
    ~TFree() { Entries.FreeInfo(I); }
  } release{&info};
  const int64_t ch = info.Channels;
  if (ch < 1 || ch > 2) return oggTooManyChannels;
  if (info.SampleRate < 1 || !info.Buffers || info.Frames < 0) return oggOutOfMemory;
  // Sized in 64 bits: a frame count past the sample's limit cannot be held.
  const int64_t frames = info.Frames;
  // The shift is the frame size as a power of two: 3 for stereo floats (8 bytes), 2 for mono (4
  // bytes).
  if (frames > TWAVSample::MaxFrames(ch == 2 ? 3 : 2)) return oggOutOfMemory;
  // At least one byte is requested, so a file without frames still gets a block. It is not freed
  // here, as SetData receives it.
  Byte* block = new (std::nothrow) Byte[(size_t)std::max<int64_t>(frames * ch * 4, 1)];
  if (!block) return oggOutOfMemory;
  float* d = reinterpret_cast<float*>(block);
  if (ch == 1) {
    if (frames) std::memcpy(d, info.Buffers[0], (size_t)frames * 4);
  } else {
    const float* l = info.Buffers[0];
    const float* rr = info.Buffers[1];
    // Frame 3 goes to d[6] and d[7], left before right.
    for (int64_t i = 0; i < frames; ++i) {
      d[2 * i] = l[i];
      d[2 * i + 1] = rr[i];
    }
  }
  Sample->SetFormat((Integer)ch, sfFloat32);
  Sample->SetSampleRate(0, info.SampleRate);
  Sample->SetData(block, (Integer)frames);
  // The texts belong to info and must be taken before the release at return.
  if (info.Title) Sample->Title = info.Title;
  if (info.Comment) Sample->Comment = info.Comment;
  Sample->FileName = FileName;
  return oggOK;
}

Integer SaveOggFile(TWAVSample* Sample, const String& FileName, Integer Bits, Single Quality, Integer Mode) {
  if (!Sample || FileName.empty() || Sample->Channels > 2 || Sample->Channels < 1) return oggSaveFailed;
  if (!BindVorbix()) return oggSaveFailed;
  const String ext = LowerCase(ExtractFileExt(FileName));
  // Another extension falls back to Mode, clamped so that 7 means 1 and -1 means 0.
  const Integer codec = ext == ".flac" ? 1 : ext == ".ogg" ? 0 : std::clamp<Integer>(Mode, 0, 1);
  String title;
  Sample->GetDisplayName(title);
  const String comment = Sample->Comment;
  TVorbixSettings s;
  std::memset(&s, 0, sizeof s);
  s.SampleRate = (int32_t)Round(Sample->SampleRate);
  s.Channels = Sample->Channels;
  s.Quality = Quality;
  s.Encoder = "";
  // The settings only point into title and comment, so both strings must live as long as s is
  // used.
  s.Title = title.c_str();
  s.Comment = comment.c_str();
  s.Flags = 1;
  s.Codec = codec;
  s.Bits = codec == 1 && (Bits == 16 || Bits == 24) ? Bits : 0;
  // The library writes a temporary file beside the target, which replaces
  // the target only once every frame is in: a failed save keeps the old file.
  orbit::win::TSafeSave save;
  if (!save.Begin(FileName)) return oggSaveFailed;
  const std::u16string wide = Utf8ToUtf16(save.TempName());
  void* handle = nullptr;
  if (Entries.SaveInitW(wide.c_str(), &s, &handle) != 0) return oggSaveFailed;
  constexpr Integer Block = 16384;
  Integer done = 0;
  bool ok = true;
  try {
    while (done < Sample->Length) {
      // The last frame is inclusive: a length of 20000 is sent as 0..16383 and 16384..19999.
      const Integer last = std::min(done + Block, Sample->Length) - 1;
      void* buffer = nullptr;
      Sample->ReadFramesAs(buffer, done, last, Sample->Channels, sfFloat32);
      // ReadFramesAs got a null pointer and supplied the buffer itself; it is freed at the end of
      // each round, also on a break or an exception.
      std::unique_ptr<Byte[]> hold(static_cast<Byte*>(buffer));
      if (Entries.SaveEncode(handle, static_cast<const float*>(buffer), last - done + 1) != 0) {
        ok = false;
        break;
      }
      done = last + 1;
      ShowThreadProgress(nullptr, done, Sample->Length);
    }
  } catch (...) {
    // Not passed on, so that SaveFinish below still ends the encoder.
    ok = false;
  }
  if (Entries.SaveFinish(handle) != 0) ok = false;
  // Commit comes last in the condition and so runs only if encoding and finishing went well and
  // all frames were sent.
  if (!ok || done < Sample->Length || !save.Commit()) {
    save.Abandon();
    return oggSaveFailed;
  }
  return oggOK;
}

// The extension still wins: a name ending in ".flac" is written as FLAC.
Integer SaveOggVorbisFile(TWAVSample* Sample, const String& FileName, Single Quality) {
  return SaveOggFile(Sample, FileName, 0, Quality, 0);
}

Integer SaveFLACFile(TWAVSample* Sample, const String& FileName, Integer Bits, Single Quality) {
  return SaveOggFile(Sample, FileName, Bits, Quality, 1);
}
