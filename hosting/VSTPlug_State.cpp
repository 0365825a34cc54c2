// The stored state of a hosted VST 2 plug-in: a marker that tells the
// layout (-9 now; -8 to -1 and counts of 0 and above from earlier
// versions), then the plug-in's chunk or its parameter values and program
// names. Numbers are little-endian; names are 25 bytes of ANSI text.
#include <algorithm>
#include <cstring>
#include <vector>

#include "hosting/VSTPlug.h"
#include "vcl/SysUtils.h"

namespace {

constexpr Integer kCurrentMarker = -9;
// A size field holding -2 says that a 64-bit size follows; any other value is the size itself.
constexpr Integer kSizeTag = -2;
constexpr Integer kOldestMarker = 123456;  // a state that holds nothing to load
constexpr size_t kNameBytes = 25;
constexpr int64_t kPiece = 2147483647;

const char kFetchFailed[] =
    "Error|There was an error retrieving the settings from the VST plugin \"%s\". Its settings will not be saved.";
const char kWriteFailed[] =
    "Error|There was an error writing the settings for the vst plugin \"%s\".\r\nThe settings may not have been "
    "saved.";
const char kSendFailed[] =
    "Error|There was an error sending the settings to the vst plugin \"%s\".\r\nThe settings have not been loaded.";
const char kDamaged[] =
    "Error|An error occurred reading the state of the plugin \"%s\".\r\nThe project may still work, but might be "
    "unstable. We suggest you revert to a backup of your project.";
const char kLoadFailed[] =
    "Error|There was an error loading the settings for the plugin \"%s\".\r\nIts settings are not loaded.";

template <typename T>
void Put(TStream& S, T Value) {
  S.WriteBuffer(&Value, sizeof Value);
}

void PutName(TStream& S, const String& Name) {
  char b[kNameBytes] = {};
  const std::string ansi = Utf8ToCp1252(Name);
  std::memcpy(b, ansi.data(), std::min(ansi.size(), kNameBytes - 1));
  S.WriteBuffer(b, sizeof b);
}

void PutBytes(TStream& S, const Byte* Data, int64_t Size) {
  for (int64_t done = 0; done < Size;) {
    const int32_t n = (int32_t)std::min(kPiece, Size - done);
    S.WriteBuffer(Data + done, n);
    done += n;
  }
}

// Strict reads raise EReadError when the stream ends early; tolerant ones
// leave their value as it was.
class TStateReader {
 public:
  explicit TStateReader(TStream* S) : s_(S) {}
  template <typename T>
  T Strict() {
    T v;
    s_->ReadBuffer(&v, sizeof v);
    return v;
  }
  template <typename T>
  void Tolerant(T& Value) {
    T v;
    if (s_->Read(&v, sizeof v) == (int32_t)sizeof v) Value = v;
  }
  String Name() {
    char b[kNameBytes];
    s_->ReadBuffer(b, sizeof b);
    return Cp1252ToUtf8(std::string(b, strnlen(b, sizeof b)));
  }
  int64_t Left() { return std::max<int64_t>(0, s_->Size() - s_->Position()); }
  // Size bytes, the part the stream does not hold as zeros; a size far
  // beyond what it holds counts as a short read.
  std::vector<Byte> Chunk(int64_t Size) {
    // Checked before the buffer is allocated, so a damaged size can't ask for an enormous one.
    if (Size > Left() + kVstStateChunkSlack) throw EReadError("The stored chunk is larger than the state");
    std::vector<Byte> data((size_t)Size, 0);
    for (int64_t done = 0; done < Size;) {
      const int32_t n = s_->Read(data.data() + done, (int32_t)std::min(kPiece, Size - done));
      if (n <= 0) break;
      done += n;
    }
    return data;
  }

 private:
  TStream* s_;
};

}  // namespace

void TVSTPlugin::SaveOrLoadState(TStream* Stream, bool Save) {
  if (Save)
    SaveState(Stream);
  else
    LoadState(Stream);
}

// The state is put together in memory and goes to Stream in one piece, so
// that a failed write never leaves part of a chunk behind a valid header.
void TVSTPlugin::SaveState(TStream* Stream) {
  // With a chunk the layout is marker, flags byte, -2, 64-bit size, program number and chunk, 21
  // bytes before the chunk. Without one, size is 0 and the program number is followed by a value
  // count, the values, a name count and the names. LoadState depends on this order.
  Log("TVSTPlugin - SAVE", true, 1);
  const bool chunked = Effect && (Effect->flags & effFlagsProgramChunks);
  TMemoryStream m;
  Put<Integer>(m, kCurrentMarker);
  // Bit 1 is stored inverted: it is set while Options[2] is off. With options 6 and 2 on, 9 off
  // and a chunk plug-in, the byte is 1 + 0 + 0 + 8 = 9.
  Put<Byte>(m, (Byte)((Options[6] ? 1 : 0) | (Options[2] ? 0 : 2) | (Options[9] ? 4 : 0) | (chunked ? 8 : 0)));
  const auto writeFailed = [&](const std::exception& e) {
    Log(Format("EXCEPTION (S.WriteBuffer): %s", {String(e.what())}));
    Host->ShowMessage(Format(kWriteFailed, {DisplayName}), 48);
  };
  const auto deliver = [&] {
    const int64_t start = Stream->Position();
    try {
      PutBytes(*Stream, static_cast<const Byte*>(m.Memory()), m.Size());
    } catch (const std::exception&) {
      Stream->Seek(start, soBeginning);
      throw;
    }
  };
  try {
    int64_t size = 0;
    void* data = nullptr;
    if (chunked) {
      // Cleared first, so that a value of true after the call means an update was asked for while
      // the plug-in built its chunk. That update is passed to the host only once Saving is false
      // again.
      UpdatePending = false;
      Saving = true;
      Log("before effGetChunk", false);
      // The failure is only noted in the handler, so Saving and the pending update are dealt with
      // on this path too.
      String error;
      bool failed = false;
      try {
        size = EffectDispatch(effGetChunk, 0, 0, &data);
      } catch (const std::exception& e) {
        failed = true;
        error = e.what();
      }
      Saving = false;
      if (UpdatePending) {
        UpdatePending = false;
        Log("before audioMasterUpdateDisplay", false);
        HostUpdateDisplay();
      }
      if (failed) {
        Log(Format("EXCEPTION (effGetChunk): %s", {error}));
        ShowCrashNotice(Format(kFetchFailed, {DisplayName}));
        deliver();
        Log("Finished (TVSTPlugin - SAVE)", true, -1);
        return;
      }
      if (!data || size < 0) size = 0;
    }
    Put<Integer>(m, kSizeTag);
    Put<int64_t>(m, size);
    if (size > 0) {
      Put<Integer>(m, GetProgram());
      PutBytes(m, static_cast<const Byte*>(data), size);
    } else {
      const Integer params = EffectParams(), programs = EffectPrograms();
      const Integer current = GetProgram();
      Put<Integer>(m, current < 0 || current >= programs || UseProgramNameCache ? 0 : current);
      std::vector<String> names;
      if (Options[6]) {
        // One set of values per program, or a single set with UseProgramNameCache: 10 parameters
        // and 4 programs give 40 values and 4 names. A chunk plug-in that gave no data gets a
        // count of 0.
        const Integer per = UseProgramNameCache ? 1 : std::max(programs, 1);
        const int64_t count = chunked ? 0 : (int64_t)params * per;
        // Thrown before anything reaches Stream; the EStreamError handler below reports it.
        if (count > INT32_MAX) throw EWriteError("Too many values for a stored state");
        Put<Integer>(m, (Integer)count);
        if (count > 0) {
          for (Integer k = 0; k < per; ++k) {
            if (per > 1) SelectProgram(k);
            for (Integer i = 0; i < params; ++i) Put<Single>(m, GetParameter(i));
            String name;
            if (UseProgramNameCache) {
              char buffer[65] = {};
              EffectDispatch(effGetProgramName, 0, 0, buffer);
              name = String(buffer, strnlen(buffer, sizeof buffer - 1));
            } else {
              GetProgramName(k, name);
            }
            names.push_back(name);
          }
          if (per > 1) SelectProgram(current);
        }
      } else {
        Put<Integer>(m, params);
        for (Integer i = 0; i < params; ++i) Put<Single>(m, GetParameter(i));
        String name;
        GetProgramName(current, name);
        names.push_back(name);
      }
      Put<Integer>(m, (Integer)names.size());
      for (const String& n : names) PutName(m, n);
    }
    deliver();
  } catch (const EStreamError& e) {
    writeFailed(e);
  } catch (const EOutOfMemory& e) {
    writeFailed(e);
  }
  Log("Finished (SAVE)", true, -1);
}

void TVSTPlugin::LoadState(TStream* Stream) {
  // Reads the marker, then whichever of flags, size, target program, chunk, values and names that
  // layout holds, in stream order. target is the program to end on; since loading moves through
  // programs, it is selected last.
  Log("TVSTPlugin - RESTORE", true, 1);
  Busy = true;
  UpdatePending = false;
  bool logClosing = true;
  try {
    TStateReader r(Stream);
    const Integer programs = EffectPrograms(), params = EffectParams();
    const auto clamp = [&](Integer Program) { return Program < 0 || Program >= programs ? 0 : Program; };
    Integer target = GetProgram();
    if (target != 0) SelectProgram(0);
    bool savedOption6 = Options[6];
    SetOption(6, true);
    const Integer marker = r.Strict<Integer>();
    if (marker == kOldestMarker) {
      Log("Finished (early)", true, -1);
      logClosing = false;
    } else if (marker >= kCurrentMarker) {
      // Markers -9 to -6 carry a flags byte, whose bit 0 replaces the value of option 6 to be set
      // at the end.
      const bool flagged = marker <= -6;
      if (flagged) {
        const Byte flags = r.Strict<Byte>();
        savedOption6 = flags & 1;
        SetOption(2, !(flags & 2));
        SetOption(9, true);
      }
      // -3 means that the size is still to be read, -1 that there is no chunk, as when the marker
      // is itself the value count.
      int64_t size = marker < 0 ? -3 : -1;
      if (marker <= -5) {
        Integer word = 0;
        r.Tolerant(word);
        if (word == kSizeTag)
          r.Tolerant(size);
        else
          size = word;
      }
      const bool chunked = Effect && (Effect->flags & effFlagsProgramChunks);
      // In this case the layout has one more number; it must be consumed or the fields after it
      // would be read four bytes early.
      if (marker == -7 && size == 0 && chunked) {
        Integer unused = 0;
        r.Tolerant(unused);
      }
      if (flagged) {
        r.Tolerant(target);
        target = clamp(target);
      }
      if (size > 0 || size == -3) {
        if (marker == -5 || marker == -4) {
          r.Tolerant(target);
          target = clamp(target);
        }
        if (marker >= -4 && marker <= -1) {
          const Integer word = r.Strict<Integer>();
          if (word == kSizeTag)
            r.Tolerant(size);
          else
            size = word;
        }
        if (size > 0) {
          std::vector<Byte> chunk = r.Chunk(size);
          Integer index = 0;
          // Only in this layout, with option 6 stored as off, does the chunk hold one program; it
          // goes into target with index 1. Otherwise index 0 means the bank.
          if (marker == -6 && !savedOption6) {
            SelectProgram(target);
            index = 1;
          }
          try {
            EffectDispatch(effSetChunk, index, (intptr_t)size, chunk.data());
          } catch (const std::exception&) {
            // The load goes on after this, so the target program and option 6 are still set.
            Host->ShowMessage(Format(kSendFailed, {DisplayName}), 48);
          }
        }
      }
      Integer count = -1;
      // Layout -2 has a count even after a chunk; from -5 down one follows only if there was no
      // chunk, and a marker of 0 or more is the count. Otherwise count stays -1 and the block is
      // skipped.
      if (marker == -2 || (marker <= -5 && (size == 0 || size == -1)))
        count = r.Strict<Integer>();
      else if (marker >= 0)
        count = marker;
      if (count >= 0) {
        EffectDispatch(effBeginSetProgram);
        if (flagged && GetProgram() != target && !UseProgramNameCache) SelectProgram(target);
        // For 10 parameters and 4 programs, 40 values cover every program, so filling starts at
        // program 0.
        const bool allPrograms = (int64_t)count == (int64_t)params * programs;
        if (allPrograms && GetProgram() != 0) SelectProgram(0);
        std::vector<Single> values;
        // All values are read before the first is set, so a stream that ends early changes no
        // parameter here.
        for (Integer i = 0; i < count; ++i) values.push_back(r.Strict<Single>());
        if (UseProgramNameCache && (Integer)values.size() > params) values.resize((size_t)params);
        Integer index = 0;
        for (Single v : values) {
          // The value after the last parameter opens the next program: value 10 of those 40,
          // counted from 0, becomes parameter 0 of program 1. With a partial set the surplus is
          // dropped.
          if (index >= params) {
            if (!allPrograms) break;
            SelectProgram(GetProgram() + 1);
            index = 0;
          }
          SetParameter(index++, false, v, false);
        }
        const Integer n = r.Left() >= 4 ? r.Strict<Integer>() : 0;
        if (n > 0) {
          // With option 6 stored as off, SaveState wrote a single name, meant for target.
          if (savedOption6 || marker >= -5) {
            std::vector<String> names;
            for (Integer k = 0; k < n; ++k) names.push_back(r.Name());
            for (Integer k = 0; k < n; ++k) SetProgramNameAt(k, names[(size_t)k], false);
          } else {
            SetProgramNameAt(target, r.Name(), false);
          }
          // Layout -5 without a chunk puts the program number last, after the names.
          if (marker == -5 && r.Left() >= 4) target = clamp(r.Strict<Integer>());
        }
        EffectDispatch(effEndSetProgram);
      }
      if (GetProgram() != target && !UseProgramNameCache) SelectProgram(target);
      SetOption(6, savedOption6);
      NotifyUpdate(1, true);
      RefreshEditors(false);
    }
  } catch (const EReadError& e) {
    Log(Format("EXCEPTION (RESTORE): %s", {String(e.what())}), true, -1);
    // The exception line already closed the log block with -1, so the closing entry must not be
    // written again.
    logClosing = false;
    Host->ShowMessage(Format(kDamaged, {DisplayName}), 48);
  } catch (const std::exception& e) {
    Log(Format("EXCEPTION (RESTORE): %s", {String(e.what())}), true, -1);
    logClosing = false;
    ShowCrashNotice(Format(kLoadFailed, {DisplayName}));
  }
  // Cleared before the pending update is passed on, so the host is told once, after Busy has
  // ended.
  Busy = false;
  if (UpdatePending) {
    UpdatePending = false;
    HostUpdateDisplay();
  }
  if (logClosing) Log("Finished (RESTORE)", true, -1);
}
