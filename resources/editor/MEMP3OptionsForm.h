// The stored layout of the MP3 save options.
#pragma once

class TMEMP3OptionsForm;

void LoadMEMP3OptionsForm(TMEMP3OptionsForm* Form);
