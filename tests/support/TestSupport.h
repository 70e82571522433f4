// The whole test foundation at once, for tests written before it was split:
// new tests include the one header they need (TempDir.h, HeadlessConsole.h,
// Builders.h or ProgramRun.h). This reaches the program loop, so only tests
// of the shell and above may include it.
#pragma once

#include "support/Builders.h"
#include "support/HeadlessConsole.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"
