// The field reader: the same bytes read from memory and streamed from a
// file, by the same calls, give the same fields, numbers, errors and ends.
// The streamed reader's halves are sized for a part of the file only and
// the rest is added once it is open, so that short inputs take the reader
// through many refills and fields that straddle them.
//
// Choices: byte 0, how much of the input the file holds when opened
// (0-255 of 256), its lowest bit whether a line feed alone ends a line
// (as for the usage log); the bytes from 1, the calls in turn, again and again
// until every reader has ended (without them, text fields one by one).
// Passing fields over is checked against a third reader that reads every
// field: none it passed may hold the word, unless the skip lets it go (half
// the skips' codes let go a field whose text begins with an even byte).

#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "FuzzSupport.h"
#include "host/InputFile.h"
#include "textfile/FieldReader.h"

namespace {

using qnbw::FieldReader;
using namespace qnbw::fuzz;

// What a call gave: a text, a number's bits, or the error's number.
using Result = std::variant<std::string, std::uint64_t, int>;

bool holdsAt(std::string_view field, std::size_t position, std::string_view word) {
  return field.size() >= position - 1 + word.size() && field.substr(position - 1, word.size()) == word;
}

// The same value whatever NaN the reading gave.
std::uint64_t numberBits(double value) {
  if (std::isnan(value)) return 1;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

struct Skip {
  std::string_view word;
  std::size_t position;
};
constexpr Skip skips[] = {{"Download", 21}, {"++ File", 21}, {"A", 1}, {"Download", 1}};

bool evenByte(char c) { return static_cast<unsigned char>(c) % 2 == 0; }

// Lets go a field holding the word when its text begins with an even byte:
// at sight that byte tells it, as a log's old download is told by its stamp.
struct EvenFirstByte {
  bool operator()(std::string_view text) const { return !text.empty() && evenByte(text.front()); }
  bool atSight(const char* text) const { return evenByte(*text); }
};

// atEnd is asked of every reader after every call.
enum class Call { Text, View, Single, Double, Integer, Skip, count };

template <class Read>
Result resultOf(Read&& read) {
  Result result;
  const Outcome outcome = outcomeOf([&] { result = read(); });
  if (outcome.way != Outcome::Way::Returned) return outcome.number;
  return result;
}

Result call(FieldReader& reader, Call what) {
  switch (what) {
    case Call::Text:
      return resultOf([&] { return Result(reader.readTextField()); });
    case Call::View:
      return resultOf([&]() -> Result {
        const std::string_view view = reader.readTextFieldView();
        const std::string copy(view);
        // atEnd may read ahead; the view must outlive it.
        reader.atEnd();
        require(view == copy, "a field's view changed under atEnd");
        return copy;
      });
    case Call::Single:
      return resultOf([&] { return Result(numberBits(reader.readSingleField())); });
    case Call::Double:
      return resultOf([&] { return Result(numberBits(reader.readDoubleField())); });
    case Call::Integer:
      return resultOf([&] { return Result(static_cast<std::uint64_t>(reader.readIntegerField())); });
    default:
      return 0;
  }
}

// Brings the reader that passed fewer fields level with the other, and
// holds the reader of every field to what was passed.
void passFields(FieldReader& reader, std::size_t count, const Skip& skip, bool letGo) {
  for (std::size_t i = 0; i < count; ++i) {
    std::string field;
    const Outcome outcome = outcomeOf([&] { field = reader.readTextField(); });
    require(outcome.way == Outcome::Way::Returned, "a field that was passed over is not there");
    require(!holdsAt(field, skip.position, skip.word) || (letGo && EvenFirstByte()(field)),
            "a field holding the word was passed over");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory scratch;
  const std::string_view input = inputText(data, size);
  const std::string_view choices = choicesOf(input);

  const std::size_t atOpen = size * choice(choices, 0) / 256;
  writeFile("FIELDS.TXT", input.substr(0, atOpen));
  std::optional<qnbw::InputFile> file;
  if (outcomeOf([&] { file.emplace("FIELDS.TXT"); }).way != Outcome::Way::Returned) fault("cannot open the input");
  const auto ends = choice(choices, 0) % 2 ? FieldReader::LineEnds::CarriageReturnOrLineFeed
                                            : FieldReader::LineEnds::CarriageReturn;
  FieldReader streamed(*file, ends);
  appendFile("FIELDS.TXT", input.substr(atOpen));
  FieldReader held = FieldReader::fromText(input, ends);
  FieldReader every = FieldReader::fromText(input, ends);

  const std::string_view calls = choices.size() > 1 ? choices.substr(1) : std::string_view();
  // Every round takes a field or ends; the bound only guards against a
  // reader that stops moving.
  for (std::size_t n = 0; n < 2 * size + 64; ++n) {
    const unsigned code = calls.empty() ? 0 : static_cast<unsigned char>(calls[n % calls.size()]);
    auto what = static_cast<Call>(code % static_cast<unsigned>(Call::count));
    if (what == Call::Skip) {
      const unsigned kind = code / static_cast<unsigned>(Call::count);
      const Skip& skip = skips[kind % std::size(skips)];
      const bool letGo = kind / std::size(skips) % 2 == 1;
      const auto skipped = [&](FieldReader& reader) {
        return letGo ? reader.skipFieldsWithout(skip.word, skip.position, EvenFirstByte())
                     : reader.skipFieldsWithout(skip.word, skip.position);
      };
      const std::size_t a = skipped(streamed);
      const std::size_t b = skipped(held);
      passFields(every, a > b ? a : b, skip, letGo);
      if (a < b) passFields(streamed, b - a, skip, letGo);
      if (b < a) passFields(held, a - b, skip, letGo);
      // As the log's scan does: a field that could not be passed is read.
      if (a == 0 && b == 0) what = Call::View;
    }
    if (what != Call::Skip) {
      const Result fromFile = call(streamed, what);
      require(fromFile == call(held, what), "the streamed and the held reader differ");
      require(fromFile == call(every, what), "the reader of every field differs");
      if (std::holds_alternative<int>(fromFile)) return 0;  // an error ends the reading
    }
    const bool ended = streamed.atEnd();
    require(ended == held.atEnd() && ended == every.atEnd(), "the readers end at different fields");
    if (ended) {
      // Past the end every reader says so alike.
      require(call(streamed, Call::Text) == call(held, Call::Text), "the readers differ past the end");
      return 0;
    }
  }
  fault("a reader stopped moving");
}
