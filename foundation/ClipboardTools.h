// Raw clipboard data of one format to and from memory streams, and single
// numbers exchanged with the clipboard as text (with percentages and
// fractions).
#pragma once
#include "vcl/Classes.h"
#include "vcl/SysTypes.h"

// Appends the clipboard's block of Format to Stream and rewinds it; nothing
// when the format is absent or the block cannot be locked.
void CopyStreamFromClipboard(Word Format, TMemoryStream* Stream);
// The whole stream as the clipboard's only data of Format; False when the
// block cannot be had or the clipboard refuses it.
bool CopyStreamToClipboard(Word Format, TMemoryStream* Stream);
// The value as text, general format with 15 significant digits.
void CopyFloatAsText(Double Value);
// "50%" is 0.5, "1/4" is 0.25; a plain number above 1 is a percentage when
// PercentAbove1. Texts of 1..63 characters only.
bool ParseFloatText(const String& Text, Double& Value, bool PercentAbove1);
bool PasteFloat(Double& Value);
// PasteFloat held to 0..1.
bool PasteUnitFloat(Double& Value);
