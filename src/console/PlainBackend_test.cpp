/*
 * Checks the final screen as text and the keys read from a descriptor. The text tests write on a
 * Screen and compare the whole string; the input tests send bytes through a pipe and gather keys
 * until the end of input throws EndProgram.
 */
#include "console/PlainBackend.h"

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"

namespace qnbw {
namespace {

void putText(Screen& screen, std::string_view text) {
  for (char c : text) screen.put(static_cast<unsigned char>(c));
}

TEST(FinalScreenText, RowsWithoutTrailingBlanksOrEmptyRows) {
  Screen screen;
  putText(screen, "Hello  ");
  screen.lineEnd();
  screen.lineEnd();
  putText(screen, "\xc9\xcd\xbb");
  // A zero cell counts as blank: dropped here at the row's end, but printed as a space before the
  // "x" in row 5.
  screen.put(0);
  screen.moveCursor(5, 3);
  screen.put(0);
  putText(screen, "x");
  EXPECT_EQ(finalScreenText(screen), "Hello\n\n╔═╗\n\n   x\n");
}

TEST(FinalScreenText, KeepsRow25AndFullRows) {
  Screen screen;
  putText(screen, std::string(80, 'a'));
  screen.moveCursor(25, 80);
  putText(screen, "z");
  const std::string text = finalScreenText(screen);
  EXPECT_EQ(text, std::string(80, 'a') + "\n" + std::string(23, '\n') + std::string(79, ' ') + "z\n");
}

TEST(FinalScreenText, BlankScreenIsNoText) { EXPECT_EQ(finalScreenText(Screen{}), ""); }

class PlainBackendInput : public testing::Test {
 protected:
  // The keys typed, then the end of input.
  std::vector<Key> keysOf(std::string_view typed) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    // Everything is written before the first read, so it must fit the pipe's buffer. Closing the
    // write end is what lets the reader see the end of input.
    EXPECT_EQ(::write(fds[1], typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    ::close(fds[1]);
    PlainBackend backend(fds[0], -1);
    std::vector<Key> keys;
    const Screen screen;
    try {
      for (;;) keys.push_back(backend.nextKey(screen));
    } catch (const EndProgram& end) {
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.message, "qnbw: keyboard input ended");
    }
    ::close(fds[0]);
    return keys;
  }
};

TEST_F(PlainBackendInput, KeysThenEndOfInput) {
  // The lone Escape at the end becomes the Escape key because no more bytes can follow. The split
  // literal keeps "b" out of the hex escape before it.
  const std::vector<Key> expected = {
      Key::character('a'), Key::character(keyEnter), Key::of(SpecialKey::Up),
      Key::character(130), Key::character('b'),      Key::character(keyEscape),
  };
  // "\r\n" from a file is one Enter; the euro sign cannot be typed on the PC.
  EXPECT_EQ(keysOf("a\r\n\x1b[A\xc3\xa9\xe2\x82\xac" "b\x1b"), expected);
}

TEST_F(PlainBackendInput, EmptyInputEndsAtOnce) { EXPECT_TRUE(keysOf("").empty()); }

}  // namespace
}  // namespace qnbw
