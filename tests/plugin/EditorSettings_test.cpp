// The controller's embedded editor: its settings in the registry (read by
// the controller, saved with the editor window) and its mapping states
// copied between pages.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "editor/MEnvEditorFrame.h"
#include "plugin/SynthForm.h"
#include "plugin/TestPlug.h"
#include "support/FakeHost.h"
#include "vcl/Registry.h"

namespace {
struct PlugDeleter {
  void operator()(TTestPlug* p) const { p->DestroyInstance(); }
};
using PlugPtr = std::unique_ptr<TTestPlug, PlugDeleter>;
PlugPtr MakePlug(FakeHost& h) { return PlugPtr(static_cast<TTestPlug*>(CreatePlugInstance(&h, 1))); }

const String kKey = "\\Software\\Corvane\\Shared\\Plugins\\Vantel Orbit Controller\\Environment";

// Opens without creating, so a missing key yields "(none)" instead of being made by the check.
String Stored(const String& Name) {
  TRegistry r;
  return r.OpenKey(kKey, false) ? r.ReadString(Name) : String("(none)");
}

TEST(EditorSettings, TheControllerReadsThemAndTheEditorWindowSavesThem) {
  {
    // Stored before MakePlug, since the editor's state is checked right after creation; opposite
    // values keep one shared default from passing both checks.
    TRegistry r;
    ASSERT_TRUE(r.OpenKey(kKey, true));
    r.WriteString("SnapBtn", "1");
    r.WriteString("InvGrid", "0");
  }
  {
    FakeHost h;
    PlugPtr p = MakePlug(h);
    TMEnvEditor* e = p->Form()->MEnvEditor;
    EXPECT_TRUE(e->SnapBtn->Down);
    EXPECT_FALSE(e->InvGrid());
    EXPECT_EQ(EditorKindFolder(3), ModuleFolder() + "Data/Maps");
    // Only the button changes. Leaving the scope destroys the plug before the host it points to,
    // and the new 0 must be stored by then.
    e->SnapBtn->SetDown(false);
  }
  EXPECT_EQ(Stored("SnapBtn"), "0");
  EXPECT_EQ(Stored("InvGrid"), "0");
  TRegistry r;
  r.DeleteKey("\\Software\\Corvane\\Shared\\Plugins\\Vantel Orbit Controller");
}

TEST(EditorSettings, XsInputMapPastedIntoYsOutputMap) {
  FakeHost h;
  PlugPtr p = MakePlug(h);
  TSynthEditorForm* f = p->Form();
  TMEnvEditor* e = f->MEnvEditor;
  TMMap* x = p->Axes[0].InputMap;
  x->ClearPoints();
  x->InsertPoint(0, 0.5, 0);
  x->InsertPoint(0.5, 0.1, 0.3);
  x->InsertPoint(1, 0.9, 0);
  x->Recalculate();
  // Page 1 with index 0 selects the first axis's input map; page 2 with index 1, further down, the
  // second axis's output map.
  f->SetPageSelectValue(1);
  f->SetXYZSelectIndex(0);
  ASSERT_EQ(e->Envelope(), x);
  e->CopyMenuClick(nullptr);
  f->SetPageSelectValue(2);
  f->SetXYZSelectIndex(1);
  TMMap* y = p->Axes[1].OutputMap;
  ASSERT_EQ(e->Envelope(), y);
  std::vector<TMEUpdate> ended;
  // Records each end of update, then forwards it to the handler it replaced. Next must be taken
  // before OnEndUpdate is overwritten, or End would call itself.
  struct TSink : TObject {
    std::vector<TMEUpdate>* Ended;
    TMEUpdateEvent Next;
    void End(TObject* S, TMEUpdate F) {
      Ended->push_back(F);
      Next(S, F);
    }
  } sink;
  sink.Ended = &ended;
  sink.Next = e->OnEndUpdate;
  e->OnEndUpdate = TMEUpdateEvent(&sink, &TSink::End);
  // Raised by hand, as no menu is opened here.
  e->EnvOptionsMenu->OnPopup(e->EnvOptionsMenu);
  EXPECT_TRUE(e->PasteMenu->Enabled);
  e->PasteMenu->Click();
  EXPECT_EQ(ended, std::vector<TMEUpdate>{MEUpdate_All});
  ASSERT_EQ(y->Count(), 3);
  EXPECT_FLOAT_EQ(y->Points[1].Level, 0.1f);
  EXPECT_FLOAT_EQ(y->MapValue(0), 0.5f);
  // The sink is destroyed before the plug, so the old handler goes back first.
  e->OnEndUpdate = sink.Next;
}
}  // namespace
