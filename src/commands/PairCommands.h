// The commands that look after the pair: --check tells what is wrong with
// ALPHA.QBW and EXTEN.QBW, --repair mends it.
#pragma once

#include "commands/CommandLock.h"
#include "commands/Reporting.h"

namespace qnbw {

// Reads the settings and the data files, changing nothing, and prints one
// line for each problem. Status 0 (and nothing printed) when all is sound,
// 1 when a problem was found; a file that cannot be read at all ends it
// with its line on standard error and status 2.
CommandResult checkPair();

// Mends what the check finds, under the directory's lock: both files get
// every name either holds, each once, in its own order, with a true count
// and its own stamp; a missing EXTEN.QBW is made from ALPHA.QBW. Prints each
// change. Status 0 when it mended or found nothing to mend, 2 when it could
// not (a file over the capacity or not ours is left as it is).
CommandResult repairPair(const LockLimit& lockLimit);

}  // namespace qnbw
