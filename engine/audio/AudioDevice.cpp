/*
 * Tries the audible backend first and drops to the silent one, so the returned pointer is never
 * null. When opening fails, the reason left in the error string goes into the warning.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/core/Log.h"

namespace pb {

std::unique_ptr<AudioDevice> CreateAudioDevice(bool headless) {
    if (headless) return std::make_unique<NullAudioDevice>();
    std::string error;
    if (auto device = SdlMixerAudioDevice::Open(&error)) {
        log::Info("Audio: SDL_mixer output at {} Hz, {} channels", device->outputRate(),
                  device->outputChannels());
        return device;
    }
    log::Warning("Audio: no output device ({}); the game carries on silent", error);
    return std::make_unique<NullAudioDevice>();
}

} // namespace pb
