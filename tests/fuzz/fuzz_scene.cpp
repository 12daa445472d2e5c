// Scene and level files, built by the scene loader with its templates, references and fields:
// a bad file must end in a DataError that leaves nothing behind, never in a crash. Each input
// is one scene file; a fixed template and a few component types give it things to refer to.
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Schema.h"
#include "engine/data/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Part : pb::Component {
    float size = 1;
    int count = 0;
    glm::vec3 offset{0.0f};
    glm::vec4 tint{1.0f};
    std::string label;
    std::vector<int> steps;
    pb::Handle<pb::GameObject> other;
    pb::Handle<Part> part;
    std::vector<pb::Handle<Part>> parts;
    pb::TemplateRef spawn;
    int awake = 0;
    void Awake() override { ++awake; }
};

struct Spawner : pb::Component {
    pb::TemplateRef spawn;
    int copies = 0;
    // Copies made while waking, as level objects do (bounded: a template may name itself).
    void Awake() override {
        for (int i = 0; i < std::min(copies, 3) && !spawn.empty(); ++i)
            try {
                pb::Instantiate(world(), spawn, &gameObject(), glm::vec3(float(i), 0, 0));
            } catch (const pb::DataError&) {
            }
    }
};

fs::path g_root;

void Register() {
    pb::ComponentSchemas::Register<Part>("Part")
        .Field("size", &Part::size)
        .Field("count", &Part::count)
        .Field("offset", &Part::offset)
        .Colour("tint", &Part::tint)
        .Field("label", &Part::label)
        .Field("steps", &Part::steps)
        .Field("other", &Part::other)
        .Field("part", &Part::part)
        .Field("parts", &Part::parts)
        .Field("spawn", &Part::spawn);
    pb::ComponentSchemas::Register<Spawner>("Spawner").Field("spawn", &Spawner::spawn).Field("copies", &Spawner::copies);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pb::log::SetConsoleLevel(pb::log::Level::Error);
    Register();
    g_root = fs::temp_directory_path() / ("pinbloom-fuzz-scene-" + std::to_string(getpid()));
    fs::create_directories(g_root / "templates");
    fs::create_directories(g_root / "levels");
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(g_root, ec);
    });
    std::ofstream(g_root / "templates" / "part.json") << R"({"object": {"name": "Piece", "id": "piece",
        "components": [{"type": "Part", "size": 2, "other": "#piece/Tip", "spawn": "templates/tip.json"}],
        "children": [{"name": "Tip", "components": [{"type": "Part", "part": "#piece"}]}]}})";
    std::ofstream(g_root / "templates" / "tip.json") << R"({"object": {"name": "Tip",
        "components": [{"type": "Spawner", "spawn": "templates/part.json", "copies": 1}]}})";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(g_root / "levels" / "Fuzz.json", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                                         std::streamsize(size));
    pb::World world;
    pb::SceneLoader::For(world).SetPaths(pb::ContentPaths(g_root));
    pb::Scene& scene = world.CreateScene("Fuzz");
    bool refused = false;
    try {
        pb::LoadSceneFileOrThrow(world, scene, "levels/Fuzz.json");
    } catch (const pb::DataError&) {
        refused = true;
    }
    world.Frame(1.0f / 60);
    // A refused file leaves nothing of itself once the frame has freed what it destroyed.
    if (refused && !scene.roots().empty()) std::abort();
    return 0;
}
