// MP3 files: LoadMP3File of the input as a temporary file. Only the codes
// 0, 1 and 3 come back; a loaded sample has frames, one or two channels of
// 16-bit frames at a rate of the standard's tables; a failed load leaves no
// frames.
#include "audio/SmpLoader_MP3.h"
#include "fuzz/Mp3Checks.h"

std::string CheckMp3(const uint8_t* Data, size_t Size) {
  TFuzzFile f("mp3", Data, Size);
  if (!f.Written) return "";
  std::string e;
  try {
    TWAVSample s;
    const Integer r = LoadMP3File(f.Name, &s);
    if (r != mp3OK && r != mp3NoFormat && r != mp3Failed) {
      e = "a result code other than 0, 1 and 3: " + std::to_string(r);
    } else if (r == mp3OK) {
      bool rate = false;
      for (Integer v = 1; v <= 3; ++v)
        for (Integer i = 0; i < 3; ++i) rate |= MPEGSampleRate(v, i) == s.SampleRate;
      if (s.Channels < 1 || s.Channels > 2) e = "a loaded sample without one or two channels";
      else if (s.SampleFormat != sfInt16) e = "a loaded sample not of 16-bit frames";
      else if (!rate) e = "a loaded rate outside the standard's table";
      else if (s.Length < 1) e = "a load that succeeded without frames";
      else if (!s.Data) e = "frames without data";
      else if (s.FileName != f.Name) e = "the loaded sample lacks its file name";
    } else if (s.Length != 0) {
      e = "a failed load left frames";
    }
  } catch (const std::exception& ex) {
    e = std::string("an exception: ") + ex.what();
  }
  return e;
}
