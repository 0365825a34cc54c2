// Files dropped on the controller's mapping editor: a state file loads into
// the current curve, an audio file replaces it by the audio's level envelope.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "audio/WAVWriter.h"
#include "foundation/SharedLibs.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "win/WinDragDrop.h"

namespace {
namespace fs = std::filesystem;

// Calls the editor's drop handlers directly with files written to a temporary folder. A hand-built
// curve is saved, dropped and compared with the axis's input map by serialized bytes; then a
// generated recording is dropped on the same map, which must differ from that curve and rise from
// first to last point.
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};

// Equal bytes mean equal saved state, which spares the tests a comparison field by field.
std::vector<uint8_t> StateOf(TCustomMEnvelope& Env) {
  TMemoryStream M;
  EXPECT_EQ(Env.LoadOrSaveStream(&M, 1), esOk);
  const auto* b = static_cast<const uint8_t*>(M.Memory());
  return std::vector<uint8_t>(b, b + M.Size());
}

// Follows the order of a real drag: enter, ask for the effect, drop. The handlers share Effect,
// and a zero after the query means refusal, so the drop is skipped and 0 is returned.
Integer DropOn(TMEnvEditor* E, const String& File) {
  E->DropFileTarget->Files->Clear();
  E->DropFileTarget->Files->Add(File);
  Integer Effect = DROPEFFECT_COPY;
  E->DropFileTargetEnter(nullptr, {}, {2, 2}, Effect);
  E->DropFileTargetGetDropEffect(nullptr, {}, {2, 2}, Effect);
  if (Effect) E->DropFileTargetDrop(nullptr, {}, {2, 2}, Effect);
  return Effect;
}
}  // namespace

TEST(SynthFormDrops, StateAndAudioFilesChangeTheCurrentCurve) {
  // A writable array, because mkdtemp replaces the X characters in place.
  char d[] = "/tmp/orbit-drops-XXXXXX";
  ASSERT_TRUE(mkdtemp(d));
  const fs::path Dir = d;
  FakeHost h;
  std::unique_ptr<TTestPlug, PlugDeleter> p(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1)));
  TSynthEditorForm* f = p->Form();
  f->SetSettingsDownAndClick(true);
  f->SetPageSelectValue(1);
  TMMap* Input = p->Axes[0].InputMap;
  ASSERT_EQ(f->MEnvEditor->Envelope(), Input);
  // A state file of another curve.
  TMMap Other;
  Other.ClearPoints();
  Other.InsertPoint(0, 0.25, 0);
  Other.InsertPoint(0.5, 0.875, 0);
  Other.InsertPoint(1, 0.5, 0);
  Other.Recalculate();
  const fs::path State = Dir / "curve.fnv";
  ASSERT_EQ(Other.LoadOrSaveFile(State.string(), true), esOk);
  EXPECT_EQ(DropOn(f->MEnvEditor, State.string()), DROPEFFECT_COPY);
  EXPECT_EQ(StateOf(*Input), StateOf(Other));
  // An audio file: its level envelope.
  TWAVSample W(1, sfInt16, 44100, true);
  W.SampleRate = 44100;
  // A sine of about 31 samples per period under a linear ramp: the peak level is near 0 at the
  // start, 0.5 at sample 22050 and almost 1 at the end.
  for (Integer i = 0; i < W.Length; ++i) W.SetValue(i, 0, Single(i / 44100.0 * std::sin(i / 5.0)));
  const fs::path Audio = Dir / "rise.wav";
  SaveWAVFile(&W, Audio.string());
  EXPECT_EQ(DropOn(f->MEnvEditor, Audio.string()), DROPEFFECT_COPY);
  EXPECT_NE(StateOf(*Input), StateOf(Other));
  EXPECT_LT(Input->Points.front().Level, Input->Points.back().Level) << "the level rises";
  String U, B;
  f->MEnvEditor->GetUndoCaptions(U, B);
  EXPECT_EQ(U, "Undo analyze audio file");
  // With an error code, a failed cleanup does not throw.
  std::error_code ec;
  fs::remove_all(Dir, ec);
}
