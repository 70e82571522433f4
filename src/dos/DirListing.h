// The "dir" command: what the typed text asks for, which names a pattern
// takes, the lines of the listing in normal and wide form, the pager that
// stops at each full screen, and the listing of a host directory.
#pragma once

#include <ctime>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qnbw {

class Console;

struct ListingRequest {
  std::string path;  // as typed; empty for the current directory
  bool wide = false;
  bool pause = false;
};

// The typed text is split at blanks. A piece that is "/" and one letter is
// a switch (/W wide, /P pause; another letter is refused), and switches
// written onto the end of a piece come off it, as in "c:\dl/w" and
// "dir/w/p". What remains is the one path, so "/home/user/dl" is a host
// directory; a directory whose last name is W or P alone is typed with a
// separator behind it ("/home/user/p/"), or it would be read as a switch.
// Every other byte, quotes and semicolons too, is text of the path.
// The refusal's message, or nothing with the request filled in.
std::optional<std::string> parseListing(std::string_view text, ListingRequest& request);

// The DOS name match, in either case: "*" matches any run of characters
// and "?" any one, or none at the end of the name or extension. A pattern
// without a dot matches any extension ("FOO" is "FOO.*"); "*." matches the
// names without one; "." and ".." are all name.
bool matchesPattern(std::string_view pattern, std::string_view name);

struct ListingEntry {
  std::string name;  // upper case, as DOS showed it
  bool directory = false;
  unsigned long long size = 0;
  std::time_t modified = 0;
};

// "NAME     EXT      1234  12-22-26  3:04p" in local time: sizes end and
// dates start in fixed columns; a long host name uses up the blanks before
// the size first and is then shortened with "~".
std::string normalLine(const ListingEntry& entry);
// The wide form's row: up to five names in columns 16 wide, directories in
// brackets, without trailing blanks.
std::string wideLine(std::span<const ListingEntry> entries);
// " Directory of " and the directory; a long one keeps its end behind "...".
std::string directoryHeading(std::string_view shown);
// The count of entries and the bytes free.
std::string listingFooter(std::size_t entries, unsigned long long freeBytes);

// Writes the listing's lines, stopping with a prompt each time the screen
// is full when pausing was asked for.
class ListingPager {
 public:
  ListingPager(Console& console, bool pause);
  void line(std::string_view text);

 private:
  Console& console_;
  bool pause_;
  int capacity_ = 0;
  int shown_ = 0;
};

// Lists what the typed text (path and switches) names, as "dir" would.
void listDirectory(Console& console, std::string_view text);

}  // namespace qnbw
