// Keyboard bytes as terminals send them (xterm and tmux sequences, UTF-8)
// turned into the keys of a PC keyboard.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/Key.h"

namespace qnbw {

struct DecodedKey {
  enum class Kind : std::uint8_t {
    Key,       // key holds the key
    Beep,      // a character the PC cannot type, or broken UTF-8: beep, ignore it
    Skip,      // bytes that are no key (the line feed of a CR LF pair)
    NeedMore,  // the bytes so far may be the start of a longer sequence
  };
  Kind kind = Kind::NeedMore;
  Key key{};
  std::size_t consumed = 0;  // 0 with NeedMore
};

// The first key in the pending bytes. moreMayCome says whether further bytes
// may still arrive soon; once it is false (the short wait for a lone Escape
// has passed, or input has ended) an unfinished sequence is resolved as what
// its bytes are on their own. afterCarriageReturn says whether the byte
// before these was a carriage return, whose line feed is then dropped.
DecodedKey decodeKey(std::string_view pending, bool moreMayCome, bool afterCarriageReturn);

// The bytes read so far and what decoding needs to remember between keys.
class KeyDecoder {
 public:
  void feed(std::string_view bytes) { pending_.append(bytes); }
  bool empty() const { return pending_.empty(); }
  // A Key or a Beep taken from the bytes fed so far, or NeedMore; skipped
  // bytes are passed over.
  DecodedKey next(bool moreMayCome);

 private:
  std::string pending_;
  bool afterCarriageReturn_ = false;
};

}  // namespace qnbw
