#include "view/VX_GameViewClasses.hpp"

#include "view/animations/VX_BoardPictures.hpp"
#include "view/animations/VX_UnitModel.hpp"
#include "view/VX_LogWindow.hpp"

namespace VX_GameViewClasses {

void registerAll() {
    VX_UnitModel::installHooks();
    VX_BoardPictures::install();
    VX_LogWindow::registerClass();
}

}  // namespace VX_GameViewClasses
