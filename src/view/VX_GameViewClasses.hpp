#pragma once

// Plugs the drawn game view into the rules' hooks: the pieces of the battle screen the
// rules make, the unit figures' art events, the spell animations, the board's markers and
// marks, and the log window class. The window and the battle tools call it once before a
// battle; headless runs that do not call it keep the hooks empty.
namespace VX_GameViewClasses {
void registerAll();
// Only the drawn pieces the rules make (buttons, portraits, cards, figures), without the
// other hooks: what the headless battle tools and the tests of the rules run with.
void installPieces();
}
