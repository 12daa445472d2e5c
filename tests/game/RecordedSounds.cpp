/*
 * Gives a test world an audio system and a sound manager whose clip starts are counted.
 * AddRecordedSounds points the device at one static count map and notes which clip belongs to
 * which sound index; RecordedPlays goes from sound to clip to count through the two maps. Setting
 * up another world clears both.
 */
#include "tests/game/RecordedSounds.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "tests/support/RecordingAudioDevice.h"

#include <map>
#include <memory>
#include <string>

namespace gametest {

namespace {
// Static, so the device may count until the world that owns it is gone.
std::map<pb::ClipId, int> g_starts;
std::map<int, pb::ClipId> g_clipOf;
} // namespace

game::SoundManager* AddRecordedSounds(pb::World& world, pb::GameObject& managers) {
    auto device = std::make_unique<pbtest::RecordingAudioDevice>();
    g_starts.clear();
    g_clipOf.clear();
    device->starts = &g_starts;
    auto* audio = world.AddSystem<pb::AudioSystem>(std::move(device));
    auto* sound = managers.AddComponent<game::SoundManager>();
    pb::AudioClipData blip;
    blip.samples.assign(441, 0.1f);
    for (int i = 0; i < int(game::SoundCollection::Count); ++i) {
        auto* src = world.CreateObject("Sound" + std::to_string(i), &managers)->AddComponent<pb::AudioSource>();
        src->clip = audio->AddClip("s" + std::to_string(i), blip);
        g_clipOf[i] = src->clip;
        // Appended in enum order, so position i in Clips holds the sound whose value is i.
        sound->Clips.emplace_back(src);
    }
    return sound;
}

int RecordedPlays(game::SoundCollection clip) {
    const auto id = g_clipOf.find(int(clip));
    if (id == g_clipOf.end()) return 0;
    // The count map has no entry for a clip that has not started, which reads as zero.
    const auto it = g_starts.find(id->second);
    return it == g_starts.end() ? 0 : it->second;
}

} // namespace gametest
