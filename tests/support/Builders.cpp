/*
 * Composes the text of logs, data files and settings purely in memory, touching no file. The event
 * functions return bare wording; logLine adds the stamps and the line end, and downloadRecord
 * joins the two for a whole transfer. Data files and settings are laid out separately, the latter
 * by SetupFile::text().
 */
#include "support/Builders.h"

namespace qnbw::testing {

std::string logLine(std::string_view date, std::string_view time, std::string_view event) {
  std::string line;
  // The 6 counts two blanks after the date, two after the time, and CR LF.
  line.reserve(date.size() + time.size() + event.size() + 6);
  line.append(date).append("  ").append(time).append("  ").append(event).append("\r\n");
  return line;
}

std::string withLineFeedsAlone(std::string text) {
  std::erase(text, '\r');
  return text;
}

std::string connectedEvent(std::string_view board) { return "Connected with : " + std::string(board); }
std::string settingsEvent() { return "++ Settings    : 2400,N,8,1"; }
std::string downloadEvent(std::string_view protocol) { return "Download using " + std::string(protocol) + " protocol."; }
std::string uploadEvent(std::string_view protocol) { return "Upload using " + std::string(protocol) + " protocol."; }
std::string fileEvent(std::string_view path) { return "++ File : " + std::string(path); }
std::string charsPerSecondEvent(std::string_view cps) { return "++ Chars per second : " + std::string(cps); }
std::string abortedEvent() { return "Transfer aborted."; }
std::string hangupEvent() { return "Hangup command selected."; }

std::string downloadRecord(std::string_view date, std::string_view time, const std::vector<std::string>& files,
                           bool completed, std::string_view protocol) {
  std::string text = logLine(date, time, downloadEvent(protocol));
  for (const std::string& file : files) {
    text += logLine(date, time, fileEvent(file));
    // One flag decides for the whole record, so a mix of completed and aborted files takes two
    // calls.
    text += logLine(date, time, completed ? charsPerSecondEvent("165") : abortedEvent());
  }
  return text;
}

std::string paddedName(std::string_view name) {
  std::string padded(name);
  // A name over 12 characters is kept whole, not cut; "BAR.ARC" gains 5 blanks.
  if (padded.size() < 12) padded.append(12 - padded.size(), ' ');
  return padded;
}

std::string dataFileText(const std::string& date, const std::string& time, const std::vector<std::string>& names) {
  // The count comes from the list itself, so header and names cannot disagree.
  std::string text = "Quennelbrightwhistler v2.5\r\n " + date + " \r\n " + time + " \r\n " +
                     std::to_string(names.size()) + " \r\n";
  for (const std::string& name : names) text += paddedName(name) + "\r\n";
  return text;
}

std::string settingsText(const std::string& maxRecords, const std::string& extensions, const std::string& backUp,
                         const std::string& naming, const std::string& restrictions, const std::string& logPath) {
  SetupFile file;
  // Assigned even when empty, replacing SetupFile's default path; name, format and matchLength
  // keep their defaults.
  file.path = logPath;
  file.maxRecords = maxRecords;
  file.sort = extensions;
  file.backUp = backUp;
  file.naming = naming;
  file.restrictions = restrictions;
  return file.text();
}

}  // namespace qnbw::testing
