/*
 * Turns typed text into a directory listing on the console. listDirectory drives it in a fixed
 * order: the text becomes a request, the request's path becomes a host directory and a pattern,
 * the directory's entries are read, filtered and sorted, and the lines go out through one pager. A
 * step that fails ends the listing with its message. Matching and display both work on the
 * upper-case form of a name, while the host's own spelling is kept for file system calls.
 */
#include "dos/DirListing.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "console/Console.h"
#include "dos/CommandText.h"
#include "host/DosNames.h"
#include "text/TextOps.h"

namespace qnbw {
namespace {

// The name before its last dot and the extension after it; "." and ".."
// are all name.
std::pair<std::string_view, std::string_view> splitName(std::string_view name) {
  // Both views point into the caller's text and must not outlive it.
  const std::size_t dot = name.rfind('.');
  if (name == "." || name == ".." || dot == std::string_view::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// One field of a name, matched as the blank-padded fields of DOS names
// were: a "?" past the end matches nothing.
bool matchesField(std::string_view pattern, std::string_view text) {
  // On a mismatch the search returns to the last "*" and lets it take one more character. "A*B" on
  // "AXXB": the star first takes nothing, then "X", then "XX", and "B" meets the end.
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperCase(pattern[p]) == upperCase(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  // Leftover wildcards may match nothing, but a leftover letter is a mismatch: "A?" takes "A",
  // "ZIP" does not take "ZI".
  return p == pattern.size();
}

// Only lengthens: text already past the width comes back whole and pushes what follows to the
// right.
std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Shortened with "~" when longer than the width.
std::string cut(const std::string& text, std::size_t width) {
  // The width must be at least 1, since width - 1 is unsigned. The "~" counts as part of the
  // width.
  return text.size() > width ? text.substr(0, width - 1) + "~" : text;
}

// Both forms stay within 15 characters, the brackets taking two of them, so a column of 16 keeps a
// blank between names.
std::string wideCell(const ListingEntry& entry) {
  if (!entry.directory) return cut(entry.name, 15);
  std::string cell("[");
  cell.append(cut(entry.name, 13)).push_back(']');
  return cell;
}

// Works on the text alone: ".." stays as written. In "/home/user", "./dl" becomes "/home/user/dl".
std::string absoluteText(const std::string& hostDirectory) {
  if (!hostDirectory.empty() && hostDirectory[0] == '/') return hostDirectory;
  std::string base = currentDirectoryText();
  if (hostDirectory == ".") return base;
  std::string_view rest = hostDirectory;
  if (rest.starts_with("./")) rest.remove_prefix(2);
  if (base.empty() || base.back() != '/') base += '/';
  return base + std::string(rest);
}

}  // namespace

// A refusal can come after earlier pieces have set fields, so the request is only meaningful when
// nothing is returned.
std::optional<std::string> parseListing(std::string_view text, ListingRequest& request) {
  for (std::string piece : splitAtBlanks(text)) {
    // Only a piece that is a switch and nothing else can be refused; "/x/w" is longer, so it loses
    // its "/w" below and "/x" stays as the path.
    if (piece.size() == 2 && piece[0] == '/' && isAsciiLetter(piece[1])) {
      const char letter = upperCase(piece[1]);
      if (letter != 'W' && letter != 'P') return "Invalid switch - /" + std::string(1, letter);
    }
    // Switches come off from the end backwards: "dl/w/p" sets pause, then wide, and leaves "dl".
    // The first letter that is neither stops the loop, and the rest is path.
    while (piece.size() >= 2 && piece[piece.size() - 2] == '/') {
      const char letter = upperCase(piece.back());
      if (letter == 'W') {
        request.wide = true;
      } else if (letter == 'P') {
        request.pause = true;
      } else {
        break;
      }
      piece.resize(piece.size() - 2);
    }
    // A piece such as "/w/p" is used up by its switches and must not count as a path.
    if (piece.empty()) continue;
    if (!request.path.empty()) return clipped("Too many parameters - " + piece);
    request.path = piece;
  }
  return std::nullopt;
}

bool matchesPattern(std::string_view pattern, std::string_view name) {
  // Without a dot, substr(0, npos) is the whole pattern and the extension becomes "*". With "*."
  // the extension is empty and takes only names that have none.
  const std::size_t dot = pattern.rfind('.');
  const std::string_view patternName = pattern.substr(0, dot);
  const std::string_view patternExtension =
      dot == std::string_view::npos ? std::string_view("*") : pattern.substr(dot + 1);
  const auto [base, extension] = splitName(name);
  return matchesField(patternName, base) && matchesField(patternExtension, extension);
}

std::string normalLine(const ListingEntry& entry) {
  struct tm local {};
  ::localtime_r(&entry.modified, &local);
  // Hours 0 and 12 both show as 12, told apart by the "a" or "p"; 15 shows as 3.
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "  %02d-%02d-%02d %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, hour12, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  const std::string size = entry.directory ? "<DIR>" : std::to_string(entry.size);
  const std::size_t sizeEnd = 22;

  const auto [base, extension] = splitName(entry.name);
  // The name gets what the stamp, the size and one blank leave of the line. The stamp is normally
  // 17 characters, so a six-digit size leaves 79 - 17 - 6 - 1 = 55.
  std::string name = cut(padded(std::string(base), 8) + " " + padded(std::string(extension), 3),
                         commandLineWidth - std::strlen(stamp) - size.size() - 1);
  std::string line;
  if (entry.directory) {
    // A name of 8 + 1 + 3 characters and a blank put "<DIR>" behind column 13; the second padding
    // lets the date start where it does for files.
    line = padded(name + " ", 13) + size;
    line = padded(line, sizeEnd);
  } else {
    line = name + " ";
    // The test also keeps the unsigned subtraction from wrapping. After a short name, 13 columns
    // are used and "1234" gets 5 more blanks; a ten-digit size gets none and moves the date by one
    // column.
    if (line.size() + size.size() < sizeEnd) line.append(sizeEnd - line.size() - size.size(), ' ');
    line += size;
  }
  return line + stamp;
}

std::string wideLine(std::span<const ListingEntry> entries) {
  std::string row;
  // Callers may pass everything that is left; the minimum keeps first() within a shorter span.
  for (const ListingEntry& entry : entries.first(std::min<std::size_t>(entries.size(), 5))) {
    row += padded(wideCell(entry), 16);
  }
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

std::string directoryHeading(std::string_view shown) {
  const std::string heading = " Directory of ";
  if (shown.size() + heading.size() <= commandLineWidth) return heading + std::string(shown);
  // The heading takes 14 columns and the dots 3, so the last 62 bytes of the directory are kept.
  return heading + "..." + std::string(shown.substr(shown.size() - (commandLineWidth - heading.size() - 3)));
}

std::string listingFooter(std::size_t entries, unsigned long long freeBytes) {
  char footer[80];
  // Two 20-digit numbers and the fixed text come to 60 characters, well inside the buffer.
  std::snprintf(footer, sizeof footer, "%9zu File(s) %9llu bytes free", entries, freeBytes);
  return footer;
}

ListingPager::ListingPager(Console& console, bool pause) : console_(console), pause_(pause) {
  // The first screen holds the rows below the cursor; the prompt takes row 24.
  const int row = console.cursorRow();
  // From row 3 there are 21 lines before the prompt's row. A cursor already on the last row has
  // nothing below it, so a whole screen of 23 is allowed.
  capacity_ = row < windowRows ? windowRows - row : windowRows - 1;
}

void ListingPager::line(std::string_view text) {
  // The prompt waits until another line is due, so a listing that just fills the screen ends
  // without one. The count takes each call as one row, which holds only for text within the line
  // width.
  if (pause_ && shown_ >= capacity_) {
    console_.write("Press any key to continue . . .");
    console_.readKey();
    console_.lineEnd();
    shown_ = 0;
    capacity_ = windowRows - 1;
  }
  console_.writeLine(text);
  ++shown_;
}

namespace {

// Where a listing looks, as the typed path resolves.
struct ListingPlace {
  enum class Found { Directory, InvalidDrive, NotFound };
  // The default lets resolvePlace return early from a failure without setting it.
  Found found = Found::NotFound;
  char drive = 0;  // the drive letter typed, if any
  std::string hostDirectory;
  std::string pattern;  // "*.*" for a path that names a directory
  bool root = false;    // a root has no "." and ".." entries on DOS
};

ListingPlace resolvePlace(const std::string& path) {
  ListingPlace place;
  const std::size_t prefix = hasDrivePrefix(path) ? 2 : 0;
  if (prefix != 0) {
    place.drive = upperCase(path[0]);
    // Checked before any path is converted, so an unmapped drive has its own message instead of
    // "File not found".
    if (!isDriveMapped(path[0])) {
      place.found = ListingPlace::Found::InvalidDrive;
      return place;
    }
  }
  // The separator stays with the directory: "c:\dl\*.zip" gives "c:\dl\" and "*.zip", and "\a"
  // gives "\" rather than nothing. In "c:a.zip" the name starts right after the prefix.
  const std::size_t separator = path.find_last_of("/\\");
  const std::size_t nameStart =
      (separator == std::string::npos || separator < prefix) ? prefix : separator + 1;
  std::string directory = path.substr(0, nameStart);
  place.pattern = path.substr(nameStart);
  try {
    // A name without wildcards is listed from inside when it is a directory; otherwise it stays as
    // the pattern, so "a.zip" looks for that one name in the current directory.
    if (place.pattern.find_first_of("*?") == std::string::npos && !place.pattern.empty() &&
        isDirectory(hostPath(path))) {
      directory = path;
      place.pattern.clear();
    }
    if (place.pattern.empty()) place.pattern = "*.*";
    if (directory.empty()) directory.push_back('.');  // not "=": GCC 12 sees a false overlap there
    place.hostDirectory = hostPath(directory);
  } catch (const ProgramError&) {
    // An empty host directory marks the failed conversion and ends as NotFound below.
    place.hostDirectory.clear();
  }
  const bool badText = std::any_of(path.begin(), path.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (place.hostDirectory.empty() || badText || !isDirectory(place.hostDirectory)) return place;
  const std::string_view afterDrive = std::string_view(directory).substr(prefix);
  // "/" and "c:\" are roots, and so is a bare drive prefix, as all_of holds for empty text. The
  // current directory typed as nothing is "." here and keeps its dot entries.
  place.root = (prefix != 0 || (!afterDrive.empty() && isPathSeparator(afterDrive[0]))) &&
               std::all_of(afterDrive.begin(), afterDrive.end(), isPathSeparator);
  place.found = ListingPlace::Found::Directory;
  return place;
}

bool isDotName(std::string_view name) { return name == "." || name == ".."; }

// The entries of the place that its pattern takes, "." and ".." first,
// then by name; none, with the reason, when the directory cannot be read.
struct Collected {
  bool opened = false;
  bool accessDenied = false;
  std::vector<ListingEntry> entries;
};

Collected collectEntries(const ListingPlace& place) {
  Collected collected;
  DIR* listing = ::opendir(place.hostDirectory.c_str());
  if (listing == nullptr) {
    // errno is read at once, before another call can change it.
    collected.accessDenied = errno == EACCES;
    return collected;
  }
  collected.opened = true;
  while (const dirent* item = ::readdir(listing)) {
    const std::string hostName = item->d_name;
    // Dot names are the host's hidden files, and DOS hid hidden files.
    if (isDotName(hostName) ? place.root : hostName[0] == '.') continue;
    ListingEntry entry;
    entry.name = printable(upperCase(hostName), '?');
    // The pattern sees the name as shown, so a control byte in a host name is matched as "?".
    if (!matchesPattern(place.pattern, entry.name)) continue;
    const std::string full = place.hostDirectory + "/" + hostName;
    struct stat st;
    // stat follows links, so a link to a directory lists as a directory. lstat still finds a link
    // whose target is gone; an entry that fails both is left out.
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = entry.directory ? 0 : static_cast<unsigned long long>(st.st_size);
    entry.modified = st.st_mtime;
    collected.entries.push_back(std::move(entry));
  }
  ::closedir(listing);
  // The dot names need their own rule because characters such as a double quote sort before ".".
  // Host names differing only in case compare equal, and their order is then unspecified.
  std::sort(collected.entries.begin(), collected.entries.end(), [](const ListingEntry& a, const ListingEntry& b) {
    if (isDotName(a.name) != isDotName(b.name)) return isDotName(a.name);
    return a.name < b.name;
  });
  return collected;
}

void printListing(ListingPager& pager, const ListingPlace& place, const std::vector<ListingEntry>& entries,
                  bool wide) {
  // An empty result still gets the heading, but no footer.
  pager.line("");
  if (place.drive != 0) pager.line(std::string(" Volume in drive ") + place.drive + " has no label");
  pager.line(directoryHeading(printable(absoluteText(place.hostDirectory), '?')));
  pager.line("");
  if (entries.empty()) {
    pager.line("File not found");
    return;
  }
  if (wide) {
    // The step must equal the number of names wideLine takes, or names would be repeated or lost.
    for (std::size_t i = 0; i < entries.size(); i += 5) pager.line(wideLine(std::span(entries).subspan(i)));
  } else {
    for (const ListingEntry& entry : entries) pager.line(normalLine(entry));
  }
  struct statvfs volume;
  unsigned long long freeBytes = 0;
  if (::statvfs(place.hostDirectory.c_str(), &volume) == 0) {
    // f_bavail counts blocks of f_frsize bytes; it is widened first so that the product is
    // computed in 64 bits. If the call fails, the footer shows 0.
    freeBytes = static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
  }
  pager.line(listingFooter(entries.size(), freeBytes));
}

void notFound(ListingPager& pager, std::string_view message) {
  pager.line("");
  pager.line(message);
}

}  // namespace

void listDirectory(Console& console, std::string_view text) {
  ListingRequest request;
  if (const auto refusal = parseListing(text, request)) {
    console.writeLine(*refusal);
    return;
  }
  // Built before anything is written, because the constructor measures the screen from the
  // cursor's row.
  ListingPager pager(console, request.pause);
  const ListingPlace place = resolvePlace(request.path);
  switch (place.found) {
    case ListingPlace::Found::InvalidDrive:
      return console.writeLine("Invalid drive");
    case ListingPlace::Found::NotFound:
      return notFound(pager, "File not found");
    case ListingPlace::Found::Directory:
      break;
  }
  const Collected collected = collectEntries(place);
  // The directory was there when the path was resolved, but it may be unreadable or gone by now.
  if (!collected.opened) return notFound(pager, collected.accessDenied ? "Access denied" : "File not found");
  printListing(pager, place, collected.entries, request.wide);
}

}  // namespace qnbw
