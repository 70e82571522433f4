/*
 * Makes seeded random data: a usage log built of whole sessions, and lists of distinct names. One
 * generator feeds the choices in turn, so with the same standard library a seed repeats its
 * output, and adding or dropping a draw changes what follows. A clock moves on after each log
 * line, and a queue of the latest completed downloads' stamps gives the returned stamp once the
 * log is finished.
 */
#include "LogGenerator.h"

#include <cstdio>
#include <deque>
#include <random>
#include <set>
#include <stdexcept>

#include "support/Builders.h"

namespace qnbw::bench {

namespace {

const char* const boards[] = {"Joe's BBS", "The Night Owl", "Exec-PC", "Channel 1", "Software Creations",
                              "The Well", "Rusty & Edie's"};
const char* const protocols[] = {"Zmodem", "Ymodem", "Xmodem", "Telink", "Kermit"};
const char* const extensions[] = {"ZIP", "ARC", "LZH", "EXE", "TXT", "QWK", "GIF", "ZOO", "PAK", "DOC"};
const char* const directories[] = {"C:\\DL\\", "D:\\DOWNLOAD\\", "C:\\TELIX\\DL\\", "E:\\FILES\\NEW\\", ""};

std::string randomName(std::mt19937& rng) {
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  // The bounds are last indexes: 35 leaves out the closing NUL of `letters`, 9 is the last of the
  // ten extensions.
  std::uniform_int_distribution<int> length(3, 8), letter(0, 35), ext(0, 9);
  std::string name;
  for (int i = length(rng); i > 0; --i) name += letters[letter(rng)];
  return name + "." + extensions[ext(rng)];
}

// The clock of the log: every event a few seconds after the last, over the
// years; two-digit years as Telix wrote them.
struct LogClock {
  int year = 1988, month = 1, day = 1, seconds = 8 * 3600;
  // Months all have 28 days, so each date made is valid without a table of lengths: 20 seconds
  // after 23:59:50 on 28 January comes 00:00:10 on 1 February.
  void advance(int by) {
    seconds += by;
    while (seconds >= 86400) {
      seconds -= 86400;
      if (++day > 28) {
        day = 1;
        if (++month > 12) {
          month = 1;
          ++year;
        }
      }
    }
  }
  std::string date() const {
    char text[16];
    std::snprintf(text, sizeof text, "%02d-%02d-%02d", year % 100, month, day);
    return text;
  }
  std::string time() const {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
  }
  std::string stampDate() const { return std::to_string((year % 100) * 10000 + month * 100 + day); }
  // Built as a number, so leading zeros drop out: 29109 seconds is 08:05:09 in the log but 80509
  // here.
  std::string stampTime() const {
    return std::to_string(seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60);
  }
};

}  // namespace

GeneratedLog writeUsageLog(const std::string& path, std::uint64_t lines, int newDownloads, std::uint32_t seed) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) throw std::runtime_error("cannot write " + path);
  std::mt19937 rng(seed);
  LogClock clock;
  // The days between events shrink with the log's size so that even the
  // longest log stays within the two-digit-year window.
  const int step = lines > 5'000'000 ? 9 : lines > 500'000 ? 60 : 400;
  GeneratedLog log;
  std::string buffer;
  // The line takes the present time and only then moves the clock, by 1 to `step` seconds, so the
  // next line is always later.
  auto line = [&](const std::string& event) {
    buffer += testing::logLine(clock.date(), clock.time(), event);
    ++log.lines;
    clock.advance(1 + static_cast<int>(rng() % step));
  };
  std::deque<std::string> recent;  // names that come back, as real downloads do
  // The upper bounds of `board`, `proto` and `dir` must follow the sizes of their tables (7, 5 and
  // 5).
  std::uniform_int_distribution<int> percent(0, 99), files(1, 5), board(0, 6), proto(0, 4), dir(0, 4);

  // The completed downloads of the tail are new; the stamp is that of the
  // last completed file item before them.
  std::deque<std::pair<std::string, std::string>> completedStamps;
  std::uint64_t completed = 0;
  // Tested only between sessions, so the log ends with a hangup and may run up to 57 lines over.
  while (log.lines < lines) {
    line(testing::connectedEvent(boards[board(rng)]));
    line(testing::settingsEvent());
    for (int transfer = files(rng); transfer > 0; --transfer) {
      const bool upload = percent(rng) < 15;
      const char* const protocol = protocols[proto(rng)];
      line(upload ? testing::uploadEvent(protocol) : testing::downloadEvent(protocol));
      for (int f = files(rng); f > 0; --f) {
        std::string name;
        if (!recent.empty() && percent(rng) < 20) {
          name = recent[rng() % recent.size()];
        } else {
          name = randomName(rng);
          recent.push_back(name);
          if (recent.size() > 200) recent.pop_front();
        }
        // Taken before line() moves the clock, so the stamp matches the time on the file's own
        // line.
        std::string stampDate = clock.stampDate(), stampTime = clock.stampTime();
        line(testing::fileEvent(directories[dir(rng)] + name));
        if (percent(rng) < 8) {
          line(testing::abortedEvent());
          // An abort drops the rest of the transfer and counts no completed download.
          break;
        }
        line(testing::charsPerSecondEvent(std::to_string(150 + rng() % 1800)));
        if (!upload) {
          ++completed;
          completedStamps.emplace_back(stampDate, stampTime);
          // Keeps one stamp more than the tail needs: with 300 new downloads the queue holds 301,
          // and its front is the one just before them.
          if (completedStamps.size() > static_cast<std::size_t>(newDownloads) + 1) completedStamps.pop_front();
        }
      }
    }
    line(testing::hangupEvent());
    if (buffer.size() > (1u << 20)) {
      std::fwrite(buffer.data(), 1, buffer.size(), out);
      log.bytes += buffer.size();
      buffer.clear();
    }
  }
  std::fwrite(buffer.data(), 1, buffer.size(), out);
  log.bytes += buffer.size();
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path);
  // Without a completed download before the tail there is no stamp to return; this also keeps
  // front() off an empty queue.
  if (completed <= static_cast<std::uint64_t>(newDownloads)) throw std::runtime_error("log too short");
  log.stampDate = completedStamps.front().first;
  log.stampTime = completedStamps.front().second;
  log.newDownloads = newDownloads;
  return log;
}

std::vector<std::string> listNames(int count, std::uint32_t seed) {
  std::mt19937 rng(seed);
  // The set drops repeats, so the loop draws until `count` differ, and the names come back sorted
  // as plain strings.
  std::set<std::string> names;
  while (static_cast<int>(names.size()) < count) names.insert(randomName(rng));
  return {names.begin(), names.end()};
}

}  // namespace qnbw::bench
