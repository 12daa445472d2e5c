#include "tests/engine/data/DataTestSupport.h"

#include "engine/data/Schema.h"

#include <atomic>
#include <fstream>
#include <unistd.h>

namespace datatest {

using namespace pb;

void Box::Awake() {
    ++awakeCount;
    awakeSawAura = magnetAura.Get() != nullptr;
    if (Pin* p = pin.Get()) awakePinLenght = p->pinLenght;
    for (auto& t : targets)
        awakeLiveTargets += t ? 1 : 0;
}

void RegisterTestComponents() {
    static const bool once = [] {
        ComponentSchemas::Register<Pin>("Pin")
            .Field("pinLenght", &Pin::pinLenght)
            .Colour("colour", &Pin::colour)
            .Field("stopper", &Pin::stopper);
        ComponentSchemas::Register<Box>("Box")
            .Field("magnetAura", &Box::magnetAura)
            .Field("pin", &Box::pin)
            .Field("targets", &Box::targets);
        ComponentSchemas::Register<Screen>("Screen");
        TypeRegistry::Get().RegisterMethod<Screen>("Screen", "Play", [](Screen& s, const MethodArg& arg) {
            ++s.played;
            s.lastArg = arg;
        });
        ComponentSchemas::Register<AllFields>("AllFields")
            .Field("flag", &AllFields::flag)
            .Field("count", &AllFields::count)
            .Field("speed", &AllFields::speed)
            .Field("precise", &AllFields::precise)
            .Field("big", &AllFields::big)
            .Field("label", &AllFields::label)
            .Field("size", &AllFields::size)
            .Field("offset", &AllFields::offset)
            .Field("rect", &AllFields::rect)
            .Field("turn", &AllFields::turn)
            .Colour("tint", &AllFields::tint)
            .Colour("shade", &AllFields::shade)
            .Field("ease", &AllFields::ease)
            .Enum({"easeNone", "easeIn", "easeOut", "easeInOut"})
            .Field("easeByIndex", &AllFields::easeByIndex)
            .Field("steps", &AllFields::steps)
            .Field("words", &AllFields::words)
            .Field("path", &AllFields::path)
            .Field("eases", &AllFields::eases)
            .Enum({"easeNone", "easeIn", "easeOut", "easeInOut"})
            .Field("switches", &AllFields::switches)
            .Colour("palette", &AllFields::palette)
            .Field("other", &AllFields::other)
            .Field("pin", &AllFields::pin)
            .Field("pins", &AllFields::pins)
            .Field("spawn", &AllFields::spawn)
            .Field("onTap", &AllFields::onTap)
            .Custom("range", [](AllFields& a, const DataValue& v, LoadContext&) {
                a.range = v.Get("from").AsString() + ".." + v.Get("to").AsString();
            });
        return true;
    }();
    (void)once;
}

ContentDir::ContentDir() {
    static std::atomic<int> counter{0};
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test ? test->name() : "x";
    for (char& c : name)
        if (c == '/') c = '_';
    root_ = std::filesystem::temp_directory_path() /
            ("pinbloom-data-" + std::to_string(getpid()) + "-" + std::to_string(counter++) + "-" + name);
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
}

ContentDir::~ContentDir() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

void ContentDir::Write(const std::string& relative, const std::string& text) const {
    const auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

DataTest::DataTest() {
    RegisterTestComponents();
    SceneLoader& loader = SceneLoader::For(world);
    loader.SetPaths(ContentPaths(content.root()));
    loader.SetLayerNames([](const std::string& name) {
        return name == "Default" ? 0 : name == "Pins" ? 11 : -1;
    });
}

Scene& DataTest::LoadScene(const std::string& path, const std::string& text) {
    content.Write(path, text);
    LoadSceneFileOrThrow(world, world.activeScene(), path);
    return world.activeScene();
}

} // namespace datatest
