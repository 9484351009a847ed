#include "view/VX_GameViewClasses.hpp"

// These tests look at the pieces of the battle screen that the rules make (buttons, cards,
// portraits, figures), so they run with the drawn ones, as the program does.
namespace {
[[maybe_unused]] const bool piecesInstalled = (VX_GameViewClasses::installPieces(), true);
}
