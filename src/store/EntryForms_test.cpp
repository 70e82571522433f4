#include "store/EntryForms.h"

#include <string>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

TEST(LastEntryText, WholeTexts) {
  struct Case {
    float date, time;
    std::string text;
  };
  const Case cases[] = {
      {920415, 143015, "Date of Last Entry: 4-15-92 at 2:30 p.m."},
      {921231, 0, "Date of Last Entry: 12-31-92 at 12:00 a.m."},
      // The month loses its zero, the day keeps it.
      {920105, 120500, "Date of Last Entry: 1-05-92 at 12:05 p.m."},
      // A year 00 to 09 is read as six digits.
      {105, 93015, "Date of Last Entry: 1-05-00 at 9:30 a.m."},
      {50315, 93015, "Date of Last Entry: 3-15-05 at 9:30 a.m."},
      {91231, 93015, "Date of Last Entry: 12-31-09 at 9:30 a.m."},
      {0, 0, "Date of Last Entry: 0-00-00 at 12:00 a.m."},
      // A time of seven digits or more has no form, and then neither has the text.
      {920415, 1234567, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(lastEntryText({c.date, c.time}), c.text);
  }
}

TEST(LastEntryText, TimeParts) {
  struct Case {
    float time;
    std::string part;
  };
  const Case cases[] = {
      {103015, " at 10:30 a.m."}, {115959, " at 11:59 a.m."}, {120000, " at 12:00 p.m."},
      {125959, " at 12:59 p.m."}, {130000, " at 1:00 p.m."},  {143015, " at 2:30 p.m."},
      {215959, " at 9:59 p.m."},  {220000, " at 10:00 p.m."}, {235959, " at 11:59 p.m."},
      {93015, " at 9:30 a.m."},   {10000, " at 1:00 a.m."},   {1530, " at 12:15 a.m."},
      {530, " at 12:05 a.m."},    {100, " at 12:01 a.m."},    {59, " at 12:00 a.m."},
      {0, " at 12:00 a.m."},
  };
  const std::string datePart = "Date of Last Entry: 12-31-92";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    EXPECT_EQ(lastEntryText({921231, c.time}), datePart + c.part);
  }
}

TEST(TwelveColumnLayout, ExtensionFromColumnTen) {
  struct Case {
    std::string entry, form;
  };
  const Case cases[] = {
      {"ABC.ZIP", "ABC      ZIP"},
      {"READ.ME", "READ     ME "},
      {"X.C", "X        C  "},
      {"ABCDEFGH.ZIP", "ABCDEFGH ZIP"},
      {"ABCDEFGH.ZI", "ABCDEFGH ZI "},
      {"ABCDEFGH.Z", "ABCDEFGH Z  "},
      {"ABC.", "ABC         "},
      {".ZIP", "         ZIP"},
      // The first dot splits; a later one stays.
      {"A.B.C", "A        B.C"},
      // A base longer than eight keeps its length: nothing is cut.
      {"ABCDEFGHIJ.Z", "ABCDEFGHIJ Z"},
      // Without a dot the entry is shown as stored.
      {"README", "README      "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    EXPECT_EQ(twelveColumnLayout(FileNameEntry(c.entry)), c.form);
  }
}

TEST(EntryForm, TwelveColumnsOnlyForNamesWithADot) {
  EXPECT_EQ(entryForm(FileNameEntry("ABC.ZIP"), true), "ABC      ZIP");
  EXPECT_EQ(entryForm(FileNameEntry("ABC.ZIP"), false), "ABC.ZIP     ");
  EXPECT_EQ(entryForm(FileNameEntry("README"), true), "README      ");
}

}  // namespace
}  // namespace qnbw
