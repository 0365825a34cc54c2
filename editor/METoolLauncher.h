// Openers of the frame's tool dialogs, one per dialog class name. An opener
// runs the whole modal protocol of its dialog: create it, hand it the mode
// (and file), Setup with the frame, ShowModal, Apply (ok, ok) and free it.
// The editor library registers its openers by one explicit list at start-up
// (RegisterMEToolOpeners); a launcher whose dialog has no opener leaves its
// item disabled.
#pragma once
#include <functional>

#include "vcl/SysTypes.h"

class TMEnvEditor;
class TObject;

struct TMEToolRequest {
  Integer Mode = 0;         // stretch, drum stretch, equalizer, export options
  String FileName;          // the drum stretch's dropped file
  bool ProfileOnly = false;  // the denoise tool: Apply takes it as a third argument
  // Dialogs without Apply: called with the accepted dialog before it is freed,
  // so the frame reads its fields.
  std::function<void(TObject* Dialog)> OnAccepted;
};

// Runs the dialog; answers whether it was accepted (modal result 1).
typedef std::function<bool(TMEnvEditor* Editor, const TMEToolRequest& Request)> TMEToolOpener;

// A nil opener removes the class's entry.
void RegisterMEToolOpener(const String& ClassName, TMEToolOpener Opener);
bool HasMEToolOpener(const String& ClassName);
// False without an opener.
bool OpenMETool(const String& ClassName, TMEnvEditor* Editor, const TMEToolRequest& Request = {});
// The editor library's openers (its start-up list); safe to call again.
void RegisterMEToolOpeners();

// The dialog classes of the envelope options menu's tools.
extern const char* const MEScaleToolClass;      // "Scale &levels..."
extern const char* const MEDecimateToolClass;   // "&Decimate points..."
extern const char* const MESmoothToolClass;     // "S&mooth up..."
extern const char* const MEEnvFilterToolClass;  // "Filte&r..."
extern const char* const MEArpToolClass;        // "Create se&quence..."

// The dialog classes of the audio menu's tools.
extern const char* const MEAmpToolClass;          // "Amp..."
extern const char* const MEBlurToolClass;         // "Blur..."
extern const char* const MEEQToolClass;           // "Equalize..."
extern const char* const MEReverbToolClass;       // "Convolution reverb..."
extern const char* const MEStretchToolClass;      // "Time stretch / pitch shift...", "&Paste stretch..."
extern const char* const MEDrumStretchToolClass;  // "Drum(loop) stretch...", "&Paste replace (drum)..."
extern const char* const MELoopToolClass;         // "Tune loop..."
extern const char* const MEClawToolClass;         // "Claw machine..."
extern const char* const MEDenoiseToolClass;      // "Clean up (denoise)...", "Acquire noise profile..."
// Dialogs without Apply, read through TMEToolRequest::OnAccepted.
extern const char* const MEWAVPropClass;          // sample properties
extern const char* const MEOggOptionsClass;       // Ogg, FLAC and WavPack save options (Mode 0..2)
extern const char* const MEMP3OptionsClass;       // MP3 save options
