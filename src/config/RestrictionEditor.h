// The screen on which the extension restrictions are listed, added,
// replaced and deleted.
#pragma once

namespace qnbw {

class Console;
struct Settings;

// Stays on its screen until a prompt is answered with an empty line. Changes
// only the restrictions and their count, and sets changesPending for every
// edit that counts as a change.
void editRestrictions(Console& console, Settings& settings, bool& changesPending);

}  // namespace qnbw
