#pragma once

#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.hpp"
#include "platform/display/Shape.hpp"

// Something a layout can size and then draw (drawn clips and the touch components).
class RDrawable {
public:
    virtual ~RDrawable() = default;
    virtual void setSize(double w, double h) = 0;
    virtual void draw() = 0;
};

// The base of every custom-drawn visual: authored at a reference size, sized in
// pixels by its holder, drawn only when dirty, on a stage and with its gate open;
// most subclasses flatten their vector art into one cached bitmap.
class RDrawClip : public platform::Sprite, public RDrawable {
public:
    RDrawClip();
    ~RDrawClip() override;

    std::uint32_t drawWidth() const { return myWidth; }
    std::uint32_t drawHeight() const { return myHeight; }
    bool zDraw() const { return _zDraw; }
    // Opens the draw gate (it never closes again), then draws when dirty.
    void setZDraw(bool open);
    // Drops the added-to-stage subscription, disposes the clip, marks it released.
    void destruct() override;
    double smallestScale() const { return myScaleX <= myScaleY ? myScaleX : myScaleY; }

    // Stores the size in whole pixels when it changed and marks the clip dirty; never draws.
    void setSize(double w, double h) override;
    // Fails (std::logic_error) when the reference size is 0.
    void setSizeByWidth(double w);
    void setSizeByHeight(double h);
    // Lays the clip out when it is dirty, its gate is open and it stands on a stage
    // of non-zero size; otherwise waits for its next addition to a stage.
    void draw() override;
    // Lays the clip out now, whatever the stage, the gate and the dirty flag.
    void forceDraw();

    // A new transparent bitmap of the object in its own coordinates (art above or
    // left of its origin included), without smoothing. Empty art gives 0 x 0 data.
    static std::shared_ptr<platform::BitmapData> snapClip(const platform::DisplayObject& obj);
    // The same picture made with `density` device pixels to one of the object's units, into
    // `shown`, which is scaled back so that it stands exactly where and as large as snapClip's
    // would: only the pixels are finer. Returns the new data.
    static std::shared_ptr<platform::BitmapData> snapClipAt(const platform::DisplayObject& obj, double density,
                                                            platform::Bitmap& shown);
    // Draws the children of `parts` (their own position ignored) into a w x h picture of
    // `density` device pixels to a unit, shown in `shown` at w x h.
    static std::shared_ptr<platform::BitmapData> flattenAt(const platform::DisplayObject& parts, unsigned w,
                                                           unsigned h, double density, platform::Bitmap& shown);
    // How many device pixels one of this clip's units covers on the stage now, in quarter
    // steps from 1 to 4 (1 off the stage): what a clip drawn at its density is drawn for.
    double deviceScale() const;
    // The density the cached picture was last drawn at (1 for clips that do not follow it).
    double drawnScale() const { return drawnScale_; }
    // Draws again every clip under root that follows the density and was drawn for another.
    static void redrawForScale(platform::DisplayObject& root);
    // The colour tint of Utils.
    static void tintClip(platform::DisplayObject* obj, std::uint32_t colour, double amount);
    // The shared off-screen scratch container; empty between drawings.
    static const std::shared_ptr<platform::Sprite>& drawContainer();

    bool isDestructedClip() const { return isDestructed; }
    bool dirty() const { return needsRedraw; }
    std::string describe() const override;

protected:
    // The authored (reference) size; 0 in the base.
    virtual std::uint32_t origWidth() const { return 0; }
    virtual std::uint32_t origHeight() const { return 0; }
    // Subscribes to this clip's added-to-stage notice; the handler unsubscribes and draws.
    virtual void setDrawListener();
    // Records the current display size as the drawn size, resets the display scale to 1
    // and marks the clip dirty. Subclass constructors call it once their authored art
    // is in place (a base constructor cannot see a subclass's art or reference size).
    virtual void init();
    // For clips made in code: the drawn size becomes the reference size.
    void initAtReferenceSize();
    void previewDraw() { needsRedraw = true; }
    // Lays the parts out; subclasses end with the base, which clears the dirty flag,
    // rounds x and y to whole pixels and calls convertToBitmap().
    virtual void handleDraw();
    virtual void convertToBitmap() {}
    // Clips whose cached picture is made at the stage's density say so: a screen fitted to a
    // larger stage then shows them sharp instead of stretched.
    virtual bool followsDensity() const { return false; }
    double drawnScale_ = 1;
    void dropDrawListener();

    std::uint32_t myWidth = 0;
    std::uint32_t myHeight = 0;
    double myScaleX = 1;
    double myScaleY = 1;
    bool needsRedraw = true;
    bool _zDraw = false;
    bool isDestructed = false;

    // Whole pixels from a size: fraction dropped, negative or NaN as 0.
    static std::uint32_t toPixels(double v);

private:
    void recomputeScales();
    platform::EventListenerId drawListener_ = 0;
};
