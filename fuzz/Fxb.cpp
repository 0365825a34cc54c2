// FXP/FXB files: every record ReadFXB gives keeps its counts to what it
// holds and to the input; the records written again read back the same;
// LoadCubasePreset into the in-process fake (the ID question answered yes)
// leaves the plug-in idle, on its program, with the log's depth back.
#include <cstring>

#include "fuzz/Checks.h"
#include "fuzz/FuzzSupport.h"
#include "fuzz/VstFake.h"
#include "vcl/Forms.h"

namespace {

bool Same(const TFxbRecord& A, const TFxbRecord& B) {
  return A.chunkMagic == B.chunkMagic && A.byteSize == B.byteSize && A.fxMagic == B.fxMagic &&
         A.version == B.version && A.fxID == B.fxID && A.fxVersion == B.fxVersion && A.numParams == B.numParams &&
         std::memcmp(A.prgName, B.prgName, sizeof A.prgName) == 0 &&
         (A.fxMagic != kFxbChunkBank || std::memcmp(A.future, B.future, sizeof A.future) == 0) &&
         A.Chunk == B.Chunk && A.Values.size() == B.Values.size() &&
         (A.Values.empty() || std::memcmp(A.Values.data(), B.Values.data(), A.Values.size() * 4) == 0);
}

}  // namespace

std::string CheckFxb(const uint8_t* Data, size_t Size) {
  try {
    TMemoryStream m;
    fuzz::FillStream(m, Data, Size);
    TFxbList list;
    ReadFXB(&m, &list);
    bool emptyProgramChunk = false;  // written as size 0, which reads as the rest of the file
    for (const TFxbRecord& r : list) {
      if (r.fxMagic == kFxbProgram && (size_t)r.numParams != r.Values.size())
        return "a program's count differs from its values";
      if (r.Values.size() * 4 > Size || r.Chunk.size() > Size) return "a record holds more than the input";
      emptyProgramChunk |= r.fxMagic == kFxbChunkProgram && r.Chunk.empty();
    }
    if (!emptyProgramChunk) {
      TMemoryStream out;
      TFxbList copy = list;
      WriteFXB(&out, &copy, true);
      out.SetPosition(0);
      TFxbList again;
      ReadFXB(&out, &again);
      if (again.size() != list.size()) return "the written records read back as another number";
      for (size_t i = 0; i < list.size(); ++i)
        if (!Same(list[i], again[i])) return "a written record reads back changed";
    }
    MessageBoxHook = [](const String&, const String&, Integer) { return (Integer)IDYES; };
    for (bool chunks : {false, true}) {
      fuzz::TFakeVst fake(chunks);
      const Integer depth = fake.Host.depth;
      const int32_t program = fake.Program;
      m.SetPosition(0);
      fake.Plugin->LoadCubasePreset(&m);
      std::string bad = fuzz::CheckAfterOperation(fake, depth);
      if (bad.empty() && fake.Program != program) bad = "the load left another program selected";
      if (!bad.empty()) {
        MessageBoxHook = nullptr;
        return bad;
      }
    }
    MessageBoxHook = nullptr;
    return "";
  } catch (const std::exception& e) {
    MessageBoxHook = nullptr;
    return fuzz::Unexpected("the FXB check", e);
  }
}
