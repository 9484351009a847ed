#pragma once

#include <functional>
#include <memory>

#include "foundation/Zeph_TouchList.hpp"
#include "platform/display/Shape.hpp"

// The start-up look clip: one touch list whose look values, set as the clip is made,
// become the class-wide look of every touch list and scroll bar created afterwards.
class globalListSkins : public platform::Sprite {
public:
    using LookParameters = std::function<void(Zeph_TouchList&)>;

    // The parameters set the list's look values; the list then takes control of the
    // class-wide look.
    explicit globalListSkins(const LookParameters& parameters = {});

    std::shared_ptr<Zeph_TouchList> list;

    // What the main controller does at start: make the clip, draw its list off stage,
    // release the clip. The class-wide look stays; no instance controls it afterwards.
    static void applyStartupLook(const LookParameters& parameters = {});
};
