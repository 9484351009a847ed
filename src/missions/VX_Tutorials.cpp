/*
 * Connects the missions to the registry: it sets the function that runs their commands and adds
 * one factory under each class name.
 */
#include "missions/VX_Tutorials.hpp"

#include <memory>

#include "vx/services/VX_TutorialServices.hpp"
#include "missions/VX_Tutorial_01.hpp"
#include "missions/VX_Tutorial_02.hpp"
#include "missions/VX_Tutorial_03.hpp"
#include "missions/VX_Tutorial_04.hpp"
#include "missions/VX_Tutorial_05.hpp"
#include "missions/VX_Tutorial_06.hpp"
#include "missions/VX_MissionCommands.hpp"

namespace VX_Tutorials {

void registerAll() {
    VX_TutorialRegistry::commandRunner() = &VX_MissionCommands::run;
    // Each call of a factory builds a new mission, so no state is carried over from an earlier
    // run. It must return a shared_ptr, since the missions call weak_from_this, which yields an
    // empty pointer for an object no shared_ptr owns.
    VX_TutorialRegistry::add("vx.tutorials.VX_Tutorial_01", [] { return std::make_shared<VX_Tutorial_01>(); });
    VX_TutorialRegistry::add("vx.tutorials.VX_Tutorial_02", [] { return std::make_shared<VX_Tutorial_02>(); });
    VX_TutorialRegistry::add("vx.tutorials.VX_Tutorial_03", [] { return std::make_shared<VX_Tutorial_03>(); });
    VX_TutorialRegistry::add("vx.tutorials.VX_Tutorial_04", [] { return std::make_shared<VX_Tutorial_04>(); });
    VX_TutorialRegistry::add("vx.tutorials.VX_Tutorial_05", [] { return std::make_shared<VX_Tutorial_05>(); });
    VX_TutorialRegistry::add("vx.tutorials.VX_Tutorial_06", [] { return std::make_shared<VX_Tutorial_06>(); });
}

}  // namespace VX_Tutorials
