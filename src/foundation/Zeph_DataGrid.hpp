#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "foundation/RDrawClip.hpp"
#include "foundation/Zeph_TouchList.hpp"
#include "platform/text/TextField.hpp"
#include "platform/ui/ItemList.hpp"

// A table on the touch list: a header row of column titles, then one row per item with
// the item's fields in the columns, each column a share of the width. Rows scroll, take
// taps and show a selection as the touch list does; a tap dispatches the list's item-click
// event from the grid. Cell texts are shown as plain text, so a field can never bring markup.
class Zeph_DataGrid : public RDrawClip {
public:
    struct Column {
        std::string header;
        std::string field;
        double share = 0;  // of the grid's width, 0 to 1
    };

    Zeph_DataGrid();
    ~Zeph_DataGrid() override;

    void addColumn(const std::string& header, const std::string& field, double share);
    void removeAllColumns();
    const std::vector<Column>& columns() const { return columns_; }

    // A row of named fields; its cells read them in column order.
    void addRow(platform::ItemPtr item);
    void removeAll();
    int length() const { return list_->length(); }
    // Null out of range.
    platform::ItemPtr rowAt(int index) const;
    // The text of a cell as shown ("" out of range).
    std::string cellText(int row, int column) const;
    std::vector<std::string> headerTexts() const;

    int selectedIndex() const { return list_->selectedIndex(); }
    // Clamped to the rows; -1 (or no rows) selects nothing.
    void setSelectedIndex(int index);
    // The line the grid shows while it has no rows.
    void setEmptyText(const std::string& text);
    bool showsEmptyText() const;
    platform::ItemPtr selectedItem() const { return list_->selectedItem(); }
    void scrollToIndex(int index) { list_->scrollToIndex(index); }

    void setSize(double w, double h) override;
    void setRowHeight(std::uint32_t h);
    std::uint32_t rowHeight() const { return rowHeight_; }
    double headerHeight() const { return headerHeight_; }
    void setFontSize(double size);

    const std::shared_ptr<Zeph_TouchList>& list() const { return list_; }
    void destruct() override;

protected:
    void handleDraw() override;

private:
    std::shared_ptr<platform::DisplayObject> makeRow(const platform::ListItem& item) const;
    void rebuildRows();
    void layoutHeader();

    std::vector<Column> columns_;
    std::shared_ptr<platform::Sprite> header_;
    std::shared_ptr<platform::Shape> headerBack_;
    std::vector<std::shared_ptr<platform::TextField>> headerFields_;
    std::shared_ptr<Zeph_TouchList> list_;
    platform::EventListenerId clickListener_ = 0;
    std::uint32_t rowHeight_ = 30;
    double headerHeight_ = 28;
    double fontSize_ = 14;
};
