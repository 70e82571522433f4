#include "print/PageLayout.h"

#include <algorithm>
#include <string>

#include "base/Names.h"
#include "store/EntryForms.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "textfile/TextWriter.h"

namespace qnbw {

namespace {

constexpr long namesPerPage = 200;
constexpr long rowsPerPage = 50;

// Entry numbers and page numbers are whole, so the text of a double is the
// text a single gives them below 10,000,000; beyond that it keeps every
// digit where a single's would turn to an exponent.
std::string wholeText(long value) { return numberText(static_cast<double>(value)); }
std::string printedWhole(long value) { return printedNumber(static_cast<double>(value)); }

long digitCount(long value) {
  long digits = 1;
  for (; value >= 10; value /= 10) ++digits;
  return digits;
}

// Where column 2, 3 or 4 of a row begins for the number it holds. 100 and
// 1000 begin one column early, so that their names stay where the names of
// shorter numbers stand. Numbers of five digits and more (past the 9,999
// names that the layout was made for) likewise begin one column early for
// each digit past four, which keeps rows within 80 columns up to 999,999
// names.
long columnFor(int column, long number) {
  static constexpr long starts[] = {21, 42, 63};
  long start = starts[column - 2];
  if ((column == 2 && number == 100) || (column == 4 && number == 1000)) --start;
  const long digits = digitCount(number);
  if (digits > 4) start -= digits - 4;
  return start;
}

// A column never breaks its row: once the row has reached the column's
// start it follows at once, parted from the name before by its number's
// leading blank.
void tabWithinRow(TextWriter& out, long column) {
  if (out.column() <= column - 1) out.tabTo(static_cast<int>(column));
}

// Rows for the names first to last (numbers from 1) of one page: one
// column of rows when they are 50 or fewer, else 50 rows of up to four
// columns, each column holding the names 50 further on.
void writeRows(TextWriter& out, std::span<const FileNameEntry> names, long first, long last) {
  const long rows = std::min(last - first + 1, rowsPerPage);
  for (long i = first; i < first + rows; ++i) {
    out.writeText(trimLeading(wholeText(i)));
    out.writeText(i < 10 ? "  " : " ");
    out.writeText(names[static_cast<std::size_t>(i - 1)].text());
    for (int column = 2; column <= 4; ++column) {
      const long number = i + rowsPerPage * (column - 1);
      if (number > last) break;
      tabWithinRow(out, columnFor(column, number));
      out.writeText(printedWhole(number));
      out.writeText(names[static_cast<std::size_t>(number - 1)].text());
    }
    out.endLine();
  }
}

void emptyLines(TextWriter& out, float count) {
  for (int i = 0; i < count; ++i) out.endLine();
}

}  // namespace

std::string createdOnText(std::string_view dateText, std::string_view timeText) {
  std::string date(dateText);
  if (leftPart(date, 1) == "0") date.erase(0, 1);

  const std::string hours = leftPart(timeText, 2);
  const double h = textToNumber(hours);
  std::string time = leftPart(timeText, 5);
  time += h < 12 ? " a.m." : " p.m.";
  if (hours == "00") time = "12" + rightPart(time, 8);
  if (h > 12) time = unsignedNumberText(static_cast<float>(h - 12)) + rightPart(time, 8);
  if (leftPart(time, 1) == "0") time.erase(0, 1);
  return date + " at " + time;
}

void writePrintFile(TextWriter& out, const PrintJob& job, std::span<const FileNameEntry> names,
                    const EntryStamp& stamp, std::string_view createdOn) {
  const long n = static_cast<long>(names.size());
  const long pages = (n + namesPerPage - 1) / namesPerPage;
  const std::string title = "Quennelbrightwhistler " + std::string(versionText);
  const std::string pagesText = wholeText(pages);
  const std::string countLine = trimLeading(wholeText(n)) + " Files in " +
                                (job.listChoice == 2 ? "Extension List." : "Alphabetical List.");
  const std::string lastEntry = lastEntryText(stamp);
  // Both header lines end in column 79 on a single page, in column 80 on
  // every page of a longer list (an empty list among them: "Page 1 of 0").
  const long lastColumn = pages == 1 ? 79 : 80;
  const auto header = [&](long page) {
    const std::string pageText = "Page" + printedWhole(page) + "of" + pagesText;
    out.writeText(title);
    out.tabTo(static_cast<int>(lastColumn + 1 - static_cast<long>(pageText.size())));
    out.writeText(pageText);
    out.endLine();
    out.writeText(countLine);
    out.tabTo(static_cast<int>(lastColumn + 1 - static_cast<long>(lastEntry.size())));
    out.writeText(lastEntry);
    out.endLine();
    out.endLine();
  };
  const auto footer = [&] {
    out.endLine();
    out.writeText("This document was created on ");
    out.writeText(createdOn);
    out.endLine();
  };

  emptyLines(out, job.topMargin);
  header(1);
  for (long page = 1; page < pages; ++page) {
    const long first = 1 + namesPerPage * (page - 1);
    writeRows(out, names, first, first + namesPerPage - 1);
    footer();
    emptyLines(out, job.blankLines);
    header(page + 1);
  }
  writeRows(out, names, pages == 0 ? 1 : 1 + namesPerPage * (pages - 1), n);
  footer();
  emptyLines(out, 6);
}

}  // namespace qnbw
