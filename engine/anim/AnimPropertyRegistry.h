#pragma once
#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <string>

namespace pb {

class GameObject;

/// Setters for animated properties beyond the transform and activation. Modules that own the
/// data register them at start-up, before clips are loaded ("color", "Image.color",
/// "Image.fillAmount", ...). Scalars arrive in x.
class AnimPropertyRegistry {
  public:
    using Setter = std::function<void(GameObject&, const glm::vec4&)>;

    static AnimPropertyRegistry& Get();

    /// Adds or replaces the setter for `name`.
    void Register(const std::string& name, Setter setter);
    /// The setter, or null when nothing registered `name`.
    const Setter* Find(const std::string& name) const;

  private:
    std::map<std::string, Setter> setters_;
};

} // namespace pb
