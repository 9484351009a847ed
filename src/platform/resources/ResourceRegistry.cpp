/*
 * Keeps symbols and classes in two separate maps by name, and every insertion checks the map
 * first, so load order decides who owns a name. Adding a bundle feeds both maps: class entries
 * declare a class and are stored as symbols as well. Lookups only read the maps, apart from a set
 * that remembers which missing names were already traced.
 */
#include "platform/resources/ResourceRegistry.hpp"

#include <nlohmann/json.hpp>

#include "platform/core/Trace.hpp"

namespace platform {

ResourceRegistry& ResourceRegistry::shared() {
    static ResourceRegistry registry;
    return registry;
}

int ResourceRegistry::addBundle(const Bundle& bundle) {
    int added = 0;
    for (const auto& entry : bundle.entries) {
        if (entry.kind == ResourceKind::ClassDecl) {
            // The body names the declared class; a body we cannot read declares nothing.
            auto body = nlohmann::json::parse(*entry.bytes, nullptr, false);
            // The class name comes from the body, not from entry.name, so the class can be
            // declared even when the symbol below is refused.
            if (body.is_object() && body.contains("class") && body["class"].is_string())
                declareClass(body["class"].get<std::string>(), bundle.name);
        }
        if (addSymbol({entry.name, entry.kind, bundle.name, entry.bytes, entry.place})) ++added;
    }
    bundles_.push_back(bundle.name);
    return added;
}

bool ResourceRegistry::addSymbol(Symbol symbol) {
    auto it = symbols_.find(symbol.name);
    if (it != symbols_.end()) {
        trace("resource \"" + symbol.name + "\" of " + symbol.bundle + " ignored: already given by " +
              it->second.bundle);
        return false;
    }
    // Map key and symbol both hold the name, so it is copied before the symbol is moved away.
    std::string key = symbol.name;
    symbols_.emplace(std::move(key), std::move(symbol));
    return true;
}

const ResourceRegistry::Symbol* ResourceRegistry::findSymbol(std::string_view name) const {
    auto it = symbols_.find(name);
    // Map nodes stay in place, so this pointer remains valid while further bundles are added,
    // until clear().
    return it == symbols_.end() ? nullptr : &it->second;
}

const ResourceRegistry::Symbol* ResourceRegistry::lookup(std::string_view name) const {
    const Symbol* found = findSymbol(name);
    // insert() reports true only for a name not yet in the set, which limits the trace to one per
    // name until clear().
    if (!found && reportedMissing_.insert(std::string(name)).second)
        trace("RESOURCE MISSING: " + std::string(name));
    return found;
}

bool ResourceRegistry::hasSound(std::string_view name) const {
    const Symbol* s = findSymbol(name);
    return s && s->kind == ResourceKind::Sound;
}

std::vector<std::string> ResourceRegistry::symbolNames() const {
    std::vector<std::string> names;
    names.reserve(symbols_.size());
    for (const auto& [name, symbol] : symbols_) names.push_back(name);
    return names;
}

bool ResourceRegistry::declareClass(const std::string& qualifiedName, const std::string& bundle) {
    // The empty factory makes hasClass() true while create() still returns null.
    return addClass(qualifiedName, std::any(), bundle);
}

bool ResourceRegistry::addClass(std::string qualifiedName, std::any factory, std::string origin) {
    if (classes_.count(qualifiedName)) {
        trace("class " + qualifiedName + " from " + origin + " ignored: already registered");
        return false;
    }
    classes_.emplace(std::move(qualifiedName), ClassEntry{std::move(factory), std::move(origin)});
    return true;
}

bool ResourceRegistry::hasClass(std::string_view qualifiedName) const {
    return classes_.find(qualifiedName) != classes_.end();
}

std::string ResourceRegistry::classOrigin(std::string_view qualifiedName) const {
    auto it = classes_.find(qualifiedName);
    return it == classes_.end() ? std::string() : it->second.origin;
}

void ResourceRegistry::clear() {
    symbols_.clear();
    classes_.clear();
    bundles_.clear();
    reportedMissing_.clear();
}

}  // namespace platform
