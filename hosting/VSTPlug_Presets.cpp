// Preset files of a hosted VST 2 plug-in: FXP programs and FXB banks, and
// the component state of a VST 3 preset file passed on as the bank chunk.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/WinTools.h"
#include "hosting/VSTPlug.h"
#include "hosting/VstPresetFile.h"
#include "vcl/Forms.h"
#include "vcl/SysUtils.h"

namespace {

const char kNotForThisPlugin[] = "^eThis preset is not for this plugin";
const char kInvalidID[] = "This preset has an invalid ID. Do you want to try to load it anyway?";

String RecordName(const char (&Name)[28]) { return Cp1252ToUtf8(std::string(Name, strnlen(Name, sizeof Name))); }

// At most 27 characters in the ANSI code page, the rest zeros.
void SetRecordName(char (&Name)[28], const String& Text) {
  const std::string ansi = Utf8ToCp1252(Text);
  std::memset(Name, 0, sizeof Name);
  std::memcpy(Name, ansi.data(), std::min(ansi.size(), sizeof Name - 1));
}

}  // namespace

// ---- FXB and FXP ------------------------------------------------------------------

void TVSTPlugin::LoadCubasePreset(TStream* Stream) {
  // ReadFXB turns the stream into records, and the first decides: its ID says whether the preset
  // fits, its magic how it is applied.
  Log("LoadCubasePreset", false, 1);
  if (Effect && Effect->uniqueID != 0 && Effect->uniqueID != CurrentID) CurrentID = Effect->uniqueID;
  TFxbList list;
  ReadFXB(Stream, &list);
  if (list.empty()) {
    Log("Finished (LoadCubasePreset)", false, -1);
    return;
  }
  TFxbRecord& first = list[0];
  Log(Format("unique=%s magic=%s", {FourCCToString(CurrentID), FourCCToString(first.fxMagic)}));
  Log(Format("id=%s", {FourCCToString(first.fxID)}));
  bool passed;
  // A record without an ID can't be matched, so the user decides; any other ID must equal
  // CurrentID.
  if (first.fxID == 0)
    passed = HintMessageBox(kInvalidID, 36) == IDYES;
  else
    passed = first.fxID == CurrentID;
  const bool chunks = Effect && (Effect->flags & effFlagsProgramChunks);
  const auto setValues = [&](const TFxbRecord& R, bool Refresh) {
    // The smaller count rules: a record with 12 values sets only 10 on a plug-in with 10
    // parameters, and one with 8 leaves the last two alone.
    const Integer n = std::min(NumParams, (Integer)R.Values.size());
    for (Integer i = 0; i < n; ++i) SetParameter(i, Refresh, R.Values[(size_t)i], true);
  };
  if (!passed) {
    ShowHostText(kNotForThisPlugin, 0);
  } else if (first.fxMagic == kFxbBank) {
    const Integer remembered = GetProgram();
    // Record 0 is the bank header, so record k belongs to program k - 1: list[3] fills program 2.
    // A record of another kind is skipped but still uses up its number.
    for (size_t k = 1; k < list.size(); ++k) {
      const TFxbRecord& r = list[k];
      if (r.fxMagic != kFxbProgram) continue;
      SelectProgram((Integer)k - 1);
      SetProgramNameAt((Integer)k - 1, RecordName(r.prgName), false);
      setValues(r, false);
    }
    SelectProgram(remembered);
  } else if (first.fxMagic == kFxbProgram) {
    SetProgramNameAt(GetProgram(), RecordName(first.prgName), false);
    setValues(first, true);
  } else if (first.fxMagic == kFxbChunkProgram || first.fxMagic == kFxbChunkBank) {
    if (!chunks) {
      ShowHostText(kNotForThisPlugin, 0);
    } else {
      const bool program = first.fxMagic == kFxbChunkProgram;
      if (program) SetProgramNameAt(GetProgram(), RecordName(first.prgName), false);
      // Index 1 hands over one program, 0 the whole bank; SaveCubasePreset fetches with the same
      // indexes.
      EffectDispatch(effSetChunk, program ? 1 : 0, (intptr_t)first.Chunk.size(), first.Chunk.data());
    }
  }
  // first refers into list, so nothing may read it from here on.
  FreeFXB(&list);
  // An existing backup predates the load, so it is dropped, and a new one is taken only while
  // Options[6] is off. A refused preset gets here too.
  if (Backup.Valid) {
    FreeBackup(Backup);
    if (!Options[6]) TakeBackup(Backup);
  }
  UpdateInfo();
  NotifyUpdate(1, false);
  SelectProgram(GetProgram());
  Log("Finished (LoadCubasePreset)", false, -1);
}

// Builds one of four record lists, chosen by ProgramOnly and the chunk flag. In each record
// byteSize counts what follows the byteSize field itself.
void TVSTPlugin::SaveCubasePreset(TStream* Stream, bool ProgramOnly) {
  Log("SaveCubasePreset", false, 1);
  if (Effect && Effect->uniqueID != 0 && Effect->uniqueID != CurrentID) CurrentID = Effect->uniqueID;
  Log("uniqueid=" + FourCCToString(CurrentID));
  const bool chunks = Effect && (Effect->flags & effFlagsProgramChunks);
  const auto header = [&](Integer Magic, Integer ByteSize, Integer Count) {
    TFxbRecord r;
    r.chunkMagic = kFxbChunkMagic;
    r.byteSize = ByteSize;
    r.fxMagic = Magic;
    r.version = 1;
    r.fxID = CurrentID;
    r.fxVersion = Effect ? Effect->version : 0;
    r.numParams = Count;
    return r;
  };
  // The chunk of the program or the bank; none when the plug-in gives no
  // data or more than a record can say.
  const auto chunk = [&](Integer Index, std::vector<Byte>& Out) {
    void* data = nullptr;
    const intptr_t size = EffectDispatch(effGetChunk, Index, 0, &data);
    // The bank record adds 152 to the chunk size, so the limit keeps byteSize within 32 bits. The
    // data is copied because the buffer belongs to the plug-in.
    if (!data || size <= 0 || size > INT32_MAX - 152) return;
    Out.assign(static_cast<const Byte*>(data), static_cast<const Byte*>(data) + size);
  };
  const auto program = [&](const String& Name) {
    // 48 is five 4-byte fields from fxMagic to numParams plus the 28 name bytes; with 10
    // parameters byteSize is 88.
    TFxbRecord r = header(kFxbProgram, NumParams * 4 + 48, NumParams);
    SetRecordName(r.prgName, Name);
    for (Integer i = 0; i < NumParams; ++i) r.Values.push_back(GetParameter(i));
    return r;
  };
  TFxbList list;
  const Integer programs = EffectPrograms();
  if (ProgramOnly) {
    String name;
    GetProgramName(GetProgram(), name);
    if (chunks) {
      TFxbRecord r = header(kFxbChunkProgram, 0, 1);
      chunk(1, r.Chunk);
      // The 48 fixed bytes of a program plus the 4-byte chunk length, set here because the chunk
      // has to be fetched first.
      r.byteSize = (Integer)r.Chunk.size() + 52;
      SetRecordName(r.prgName, name);
      list.push_back(std::move(r));
    } else {
      list.push_back(program(name));
    }
  } else if (chunks) {
    TFxbRecord r = header(kFxbChunkBank, 0, programs);
    chunk(0, r.Chunk);
    r.byteSize = (Integer)r.Chunk.size() + 152;
    list.push_back(std::move(r));
  } else {
    // 148 is the bank header; each program adds its whole record, with 8 bytes for chunkMagic and
    // byteSize: 2 programs of 10 parameters give 148 + 2 * 96 = 340.
    list.push_back(header(kFxbBank, (Integer)(148 + (int64_t)programs * (56 + 4 * (int64_t)NumParams)), programs));
    const Integer remembered = GetProgram();
    // GetParameter takes no program number, so each program must be current while its record is
    // built.
    for (Integer p = 0; p < programs; ++p) {
      SelectProgram(p);
      String name;
      GetProgramName(p, name);
      list.push_back(program(name));
    }
    SelectProgram(remembered);
  }
  if (!list.empty()) WriteFXB(Stream, &list, true);
  Log("Finished (SaveCubasePreset)", false, -1);
}

// ---- VST 3 preset files -------------------------------------------------------------

TVSTPresetFakeComponent::TVSTPresetFakeComponent(TVSTPlugin* APlugin, const TUID AClassID) : Plugin(APlugin) {
  std::memcpy(ClassID, AClassID, sizeof ClassID);
}

tresult TVSTPresetFakeComponent::queryInterface(const TUID Iid, void** Obj) {
  (void)Iid;
  *Obj = this;
  return kResultOk;
}

tresult TVSTPresetFakeComponent::getControllerClassId(TUID ClassId) {
  std::memcpy(ClassId, ClassID, sizeof ClassID);
  return kResultOk;
}

tresult TVSTPresetFakeComponent::getBusInfo(int32_t Type, int32_t Dir, int32_t Index, TBusInfo& Bus) {
  (void)Type, (void)Dir, (void)Index, (void)Bus;
  return kNotImplemented;
}

tresult TVSTPresetFakeComponent::getRoutingInfo(TRoutingInfo& InInfo, TRoutingInfo& OutInfo) {
  (void)InInfo, (void)OutInfo;
  return kNotImplemented;
}

tresult TVSTPresetFakeComponent::activateBus(int32_t Type, int32_t Dir, int32_t Index, uint8_t State) {
  (void)Type, (void)Dir, (void)Index, (void)State;
  return kResultOk;
}

// Takes everything from the stream's current position to its end as the bank chunk. Finding the
// end moves the stream, so the position is put back before reading.
tresult TVSTPresetFakeComponent::setState(IBStream* State) {
  int64_t current = 0, end = 0;
  State->tell(&current);
  State->seek(0, IBStream::kIBSeekEnd, &end);
  State->seek(current, IBStream::kIBSeekSet, nullptr);
  const int64_t size = std::clamp<int64_t>(end - current, 0, INT32_MAX);
  // Zero-filled, so bytes that a short read doesn't deliver go out as zeros.
  std::vector<Byte> data((size_t)size);
  int32_t done = 0;
  if (size > 0) State->read(data.data(), (int32_t)size, &done);
  Plugin->EffectDispatch(effSetChunk, 0, (intptr_t)size, data.data());
  return kResultOk;
}

tresult TVSTPresetFakeComponent::getState(IBStream* State) {
  void* data = nullptr;
  const intptr_t size = Plugin->EffectDispatch(effGetChunk, 0, 0, &data);
  if (size < 1 || !data) return kResultFalse;
  int32_t done = 0;
  State->write(data, (int32_t)std::min<intptr_t>(size, INT32_MAX), &done);
  return kResultOk;
}

// A plug-in that answers the vendor call supplies the 16 bytes itself. Otherwise the ID is derived
// from CurrentID and the display name, so a change to either can change it.
void TVSTPlugin::GetVst3ClassID(TUID Out) {
  Byte buffer[16] = {};
  if (EffectDispatch(effVendorSpecific, MakeFourCC('s', 't', 'C', 'a'), MakeFourCC('F', 'U', 'I', 'D'), buffer) !=
      0) {
    std::memcpy(Out, buffer, sizeof buffer);
    return;
  }
  const std::u16string name = Utf8ToUtf16(LowerCase(DisplayName));
  char text[33];
  std::snprintf(text, sizeof text, "%06x%08x", 5657428u, (uint32_t)CurrentID);
  // The prefix has 14 digits and nine name characters add 18, the 32 a class ID needs. Only each
  // character's low byte counts, and a short name is padded: "ab" gives 6162 and seven pairs of
  // zeros.
  for (size_t i = 0; i < 9; ++i) std::snprintf(text + 14 + 2 * i, 3, "%02x", i < name.size() ? name[i] & 0xFF : 0);
  FUID id;
  id.FromString(text);
  id.ToTUID(Out);
}

void TVSTPlugin::LoadVst3Preset(TStream* Stream) {
  TUID id;
  GetVst3ClassID(id);
  // component lives on the stack, so it is valid only for the LoadPreset call; its setState is
  // what passes preset data to the plug-in.
  TVSTPresetFakeComponent component(this, id);
  TVSTPresetFile::LoadPreset(Stream, id, &component);
}
