#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObject.hpp"

class VX_EngineServices;

// A named, described condition of a unit, shown as an icon on the unit card whose
// tap opens the effect card. Its creator sets removeFunction, which ends it.
class VX_StatusEffect {
public:
    // Called with true it always removes; without, the creator may keep the effect.
    using RemoveFunction = std::function<void(bool force)>;

    static constexpr const char* SUPERIOR_PREFIX = "Superior ";

    // The engine outlives the effects of its battle.
    VX_StatusEffect(VX_EngineServices& engine, std::string iconClassName, std::string effectName,
                    std::string effectText, bool negativeEffect = false);
    ~VX_StatusEffect();
    VX_StatusEffect(const VX_StatusEffect&) = delete;
    VX_StatusEffect& operator=(const VX_StatusEffect&) = delete;

    std::string effectName;
    std::string effectText;  // HTML
    bool negativeEffect = false;
    RemoveFunction removeFunction;

    const std::string& iconClassName() const { return iconClassName_; }
    // The name without a leading "Superior ", as units compare names.
    static std::string baseName(const std::string& name);

    // The small icon of the unit card's effects bar, made on the first call.
    std::shared_ptr<platform::DisplayObject> getSmallEffectGraphic();
    // The large icon of the effect card, made on the first request.
    std::shared_ptr<platform::DisplayObject> iconContainer();
    bool hasSmallIcon() const { return smallIcon_ != nullptr; }
    bool hasLargeIcon() const { return largeIcon_ != nullptr; }
    // What a tap on the small icon does: shows this effect's card.
    void showEffectCard();

    void destruct();

private:
    VX_EngineServices* engine_;
    std::string iconClassName_;
    std::shared_ptr<platform::DisplayObject> smallIcon_;
    std::shared_ptr<platform::DisplayObject> largeIcon_;
    // The icons' tap holds this weakly, so a tap after the release does nothing.
    std::shared_ptr<VX_StatusEffect*> self_;
    bool released_ = false;
};
