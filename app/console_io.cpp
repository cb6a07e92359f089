#include "app/console_io.h"

#include <string>

#include "app/console_output.h"
#include "engine/messages.h"
#include "engine/line_breaks.h"
#include "engine/message_numbers.h"
#include "unit_support/event_waits.h"

void WriteConsoleLine(std::FILE* stream, const QString& text) {
  const bool whole = WriteInPieces(stream, text, [](QStringView piece) {
    return WithLfLineBreaks(piece.toString()).toUtf8();
  });
  if (!whole) std::fprintf(stream, "\n%s", MessageText(msg::kNotEnoughMemory).toUtf8().constData());
  std::fputc('\n', stream);
  std::fflush(stream);
}

namespace {

// While an answer is awaited the program goes on answering the desktop (another program pasting
// the clipboard it owns): the read blocks only once the stream has something to read. Bytes
// already in the stream's buffer (glibc's read pointers) are read at once; after Ctrl+C the read
// blocks as it always did.
void AwaitInput(std::FILE* stream) {
  const int fd = fileno(stream);
  if (fd < 0 || stream->_IO_read_ptr < stream->_IO_read_end) return;
  for (;;) {
    const WaitEnd end = WaitServingEvents(1000, fd);
    if (end != WaitEnd::TimeUp) return;
  }
}

}  // namespace

bool ReadConsoleLine(std::FILE* stream, QString& line) {
  AwaitInput(stream);
  std::string bytes;
  int c;
  while ((c = std::fgetc(stream)) != EOF && c != '\n') bytes += char(c);
  if (c == EOF && bytes.empty()) return false;
  if (!bytes.empty() && bytes.back() == '\r') bytes.pop_back();
  line = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
  return true;
}
