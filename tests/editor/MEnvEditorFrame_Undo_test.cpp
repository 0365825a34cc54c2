/*
 * Drives the undo ring of TMEnvEditor against an envelope map, an audio sample and the volume maps
 * attached to that sample. The fixture gives each test a new editor, records its events and
 * message boxes, and supplies helpers that snapshot or alter the data. A test stores a step first,
 * changes the data afterwards, then walks the ring with Undo or UndoTo and compares snapshots. The
 * walk exchanges stored and current data, which is why a state that was never stored explicitly
 * can still be redone. Level 0 is the newest state, and higher levels lie further back.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../audio/support/TestStreams.h"
#include "support/MapBytes.h"
#include "support/ScratchTmpDir.h"
#include "audio/WAV.h"
#include "editor/MERes.h"
#include "foundation/AllTools.h"
#include "editor/MEUndo.h"
#include "editor/MEnvEditorFrame.h"
#include "vcl/Forms.h"

namespace {
namespace fs = std::filesystem;

// Goes through the editor's own stream format, so a comparison covers whatever that format stores.
// The bytes are copied out because the stream's memory ends with this function. A failed save is
// only recorded, and the function still returns what was written.
std::vector<uint8_t> MapBytes(TCustomMEnvelope& E) {
  TMemoryStream M;
  EXPECT_EQ(E.LoadOrSaveStream(&M, 1), esOk);
  const uint8_t* p = static_cast<const uint8_t*>(M.Memory());
  return std::vector<uint8_t>(p, p + M.Size());
}

void MakeIdentity(TMMap& M) {
  M.ClearPoints();
  M.InsertPoint(0, 0, 0);
  M.InsertPoint(1, 1, 0);
}

// The stream holds each time as the distance from the point before it: the last point, inserted at
// 1, appears in ThreePointBytes as 0.5 after the one at 0.5.
void MakeThreePoints(TMMap& M) {
  M.ClearPoints();
  M.InsertPoint(0, 0, 0);
  M.InsertPoint(0.5, 0.25, 0.5);
  M.InsertPoint(1, 1, 0);
}

// Written by hand from the stream layout.
const std::vector<uint8_t> ThreePointBytes = TByteBuilder()
                                                 .I32(3).I32(3).I32(3)
                                                 .F64(0).F64(0).F32(0).Bytes({0, 0, 0, 0})
                                                 .F64(0.5).F64(0.25).F32(0.5f).Bytes({0, 0, 0, 1})
                                                 .F64(0.5).F64(1).F32(0).Bytes({0, 0, 0, 2})
                                                 .I32(0).I32(-1).I32(-1).I32(-1).I32(-1)
                                                 .B;

// An independent copy of what an audio step has to bring back. The defaulted comparison covers
// every member, so one check catches a lost region, loop, file name or frame alike.
struct TSampleState {
  std::vector<uint8_t> Data;
  Integer Length = 0;
  Byte Channels = 0, Format = 0;
  std::vector<std::tuple<Integer, Integer, std::string>> Regions;
  Integer LoopStart = 0, LoopEnd = 0;
  String FileName;
  bool operator==(const TSampleState&) const = default;
};

// A sample without data gives an empty byte vector instead of a range built on a null pointer.
// Region names are copied into strings, so later edits of the sample leave the snapshot alone.
TSampleState StateOf(TWAVSample& S) {
  TSampleState R;
  if (S.Data) R.Data.assign(S.Data, S.Data + S.DataBytes());
  R.Length = S.Length;
  R.Channels = S.Channels;
  R.Format = S.SampleFormat;
  for (const TWAVRegion& G : S.Regions) R.Regions.emplace_back(G.Start, G.End, std::string(G.Name));
  R.LoopStart = S.Loop.Start;
  R.LoopEnd = S.Loop.End;
  R.FileName = S.FileName;
  return R;
}

// The fixture owns Map and S while the editor is only handed their addresses, so TearDown deletes
// the editor before those members go. E is a raw pointer so that a test can destroy and replace
// the editor itself.
struct Undo : ::testing::Test {
  std::unique_ptr<TScratchTmpDir> Tmp;
  std::string Scratch;
  TMEnvEditor* E = nullptr;
  TMMap Map;
  std::unique_ptr<TWAVSample> S;
  std::vector<std::string> Boxes;
  std::vector<TMEUpdate> Ends;
  std::vector<Integer> Requests;
  String Hint;

  // The editor's events are bound to an object and a method; this one passes what it receives to
  // the fixture's records. Every dispatcher request is answered with 0.
  struct TSink : TObject {
    Undo* T;
    explicit TSink(Undo* AT) : T(AT) {}
    void End(TObject*, TMEUpdate ID) { T->Ends.push_back(ID); }
    Integer Dispatch(TObject*, Integer ID, Integer, intptr_t) {
      T->Requests.push_back(ID);
      return 0;
    }
    void ShowHint(TObject*, const String& H) { T->Hint = H; }
  } Sink{this};

  // Also called by hand from table tests, so it has to work repeatedly on one fixture. Boxes is
  // emptied here, but Ends, Requests and Hint keep their old entries, and a test that counts those
  // clears them first.
  void SetUp() override {
    Tmp = std::make_unique<TScratchTmpDir>();
    ASSERT_FALSE(Tmp->Path.empty());
    Scratch = Tmp->Path;
    Boxes.clear();
    // The undo's own messages (others, such as a missing font library, pass).
    MessageBoxHook = [this](const String& Text, const String& Caption, Integer) {
      if (Caption == "Undo") Boxes.push_back(Text);
      return IDOK;
    };
    E = new TMEnvEditor(nullptr);
    E->OnEndUpdate = TMEUpdateEvent(&Sink, &TSink::End);
    E->OnDispatcher = TMEDispatchEvent(&Sink, &TSink::Dispatch);
    E->OnShowHint = TMEHintEvent(&Sink, &TSink::ShowHint);
    MakeIdentity(Map);
    E->SetEnvelope(&Map);
  }
  void TearDown() override {
    // The editor goes first, while the resource module, the message hook and the scratch directory
    // still exist. Deleting a null E is harmless. The hook captures this fixture and therefore
    // must not stay installed after it.
    delete E;
    FreeMEResModule();
    MessageBoxHook = nullptr;
    Tmp.reset();
  }

  // A stereo float sample of Frames frames with two regions and a loop.
  void AttachSample(Integer Frames) {
    // Replacing S destroys the previous sample, so a test that attaches several to one editor has
    // to keep the old ones alive. The regions reach frame 90, so Frames should be at least 100,
    // the smallest count used here.
    S = std::make_unique<TWAVSample>(2, sfFloat32, Frames, true);
    for (Integer i = 0; i < Frames; ++i) {
      // Both channels get different, repeatable patterns. Dividing by a power of two keeps the
      // values exact in Single: frame 0 is -50 / 64 = -0.78125 on the left, and frame 1 is (37 -
      // 50) / 64 = -0.203125.
      S->SetValue(i, 0, Single((i * 37 % 101) - 50) / 64.0f);
      S->SetValue(i, 1, Single((i * 13 % 89) - 44) / 128.0f);
    }
    S->AddRegion("first", 10, 40);
    S->AddRegion("second", 50, 90);
    S->SetLoop(20, 80);
    S->FileName = "/somewhere/take.wav";
    E->SetSample(S.get());
  }
  // The volume map at half volume at the start.
  TVolMap* HalfVolumeAtStart() {
    // A point value of 0.25 acts as a gain of about 0.5, which MixdownAndItsUndo confirms on frame
    // 0. Recalculate follows the direct point edit before the map is put to use.
    TVolMap* Vol = E->EditVol()->Map(1);
    Vol->SetPoint(0, false, 0, 0.25);
    Vol->Recalculate();
    return Vol;
  }
  // One entry for each volume map in index order, so a single comparison shows a change in
  // whichever map it happens.
  std::vector<std::vector<uint8_t>> AllMapBytes() const {
    std::vector<std::vector<uint8_t>> R;
    for (Integer i = 0; i < VolMapCount; ++i) R.push_back(MapBytes(*E->EditVol()->Map(i)));
    return R;
  }
  // The folder is replaced by a file: nothing can be written into it.
  void BlockTempFolder() {
    // For a path that ends in a separator, parent_path() yields the folder itself without the
    // separator. The directory has to go before a file can take its name, and undo files already
    // in it go too, so call this before storing the step under test.
    const fs::path Folder = fs::path(E->TempFolder()).parent_path();
    fs::remove_all(Folder);
    std::ofstream(Folder.string()) << "x";
  }
  // What a command would do to the sample.
  void ChangeSample() {
    // Each line disturbs a different part of TSampleState, so a restore that forgets one part is
    // noticed. The new loop still fits after halving: the shortest sample changed this way has 300
    // frames and keeps 150.
    S->SetLength(S->Length / 2, true);
    for (Integer i = 0; i < S->Length; ++i) S->SetValue(i, 0, 0.5f);
    S->DeleteRegion(0);
    S->SetLoop(5, 15);
    S->FileName = "/elsewhere/new.wav";
  }
  size_t UndoFiles() const {
    const fs::path d = E->TempFolder();
    // A missing or blocked folder counts as no files; directory_iterator would throw on it.
    if (!fs::is_directory(d)) return 0;
    size_t n = 0;
    for (auto& f : fs::directory_iterator(d))
      if (f.path().extension() == ".wav") ++n;
    return n;
  }
  void EnvelopeStep(const String& Caption) {
    // The step is stored before the map changes, because it must hold the old state. A failed
    // assertion leaves only this helper, without inserting the point, and the calling test goes
    // on.
    ASSERT_TRUE(E->SaveEnvelopeUndo(Caption, 0));
    // The count spreads the points out: the first step leaves two items and inserts at 0.27, the
    // next at 0.28. Once the ring is full the count stands still and the time repeats.
    Map.InsertPoint(0.25 + 0.01 * E->UndoCount(), 0.5, 0);
  }
};

// Each case gets a fresh fixture inside one test. An assertion that fails in a case's lambda ends
// only that lambda, so the remaining cases still run.
TEST_F(Undo, Ring) {
  struct TCase {
    const char* Name;
    std::function<void(Undo&)> Run;
  };
  const TCase Cases[] = {
      {"a fresh ring holds the marker only",
       [](Undo& T) {
         EXPECT_EQ(T.E->UndoDepth(), 20);
         EXPECT_EQ(T.E->UndoCount(), 1);
         EXPECT_EQ(T.E->UndoPos(), 0);
         EXPECT_EQ(T.E->GetUndoItem(0)->Caption, "Last reset");
         EXPECT_EQ(T.E->GetUndoItem(0)->Flags, 0x8000);
         // Levels run from 0 to UndoCount() - 1; outside that range there is no item, on either
         // side.
         EXPECT_EQ(T.E->GetUndoItem(1), nullptr);
         EXPECT_EQ(T.E->GetUndoItem(-1), nullptr);
         // The text counts from one, so position 0 of a single item reads 1/1.
         EXPECT_EQ(T.E->GetUndoLevelText(), "1/1");
       }},
      {"Ctrl+Z three times gives levels 1, 0, 1",
       [](Undo& T) {
         T.EnvelopeStep("move point");
         std::vector<Integer> Levels;
         // Plain undo goes back one step only from level 0. From a higher level it moves one step
         // towards 0, that is, it redoes. Going further back takes UndoTo or the backwards item.
         for (int i = 0; i < 3; ++i) {
           T.E->UndoMenu->Click();
           Levels.push_back(T.E->UndoPos());
         }
         EXPECT_EQ(Levels, (std::vector<Integer>{1, 0, 1}));
       }},
      {"undo then store drops the redo",
       [](Undo& T) {
         for (const char* C : {"a", "b", "c"}) T.EnvelopeStep(C);
         EXPECT_EQ(T.E->UndoCount(), 4);
         // At level 2 the items c and b are undone. Storing d discards both, which leaves d, a and
         // the marker: 4 - 2 + 1 = 3.
         T.E->UndoTo(2);
         EXPECT_EQ(T.E->UndoPos(), 2);
         T.EnvelopeStep("d");
         EXPECT_EQ(T.E->UndoCount(), 4 - 2 + 1);
         EXPECT_EQ(T.E->UndoPos(), 0);
         EXPECT_EQ(T.E->GetUndoItem(0)->Caption, "d");
         EXPECT_EQ(T.E->GetUndoItem(1)->Caption, "a");
         EXPECT_EQ(T.E->GetUndoItem(2)->Caption, "Last reset");
       }},
      {"the oldest item is reused after 20",
       [](Undo& T) {
         // The marker and 25 steps make 26 items for 20 places, so the marker and steps 0 to 4 are
         // overwritten and step 5 becomes the oldest.
         for (int i = 0; i < 25; ++i) T.EnvelopeStep("step " + IntToStr(i));
         EXPECT_EQ(T.E->UndoCount(), 20);
         EXPECT_EQ(T.E->GetUndoItem(0)->Caption, "step 24");
         EXPECT_EQ(T.E->GetUndoItem(19)->Caption, "step 5");
         // A level that is too high is cut to the last one. Level 19 means items 0 to 18 are
         // undone; the oldest item is never undone itself and only closes the ring.
         T.E->UndoTo(100);
         EXPECT_EQ(T.E->UndoPos(), 19);
       }},
      {"equal selection steps merge",
       [](Undo& T) {
         ASSERT_TRUE(T.E->StoreUndo("select", 0x0008));
         // Caption, flags and selection match the newest item, so no item is added, yet the call
         // reports success. The moved selection below makes the next call a step of its own.
         ASSERT_TRUE(T.E->StoreUndo("select", 0x0008));
         EXPECT_EQ(T.E->UndoCount(), 2);
         T.E->SetSelection(0.25, 0.5);
         ASSERT_TRUE(T.E->StoreUndo("select", 0x0008));
         EXPECT_EQ(T.E->UndoCount(), 3);
         // Other flags never merge.
         ASSERT_TRUE(T.E->StoreUndo("select", 0x1008));
         EXPECT_EQ(T.E->UndoCount(), 4);
       }},
      {"\"Last reset\" is never offered",
       [](Undo& T) {
         String U, B;
         T.E->GetUndoCaptions(U, B);
         EXPECT_EQ(U, "");
         EXPECT_EQ(B, "");
         // With only the marker left the position does not move, and the same message reaches the
         // status and the hint event.
         T.E->Undo();
         EXPECT_EQ(T.E->UndoPos(), 0);
         EXPECT_EQ(T.E->UndoStatus(), "^^Level 1/1^Nothing to undo");
         EXPECT_EQ(T.Hint, "^^Level 1/1^Nothing to undo");
       }},
      {"ResetUndo leaves the marker only",
       [](Undo& T) {
         for (const char* C : {"a", "b"}) T.EnvelopeStep(C);
         T.E->UndoTo(1);
         T.E->ResetUndo();
         EXPECT_EQ(T.E->UndoCount(), 1);
         EXPECT_EQ(T.E->UndoPos(), 0);
         EXPECT_EQ(T.E->GetUndoItem(0)->Caption, "Last reset");
       }},
      {"SetUndoDepth makes a new ring",
       [](Undo& T) {
         for (const char* C : {"a", "b", "c"}) T.EnvelopeStep(C);
         // Changing the depth throws the old steps away and starts again with the marker. Of the
         // two places, the marker holds one until e overwrites it; f then replaces d, leaving f
         // and e.
         T.E->SetUndoDepth(2);
         EXPECT_EQ(T.E->UndoDepth(), 2);
         EXPECT_EQ(T.E->UndoCount(), 1);
         for (const char* C : {"d", "e", "f"}) T.EnvelopeStep(C);
         EXPECT_EQ(T.E->UndoCount(), 2);
         EXPECT_EQ(T.E->GetUndoItem(1)->Caption, "e");
         // Depth 0 means no ring at all, not even the marker. Storing still returns true, so
         // commands are not held up, and the status loses its level part.
         T.E->SetUndoDepth(0);
         EXPECT_EQ(T.E->UndoCount(), 0);
         EXPECT_TRUE(T.E->SaveEnvelopeUndo("g", 0));
         T.E->Undo();
         EXPECT_EQ(T.E->UndoStatus(), "Nothing to undo");
       }},
      {"storing sends request 3 unless flag 0x1000",
       [](Undo& T) {
         // Setting up the editor may already have sent requests; only those of the two stores
         // below should count.
         T.Requests.clear();
         ASSERT_TRUE(T.E->SaveEnvelopeUndo("a", 0));
         ASSERT_TRUE(T.E->SaveEnvelopeUndo("b", 0x1000));
         EXPECT_EQ(T.Requests, std::vector<Integer>{3});
         T.E->Undo();  // the reload also asks for the grid (request 10)
         // One request 3 comes from storing "a" and one from the undo. They are counted because
         // other request numbers now stand between them.
         EXPECT_EQ(std::count(T.Requests.begin(), T.Requests.end(), 3), 2);
       }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    // The test framework has already run SetUp and will run TearDown after the body, so this order
    // keeps the calls paired.
    TearDown();
    SetUp();
    C.Run(*this);
  }
}

TEST_F(Undo, EnvelopeStreamsAfterUndoAndRedo) {
  EXPECT_EQ(MapBytes(Map), IdentityBytes);
  ASSERT_TRUE(E->SaveEnvelopeUndo("add point", 0));
  // The caller passed 0 and the editor added the rest. The bits 0x2000 and 0x4000 are the ones
  // that keep an audio step from mixing or resetting the volume maps, as
  // AudioStepMixesTheAmpMapsAndResetsTheAllPurposeMap shows.
  EXPECT_EQ(E->GetUndoItem(0)->Flags, 0x6009);
  MakeThreePoints(Map);
  EXPECT_EQ(MapBytes(Map), ThreePointBytes);
  // Drops the updates of the setup, so that the front entry below belongs to the undo.
  Ends.clear();
  E->Undo();
  EXPECT_EQ(MapBytes(Map), IdentityBytes);
  // The map is re-read in a bracket with all flags.
  ASSERT_FALSE(Ends.empty());
  EXPECT_EQ(Ends.front(), MEUpdate_All);
  EXPECT_EQ(E->OpenBrackets(), 0);
  EXPECT_EQ(E->UndoStatus(), "^^Level 2/2^Undone add point");
  // Only the identity map was stored. The three points return because the undo kept the map it
  // replaced.
  E->Undo();
  EXPECT_EQ(MapBytes(Map), ThreePointBytes);
  EXPECT_EQ(E->UndoStatus(), "^^Level 1/2^Redone add point");
}

// The step holds the selection at the time of storing, 0.25 to 0.5. Undo swaps it with the current
// 0.1 to 0.2, and a second call swaps them back.
TEST_F(Undo, SelectionStepRestoresTheSelection) {
  E->SetSelection(0.25, 0.5);
  ASSERT_TRUE(E->StoreUndo("select", 0x0008));
  E->SetSelection(0.1, 0.2);
  E->Undo();
  EXPECT_DOUBLE_EQ(E->SelStart(), 0.25);
  EXPECT_DOUBLE_EQ(E->SelEnd(), 0.5);
  E->Undo();
  EXPECT_DOUBLE_EQ(E->SelStart(), 0.1);
  EXPECT_DOUBLE_EQ(E->SelEnd(), 0.2);
}

TEST_F(Undo, AudioStepRestoresFramesRegionsAndLoop) {
  AttachSample(1000);
  ASSERT_FALSE(E->TempFolder().empty());
  const TSampleState Before = StateOf(*S);
  ASSERT_TRUE(E->SaveUndo("clear", 0));
  EXPECT_EQ(E->GetUndoItem(0)->Flags, 0x001A);
  EXPECT_FALSE(E->GetUndoItem(0)->FileBase.empty());
  // Storing writes one file, the audio before the change. The undo writes the changed audio beside
  // it for the redo, so the count below becomes 2 and later walks have both sides.
  EXPECT_EQ(UndoFiles(), 1u);
  ChangeSample();
  const TSampleState After = StateOf(*S);
  E->Undo();
  EXPECT_TRUE(Boxes.empty());
  EXPECT_TRUE(StateOf(*S) == Before);
  EXPECT_EQ(UndoFiles(), 2u);
  E->Undo();
  EXPECT_TRUE(StateOf(*S) == After);
  // A third exchange shows that undoing again after a redo still finds the original audio.
  E->Undo();
  EXPECT_TRUE(StateOf(*S) == Before);
  // The audio of level 0 built aside; the sample stays at level 1.
  TWAVSample Aside;
  ASSERT_TRUE(E->BuildAudioAt(0, &Aside));
  EXPECT_EQ(StateOf(Aside).Data, After.Data);
  EXPECT_TRUE(StateOf(*S) == Before);
  EXPECT_EQ(E->UndoPos(), 1);
}

TEST_F(Undo, FilesVanishOnReuseAndDestruction) {
  AttachSample(200);
  E->SetUndoDepth(3);
  // Two steps make two files and the undo adds the redo file of the newer one, which gives 3.
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(E->SaveUndo("step", 0));
  E->Undo();  // the newest step now has both files
  EXPECT_EQ(UndoFiles(), 3u);
  // The first store drops the undone step with both its files, and the later ones push out the
  // marker and the remaining old step. Three steps with one file each are left.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(E->SaveUndo("step", 0));
  EXPECT_EQ(UndoFiles(), 3u);  // three audio steps, the marker reused
  E->SetUndoDepth(4);
  EXPECT_EQ(UndoFiles(), 0u);
  ASSERT_TRUE(E->SaveUndo("step", 0));
  EXPECT_EQ(UndoFiles(), 1u);
  // The path is copied out because the editor that supplies it is deleted next.
  const String Folder = E->TempFolder();
  delete E;
  E = nullptr;
  size_t Left = 0;
  for (auto& f : fs::directory_iterator(Folder)) Left += f.path().extension() == ".wav";
  EXPECT_EQ(Left, 0u);
  E = new TMEnvEditor(nullptr);
}

TEST_F(Undo, UnwritableFolderKeepsTheStepInMemory) {
  AttachSample(300);
  const TSampleState Before = StateOf(*S);
  BlockTempFolder();
  // The store succeeds although no file can be written: FileBase stays empty and the frames are
  // kept in SampleCopy. Undo and redo below then work from memory and show no message.
  ASSERT_TRUE(E->SaveUndo("normalize", 0));
  const TUndoItem* U = E->GetUndoItem(0);
  EXPECT_TRUE(U->FileBase.empty());
  ASSERT_NE(U->SampleCopy, nullptr);
  EXPECT_EQ(U->SampleCopy->Length, 300);
  ChangeSample();
  const TSampleState After = StateOf(*S);
  E->Undo();
  EXPECT_TRUE(StateOf(*S) == Before);
  E->Undo();
  EXPECT_TRUE(StateOf(*S) == After);
  EXPECT_TRUE(Boxes.empty());
}

TEST_F(Undo, StepThatHoldsNothingStopsTheCommand) {
  AttachSample(300);
  BlockTempFolder();
  // Frames counted but no data to copy: the audio fits nowhere.
  Byte* Data = S->Data;
  // The pointer is only set aside for the call and put back straight after it, so the sample has
  // its buffer again before anything else reads or destroys it.
  S->Data = nullptr;
  // False tells the caller to give the command up, since it could not be undone. The ring keeps
  // its former content, with no half-stored item.
  EXPECT_FALSE(E->SaveUndo("cut", 0));
  S->Data = Data;
  ASSERT_EQ(Boxes.size(), 1u);
  EXPECT_NE(Boxes[0].find("\"cut\" cannot be stored"), std::string::npos);
  EXPECT_EQ(E->UndoCount(), 1);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "Last reset");
}

// One case loses the file to be read. The other puts a directory where the redo file belongs, so
// opening that file for writing fails. Both must leave the sample exactly as it was.
TEST_F(Undo, FailedExchangeShowsAMessageAndChangesNothing) {
  struct TCase {
    const char* Name;
    std::function<void(const TUndoItem&)> Break;
  };
  const TCase Cases[] = {
      {"the stored audio is missing", [](const TUndoItem& U) { fs::remove(U.AudioFile(0)); }},
      {"the current audio cannot be written", [](const TUndoItem& U) { fs::create_directory(U.AudioFile(1)); }},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Name);
    TearDown();
    SetUp();
    AttachSample(400);
    ASSERT_TRUE(E->SaveUndo("fade in", 0));
    // A second step on top makes the audio step item 1, so the walk has one success before the
    // failure.
    ASSERT_TRUE(E->SaveEnvelopeUndo("move point", 0));
    ChangeSample();
    const TSampleState After = StateOf(*S);
    TUndoItem* Audio = E->GetUndoItem(1);
    C.Break(*Audio);
    // Level 2 needs both steps undone. The envelope step works and moves the position to 1; the
    // audio step fails, and the walk ends there with a single message.
    E->UndoTo(2);
    ASSERT_EQ(Boxes.size(), 1u);
    EXPECT_NE(Boxes[0].find("\"fade in\" cannot be restored"), std::string::npos);
    EXPECT_TRUE(StateOf(*S) == After);
    EXPECT_EQ(Audio->State, 0);
    // When only the redo file could not be written, the stored audio must survive the failed
    // attempt. In the other case the test itself removed it.
    EXPECT_TRUE(fs::exists(Audio->AudioFile(0)) || std::string(C.Name) == "the stored audio is missing");
    // The walk stopped after the envelope step.
    EXPECT_EQ(E->UndoPos(), 1);
    EXPECT_EQ(E->UndoStatus(), "^^Level 2/3^Undone move point");
    EXPECT_EQ(E->OpenBrackets(), 0);
  }
}

TEST_F(Undo, WalkReportsItsProgress) {
  for (const char* C : {"reset", "change sync", "cut"}) EnvelopeStep(C);
  struct TProgress : TObject {
    std::vector<std::string> Log;
    void Show(TObject*, Integer Position, Integer Total) {
      Log.push_back(ThreadProgressText + " " + std::to_string(Position) + "/" + std::to_string(Total));
    }
  } P;
  ThreadProgressEvent = TThreadProgressEvent(&P, &TProgress::Show);
  // Three steps are undone, newest first, and reported as 0/2 to 2/2: the total is the number of
  // steps less one. Going from level 3 to 1 then redoes two steps, oldest first.
  E->UndoTo(3);
  E->UndoTo(1);
  // The event is global and points at the local P, so it is cleared before P goes out of scope.
  ThreadProgressEvent = TThreadProgressEvent();
  EXPECT_EQ(P.Log, (std::vector<std::string>{"Restoring cut... 0/2", "Restoring change sync... 1/2",
                                             "Restoring reset... 2/2", "Restoring reset... 0/1",
                                             "Restoring change sync... 1/1"}));
  EXPECT_EQ(E->UndoStatus(), "^^Level 2/4^Redone change sync");
}

TEST_F(Undo, LargeSampleWithNoAudioUndoDropsTheHistory) {
  // A stereo float frame takes 8 bytes, so this sample is 8 bytes larger than 16777216.
  AttachSample(16777216 / 8 + 1);
  EnvelopeStep("move point");
  EXPECT_EQ(E->UndoCount(), 2);
  E->NoAudioUndoMenu->Click();
  ASSERT_TRUE(E->NoAudioUndo());
  // The command may go on without an undo step, but the earlier envelope step goes as well and
  // only the marker remains.
  ASSERT_TRUE(E->SaveUndo("trim", 0));
  EXPECT_EQ(E->UndoCount(), 1);
  EXPECT_EQ(UndoFiles(), 0u);
  // Exactly the limit still stores.
  S->SetLength(16777216 / 8, false);
  ASSERT_TRUE(E->SaveUndo("trim", 0));
  EXPECT_EQ(E->UndoCount(), 2);
}

TEST_F(Undo, MenuTexts) {
  for (const char* C : {"reset", "change sync", "cut"}) EnvelopeStep(C);
  String U, B;
  struct TCase {
    Integer Level;
    const char* Undo;
    const char* Back;
  };
  const TCase Cases[] = {
      {0, "Undo cut", ""},
      {1, "Redo cut", "Undo change sync"},
      {2, "Redo change sync", "Undo reset"},
      {3, "Redo reset", ""},
  };
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Level);
    E->UndoTo(C.Level);
    // The first text names what plain undo would do, the second the next step further back. At
    // level 2, item 1 (change sync) was undone last and can be redone, while item 2 (reset) is
    // next to be undone. The second text is empty at level 0 and when only the marker is left.
    E->GetUndoCaptions(U, B);
    EXPECT_EQ(U, C.Undo);
    EXPECT_EQ(B, C.Back);
  }
  // The history, newest last, upper-cased, the current level bold.
  E->UndoTo(1);
  // The click fills the submenu: a heading and one entry for each of the four ring items.
  E->UndoHistMenu->Click();
  TMenuItem* H = E->UndoHistMenu;
  ASSERT_EQ(H->Count(), 5);
  EXPECT_EQ(H->Items(0)->Caption, "-Undo history");
  const char* Captions[] = {"Last reset", "Reset", "Change sync", "Cut"};
  for (Integer i = 0; i < 4; ++i) {
    TMenuItem* It = H->Items(i + 1);
    EXPECT_EQ(It->Caption, Captions[i]);
    // Tag holds the ring level. The menu lists the oldest first, so the entry after the heading
    // has level 3 and the last one level 0.
    EXPECT_EQ(It->Tag, 3 - i);
    EXPECT_EQ(It->Default, It->Tag == 1);
    const TUndoItem* Item = E->GetUndoItem(3 - i);
    // The hint keeps the caption as it was stored; only the menu text gets the capital letter.
    EXPECT_EQ(It->Hint, "|^^" + TimeOfDayText(Item->Time) + "^" + Item->Caption);
  }
  EXPECT_EQ(TimeOfDayText(0.5), "12:00:00");
  // Times are fractions of a day: 3723 seconds are 1 hour, 2 minutes and 3 seconds.
  EXPECT_EQ(TimeOfDayText(1.0 / 86400 * 3723), "01:02:03");
  // A history item takes the ring to its level.
  H->Items(2)->Click();
  EXPECT_EQ(E->UndoPos(), 2);
  // Undo backwards: one level further back; without a caption plain undo.
  E->UndoBackMenu->Click();
  EXPECT_EQ(E->UndoPos(), 3);
  E->UndoBackMenu->Caption = "";
  E->UndoBackMenu->Click();
  EXPECT_EQ(E->UndoPos(), 2);
  E->UndoBtnClick(nullptr);
  EXPECT_EQ(E->UndoPos(), 1);
}

TEST_F(Undo, MenuItems) {
  TMenuItem* Edit = E->EditMenu;
  ASSERT_NE(Edit, nullptr);
  EXPECT_EQ(Edit->Caption, "&Edit");
  EXPECT_EQ(Edit->Parent(), E->WAVOptionsMenu->Items());
  EXPECT_EQ(E->UndoMenu->ShortCut, 0x4000 | 'Z');
  EXPECT_EQ(E->UndoBackMenu->ShortCut, 0x4000 | 0x8000 | 'Z');
  EXPECT_EQ(E->CFEditingMenu->ShortCut, 'C');
  // A hidden item must stay executable, so that the command does not depend on the item being
  // shown.
  E->UndoBackMenu->Visible = false;
  EXPECT_TRUE(E->UndoBackMenu->CanBeExecuted());
  EXPECT_EQ(E->UndoMixEnvMenu->Caption, "Undo mix (envelope)");
  EXPECT_EQ(E->UndoMixSpecMenu->Caption, "Undo mix (spectral)");
  // The two check items.
  EXPECT_FALSE(E->NoAudioUndo());
  E->NoAudioUndoMenu->Click();
  EXPECT_TRUE(E->NoAudioUndo());
  EXPECT_FALSE(E->CFEditing());
  E->CFEditingMenu->Click();
  EXPECT_TRUE(E->CFEditing());
  // Switching one item off again must leave the other as it is.
  E->NoAudioUndoMenu->Click();
  EXPECT_FALSE(E->NoAudioUndo());
  EXPECT_TRUE(E->CFEditing());
}

TEST_F(Undo, AnotherSampleResetsTheHistory) {
  AttachSample(100);
  ASSERT_TRUE(E->SaveUndo("cut", 0));
  // Setting the sample that is already attached keeps the history. A different one clears it
  // together with its files, since the stored steps describe the former sample.
  E->SetSample(S.get());
  EXPECT_EQ(E->UndoCount(), 2);
  TWAVSample Other(1, sfInt16, 10, true);
  E->SetSample(&Other);
  EXPECT_EQ(E->UndoCount(), 1);
  EXPECT_EQ(UndoFiles(), 0u);
}

}  // namespace

TEST_F(Undo, VolumeMapsFollowTheSample) {
  EXPECT_FALSE(E->EditVol()->Active());
  AttachSample(200);
  ASSERT_TRUE(E->EditVol()->Active());
  const Double L = E->FramesToTime(200);
  // Maps measure time, not frames, so each takes the sample's length converted by FramesToTime.
  for (Integer i = 0; i < VolMapCount; ++i) EXPECT_EQ(E->EditVol()->Map(i)->Length, L);
  EXPECT_EQ(E->EditVol()->GetState(15), 2);
  E->SetSample(nullptr);
  EXPECT_FALSE(E->EditVol()->Active());
}

// The new points keep the curve: its values at 100 times stay as they were.
TEST_F(Undo, AddPointsAtSelectionAndRegions) {
  AttachSample(200);
  TVolMap* M = E->EditVol()->Map(1);
  M->InsertPoint(M->Length / 3, 0.8, 0);
  // The insertion above moved the end point from index 1 to 2.
  M->SetPoint(2, false, M->Length, 0.1);
  M->Recalculate();
  E->AssignEnvelope(M);
  std::vector<Single> Before;
  // Dividing by 99 makes the 100 probes include both ends of the map.
  for (Integer k = 0; k < 100; ++k) Before.push_back(M->GetValueAt(M->Length * k / 99));
  auto Kept = [&] {
    for (Integer k = 0; k < 100; ++k) EXPECT_NEAR(M->GetValueAt(M->Length * k / 99), Before[k], 1e-5) << k;
  };
  // Without a selection the command adds nothing, so the count stays at 3.
  E->SetSelection(-1, -1);
  E->VolMapAddPointsMenuClick(nullptr);
  EXPECT_EQ(M->Count(), 3);
  // A selection gets points at its start, middle and end, here frames 30, 50 and 70, which makes
  // 6.
  E->SetSelection(E->FramesToTime(30), E->FramesToTime(70));
  E->VolMapAddPointsMenuClick(nullptr);
  ASSERT_EQ(M->Count(), 6);
  Kept();
  // Each region gets its start, its middle and the frame after its end: 10, 25, 41 and 50, 70, 91.
  // Two of the six exist already, so 6 + 4 = 10.
  E->VolMapAddPointsRMenuClick(nullptr);  // regions 10..40 and 50..90
  // 50 and 70 already hold points; the map's own point lies at 200 / 3.
  const Double Frames[] = {0, 10, 25, 30, 41, 50, 200.0 / 3, 70, 91, 200};
  ASSERT_EQ(M->Count(), 10);
  for (Integer k = 0; k < 10; ++k) EXPECT_NEAR(M->GetPointTime(k), E->FramesToTime(Frames[k]), 1e-5) << k;
  Kept();
  EXPECT_EQ(E->UndoCount(), 1);  // no undo steps
}

TEST_F(Undo, MixdownAndItsUndo) {
  AttachSample(200);
  const TSampleState Before = StateOf(*S);
  const size_t Steps = E->UndoCount();
  // With nothing to mix, the call must neither touch the audio nor add an undo step.
  E->ApplyVolMaps(true);  // all at rest: nothing
  EXPECT_EQ(StateOf(*S), Before);
  EXPECT_EQ(E->UndoCount(), Steps);
  HalfVolumeAtStart();
  E->MixVolMapMenuClick(nullptr);
  // After the mixdown the maps are back at rest; otherwise their effect would apply to the already
  // mixed frames again.
  EXPECT_EQ(E->EditVol()->GetState(15), 2);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "mixdown amp envelopes");
  EXPECT_NE(StateOf(*S), Before);
  EXPECT_NEAR(S->GetValue(0, 0), 0.5 * -50 / 64.0, 1e-2);  // frame 0 at about half volume
  E->Undo();
  EXPECT_EQ(StateOf(*S), Before);
}

// An audio step that cannot be stored mixes nothing down and resets no map:
// without an undo step the audio and the maps stay as they were.
TEST_F(Undo, FailedAudioStepKeepsAudioAndMaps) {
  AttachSample(300);
  HalfVolumeAtStart();
  // This map also leaves its resting state, so an unwanted reset of it would show in the byte
  // comparison.
  TVolMap* Any = E->EditVol()->Map(3);
  Any->InsertPoint(Any->Length / 2, 0.9, 0);
  Any->Recalculate();
  const auto Maps = AllMapBytes();
  const TSampleState Before = StateOf(*S);
  BlockTempFolder();
  // Frames counted but no data to copy: the audio fits nowhere.
  Byte* Data = S->Data;
  S->Data = nullptr;
  EXPECT_FALSE(E->SaveUndo("cut", 0));
  E->MixVolMapMenuClick(nullptr);  // its step cannot be stored either
  S->Data = Data;
  EXPECT_EQ(StateOf(*S), Before);
  EXPECT_EQ(AllMapBytes(), Maps);
  EXPECT_EQ(E->UndoCount(), 1);
}

// Undoing a mixdown brings back the frames and the maps; redoing it the
// mixed frames and the maps at rest.
TEST_F(Undo, UndoingAMixdownRestoresFramesAndMaps) {
  AttachSample(200);
  const TSampleState Before = StateOf(*S);
  HalfVolumeAtStart();
  // A second altered map makes sure the step brings back more than the volume map.
  TVolMap* Pan = E->EditVol()->Map(0);
  Pan->InsertPoint(Pan->Length / 2, 0.9, 0);
  Pan->Recalculate();
  const auto Maps = AllMapBytes();
  E->MixVolMapMenuClick(nullptr);
  const TSampleState Mixed = StateOf(*S);
  ASSERT_NE(Mixed, Before);
  ASSERT_EQ(E->EditVol()->GetState(15), 2);
  const auto Rest = AllMapBytes();
  E->Undo();
  EXPECT_EQ(StateOf(*S), Before);
  EXPECT_EQ(AllMapBytes(), Maps);
  E->Undo();  // redo
  EXPECT_EQ(StateOf(*S), Mixed);
  EXPECT_EQ(AllMapBytes(), Rest);
}

// After an audio step is stored the amp maps are mixed into the audio and
// the all-purpose map goes back to rest, unless the flags keep them.
TEST_F(Undo, AudioStepMixesTheAmpMapsAndResetsTheAllPurposeMap) {
  struct TCase {
    // Flag 0x2000 holds back the mixing and 0x4000 the reset; each works without the other, and
    // 0x6000 combines them.
    Integer Flags;
    bool Mixed, Reset;
  } Cases[] = {{0, true, true}, {0x2000, false, true}, {0x4000, true, false}, {0x6000, false, false}};
  std::vector<std::unique_ptr<TWAVSample>> Old;  // the frame keeps its last sample
  for (const TCase& C : Cases) {
    SCOPED_TRACE(C.Flags);
    // Moved aside before AttachSample assigns S, which would otherwise destroy it.
    if (S) Old.push_back(std::move(S));
    AttachSample(200);
    const TSampleState Before = StateOf(*S);
    TVolMap* Vol = HalfVolumeAtStart();
    TVolMap* Any = E->EditVol()->Map(3);
    Any->SetPoint(1, false, Any->Length, 0.9);
    Any->Recalculate();
    ASSERT_TRUE(E->SaveUndo("cut", C.Flags));
    EXPECT_EQ(StateOf(*S) != Before, C.Mixed);
    EXPECT_EQ(Vol->IsDefault(), C.Mixed);
    EXPECT_EQ(Any->IsDefault(), C.Reset);
    // The step holds the maps as they were before.
    ASSERT_EQ(E->GetUndoItem(0)->VolMapStreams.size(), size_t(VolMapCount));
    EXPECT_TRUE(E->GetUndoItem(0)->Flags & 0x0010);
    E->SetSample(nullptr);
  }
}

TEST_F(Undo, ToolsMenuVolumeMapItems) {
  TMenuItem* Root = E->WAVOptionsMenu->Items();
  TMenuItem* Tools = nullptr;
  for (Integer i = 0; i < Root->Count(); ++i)
    if (Root->Items(i)->Caption == "&Tools") Tools = Root->Items(i);
  ASSERT_NE(Tools, nullptr);
  // The volume maps' items, in this order among the others.
  const std::pair<const char*, TShortCut> Want[] = {{"-Envelope", 0},
                                                    {"Cancel all envelopes", 0x8000 | 'E'},
                                                    {"Add points at selection", 'P'},
                                                    {"Add points at regions", 0},
                                                    {"-Amp", 0},
                                                    {"Mixdown amp envelopes", 0x4000 | 'E'}};
  Integer At = 0;
  for (const auto& W : Want) {
    while (At < Tools->Count() && Tools->Items(At)->Caption != W.first) ++At;
    ASSERT_LT(At, Tools->Count()) << W.first;
    EXPECT_EQ(Tools->Items(At)->ShortCut, W.second) << W.first;
  }
  EXPECT_EQ(Tools->Items(1), E->CancelVolMapsMenu);
  AttachSample(100);
  TVolMap* Pan = E->EditVol()->Map(0);
  Pan->SetPoint(0, false, 0, 0.9);
  Pan->Recalculate();
  E->CancelVolMapsMenu->Click();  // back at rest, one envelope step
  EXPECT_EQ(E->EditVol()->GetState(15), 2);
  EXPECT_EQ(E->GetUndoItem(0)->Caption, "cancel envelope");
  const TSampleState Before = StateOf(*S);
  // The cancel command put the map back to rest, so it is moved again to give the mixdown
  // something to do.
  Pan->SetPoint(0, false, 0, 0.9);
  Pan->Recalculate();
  E->MixVolMapMenu->Click();
  EXPECT_NE(StateOf(*S), Before);
  EXPECT_EQ(E->EditVol()->GetState(7), 2);
}
