// Message boxes through one replaceable sink; the default is the target's own message box.
#include "platform/Dialogs.h"

namespace {

// Passes message boxes to one process-wide sink and answers IDOK whatever the flags ask for or the
// sink does.
void DefaultSink(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  SystemMessageBox(text, caption, flags);
}

MessageSink& Sink() {
  static MessageSink sink = DefaultSink;
  return sink;
}

}  // namespace

AnsiString MessageLine(const AnsiString& text, const AnsiString& caption) {
  AnsiString line = "tplmerge: " + caption + ": ";
  line.reserve(line.size() + text.size());
  for (const char c : text) {
    if (c == '\n') line += "\\n";
    else if (c == '\r') line += "\\r";
    else line.push_back(c);
  }
  return line;
}

int MessageBox(const AnsiString& text, const AnsiString& caption, unsigned flags) {
  Sink()(text, caption, flags);
  return IDOK;
}

void ShowMessage(const AnsiString& text) { MessageBox(text, AnsiString(), MB_OK); }

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink old = std::move(Sink());
  // An empty sink is swapped for the default because calling an empty std::function throws; this
  // keeps Sink() callable for MessageBox, which does not check it.
  Sink() = sink ? std::move(sink) : MessageSink(DefaultSink);
  return old;
}
