// The printed list: pages of 200 names in four columns of 50, each with a
// two-line header and a footer, separated by empty lines only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "store/DataFile.h"
#include "store/FileList.h"

namespace qnbw {

class TextWriter;

// The choices of one print run.
struct PrintJob {
  float listChoice = 1;    // 1 alphabetical list, 2 extension list
  float outputChoice = 1;  // 1 printer and print file, 2 print file only
  float topMargin = 0;     // empty lines before the first page, 0 to 9
  float blankLines = 11;   // empty lines between pages, 0 to 30
};

// What the footer says after "This document was created on ", from the
// clock's texts: "3-15-1995 at 1:45 p.m." for "03-15-1995" and "13:45:02".
std::string createdOnText(std::string_view dateText, std::string_view timeText);

// The whole document: the margin, the pages with their headers and footers,
// the blank lines between pages and 6 empty lines at the end. The names are
// printed as given; stamp is the data file's, for the last-entry text.
// Raises what the writer raises (DiskFull).
void writePrintFile(TextWriter& out, const PrintJob& job, std::span<const FileNameEntry> names,
                    const EntryStamp& stamp, std::string_view createdOn);

}  // namespace qnbw
