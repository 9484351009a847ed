#pragma once

#include <memory>
#include <vector>

#include "foundation/RDrawClip.hpp"

// A grid of numbered slots, itemsPerRow by rowsPerPage, laid out in pixels
// with equal gaps between the items and at both edges.
class VX_9Block : public RDrawClip {
public:
    // 0 keeps the default of 3.
    explicit VX_9Block(unsigned itemsPerRow = 0, unsigned rowsPerPage = 0);

    unsigned itemsPerRow = 3;
    unsigned rowsPerPage = 3;
    unsigned itemWidth = 0;
    unsigned itemHeight = 0;
    unsigned spacerPixelsX = 0;
    unsigned spacerPixelsY = 0;
    // The slots; an empty slot holds null. Starts with 8 empty slots.
    std::vector<std::shared_ptr<platform::DisplayObject>> menuItems;

    virtual unsigned itemsPerPage() const { return itemsPerRow * rowsPerPage; }
    virtual void setItemSize(double w, double h);
    // Refused when the slot is beyond the list; an item already there is detached, not released.
    virtual void addMenuItemAt(const std::shared_ptr<platform::DisplayObject>& item, unsigned slot);
    virtual void removeMenuItem(const platform::DisplayObject* item);
    virtual void removeAll();
    void destruct() override;

protected:
    virtual void sizeItem(platform::DisplayObject& item);
    void handleDraw() override;
    void computeGaps();
    void positionItem(platform::DisplayObject& item, unsigned index) const;
};
