/*
 * Makes the two animation components known to the TypeRegistry and wraps some of their methods in
 * callbacks, so that data can call them by name. The wrappers that need a string go through
 * StringArg, and a call with another kind of argument logs a warning and leaves the component
 * alone.
 */
#include "engine/anim/AnimationTypes.h"

#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"

namespace pb {

namespace {

const std::string* StringArg(const MethodArg& a, const char* call) {
    if (auto* s = std::get_if<std::string>(&a)) return s;
    log::Warning("{} needs a string argument", call);
    return nullptr;
}

} // namespace

void RegisterAnimationTypes() {
    TypeRegistry& r = TypeRegistry::Get();
    r.RegisterType<Animator>("Animator");
    r.RegisterType<ClipPlayer>("ClipPlayer");
    r.RegisterMethod<Animator>("Animator", "SetTrigger", [](Animator& a, const MethodArg& arg) {
        if (auto* s = StringArg(arg, "Animator.SetTrigger")) a.SetTrigger(*s);
    });
    r.RegisterMethod<Animator>("Animator", "ResetTrigger", [](Animator& a, const MethodArg& arg) {
        if (auto* s = StringArg(arg, "Animator.ResetTrigger")) a.ResetTrigger(*s);
    });
    r.RegisterMethod<Animator>("Animator", "Play", [](Animator& a, const MethodArg& arg) {
        if (auto* s = StringArg(arg, "Animator.Play")) a.Play(*s);
    });
    // An argument that isn't a string is no error here: it selects the overload of Play that takes
    // no name.
    r.RegisterMethod<ClipPlayer>("ClipPlayer", "Play", [](ClipPlayer& p, const MethodArg& arg) {
        if (auto* s = std::get_if<std::string>(&arg))
            p.Play(*s);
        else
            p.Play();
    });
    r.RegisterMethod<ClipPlayer>("ClipPlayer", "Stop", [](ClipPlayer& p, const MethodArg&) { p.Stop(); });
}

} // namespace pb
