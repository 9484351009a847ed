#pragma once

#include <cstdint>
#include <memory>

#include "foundation/RDrawClip.hpp"
#include "platform/display/Bitmap.hpp"
#include "platform/text/TextField.hpp"
#include "platform/ui/ItemList.hpp"

class Zeph_TouchList;

// One row of a touch list: a shared state bitmap, the item's own display object when it
// has one, and the item's label in the text style of the row's state.
class Zeph_TouchListCell : public RDrawClip {
public:
    Zeph_TouchListCell(platform::ItemPtr item, Zeph_TouchList* list, double width, double height);
    ~Zeph_TouchListCell() override;

    void showUpState();
    void showDownState();
    bool selected() const { return selected_; }
    void setSelected(bool value);
    bool pressed() const { return pressed_; }
    const platform::ItemPtr& listItem() const { return listItem_; }
    void setListItem(platform::ItemPtr item);

    void destruct() override;
    // The list is going away without a release.
    void forgetList() { list_ = nullptr; }

    const std::shared_ptr<platform::TextField>& label() const { return label_; }
    const std::shared_ptr<platform::Bitmap>& stateBitmap() const { return stateBitmap_; }
    // The style name of the state shown ("cellTextUp", ...).
    const char* styleName() const;

    // Where a label of this text height stands in a row of height h at scale s.
    static double labelY(const std::string& alignV, double textHeight, double rowHeight, double s);

protected:
    void handleDraw() override;

private:
    void relabel();

    Zeph_TouchList* list_ = nullptr;
    platform::ItemPtr listItem_;
    std::shared_ptr<platform::DisplayObject> shownSource_;
    std::shared_ptr<platform::Bitmap> stateBitmap_;
    std::shared_ptr<platform::TextField> label_;
    bool selected_ = false;
    bool pressed_ = false;
};
