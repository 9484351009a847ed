#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace platform {

class DisplayObject;

// A loosely typed value of a list item (its data or a named field): none, a flag, a
// number or a text. Comparisons between a text and a number convert the text.
class ItemValue {
public:
    ItemValue() = default;
    ItemValue(bool v) : v_(v) {}
    ItemValue(double v) : v_(v) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    ItemValue(T v) : v_(static_cast<double>(v)) {}
    ItemValue(std::string v) : v_(std::move(v)) {}
    ItemValue(const char* v) : v_(std::string(v ? v : "")) {}
    ItemValue(std::string_view v) : v_(std::string(v)) {}

    bool isNone() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isNumber() const { return std::holds_alternative<double>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    // The text form: "" for none, "true"/"false", the shortest decimal form of a number.
    std::string text() const;
    // The numeric value: NaN for none and for text that is not a number, 1/0 for flags.
    double number() const;

    // Equality after conversion: text against number compares numbers ("3" equals 3);
    // two texts compare as texts; none equals only none.
    bool looseEquals(const ItemValue& other) const;
    bool operator==(const ItemValue& other) const { return v_ == other.v_; }

private:
    std::variant<std::monostate, bool, double, std::string> v_;
};

// One item of an item list: the label shown, its data value, an optional display object
// shown as the whole row, and any further named fields (for sorting and for the rows).
struct ListItem {
    std::string label;
    ItemValue data;
    std::shared_ptr<DisplayObject> source;
    std::map<std::string, ItemValue, std::less<>> fields;

    // label, data, or a named field (none when absent).
    ItemValue field(std::string_view name) const;

    static std::shared_ptr<ListItem> make(std::string label, ItemValue data = {});
};

using ItemPtr = std::shared_ptr<ListItem>;

// What a change notice says happened.
struct ItemListChange {
    enum class Kind { Add, Remove, RemoveAll, Replace, Sort };
    Kind kind;
    int index = -1;  // the position concerned; -1 for RemoveAll and Sort
};

// A tap on an item of a list or grid.
struct ItemClickEvent {
    int columnIndex = 0;
    int rowIndex = 0;
    int itemIndex = -1;
    ItemPtr item;
};

// The observable item list of the controls: items are held by identity, and every change
// sends exactly one notice to the listeners.
class ItemList {
public:
    using ListenerId = std::uint64_t;
    using Listener = std::function<void(const ItemListChange&)>;
    using Compare = std::function<int(const ListItem&, const ListItem&)>;  // <0, 0, >0
    enum SortOption : unsigned {
        None = 0,
        CaseInsensitive = 1,
        Descending = 2,
        Numeric = 4,
    };

    ItemList() = default;
    explicit ItemList(std::vector<ItemPtr> items) : items_(std::move(items)) {}

    int length() const { return static_cast<int>(items_.size()); }
    bool empty() const { return items_.empty(); }
    // Throws std::out_of_range outside 0 .. length - 1.
    const ItemPtr& getItemAt(int index) const;
    // The position of this very item, or -1.
    int getItemIndex(const ListItem* item) const;
    int getItemIndex(const ItemPtr& item) const { return getItemIndex(item.get()); }
    const std::vector<ItemPtr>& items() const { return items_; }

    void addItem(ItemPtr item);
    // Inserts before index; throws std::out_of_range outside 0 .. length.
    void addItemAt(ItemPtr item, int index);
    // Gives the removed item, or null when it is not in the list (no notice then).
    ItemPtr removeItem(const ListItem* item);
    ItemPtr removeItem(const ItemPtr& item) { return removeItem(item.get()); }
    // Throws std::out_of_range outside the items.
    ItemPtr removeItemAt(int index);
    void removeAll();
    // Gives the replaced item; throws std::out_of_range outside the items.
    ItemPtr replaceItemAt(ItemPtr item, int index);
    // Stable sorts.
    void sort(const Compare& compare);
    void sortOn(std::string_view field, unsigned options = None);

    ListenerId addChangeListener(Listener listener);
    void removeChangeListener(ListenerId id);

private:
    void notify(ItemListChange change);
    void checkIndex(int index, int limit) const;

    std::vector<ItemPtr> items_;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace platform
