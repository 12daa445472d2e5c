#pragma once
#include "engine/data/SceneLoader.h"
#include "engine/data/TemplateRef.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace datatest {

enum class Ease { None, In, Out, InOut };

struct Pin : pb::Component {
    float pinLenght = 1.0f;
    glm::vec4 colour{1.0f};
    pb::Handle<pb::GameObject> stopper;
};

/// Records what it could see when it woke.
struct Box : pb::Component {
    pb::Handle<pb::GameObject> magnetAura;
    pb::Handle<Pin> pin;
    std::vector<pb::Handle<pb::GameObject>> targets;

    int awakeCount = 0;
    bool awakeSawAura = false;
    float awakePinLenght = -1.0f;
    size_t awakeLiveTargets = 0;
    void Awake() override;
};

struct Screen : pb::Component {
    int played = 0;
    pb::MethodArg lastArg;
};

struct AllFields : pb::Component {
    bool flag = false;
    int count = 0;
    float speed = 0;
    double precise = 0;
    int64_t big = 0;
    std::string label;
    glm::vec2 size{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec4 rect{0.0f};
    glm::quat turn{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec4 tint{0.0f};
    glm::vec4 shade{0.0f};
    Ease ease = Ease::None;
    Ease easeByIndex = Ease::None;
    std::vector<int> steps;
    std::vector<std::string> words;
    std::vector<glm::vec3> path;
    std::vector<Ease> eases;
    std::vector<bool> switches;
    std::vector<glm::vec4> palette;
    pb::Handle<pb::GameObject> other;
    pb::Handle<Pin> pin;
    std::vector<pb::Handle<Pin>> pins;
    pb::TemplateRef spawn;
    pb::MethodBinding onTap;
    std::string range; ///< read by a custom reader from {"from": a, "to": b}
};

/// Registers the components above once per process.
void RegisterTestComponents();

/// A content folder of its own for one test, removed afterwards.
class ContentDir {
  public:
    ContentDir();
    ~ContentDir();
    ContentDir(const ContentDir&) = delete;
    ContentDir& operator=(const ContentDir&) = delete;

    const std::filesystem::path& root() const { return root_; }
    void Write(const std::string& relative, const std::string& text) const;

  private:
    std::filesystem::path root_;
};

/// A fresh world whose loader reads the test's content folder; "Pins" is layer 11.
class DataTest : public ::testing::Test {
  protected:
    DataTest();
    pb::Scene& LoadScene(const std::string& path, const std::string& text);
    pb::GameObject* Find(const std::string& path) const { return world.Find(path); }

    ContentDir content;
    pb::World world;
};

} // namespace datatest
