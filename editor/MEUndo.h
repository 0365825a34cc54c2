// One step of the envelope editor's undo ring: the parts of the editor's
// state its flags name, stored before a command. Swap exchanges the stored
// state with the current one, so the same item serves undo and redo. Audio
// lies in two WAV files beside each other (file base + "_U.wav" before the
// command, + "_R.wav" after it), or in the sample copy when no file can be
// used.
#pragma once
#include <vector>

#include "audio/WAV.h"
#include "vcl/Classes.h"

class TMEnvEditor;

// What a step stores.
enum : Integer {
  ufEnvelope = 0x0001,    // the envelope (with a sample: the volume maps instead)
  ufAudio = 0x0002,       // the audio data and the file name
  ufProperties = 0x0004,  // the sample's properties and file name
  ufView = 0x0008,        // selection, time and level views, edited volume map
  ufVolumeMaps = 0x0010,  // the four volume maps
  ufNoRequest = 0x1000,   // storing sends no request 3
  ufNoMixdown = 0x2000,   // the amp envelopes are not mixed down after an audio step
  ufKeepMap = 0x4000,     // the all-purpose map is not reset after an audio step
  ufMarker = 0x8000,      // holds nothing, never offered as "undo"
};

// The current time of day as a fraction of a day, and its "hh:mm:ss" text.
Double TimeOfDay();
String TimeOfDayText(Double Time);

class TUndoItem : public TObject {
 public:
  TUndoItem() = default;
  ~TUndoItem() override;
  TUndoItem(const TUndoItem&) = delete;
  TUndoItem& operator=(const TUndoItem&) = delete;

  TMEnvEditor* Editor = nullptr;  // not owned
  String Caption;                 // lower case
  Integer Flags = 0;
  Double Time = 0;  // time of day when stored
  Byte State = 0;   // 0 holds the state before the command, 1 the state after it
  TMemoryStream* EnvStream = nullptr;
  String FileBase;  // "" when no file is used
  String FileName;  // the sample's file name
  TWAVSample* SampleCopy = nullptr;
  std::vector<TMemoryStream*> VolMapStreams;
  Integer EditedMap = -1;
  Double SelStart = -1, SelEnd = -1;
  Double TimeView = 0, LevelView = 0, TimeViewEnd = 0, LevelViewEnd = 0;

  // Deletes the files and frees what is held, then stores the three
  // values; state 0, time now.
  void Reset(TMEnvEditor* AEditor, const String& ACaption, Integer AFlags);
  void Clear() { Reset(nullptr, String(), 0); }
  // Stores the editor's current state; false (and why in Error) when the
  // audio could be kept neither in a file nor in memory.
  bool Capture(TMEnvEditor* AEditor, const String& ACaption, Integer AFlags, String& Error);
  // Exchanges the stored state with the editor's. The audio is prepared
  // first: when it cannot be written or read back, nothing changes and the
  // result is false (why in Error).
  bool Swap(String& Error);
  // The audio and properties of the current state put into Sample only.
  bool RestoreAudioInto(TWAVSample* Sample, String& Error);
  // "Undo " or "Redo " (by the state) + the caption; "" for a marker.
  String GetCaption() const;
  // The file that holds the audio of the given state.
  String AudioFile(Byte AState) const { return FileBase + (AState == 0 ? "_U.wav" : "_R.wav"); }

 private:
  // The editor's selection and views into the fields.
  void TakeView(TMEnvEditor* E);
  // With 0x0002 and no file the copy holds the data too.
  bool CopyHoldsData() const { return (Flags & ufAudio) && FileBase.empty(); }
};
