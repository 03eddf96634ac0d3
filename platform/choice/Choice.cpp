/*
 * Turns message boxes, folder choosers and module dialogs into Questions that all pass through
 * Dispatch. With a handler installed, its answer goes back to the caller; without one, the
 * question is logged and the answer it carries is returned. The handler and the two sinks are
 * process-wide, so replacing one affects every later caller.
 */
#include "platform/choice/Choice.h"

#include <cstdio>
#include <utility>

namespace pile::choice {
namespace {

Handler* g_handler = nullptr;

// A function-local static is built on first use, so logging works even during another file's
// static initialization.
std::function<void(const std::string&)>& Sink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

std::function<void(const std::string&)>& RecordSink() {
  static std::function<void(const std::string&)> sink;
  return sink;
}

// The line a question leaves when nobody can be asked: what the engineer
// would have read, in its words. A folder question says what it is; a
// message and a dialog speak for themselves (the dialog's name is the
// program's, not the engineer's).
Answer Dispatch(const Question& q) {
  if (g_handler) return g_handler->Ask(q);
  // A folder question titled "Projekt" without a caption logs "Ordnerwahl: Projekt"; a message "B"
  // with caption "A" logs "A: B".
  std::string line = q.kind == Kind::Folder ? "Ordnerwahl: " : "";
  if (!q.caption.empty()) line += q.caption + ": ";
  line += q.text;
  Log(line);
  return Answer{q.nonInteractiveAnswer, {}};
}

}  // namespace

Handler* SetHandler(Handler* handler) { return std::exchange(g_handler, handler); }
Handler* CurrentHandler() { return g_handler; }

void SetLogSink(std::function<void(const std::string&)> sink) { Sink() = std::move(sink); }

void Log(const std::string& line) {
  if (Sink()) {
    Sink()(line);
  } else {
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

void SetRecordSink(std::function<void(const std::string&)> sink) { RecordSink() = std::move(sink); }

void Record(const std::string& line) {
  if (RecordSink()) RecordSink()(line);
}

int CancelLikeAnswer(unsigned type) {
  // The mask drops the icon bits: MB_YESNO | MB_ICONERROR is 0x14, masked to 0x4, which gives
  // IDNO. Sets without a cancel button need their own case.
  switch (type & MB_TYPEMASK) {
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
  }
}

int MessageBox(const std::string& text, const std::string& caption, unsigned type) {
  Question q;
  q.kind = Kind::Message;
  q.text = text;
  q.caption = caption;
  q.type = type;
  q.nonInteractiveAnswer = CancelLikeAnswer(type);
  return Dispatch(q).code;
}

std::optional<std::string> ChooseFolder(const std::string& title, const std::string& startFolder) {
  Question q;
  q.text = title;
  q.folder = startFolder;
  return ChooseFolder(q);
}

std::optional<std::string> ChooseFolder(const Question& question) {
  Question q = question;
  q.kind = Kind::Folder;
  // A Question defaults to IDOK, which would make a run without a user report an empty folder as
  // chosen.
  q.nonInteractiveAnswer = IDCANCEL;
  Answer a = Dispatch(q);
  // Every code other than IDOK counts as cancelled, and a folder sent with it is dropped.
  if (a.code != IDOK) return std::nullopt;
  return a.folder;
}

int AskDialog(const std::string& dialog, const std::string& text, int nonInteractiveAnswer, int displayMs) {
  Question q;
  q.displayMs = displayMs;
  q.kind = Kind::Dialog;
  q.dialog = dialog;
  q.text = text;
  // The dialog name reaches only a handler; the log line carries just the text.
  q.nonInteractiveAnswer = nonInteractiveAnswer;
  return Dispatch(q).code;
}

}  // namespace pile::choice
