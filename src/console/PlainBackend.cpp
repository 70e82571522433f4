#include "console/PlainBackend.h"

#include <cerrno>
#include <string_view>

#include "base/Errors.h"
#include "console/Cp437.h"
#include "host/WriteAll.h"

namespace qnbw {

std::string finalScreenText(const Screen& screen) {
  std::string text;
  std::size_t lastNonEmpty = 0;  // the length of text up to the last row with content
  for (int r = 1; r <= screenRows; ++r) {
    int end = screenColumns;
    auto blank = [&](int c) { const unsigned char ch = screen.at(r, c).ch; return ch == ' ' || ch == 0; };
    while (end > 0 && blank(end)) --end;
    for (int c = 1; c <= end; ++c) text += cp437Glyph(screen.at(r, c).ch);
    text += '\n';
    if (end > 0) lastNonEmpty = text.size();
  }
  text.resize(lastNonEmpty);
  return text;
}

Key PlainBackend::nextKey(const Screen&) {
  for (;;) {
    const DecodedKey d = decoder_.next(!inputEnded_);
    if (d.kind == DecodedKey::Kind::Key) return d.key;
    if (d.kind == DecodedKey::Kind::Beep) continue;
    if (inputEnded_) throw EndProgram{1, "qnbw: keyboard input ended"};
    char buffer[4096];
    const ssize_t n = ::read(inputFd_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      inputEnded_ = true;
    } else {
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    }
  }
}

// A reader that has gone gets nothing more; there is nobody left to tell.
void PlainBackend::finish(const Screen& finalScreen) { writeAll(outputFd_, finalScreenText(finalScreen)); }

}  // namespace qnbw
