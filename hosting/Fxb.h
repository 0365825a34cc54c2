// Preset files of the VST 2 standard: FXP (one program) and FXB (a bank),
// made of "CcnK" chunks with big-endian numbers. ReadFXB turns a stream
// into chunk records, WriteFXB writes records back.
#pragma once
#include <vector>

#include "vcl/Classes.h"

Integer MakeFourCC(char A, char B, char C, char D);
String FourCCToString(Integer Code);
// MakeFourCC of the first four characters of Text; missing ones count as 0.
Integer StringToFourCC(const String& Text);

// One chunk, in the processor's byte order. Magics are MakeFourCC values.
struct TFxbRecord {
  Integer chunkMagic = 0;
  Integer byteSize = 0;
  Integer fxMagic = 0;
  Integer version = 0;
  Integer fxID = 0;
  Integer fxVersion = 0;
  Integer numParams = 0;  // numPrograms of "FPCh" (1), "FBCh" and "FxBk"
  char prgName[28] = {};  // "FxCk", "FPCh"
  Byte future[128] = {};  // "FBCh" (currentProgram and the rest), "FxBk"
  std::vector<Single> Values;  // "FxCk"
  std::vector<Byte> Chunk;     // "FPCh", "FBCh"
};
using TFxbList = std::vector<TFxbRecord>;

extern const Integer kFxbChunkMagic;  // "CcnK"
extern const Integer kFxbProgram;     // "FxCk"
extern const Integer kFxbChunkProgram;  // "FPCh"
extern const Integer kFxbBank;        // "FxBk"
extern const Integer kFxbChunkBank;   // "FBCh"

// Appends a record for every chunk of a known kind from the stream's
// position on; nothing when List is none. A count or chunk that reaches
// past the end keeps what is there (its count or size set to it); a
// negative one ends the scan.
void ReadFXB(TStream* Stream, TFxbList* List);
// Writes every record; with Free, empties the list afterwards.
void WriteFXB(TStream* Stream, TFxbList* List, bool Free);
void FreeFXB(TFxbList* List);

// Big-endian numbers. The readers give what the stream holds, missing bytes
// as 0; the writers raise EWriteError when the stream takes fewer bytes.
Integer BigEndianReadInteger(TStream* Stream);
Single BigEndianReadSingle(TStream* Stream);
Integer BigEndianReadFourCC(TStream* Stream);
void BigEndianWriteInteger(TStream* Stream, Integer Value);
void BigEndianWriteSingle(TStream* Stream, Single Value);
void BigEndianWriteFourCC(TStream* Stream, Integer Code);
