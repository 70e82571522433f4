// The interposer of the file fault tests, preloaded into the real binary.
#pragma once

#include <link.h>

#include <cstddef>
#include <string>

namespace qnbw::e2e {

// The sanitizer runtime this test runs with: a sanitized program wants it
// first in LD_PRELOAD, ahead of the interposer. Empty without sanitizers.
inline std::string sanitizerRuntime() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* into) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/libasan.so") == std::string::npos) return 0;
        *static_cast<std::string*>(into) = name;
        return 1;
      },
      &found);
  return found;
}

// The environment entry that preloads the interposer.
inline std::string faultPreload() {
  const std::string runtime = sanitizerRuntime();
  return "LD_PRELOAD=" + (runtime.empty() ? "" : runtime + ":") + QNBW_FILE_FAULTS;
}

}  // namespace qnbw::e2e
