/*
 * Makes the probe callable by name from clip events: the argument is turned into text, stored in
 * calls and then handed to onHit.
 */
#include "AnimTestSupport.h"

#include "engine/scene/TypeRegistry.h"

namespace pb::test {

namespace {

std::string ArgText(const MethodArg& a) {
    if (auto* s = std::get_if<std::string>(&a)) return *s;
    if (auto* i = std::get_if<int>(&a)) return std::to_string(*i);
    // std::to_string gives six decimals, so 0.5 is recorded as "0.500000".
    if (auto* f = std::get_if<float>(&a)) return std::to_string(*f);
    if (auto* b = std::get_if<bool>(&a)) return *b ? "true" : "false";
    return "";
}

} // namespace

void RegisterAnimProbe() {
    TypeRegistry& r = TypeRegistry::Get();
    r.RegisterType<AnimProbe>("AnimProbe");
    r.RegisterMethod<AnimProbe>("AnimProbe", "Hit", [](AnimProbe& p, const MethodArg& a) {
        const std::string text = ArgText(a);
        // Stored before onHit runs, so the hook finds its own call in the list.
        p.calls.push_back(text);
        if (p.onHit) p.onHit(p, text);
    });
}

} // namespace pb::test
