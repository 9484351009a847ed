/*
 * Holds an ordered list of shared items and tells listeners about changes to it. A mutator checks
 * its index first, so a bad one throws with the list untouched, then alters items_ and calls
 * notify last, so listeners see the finished state. Sorting by field reads each item's value
 * through ListItem::field and converts it to a number or text, so items holding different kinds of
 * value can be ordered together.
 */
#include "platform/ui/ItemList.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <stdexcept>

#include "core/NumberText.hpp"

namespace platform {

std::string ItemValue::text() const {
    if (const auto* s = std::get_if<std::string>(&v_)) return *s;
    if (const auto* d = std::get_if<double>(&v_)) return numberToText(*d);
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
    return {};
}

double ItemValue::number() const {
    if (const auto* d = std::get_if<double>(&v_)) return *d;
    if (const auto* s = std::get_if<std::string>(&v_)) return textToNumber(*s);
    if (const auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
    return std::nan("");
}

bool ItemValue::looseEquals(const ItemValue& other) const {
    // None is settled first because its number is NaN, and NaN == NaN is false: two nones would
    // otherwise come out unequal.
    if (isNone() || other.isNone()) return isNone() && other.isNone();
    if (isText() && other.isText()) return text() == other.text();
    // Any other mix compares as numbers, so true equals 1 and the text "3" equals 3.
    return number() == other.number();
}

ItemValue ListItem::field(std::string_view name) const {
    // The built-in names win over entries of the same name in fields.
    if (name == "label") return ItemValue(label);
    if (name == "data") return data;
    auto it = fields.find(name);
    return it == fields.end() ? ItemValue() : it->second;
}

std::shared_ptr<ListItem> ListItem::make(std::string label, ItemValue data) {
    auto item = std::make_shared<ListItem>();
    item->label = std::move(label);
    item->data = std::move(data);
    return item;
}

void ItemList::checkIndex(int index, int limit) const {
    // limit is exclusive. Insertion passes length() + 1, so with 3 items index 3 is accepted and
    // appends.
    if (index < 0 || index >= limit)
        throw std::out_of_range("Index " + std::to_string(index) + " is out of range (length " +
                                std::to_string(length()) + ")");
}

// The reference points into the vector's storage; copy the pointer before adding or removing
// items.
const ItemPtr& ItemList::getItemAt(int index) const {
    checkIndex(index, length());
    return items_[static_cast<size_t>(index)];
}

int ItemList::getItemIndex(const ListItem* item) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return static_cast<int>(i);
    return -1;
}

void ItemList::addItem(ItemPtr item) { addItemAt(std::move(item), length()); }

void ItemList::addItemAt(ItemPtr item, int index) {
    checkIndex(index, length() + 1);
    items_.insert(items_.begin() + index, std::move(item));
    notify({ItemListChange::Kind::Add, index});
}

ItemPtr ItemList::removeItem(const ListItem* item) {
    const int index = getItemIndex(item);
    if (index < 0) return nullptr;
    return removeItemAt(index);
}

ItemPtr ItemList::removeItemAt(int index) {
    checkIndex(index, length());
    // Moved out before the erase so the caller still receives the item. The notice then carries
    // its former position in a list already one shorter.
    ItemPtr removed = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    notify({ItemListChange::Kind::Remove, index});
    return removed;
}

void ItemList::removeAll() {
    items_.clear();
    notify({ItemListChange::Kind::RemoveAll, -1});
}

ItemPtr ItemList::replaceItemAt(ItemPtr item, int index) {
    checkIndex(index, length());
    ItemPtr old = std::move(items_[static_cast<size_t>(index)]);
    items_[static_cast<size_t>(index)] = std::move(item);
    notify({ItemListChange::Kind::Replace, index});
    return old;
}

// Both items are dereferenced, so the list must hold no null pointers here.
void ItemList::sort(const Compare& compare) {
    std::stable_sort(items_.begin(), items_.end(),
                     [&](const ItemPtr& a, const ItemPtr& b) { return compare(*a, *b) < 0; });
    notify({ItemListChange::Kind::Sort, -1});
}

namespace {

int compareNumbers(double a, double b) {
    // Values that are not numbers go after every number.
    const bool na = std::isnan(a), nb = std::isnan(b);
    // Without this, NaN would tie with every number and break the consistent ordering
    // std::stable_sort requires.
    if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int compareTexts(std::string a, std::string b, bool caseInsensitive) {
    if (caseInsensitive) {
        auto lower = [](std::string& s) {
            // std::tolower is undefined for negative values, which a plain char can hold for
            // non-ASCII bytes, hence the cast.
            for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        };
        lower(a);
        lower(b);
    }
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

void ItemList::sortOn(std::string_view fieldName, unsigned options) {
    const bool numeric = options & Numeric;
    const bool descending = options & Descending;
    const bool caseInsensitive = options & CaseInsensitive;
    std::string name(fieldName);
    sort([&](const ListItem& a, const ListItem& b) {
        const ItemValue va = a.field(name), vb = b.field(name);
        int r = numeric ? compareNumbers(va.number(), vb.number()) : compareTexts(va.text(), vb.text(), caseInsensitive);
        // Negating the result, instead of reversing the sorted list, keeps equal items in their
        // existing order.
        return descending ? -r : r;
    });
}

ItemList::ListenerId ItemList::addChangeListener(Listener listener) {
    // Ids are not reused, so notify can tell a removed listener from one added later.
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void ItemList::removeChangeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

void ItemList::notify(ItemListChange change) {
    // A listener may add or remove listeners; run those present now, skipping any removed meanwhile.
    const auto snapshot = listeners_;
    // The copy also keeps a callback alive while it removes itself. If a callback changes the
    // list, that nested notice reaches the listeners before this loop goes on.
    for (const auto& [id, fn] : snapshot) {
        const bool stillThere =
            std::any_of(listeners_.begin(), listeners_.end(), [id = id](const auto& l) { return l.first == id; });
        if (stillThere && fn) fn(change);
    }
}

}  // namespace platform
