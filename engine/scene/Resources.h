/*
 * Keeps shared objects of different types in one name-indexed store by erasing them to
 * shared_ptr<void> and remembering each one's type_index. Get looks among the stored items first,
 * and only on a miss runs the loader of that name and stores the result. A value given through Set
 * therefore wins over a loader.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>

namespace pb {

/// Named resources ("BallsScheme", "GameBackground", …): set directly or produced on first
/// request by a registered loader.
class Resources {
public:
    template <typename T>
    void Set(const std::string& name, std::shared_ptr<T> value) {
        items_[name] = {std::type_index(typeid(T)), std::move(value)};
    }
    template <typename T>
    void RegisterLoader(const std::string& name, std::function<std::shared_ptr<T>()> loader) {
        loaders_[name] = {std::type_index(typeid(T)), [loader] { return std::shared_ptr<void>(loader()); }};
    }
    /// The resource, or null when it is unknown or of another type.
    template <typename T>
    std::shared_ptr<T> Get(const std::string& name) {
        auto it = items_.find(name);
        if (it == items_.end()) {
            auto l = loaders_.find(name);
            if (l == loaders_.end()) return nullptr;
            // A null result is stored too, so the loader is not run again for that name until
            // Clear and a new registration.
            items_[name] = {l->second.type, l->second.load()};
            it = items_.find(name);
        }
        // The cast from void is valid only for the exact stored type, so asking for a base class
        // of it gives null.
        if (it->second.type != std::type_index(typeid(T))) return nullptr;
        return std::static_pointer_cast<T>(it->second.value);
    }
    bool Has(const std::string& name) const { return items_.count(name) || loaders_.count(name); }
    void Clear() {
        items_.clear();
        loaders_.clear();
    }

private:
    struct Item {
        std::type_index type{typeid(void)};
        std::shared_ptr<void> value;
    };
    struct Loader {
        std::type_index type{typeid(void)};
        std::function<std::shared_ptr<void>()> load;
    };
    std::map<std::string, Item> items_;
    std::map<std::string, Loader> loaders_;
};

} // namespace pb
