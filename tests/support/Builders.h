// The texts of the files the program reads, built as their writers write
// them: Telix's usage log, the data files and the settings file. The unit
// tests, the end-to-end tests and the benchmark's log generator share them,
// so that all of them feed the program the same formats.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qnbw::testing {

// A line of the usage log is "yy-mm-dd  hh:mm:ss  " and an event: the date in columns 1 to
// 8, the time in 11 to 18 and the event from column 21, where the reader
// looks for "Download", "++ File" and "++ Chars per second". The name of a
// "++ File" event starts in column 31. Every line ends with CR LF.
std::string logLine(std::string_view date, std::string_view time, std::string_view event);

// The text with its carriage returns dropped, as a conversion of a log's
// line ends to LF alone leaves it.
std::string withLineFeedsAlone(std::string text);

// The events of a session, as Telix words them.
std::string connectedEvent(std::string_view board);    // "Connected with : Joe's BBS"
std::string settingsEvent();                           // "++ Settings    : 2400,N,8,1"
std::string downloadEvent(std::string_view protocol = "Zmodem");  // "Download using Zmodem protocol."
std::string uploadEvent(std::string_view protocol = "Zmodem");
std::string fileEvent(std::string_view path);          // "++ File : C:\DL\FOO.ZIP"
std::string charsPerSecondEvent(std::string_view cps);  // "++ Chars per second : 165": the transfer completed
std::string abortedEvent();                            // "Transfer aborted."
std::string hangupEvent();                             // "Hangup command selected."

// One download of the files (as the log names them, paths and all), every
// line at the same moment: its "Download" line, then for each file its
// "++ File" line and a "++ Chars per second : 165" line, or "Transfer
// aborted." when it did not complete.
std::string downloadRecord(std::string_view date, std::string_view time, const std::vector<std::string>& files,
                           bool completed = true, std::string_view protocol = "Zmodem");

// A name as a data file (ALPHA.QBW, EXTEN.QBW) stores it: padded with blanks to 12 characters.
std::string paddedName(std::string_view name);

// The header (date yymmdd and time hhmmss of the last recorded download, as
// the numbers are printed, and the count of names) and the names, in the
// order given.
std::string dataFileText(const std::string& date, const std::string& time, const std::vector<std::string>& names);

// The settings file SETUP.QBW as the program writes it: the usage log TELIX.USE in the current directory
// unless a path is given; `restrictions` are the lines that follow the eighth,
// each with its own CR LF.
std::string settingsText(const std::string& maxRecords = "700", const std::string& extensions = "ENABLED",
                         const std::string& backUp = "NO", const std::string& naming = "no",
                         const std::string& restrictions = "", const std::string& logPath = "");

// The same file field by field, each as the program writes it, for tests
// that change one field at a time.
struct SetupFile {
  std::string name = "TELIX.USE";
  std::string path = "C:\\TELIX";
  std::string maxRecords = "700";
  std::string format = "0";
  std::string sort = "ENABLED";
  std::string backUp = "YES";
  std::string naming = "no";
  std::string matchLength = "3";
  std::string restrictions;  // whole lines, each with its CR LF

  std::string text() const {
    return name + "\r\n" + path + "\r\n " + maxRecords + " \r\n " + format + " \r\n" + sort + "\r\n" + backUp +
           "\r\n" + naming + "\r\n " + matchLength + " \r\n" + restrictions;
  }
};

}  // namespace qnbw::testing
