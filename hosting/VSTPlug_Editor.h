// The editor window of a hosted VST 2 plug-in (kept apart from VSTPlug.h,
// which does not bring in the toolkit).
#pragma once
#include "hosting/VSTPlug.h"
#include "ui/WPControl.h"

// The panel a plug-in's editor draws in: a child of the owner's window.
class TVSTPluginEditor;
class TVSTPanel : public TWPControl {
 public:
  explicit TVSTPanel(TComponent* AOwner);
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void Dispatch(TMessage& Message) override;

  HWND HostWindow = nullptr;
  TVSTPluginEditor* Editor = nullptr;
};

// The editor of a VST 2 plug-in, opened in a TVSTPanel.
class TVSTPluginEditor : public TBaseAudioPluginEditor {
 public:
  explicit TVSTPluginEditor(TVSTPlugin* APlugin);
  ~TVSTPluginEditor() override;

  void Open(TObject* Owner, HWND AParentWindow, Integer ALeft, Integer ATop, Integer Flag) override;
  void Close() override;
  void SetVisible(bool AVisible) override;
  void SetPosition(Integer ALeft, Integer ATop) override;
  void ReadRect() override;
  HWND GetWindow() override;
  void Refresh() override;

  void CreatePanel(HWND Parent);
  void DestroyPanel();
  void PanelResized(TObject* Sender);
  // The panel's bounds set by the editor itself.
  void PlacePanel(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight);
  TVSTPlugin* VSTPlugin() const { return static_cast<TVSTPlugin*>(Plugin); }

  Integer ResizeGuard = 0;
  TVSTPanel* Panel = nullptr;  // owned
};

