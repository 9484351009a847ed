#pragma once

#include <cstdint>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "foundation/Zeph_InvalidationType.hpp"
#include "platform/display/Events.hpp"
#include "platform/display/Shape.hpp"

// Base of the components that draw themselves from property values. Setters only raise
// flags; the component draws once before the next render with every flag raised since
// its last draw (the validation cycle), and only once it has been on a stage.
class Zeph_UIComponent : public platform::Sprite {
public:
    Zeph_UIComponent();
    ~Zeph_UIComponent() override;

    void destruct() override;

    // The draw gate: reading gives it; setting opens it whatever the value, without drawing.
    bool zDraw() const { return _zDraw; }
    virtual void setZDraw(bool value);

    bool controlsGlobalSkin() const { return _controlsGlobalSkin; }
    virtual void setControlsGlobalSkin(bool value);
    bool useGlobalSkins() const { return _useGlobalSkins; }
    virtual void setUseGlobalSkins(bool value);

    // Invalidates every following instance of the class with the flag (controlling subclasses).
    virtual void broadcastGlobalSkinChange(std::string_view flag);

    // Raises a flag; deferred on a stage: one draw before the next render.
    virtual void invalidate(std::string_view flag = Zeph_InvalidationType::ALL, bool deferred = true);

    virtual std::uint32_t drawWidth() const { return myWidth; }
    virtual std::uint32_t drawHeight() const { return myHeight; }

    virtual void setSize(double w, double h);
    // Draws now when on a sized stage and the gate is open; otherwise waits for the next addition.
    virtual void draw();
    // Draws now, on or off a stage, whatever is pending.
    virtual void forceDraw();

    bool waitingForRender() const { return waitingForRender_; }
    // Whether the flag (or "all", or any of the others) is pending; "any": anything at all.
    bool isInvalid(std::string_view flag, std::initializer_list<std::string_view> others = {}) const;

protected:
    virtual void updateGlobalSkins() {}
    virtual void setSkinSource() {}
    virtual void setDrawListener();
    virtual void init();
    // The draw hook: subclasses read their flags, redo what they touch, then call the base.
    virtual void handleDraw();

    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    std::set<std::string, std::less<>> invalidHash;
    bool _zDraw = false;
    bool _controlsGlobalSkin = false;
    bool _useGlobalSkins = true;

private:
    void dropDrawListener();
    void onPreRender();
    static std::uint32_t wholePixels(double v);

    bool waitingForRender_ = false;
    platform::EventListenerId addedListener_ = 0;
};
