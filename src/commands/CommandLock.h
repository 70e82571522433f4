// How the commands that write do it: under the directory's lock, waiting
// for another program that holds it only as long as the limit allows, the
// data files changed together.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "commands/Reporting.h"
#include "passes/DataFileChange.h"

namespace qnbw {

class DirectoryLock;

// How long a change waits for another program that holds the lock; asked
// only when a change is to be made.
using LockLimit = std::function<std::chrono::milliseconds()>;

// Runs the work under the directory's lock, handing it the holder,
// waiting for another program that holds it as long as the limit allows;
// false, with the line of the wait given up in the result, when the wait
// ran out.
bool underLock(const LockLimit& lockLimit, const std::function<void(const DirectoryLock&)>& work,
               CommandResult& result);

// The change of the pair that the settings make of names added (or
// removed): in EXTEN.QBW too while the extension list is on, the default
// back-up names, since a command cannot ask for one.
DataFilesChange pairChange(const Settings& settings, const std::vector<FileNameEntry>& names, bool adding);

// Runs the change under the lock, waiting as long as the limit allows;
// empty, with the result told, when the wait ran out or a file was refused
// (with the refusal's line, or refusalLine's).
std::optional<DataFilesOutcome> changeUnderLock(
    const DataFilesChange& wanted, const LockLimit& lockLimit, CommandResult& result,
    const std::function<std::string(const DataFilesOutcome&)>& refusal = {});

}  // namespace qnbw
