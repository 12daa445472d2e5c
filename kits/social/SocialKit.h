#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace pb {
class DateTimeSource;
}

namespace pb::kits {
class JsonLinesFile;

/// The social platform's app-activation reporting: "initialise" and "app_activation" lines
/// appended to `<folder>/social.jsonl`.
class SocialKit {
public:
    /// `clock` must outlive the kit.
    SocialKit(const std::filesystem::path& folder, const DateTimeSource& clock);
    ~SocialKit();
    SocialKit(const SocialKit&) = delete;
    SocialKit& operator=(const SocialKit&) = delete;

    bool IsInitialized() const { return initialized_; }
    /// Completes on the next Update, which calls `onDone` (also when already initialised).
    void Initialize(std::function<void()> onDone);
    /// Records an app activation; ignored with a warning before initialisation has completed.
    void ActivateApp();
    /// Call once per frame on the main thread; completion callbacks run in here.
    void Update(float unscaledSeconds);

private:
    void Record(const char* event);

    const DateTimeSource& clock_;
    std::unique_ptr<JsonLinesFile> file_;
    bool initialized_ = false;
    bool initializing_ = false;
    std::vector<std::function<void()>> onDone_;
};

} // namespace pb::kits
