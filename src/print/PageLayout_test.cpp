#include "print/PageLayout.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/Clock.h"
#include "textfile/TextWriter.h"

namespace qnbw {
namespace {

const std::string createdOn = "3-15-1995 at 1:45 p.m.";
const EntryStamp stamp{950314, 93015};
const std::string lastEntry = "Date of Last Entry: 3-14-95 at 9:30 a.m.";  // 40 characters

// Names of different lengths, so that the padding of each one shows.
FileNameEntry nameOf(long i) { return FileNameEntry("N" + std::to_string(i) + (i % 2 == 1 ? ".ZIP" : ".C")); }

std::vector<FileNameEntry> namesUpTo(long n) {
  std::vector<FileNameEntry> names;
  for (long i = 1; i <= n; ++i) names.push_back(nameOf(i));
  return names;
}

std::string document(const std::vector<FileNameEntry>& names, const PrintJob& job = {},
                     const EntryStamp& entryStamp = stamp) {
  TextWriter out;
  writePrintFile(out, job, names, entryStamp, createdOn);
  return out.text();
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a last line without its line end";
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The text padded with blanks so that what follows starts in the column.
std::string upTo(std::string text, std::size_t column) {
  EXPECT_LE(text.size(), column - 1) << text;
  text.resize(column - 1, ' ');
  return text;
}

std::string name(long i) { return std::string(nameOf(i).text()); }

// One row as the page shows it, placed by the columns where each item
// starts: the number of column 1 in column 1, the numbers of the other
// columns in 21, 42 and 63 (100 in 20, 1000 in 62).
std::string row(long i, long last) {
  std::string line = std::to_string(i) + (i < 10 ? "  " : " ") + name(i);
  const std::size_t starts[] = {21, 42, 63};
  for (int column = 2; column <= 4; ++column) {
    const long number = i + 50 * (column - 1);
    if (number > last) break;
    std::size_t start = starts[column - 2];
    if ((column == 2 && number == 100) || (column == 4 && number == 1000)) --start;
    line = upTo(line, start) + " " + std::to_string(number) + " " + name(number);
  }
  return line;
}

// The document of n names (up to 9,999) built line by line from the
// columns where each item starts.
std::string expectedDocument(long n, const PrintJob& job, const std::string& list, const std::string& entry) {
  std::vector<std::string> lines(static_cast<std::size_t>(job.topMargin), "");
  const long pages = (n + 199) / 200;
  const std::string title = "Quennelbrightwhistler 2.5";
  const std::string count = std::to_string(n) + " Files in " + list;
  const auto rows = [&](long first, long last) {
    const long shown = std::min(last - first + 1, 50L);
    for (long i = first; i < first + shown; ++i) lines.push_back(row(i, last));
  };
  const auto footer = [&] {
    lines.push_back("");
    lines.push_back("This document was created on " + createdOn);
  };
  const std::string pagesText = std::to_string(pages);
  if (pages == 1) {
    lines.push_back(upTo(title, 69) + "Page 1 of 1");  // ends in column 79
    lines.push_back(upTo(count, 80 - entry.size()) + entry);
    lines.push_back("");
    rows(1, n);
  } else {
    const auto header = [&](long page) {
      const std::string text = "Page " + std::to_string(page) + " of " + pagesText;
      lines.push_back(upTo(title, 81 - text.size()) + text);  // ends in column 80
      lines.push_back(upTo(count, 81 - entry.size()) + entry);
      lines.push_back("");
    };
    header(1);
    for (long page = 1; page < pages; ++page) {
      rows(1 + 200 * (page - 1), 200 * page);
      footer();
      for (int b = 0; b < job.blankLines; ++b) lines.push_back("");
      header(page + 1);
    }
    rows(pages == 0 ? 1 : 1 + 200 * (pages - 1), n);
  }
  footer();
  for (int i = 0; i < 6; ++i) lines.push_back("");
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

TEST(PageLayout, WholeDocuments) {
  struct Case {
    long n;
    float margin, blankLines, list;
  };
  const Case cases[] = {
      {0, 0, 11, 1},   {1, 0, 11, 1},   {9, 0, 11, 1},  {50, 0, 11, 2},  {51, 0, 11, 1},
      {120, 0, 11, 1}, {200, 3, 11, 1}, {201, 0, 11, 1}, {400, 0, 11, 2}, {1001, 0, 11, 1},
      {201, 3, 0, 1},  {400, 0, 0, 1},  {1001, 3, 30, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.n << " names, margin " << c.margin << ", blank lines " << c.blankLines);
    PrintJob job;
    job.listChoice = c.list;
    job.topMargin = c.margin;
    job.blankLines = c.blankLines;
    EXPECT_EQ(document(namesUpTo(c.n), job),
              expectedDocument(c.n, job, c.list == 2 ? "Extension List." : "Alphabetical List.", lastEntry));
  }
}

TEST(PageLayout, OneNameWithAMargin) {
  PrintJob job;
  job.topMargin = 3;
  EXPECT_EQ(document(namesUpTo(1), job),
            "\r\n\r\n\r\n"
            "Quennelbrightwhistler 2.5" + std::string(43, ' ') + "Page 1 of 1\r\n"
            "1 Files in Alphabetical List." + std::string(10, ' ') + lastEntry + "\r\n"
            "\r\n"
            "1  N1.ZIP      \r\n"
            "\r\n"
            "This document was created on 3-15-1995 at 1:45 p.m.\r\n"
            "\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(PageLayout, AnEmptyListHasTheMultiPageHeaderAndNoRows) {
  EXPECT_EQ(document({}, {}, {950314, 1234567}),
            "Quennelbrightwhistler 2.5" + std::string(44, ' ') + "Page 1 of 0\r\n"
            "0 Files in Alphabetical List." + std::string(51, ' ') + "\r\n"
            "\r\n"
            "\r\n"
            "This document was created on 3-15-1995 at 1:45 p.m.\r\n"
            "\r\n\r\n\r\n\r\n\r\n\r\n");
}

TEST(PageLayout, WithoutALastEntryTextTheCountLineRunsToTheHeadersEnd) {
  const EntryStamp noTime{950314, 1234567};
  EXPECT_EQ(linesOf(document(namesUpTo(1), {}, noTime))[1], upTo("1 Files in Alphabetical List.", 80));
  EXPECT_EQ(linesOf(document(namesUpTo(201), {}, noTime))[1], upTo("201 Files in Alphabetical List.", 81));
}

// The items of a row, each with the column where it starts.
using Items = std::vector<std::pair<std::size_t, std::string>>;

std::string rowOf(const Items& items) {
  std::string line;
  for (const auto& [column, text] : items) line = upTo(line, column) + text;
  return line;
}

TEST(PageLayout, RowsOfAPage) {
  // Names begin in columns 4, 25, 47 and 68; "1  " and "10 " both take three
  // columns; " 51 " and " 100 " both end in column 24; rows end in column 79.
  const std::vector<std::string> full = linesOf(document(namesUpTo(200)));
  EXPECT_EQ(full[3], rowOf({{1, "1  "}, {4, name(1)}, {21, " 51 "}, {25, name(51)}, {42, " 101 "}, {47, name(101)},
                            {63, " 151 "}, {68, name(151)}}));
  EXPECT_EQ(full[12], rowOf({{1, "10 "}, {4, name(10)}, {21, " 60 "}, {25, name(60)}, {42, " 110 "},
                             {47, name(110)}, {63, " 160 "}, {68, name(160)}}));
  EXPECT_EQ(full[52], rowOf({{1, "50 "}, {4, name(50)}, {20, " 100 "}, {25, name(100)}, {42, " 150 "},
                             {47, name(150)}, {63, " 200 "}, {68, name(200)}}));
  EXPECT_EQ(full[52].size(), 79u);

  // 120 names: rows 1 to 20 hold 1-20, 51-70 and 101-120; rows 21 to 50
  // hold 21-50 and 71-100.
  const std::vector<std::string> part = linesOf(document(namesUpTo(120)));
  EXPECT_EQ(part[3], rowOf({{1, "1  "}, {4, name(1)}, {21, " 51 "}, {25, name(51)}, {42, " 101 "}, {47, name(101)}}));
  EXPECT_EQ(part[22],
            rowOf({{1, "20 "}, {4, name(20)}, {21, " 70 "}, {25, name(70)}, {42, " 120 "}, {47, name(120)}}));
  EXPECT_EQ(part[23], rowOf({{1, "21 "}, {4, name(21)}, {21, " 71 "}, {25, name(71)}}));
  EXPECT_EQ(part[52], rowOf({{1, "50 "}, {4, name(50)}, {20, " 100 "}, {25, name(100)}}));
  EXPECT_EQ(part[53], "");

  // 51 names: row 1 also holds name 51; 9 names: nine rows "1  " to "9  ".
  const std::vector<std::string> two = linesOf(document(namesUpTo(51)));
  EXPECT_EQ(two[3], rowOf({{1, "1  "}, {4, name(1)}, {21, " 51 "}, {25, name(51)}}));
  EXPECT_EQ(two[4], "2  " + name(2));
  const std::vector<std::string> nine = linesOf(document(namesUpTo(9)));
  EXPECT_EQ(nine[11], "9  " + name(9));
  EXPECT_EQ(nine[12], "");
}

TEST(PageLayout, PagesFollowEachOtherWithTheBlankLinesOnly) {
  PrintJob job;
  job.topMargin = 3;
  job.blankLines = 0;
  const std::vector<std::string> lines = linesOf(document(namesUpTo(201), job));
  // Margin, a full page of 55 lines, no blank lines, the second page's
  // header straight after the footer, its one row, footer, 6 empty lines.
  ASSERT_EQ(lines.size(), 3u + 55 + 3 + 1 + 2 + 6);
  EXPECT_EQ(lines[3], upTo("Quennelbrightwhistler 2.5", 70) + "Page 1 of 2");
  EXPECT_EQ(lines[57], "This document was created on " + createdOn);
  EXPECT_EQ(lines[58], upTo("Quennelbrightwhistler 2.5", 70) + "Page 2 of 2");
  EXPECT_EQ(lines[61], "201 " + name(201));

  // With the default, each page with its blank lines takes 66 lines: 400
  // names are two pages, the last with four full columns.
  const std::vector<std::string> two = linesOf(document(namesUpTo(400)));
  ASSERT_EQ(two.size(), 66u + 55 + 6);
  EXPECT_EQ(two[66], upTo("Quennelbrightwhistler 2.5", 70) + "Page 2 of 2");
  EXPECT_EQ(two[118], rowOf({{1, "250 "}, {5, name(250)}, {21, " 300 "}, {26, name(300)}, {42, " 350 "},
                             {47, name(350)}, {63, " 400 "}, {68, name(400)}}));
}

TEST(PageLayout, PageNumbersEndInColumn80) {
  // 3 pages: "Page 1 of 3" and "Page 2 of 3" in columns 70 to 80; 12 pages:
  // "Page 1 of 12" from column 69, "Page 10 of 12" from column 68.
  const std::vector<std::string> three = linesOf(document(namesUpTo(401)));
  EXPECT_EQ(three[0], upTo("Quennelbrightwhistler 2.5", 70) + "Page 1 of 3");
  EXPECT_EQ(three[66], upTo("Quennelbrightwhistler 2.5", 70) + "Page 2 of 3");
  const std::vector<std::string> twelve = linesOf(document(namesUpTo(2201)));
  EXPECT_EQ(twelve[0], upTo("Quennelbrightwhistler 2.5", 69) + "Page 1 of 12");
  EXPECT_EQ(twelve[66], upTo("Quennelbrightwhistler 2.5", 69) + "Page 2 of 12");
  EXPECT_EQ(twelve[66 * 9], upTo("Quennelbrightwhistler 2.5", 68) + "Page 10 of 12");
}

TEST(PageLayout, TheRowOf1000StartsItsColumnEarly) {
  const std::vector<std::string> lines = linesOf(document(namesUpTo(1001)));
  // Page 5 starts at line 66 * 4, its rows 3 lines further.
  EXPECT_EQ(lines[66 * 4 + 3], rowOf({{1, "801 "}, {5, name(801)}, {21, " 851 "}, {26, name(851)}, {42, " 901 "},
                                      {47, name(901)}, {63, " 951 "}, {68, name(951)}}));
  EXPECT_EQ(lines[66 * 4 + 52], rowOf({{1, "850 "}, {5, name(850)}, {21, " 900 "}, {26, name(900)}, {42, " 950 "},
                                       {47, name(950)}, {62, " 1000 "}, {68, name(1000)}}));
  EXPECT_EQ(lines[66 * 5 + 3], "1001 " + name(1001));
}

TEST(PageLayout, DocumentsHoldNoFormFeedAndEndWithALineEnd) {
  for (const long n : {0L, 1L, 200L, 201L, 5461L, 9999L}) {
    SCOPED_TRACE(n);
    const std::string text = document(namesUpTo(n));
    EXPECT_EQ(text.find('\f'), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    for (const std::string& line : linesOf(text)) {
      EXPECT_LE(line.size(), 80u) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
  }
}

// Past 9,999 names, where the columns were not made for the numbers: every
// name still stands once on its row, after its own number, in order, and
// the rows keep within 80 columns up to 999,999 names.
TEST(PageLayout, ListsOfTenThousandNamesAndMore) {
  for (const long n : {10000L, 10250L, 123456L}) {
    SCOPED_TRACE(n);
    const std::vector<std::string> lines = linesOf(document(namesUpTo(n)));
    std::vector<long> seen(static_cast<std::size_t>(n) + 1, 0);
    for (const std::string& line : lines) {
      EXPECT_LE(line.size(), 80u) << line;
      if (line.empty() || line[0] < '1' || line[0] > '9' || line.find(" Files in ") != std::string::npos) continue;
      // A row: numbers, each followed by a blank and its name.
      std::size_t at = 0;
      long previous = 0;
      while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        if (at == line.size()) break;
        const long number = std::strtol(line.c_str() + at, nullptr, 10);
        ASSERT_GT(number, previous) << line;
        ASSERT_LE(number, n) << line;
        while (line[at] != ' ') ++at;
        while (line[at] == ' ') ++at;
        ASSERT_EQ(line.substr(at, 12), name(number)) << line;
        ++seen[static_cast<std::size_t>(number)];
        at += 12;
        previous = number;
      }
    }
    for (long i = 1; i <= n; ++i) ASSERT_EQ(seen[static_cast<std::size_t>(i)], 1) << "name " << i;
  }
  // Five-digit numbers start one column early, as 1000 does.
  const std::vector<std::string> lines = linesOf(document(namesUpTo(10250)));
  EXPECT_EQ(lines[66 * 50 + 3], rowOf({{1, "10001 "}, {7, name(10001)}, {20, " 10051 "}, {27, name(10051)},
                                       {41, " 10101 "}, {48, name(10101)}, {62, " 10151 "}, {69, name(10151)}}));
  EXPECT_EQ(lines[66 * 49 + 52], rowOf({{1, "9850 "}, {6, name(9850)}, {21, " 9900 "}, {27, name(9900)},
                                        {42, " 9950 "}, {48, name(9950)}, {62, " 10000 "}, {69, name(10000)}}));
}

TEST(CreatedOnText, TheClocksTexts) {
  struct Case {
    const char* date;
    const char* time;
    const char* text;
  };
  const Case cases[] = {
      {"03-15-1995", "00:05:00", "3-15-1995 at 12:05 a.m."},
      {"03-15-1995", "00:45:59", "3-15-1995 at 12:45 a.m."},
      {"12-01-1995", "09:30:10", "12-01-1995 at 9:30 a.m."},
      {"12-01-1995", "10:15:00", "12-01-1995 at 10:15 a.m."},
      {"01-05-2024", "12:00:00", "1-05-2024 at 12:00 p.m."},
      {"01-05-2024", "12:30:00", "1-05-2024 at 12:30 p.m."},
      {"01-05-2024", "13:45:02", "1-05-2024 at 1:45 p.m."},
      {"01-05-2024", "20:07:00", "1-05-2024 at 8:07 p.m."},
      {"10-10-2024", "23:59:59", "10-10-2024 at 11:59 p.m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(createdOnText(c.date, c.time), c.text);
  }
}

// The clock's moments in a fixed zone: the rounding of the seconds never
// shows, and the date and time come from one reading.
TEST(CreatedOnText, FromTheClock) {
  const char* zone = std::getenv("TZ");
  const std::optional<std::string> saved = zone ? std::optional<std::string>(zone) : std::nullopt;
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  const auto moment = [](std::time_t seconds, int milliseconds) {
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(milliseconds);
  };
  const std::time_t march15 = 795225600;  // 1995-03-15 00:00:00 UTC
  struct Case {
    std::time_t seconds;
    int milliseconds;
    const char* text;
  };
  const Case cases[] = {
      {march15 + 45 * 60, 0, "3-15-1995 at 12:45 a.m."},
      {march15 + 12 * 3600 + 30 * 60 + 59, 600, "3-15-1995 at 12:31 p.m."},
      {march15 + 20 * 3600 + 7 * 60, 0, "3-15-1995 at 8:07 p.m."},
      {march15 + 24 * 3600 - 1, 900, "3-15-1995 at 11:59 p.m."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto when = moment(c.seconds, c.milliseconds);
    EXPECT_EQ(createdOnText(dateText(when), timeText(when)), c.text);
  }
  if (saved) {
    ::setenv("TZ", saved->c_str(), 1);
  } else {
    ::unsetenv("TZ");
  }
  ::tzset();
}

}  // namespace
}  // namespace qnbw
