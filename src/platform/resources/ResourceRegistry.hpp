#pragma once

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/resources/Bundle.hpp"

namespace platform {

// The one name registry of the program: art symbols and clips, sounds, data records,
// and classes by qualified name. Whatever registers a name first keeps it: a later
// bundle or a later registration under the same name is ignored (and traced once).
class ResourceRegistry {
public:
    // The registry that the loaded bundles and the program's classes share.
    static ResourceRegistry& shared();

    // A symbol (art, clip, sound, bitmap or data) as the bundle holds it. The sounds of a
    // bundle loaded from its file stay there (bytes null): read them through bytesOf.
    struct Symbol {
        std::string name;
        ResourceKind kind = ResourceKind::Data;
        std::string bundle;
        std::shared_ptr<const std::string> bytes;
        BlobPlace place;
    };
    // The symbol's bytes, held or read from its bundle file; null with `error` set when the
    // file holds them no longer.
    static std::shared_ptr<const std::string> bytesOf(const Symbol& symbol, std::string& error) {
        return readEntryBytes(symbol.bytes, symbol.place, error);
    }

    // Adds every entry of a bundle; returns how many names were new.
    int addBundle(const Bundle& bundle);
    // Adds one symbol; false when the name was taken already.
    bool addSymbol(Symbol symbol);

    // Null when no bundle holds the name.
    const Symbol* findSymbol(std::string_view name) const;
    // Like findSymbol, but traces "RESOURCE MISSING: <name>" the first time a name is missing,
    // so that callers can show a placeholder and carry on.
    const Symbol* lookup(std::string_view name) const;
    bool hasSymbol(std::string_view name) const { return findSymbol(name) != nullptr; }
    bool hasSound(std::string_view name) const;
    std::vector<std::string> symbolNames() const;
    std::vector<std::string> loadedBundles() const { return bundles_; }

    // Classes by qualified name ("vx.prompts.VX_ChoicePrompt"). A factory makes a new
    // instance of T. The first registration of a name wins.
    template <class T>
    bool registerClass(std::string qualifiedName, std::function<std::shared_ptr<T>()> factory) {
        return addClass(std::move(qualifiedName), std::any(std::move(factory)), "code");
    }
    // A class that a bundle declares (a stub); it only occupies the name when nothing
    // registered it before. Returns false when the name was taken.
    bool declareClass(const std::string& qualifiedName, const std::string& bundle);
    bool hasClass(std::string_view qualifiedName) const;
    // Who registered the class: "code", or the name of the declaring bundle.
    std::string classOrigin(std::string_view qualifiedName) const;
    // A new instance, or null when the name is unknown or was registered for another type.
    template <class T>
    std::shared_ptr<T> create(std::string_view qualifiedName) const {
        auto it = classes_.find(qualifiedName);
        if (it == classes_.end()) return nullptr;
        auto* factory = std::any_cast<std::function<std::shared_ptr<T>()>>(&it->second.factory);
        return factory && *factory ? (*factory)() : nullptr;
    }

    // For tests: forget everything.
    void clear();

private:
    struct ClassEntry {
        std::any factory;
        std::string origin;
    };
    bool addClass(std::string qualifiedName, std::any factory, std::string origin);

    std::map<std::string, Symbol, std::less<>> symbols_;
    std::map<std::string, ClassEntry, std::less<>> classes_;
    std::vector<std::string> bundles_;
    mutable std::set<std::string, std::less<>> reportedMissing_;
};

}  // namespace platform
