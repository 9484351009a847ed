#pragma once

// Plugs the drawn game view into the rules' hooks: the unit figures' art events, the
// spell animations, the board's markers and marks, and the log window class. The window
// and the battle tools call it once before a battle; headless runs that do not call it
// keep the hooks empty.
namespace VX_GameViewClasses {
void registerAll();
}
