#pragma once
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

#include <memory>
#include <stdexcept>
#include <string>

namespace pb {

/// A clip or controller file that cannot be used; the message names the file and the field
/// ("anim/box.json: transitions[2].conditions[0].op: ...").
class AnimDataError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// Loads clip and controller files (formats in docs/animation.md), each file once. Property
/// setters, state behaviours and component methods named in the files must be registered
/// before loading.
class AnimationAssets {
  public:
    /// Folder relative paths are read from ("" = the working directory); clears the cache.
    static void SetContentRoot(std::string dir);

    /// Cached by path; throws AnimDataError.
    static std::shared_ptr<const AnimationClip> LoadClip(const std::string& path);
    /// Cached by path, with the clips it names; throws AnimDataError.
    static std::shared_ptr<const AnimatorController> LoadController(const std::string& path);

    /// Reads JSON text not from a file; `source` names it in errors. A clip without a "name"
    /// is called after `source`'s file stem.
    static std::shared_ptr<AnimationClip> ParseClip(const std::string& json, const std::string& source);
    static std::shared_ptr<AnimatorController> ParseController(const std::string& json,
                                                               const std::string& source);

    static void ClearCache();
};

} // namespace pb
