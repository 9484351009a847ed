#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/AnimateProcess.hpp"
#include "foundation/RDrawClip.hpp"

// An ordered list of icons laid out as a grid, page after page, behind a mask;
// showing another page slides the pages along one axis.
class ZephIconPageMenu : public RDrawClip {
public:
    ZephIconPageMenu();

    double pageTransitionTime = 10;  // frames per slide
    unsigned itemsPerRow = 3;
    int rowsPerPage = 2;
    unsigned currentPage = 0;
    unsigned itemWidth = 0, itemHeight = 0, spacerPixelsX = 0, spacerPixelsY = 0;

    virtual void setItemSize(double w, double h);
    virtual bool useAnimations() const { return _useAnimations; }
    const std::string& axisToSlideOn() const { return axis_; }
    const std::string& dimensionToSlideOn() const { return dimension_; }
    std::vector<std::shared_ptr<platform::DisplayObject>> menuItems() const { return menuIcons; }
    unsigned itemsPerPage() const;
    unsigned numPages() const;
    virtual void removeAllItems();
    void nextPage();
    void previousPage();
    void cyclePage();
    virtual void showPage(unsigned page);
    void showPageOfItem(const platform::DisplayObject* icon);
    virtual void addMenuIcon(const std::shared_ptr<platform::DisplayObject>& icon);
    virtual void removeMenuIcon(const platform::DisplayObject* icon);
    void destruct() override;

    const std::shared_ptr<platform::Sprite>& holder() const { return itemHolder; }
    const std::shared_ptr<platform::Shape>& pageMask() const { return mask_; }
    bool sliding() const;

protected:
    // Fails (std::invalid_argument) for anything but "x" or "y"; the axis is then unchanged.
    void setAxisToSlideOn(const std::string& axis);
    virtual void resetPageInfo() {}
    void handleDraw() override;
    void positionIcon(platform::DisplayObject& icon, unsigned index) const;
    double slideLength() const;

    bool _useAnimations = true;
    std::vector<std::shared_ptr<platform::DisplayObject>> menuIcons;
    std::shared_ptr<platform::Sprite> itemHolder = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Shape> mask_ = std::make_shared<platform::Shape>();
    AnimateProcessPtr slide_;

private:
    std::string axis_ = "x";
    std::string dimension_ = "width";
};
