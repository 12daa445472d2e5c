#pragma once
#include <memory>
#include <string>
#include <vector>

namespace pb {

class GameObject;

/// A named group of root objects: the permanent scene, or a level loaded on top of it.
class Scene {
public:
    explicit Scene(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }
    const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
    bool loaded() const { return loaded_; }

private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    std::vector<std::unique_ptr<GameObject>> roots_;
    bool loaded_ = false;
    bool unloading_ = false;
};

} // namespace pb
