// Usage logs in Telix's format for the benchmarks: sessions, settings lines
// with commas, uploads, downloads of 1 to 5 files, aborted transfers, DOS
// paths and names that come back. The lines are the tests' own (Builders.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qnbw::bench {

struct GeneratedLog {
  std::uint64_t lines = 0;
  std::uint64_t bytes = 0;
  // The moment after which exactly `newDownloads` completed downloads stand.
  std::string stampDate;  // yymmdd as the data file stores it
  std::string stampTime;  // hhmmss
  int newDownloads = 0;
};

// Writes about `lines` lines to the file; the last `newDownloads` completed
// downloads come after the returned stamp.
GeneratedLog writeUsageLog(const std::string& path, std::uint64_t lines, int newDownloads, std::uint32_t seed);

// `count` distinct 8.3 names, none of which the log's own names collide with
// by accident more than real logs would.
std::vector<std::string> listNames(int count, std::uint32_t seed);

}  // namespace qnbw::bench
