#pragma once
// The stored values more than one scene changes: the coin balance, which every reward and
// purchase moves through one add that stops at the ends of int, and the first-run sound
// setting, written by whichever way the game is entered first.

namespace tg {

class Settings;

/// a + b without running past the ends of int: a balance saturates instead of wrapping.
int addCoins(int a, int b);

/// Moves the stored coin balance by `delta` (a reward, or minus a price); returns the new balance.
int changeCoins(Settings& store, int delta);

/// On a store the game has never started from: sound on, and the first run marked as done.
void writeFirstRun(Settings& store);

} // namespace tg
