// TReplaceContainer: the answer to one placeholder, the lines of the answer with its result
// kind. One lives for one request: the export creates it, Replace fills it (the block
// builders append to it as their output list), the export reads it and deletes it.
#pragma once

#include "platform/AnsiString.h"
#include "platform/StringList.h"

// Result kinds of an answer; the host reads the number.
enum : int {
  ergText = 0,        // one line, the value of a simple placeholder
  ergBlock = 1,       // the lines of a block placeholder
  ergKeineVar = 2,    // no such placeholder, or a failure
  ergUnterschr = 3,   // the path of the signature bitmap
  ergDokument = 4,    // the path of a header or footer document
  ergBild = 5,        // the path of a picture
  ergDuplikat = 6,    // the duplicate mark: one empty line
  ergGiroCode = 7     // the payment QR code was written
};

class TReplaceContainer : public TStringList {
 public:
  TReplaceContainer() = default;
  ~TReplaceContainer() override = default;
  TReplaceContainer(const TReplaceContainer&) = delete;
  TReplaceContainer& operator=(const TReplaceContainer&) = delete;

  int ErgebnisTyp = 0;
  AnsiString VarName;  // the placeholder name as asked
};
