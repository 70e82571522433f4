#include "console/PlainBackend.h"

#include <cerrno>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "base/WriteAll.h"
#include "console/Cp437.h"

namespace qnbw {

std::string finalScreenText(const Screen& screen) {
  // Without colours a blank is a blank on any background.
  const auto blank = [](const Cell& cell) { return cell.ch == ' ' || cell.ch == 0; };
  const std::vector<int> ends = contentEnds(screen, blank);
  std::string text;
  for (int r = 1; r <= static_cast<int>(ends.size()); ++r) {
    for (int c = 1; c <= ends[r - 1]; ++c) text += cp437Glyph(screen.at(r, c).ch);
    text += '\n';
  }
  return text;
}

Key PlainBackend::nextKey(const Screen& screen) {
  for (;;) {
    const DecodedKey d = decoder_.next(!inputEnded_);
    if (d.kind == DecodedKey::Kind::Key) return d.key;
    if (d.kind == DecodedKey::Kind::Beep) continue;
    if (inputEnded_) throw keyboardEnded(screen);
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
