// The stored layout of the Ogg, WavPack and FLAC save options.
#pragma once

class TMEOggOptionsForm;

void LoadMEOggOptionsForm(TMEOggOptionsForm* Form);
