/*
 * Describes the game's sound effects and one background tune as synthesis recipes, and wraps them
 * as clips that are rendered on request. An effect function builds its SoundRecipe from layers
 * made by Tone or Noise and shaped with Layer's chained calls. MakeGameSounds gathers the recipes
 * and gives each its loudness and peak limit, then MakeGameClips moves each one into a render
 * closure and appends the garden loop last. A recipe is tied to its SoundCollection value by its
 * position in the list alone, so the enum and the list must keep the same order.
 */
#include "game/core/sounds/GameSounds.h"

#include <array>
#include <string>
#include <utility>

namespace pb {
namespace {

// Sample peaks stay this far under full scale, so the peaks between samples (the true peak a
// phone's converter meets) stay under -1 dBTP.
constexpr float kCeilingDb = -1.5f;

// Chainable shorthand for one layer, so each recipe reads as a list of sound ingredients.
struct Layer {
    // The voice being built. Each chained call writes its own fields here, so the order of calls
    // in a recipe matters only where two of them set the same field.
    Voice v;

    Layer& At(float delay) {
        v.delay = delay;
        return *this;
    }
    Layer& Gain(float gain) {
        v.gain = gain;
        return *this;
    }
    // An exponential sweep covers equal musical intervals in equal times, which is why it is the
    // default for pitch glides. Callers that leave out the time pass 0.
    Layer& To(float hz, float time = 0, Sweep sweep = Sweep::Exponential) {
        v.endFrequency = hz;
        v.sweepTime = time;
        v.sweep = sweep;
        return *this;
    }
    Layer& Fm(float ratio, float index, float decay) {
        v.fm = {ratio, index, decay};
        return *this;
    }
    Layer& Bend(float semitones, float time) {
        v.bend = {semitones, time};
        return *this;
    }
    Layer& Vib(float rate, float depth, float delay = 0) {
        v.vibrato = {rate, depth, delay};
        return *this;
    }
    Layer& Pw(float pulseWidth) {
        v.pulseWidth = pulseWidth;
        return *this;
    }
    // A q of 0.7 is close to the 0.707 of a flat two-pole response, so the cutoff gets no audible
    // peak of its own. An endHz of 0 is what a layer passes when it asks for no moving cutoff.
    Layer& Lp(float hz, int poles = 1, float endHz = 0) {
        return Filtered(FilterType::LowPass, hz, 0.7f, poles, endHz);
    }
    Layer& Hp(float hz, int poles = 1) { return Filtered(FilterType::HighPass, hz, 0.7f, poles, 0); }
    // Takes q as its second argument where Lp and Hp take the pole count, so Bp(750, 2.5f) sets a
    // resonance and Lp(1200, 2) sets two poles. The pole count is fixed at 1 here.
    Layer& Bp(float hz, float q, float endHz = 0) { return Filtered(FilterType::BandPass, hz, q, 1, endHz); }
    // Lets a finished chain go straight into a vector of Voice. The copy is made before the
    // temporary Layer dies at the end of the full expression, so the references returned by the
    // chained calls do not dangle there.
    operator Voice() const { return v; }

  private:
    // A voice holds one filter, so a second Lp, Hp or Bp in the same chain replaces the first
    // instead of adding to it. To shape a sound with two filters, use two layers.
    Layer& Filtered(FilterType type, float hz, float q, int poles, float endHz) {
        // The braces fill the filter by position, in the order type, start, end, q, poles, which
        // differs from the order of this method's parameters. Both hz and q are floats, so a swap
        // would compile.
        v.filter = {type, hz, endHz, q, poles};
        return *this;
    }
};

// Starts a layer with the four things each voice needs; whatever the chain does not set keeps the
// default value from Voice.
Layer Tone(Wave wave, float hz, float duration, Envelope envelope) {
    Layer l;
    l.v.wave = wave;
    l.v.frequency = hz;
    l.v.duration = duration;
    l.v.envelope = envelope;
    return l;
}

// Noise has no pitch, so the frequency is passed as 0 and the colour comes from the filter chained
// after it.
Layer Noise(Wave wave, float duration, Envelope envelope) {
    return Tone(wave, 0, duration, envelope);
}

Reverb Room(float mix, float size, float damping = 0.5f) {
    return {mix, size, damping};
}

// The names given here are spelled like the SoundCollection entries, and MakeGameClips copies them
// into the clips. Both arguments are taken by value and moved, so a layer list written inline is
// not copied again on its way into the recipe.
SoundRecipe Sound(std::string name, std::vector<Voice> layers) {
    SoundRecipe r;
    r.name = std::move(name);
    r.layers = std::move(layers);
    return r;
}

// A light glass bead touching down: inharmonic shimmer over a tiny click.
void AddTick(std::vector<Voice>& layers, float hz, float gain, float delay) {
    // All three layers are scaled by the same gain and shifted by the same delay, so a tick keeps
    // its character at any volume or time. Only the two sine layers follow hz.
    layers.push_back(Tone(Wave::Sine, hz, 0.11f, Pluck(0.0008f, 0.085f))
                         .Fm(2.76f, 0.8f, 0.014f)
                         .Gain(0.8f * gain)
                         .At(delay));
    // A partial just short of the octave: a 2000 Hz tick gets 3960 Hz here, and the slight
    // mistuning helps it sound like glass instead of a clean musical note.
    layers.push_back(
        Tone(Wave::Sine, hz * 1.98f, 0.05f, Pluck(0.0006f, 0.035f)).Gain(0.12f * gain).At(delay));
    // The contact click stays around 4000 Hz whatever the pitch of the bead, and lasts 20 ms.
    layers.push_back(
        Noise(Wave::WhiteNoise, 0.02f, Pluck(0.0005f, 0.012f)).Bp(4000, 1.2f).Gain(0.22f * gain).At(delay));
}

// A falling crack, made of two sines an octave apart at the start, sits over a burst of noise
// whose band slides from 1400 down to 450 Hz. The noise begins 5 ms late so that the crack is
// heard first.
SoundRecipe BallDestroy() {
    SoundRecipe r = Sound("ball_destroy",
                          {
                              Tone(Wave::Sine, 880, 0.09f, Pluck(0.001f, 0.08f)).To(260, 0.05f).Gain(0.9f),
                              Tone(Wave::Sine, 1760, 0.04f, Pluck(0.001f, 0.03f)).To(600, 0.03f).Gain(0.2f),
                              Noise(Wave::PinkNoise, 0.42f, Pluck(0.008f, 0.38f, 0.03f))
                                  .Bp(1400, 0.9f, 450)
                                  .Gain(0.9f)
                                  .At(0.005f),
                              // The ball's body giving way: a soft low thump under the crack.
                              Tone(Wave::Sine, 180, 0.3f, Pluck(0.004f, 0.26f)).To(90, 0.2f).Gain(0.45f),
                          });
    r.pitchVariation = 1.5f;
    return r;
}

// Starts with an empty layer list because AddTick appends to it. The single tick at full gain and
// no delay is the reference that BallDownGroup varies.
SoundRecipe BallDown() {
    SoundRecipe r = Sound("ball_down", {});
    AddTick(r.layers, 2000, 1, 0);
    r.pitchVariation = 2;
    return r;
}

// Several beads landing together: five ticks of three layers each, 15 voices in all. The gaps of
// 38, 33, 41 and 35 ms are uneven on purpose of the effect, since equal gaps would sound like a
// machine, and the pitches jump up and down for the same reason.
SoundRecipe BallDownGroup() {
    SoundRecipe r = Sound("ball_down_group", {});
    const std::array<std::array<float, 3>, 5> ticks = {{
        {0.000f, 1950, 1.00f},
        {0.038f, 2400, 0.80f},
        {0.071f, 2150, 0.90f},
        {0.112f, 2600, 0.65f},
        {0.147f, 2250, 0.55f},
    }};
    // The table rows are ordered delay, pitch, gain, while AddTick takes pitch, gain, delay. All
    // are floats, so the compiler would not notice a mix-up.
    for (const auto& [delay, hz, gain] : ticks)
        AddTick(r.layers, hz, gain, delay);
    r.pitchVariation = 1;
    return r;
}

// A tuned note with a sine 12 keys, one octave, above it, so it rings where the plain BallDown
// tick only clicks. The 330 Hz sine gives the pot some body and the 15 ms of noise marks the
// contact.
SoundRecipe BallDownToPot() {
    SoundRecipe r =
        Sound("ball_down_to_pot",
              {
                  Tone(Wave::Triangle, KeyToHz(91), 0.45f, Pluck(0.001f, 0.38f)).Lp(5000).Bend(1, 0.015f),
                  Tone(Wave::Sine, KeyToHz(103), 0.25f, Pluck(0.001f, 0.18f)).Gain(0.3f),
                  Tone(Wave::Sine, 330, 0.15f, Pluck(0.002f, 0.12f)).Gain(0.35f),
                  Noise(Wave::WhiteNoise, 0.015f, Pluck(0.0005f, 0.01f)).Bp(3000, 1.5f).Gain(0.2f),
              });
    r.reverb = Room(0.18f, 0.35f);
    r.pitchVariation = 0.5f;
    return r;
}

// A bottle knocked with a knuckle: a few inharmonic glass modes and a dull knock.
SoundRecipe BottleImpact(std::string name, float hz, float mode2, float mode3, float ring, float knockHz) {
    // The mode arguments are multiples of hz: 1180 with 2.32 and 4.25 gives partials near 2738 and
    // 5015 Hz. Higher modes die sooner, as in real glass: a ring of 0.3 s gives decays of 0.3,
    // 0.18 and 0.081 s. Each duration is longer than its decay, so the ring is not cut short.
    SoundRecipe r =
        Sound(std::move(name),
              {
                  Tone(Wave::Sine, hz, ring + 0.05f, Pluck(0.001f, ring)).Gain(0.7f),
                  Tone(Wave::Sine, hz * mode2, ring * 0.7f, Pluck(0.001f, ring * 0.6f)).Gain(0.35f),
                  Tone(Wave::Sine, hz * mode3, ring * 0.4f, Pluck(0.001f, ring * 0.27f)).Gain(0.15f),
                  Noise(Wave::PinkNoise, 0.03f, Pluck(0.0005f, 0.02f)).Bp(knockHz, 2).Gain(0.5f),
                  Tone(Wave::Sine, 300, 0.06f, Pluck(0.001f, 0.05f)).To(200).Gain(0.3f),
              });
    r.reverb = Room(0.12f, 0.3f);
    r.pitchVariation = 0.7f;
    return r;
}

SoundRecipe BoxDown() {
    SoundRecipe r =
        Sound("box_down", {
                              Tone(Wave::Sine, 220, 0.2f, Pluck(0.002f, 0.16f)).To(110, 0.1f).Gain(0.3f),
                              Noise(Wave::PinkNoise, 0.16f, Pluck(0.002f, 0.1f)).Lp(1200, 2, 400).Gain(0.9f),
                              Noise(Wave::PinkNoise, 0.1f, Pluck(0.001f, 0.07f)).Bp(520, 1.2f).Gain(2.5f),
                              Noise(Wave::PinkNoise, 0.06f, Pluck(0.001f, 0.04f)).Bp(1100, 1.2f).Gain(0.25f),
                          });
    r.pitchVariation = 1;
    return r;
}

// A whoosh whose band climbs from 500 to 3500 Hz carries a rising C major arpeggio on top. The
// high sine with vibrato holds the two together.
SoundRecipe BoxTransform() {
    SoundRecipe r =
        Sound("box_transform",
              {
                  Noise(Wave::PinkNoise, 0.75f, Adsr(0.3f, 0.2f, 0.6f, 0.3f)).Bp(500, 1.5f, 3500).Gain(0.55f),
                  Tone(Wave::Sine, KeyToHz(96), 0.7f, Adsr(0.2f, 0.2f, 0.5f, 0.3f))
                      .Vib(7, 0.25f)
                      .Gain(0.12f)
                      .At(0.1f),
              });
    // The notes enter 60 ms apart, at 0.12, 0.18, 0.24, 0.30 and 0.36 s, so all of them start
    // within the 0.75 s whoosh. An added note would start 60 ms after the last.
    const std::array<int, 5> arpeggio = {84, 88, 91, 96, 100};
    for (size_t i = 0; i < arpeggio.size(); ++i)
        r.layers.push_back(Tone(Wave::Sine, KeyToHz(float(arpeggio[i])), 0.5f, Pluck(0.002f, 0.45f))
                               .Fm(3, 0.6f, 0.1f)
                               .Gain(0.3f)
                               .At(0.12f + 0.06f * float(i)));
    r.reverb = Room(0.3f, 0.6f, 0.4f);
    return r;
}

// Two sinking notes: key 67, then key 63, four semitones lower, which sags a further one and a
// half to 61.5. The second starts at 0.26 s, before the 0.3 s first note ends, so they join
// without a gap. Each note is a triangle doubled by a sine; the pair must share pitch, glide,
// vibrato and delay or the two would drift apart.
SoundRecipe Fail() {
    const Envelope first = Adsr(0.02f, 0.1f, 0.75f, 0.1f);
    const Envelope second = Adsr(0.03f, 0.15f, 0.7f, 0.3f);
    SoundRecipe r = Sound("fail", {
                                      Tone(Wave::Triangle, KeyToHz(67), 0.3f, first).Lp(1400, 2).Gain(0.8f),
                                      Tone(Wave::Sine, KeyToHz(67), 0.3f, first).Gain(0.4f),
                                      Tone(Wave::Triangle, KeyToHz(63), 0.6f, second)
                                          .To(KeyToHz(61.5f))
                                          .Vib(5, 0.25f, 0.15f)
                                          .Lp(1200, 2)
                                          .Gain(0.8f)
                                          .At(0.26f),
                                      Tone(Wave::Sine, KeyToHz(63), 0.6f, second)
                                          .To(KeyToHz(61.5f))
                                          .Vib(5, 0.25f, 0.15f)
                                          .Gain(0.4f)
                                          .At(0.26f),
                                  });
    r.reverb = Room(0.22f, 0.5f);
    return r;
}

// The sine and the triangle an octave above it rise by the same ratio, 520 to 2100 and 1040 to
// 4200 Hz over 0.5 s, so they stay an octave apart all the way up.
SoundRecipe LastTransform() {
    SoundRecipe r =
        Sound("last_transform",
              {
                  Tone(Wave::Sine, 520, 0.6f, Adsr(0.05f, 0.2f, 0.7f, 0.25f))
                      .To(2100, 0.5f)
                      .Vib(9, 0.3f, 0.1f)
                      .Gain(0.45f),
                  Tone(Wave::Triangle, 1040, 0.6f, Adsr(0.05f, 0.2f, 0.7f, 0.25f))
                      .To(4200, 0.5f)
                      .Lp(5000)
                      .Gain(0.12f),
                  Noise(Wave::WhiteNoise, 0.6f, Adsr(0.2f, 0.2f, 0.6f, 0.2f)).Hp(6000, 2).Gain(0.05f),
              });
    // Eight short notes scattered over the rise, 65 ms apart, from 0.05 to 0.505 s. The gain drops
    // by 0.012 a note, from 0.22 to 0.136, and would pass zero after 19 notes.
    const std::array<int, 8> sparkles = {91, 96, 98, 103, 100, 105, 108, 103};
    for (size_t i = 0; i < sparkles.size(); ++i)
        r.layers.push_back(Tone(Wave::Sine, KeyToHz(float(sparkles[i])), 0.22f, Pluck(0.001f, 0.2f))
                               .Gain(0.22f - 0.012f * float(i))
                               .At(0.05f + 0.065f * float(i)));
    r.reverb = Room(0.3f, 0.6f);
    return r;
}

// A four-note run up a C major chord, then the chord itself held. Every note is a filtered square
// for the bite and a plain sine for the body.
SoundRecipe LevelUp() {
    SoundRecipe r = Sound("level_up", {});
    const std::array<int, 4> run = {72, 76, 79, 84};
    for (size_t i = 0; i < run.size(); ++i) {
        const float hz = KeyToHz(float(run[i]));
        const float at = 0.09f * float(i);
        // The cutoff follows the note at three times its pitch, so each step of the run has the
        // same brightness. A fixed cutoff would make the higher notes duller.
        r.layers.push_back(Tone(Wave::Square, hz, 0.16f, Pluck(0.003f, 0.25f, 0.03f))
                               .Pw(0.3f)
                               .Lp(hz * 3, 2)
                               .Gain(0.45f)
                               .At(at));
        r.layers.push_back(Tone(Wave::Sine, hz, 0.16f, Pluck(0.003f, 0.25f, 0.03f)).Gain(0.5f).At(at));
    }
    // The chord enters at 0.36 s, which is the next 0.09 s step after the four notes of the run.
    // Changing the length or the spacing of the run means moving this delay in both layers.
    for (int key : {84, 88, 91}) {
        const float hz = KeyToHz(float(key));
        const Envelope held = Adsr(0.005f, 0.15f, 0.5f, 0.35f);
        r.layers.push_back(
            Tone(Wave::Square, hz, 0.7f, held).Pw(0.3f).Lp(2500, 2).Vib(6, 0.15f, 0.2f).Gain(0.3f).At(0.36f));
        r.layers.push_back(Tone(Wave::Sine, hz, 0.7f, held).Vib(6, 0.15f, 0.2f).Gain(0.35f).At(0.36f));
    }
    r.echo = {0.11f, 0.25f, 0.15f, 0.5f};
    r.reverb = Room(0.15f, 0.5f);
    return r;
}

// A falling knock, 320 to 200 Hz, with a band of noise for the contact and a slightly metallic
// partial at 560 Hz. No reverb is set, which keeps it close and dry.
SoundRecipe PotDown() {
    SoundRecipe r = Sound(
        "pot_down", {
                        Tone(Wave::Sine, 320, 0.16f, Pluck(0.002f, 0.12f)).To(200, 0.08f).Gain(0.8f),
                        Noise(Wave::PinkNoise, 0.07f, Pluck(0.001f, 0.05f)).Bp(750, 2.5f).Gain(0.9f),
                        Tone(Wave::Sine, 560, 0.12f, Pluck(0.001f, 0.1f)).Fm(1.5f, 0.5f, 0.03f).Gain(0.35f),
                        Noise(Wave::PinkNoise, 0.1f, Pluck(0.003f, 0.06f)).Lp(600).Gain(0.4f),
                    });
    r.pitchVariation = 1;
    return r;
}

// The counterpart of PotDown: both the noise band, 600 to 2200 Hz, and the tone, 520 to 820 Hz,
// move upwards. The slow attack of 0.07 s avoids the sound of an impact.
SoundRecipe PotUp() {
    return Sound(
        "pot_up",
        {
            Noise(Wave::PinkNoise, 0.22f, Adsr(0.07f, 0.05f, 0.8f, 0.12f)).Bp(600, 1.3f, 2200).Gain(0.8f),
            Tone(Wave::Sine, 520, 0.12f, Pluck(0.01f, 0.1f)).To(820).Gain(0.25f).At(0.04f),
        });
}

// A scrape of 0.2 s followed by a clink, a click and a low thud, all three at 0.19 s. They start
// 10 ms before the scrape ends so that no silence falls between them; a longer slide needs those
// three delays moved too.
SoundRecipe RemoveStock() {
    const Envelope slide = Adsr(0.02f, 0.05f, 0.7f, 0.05f);
    return Sound(
        "remove_stock",
        {
            Noise(Wave::WhiteNoise, 0.2f, slide).Bp(3200, 3, 4400).Gain(0.35f),
            Tone(Wave::Sine, 2100, 0.2f, slide).To(2500).Fm(1.41f, 1.2f, 0).Vib(28, 0.3f).Gain(0.12f),
            Tone(Wave::Sine, 2800, 0.06f, Pluck(0.0008f, 0.05f)).Fm(2.2f, 0.8f, 0.01f).Gain(0.55f).At(0.19f),
            Noise(Wave::WhiteNoise, 0.02f, Pluck(0.0005f, 0.012f)).Bp(2500, 1.5f).Gain(0.4f).At(0.19f),
            Tone(Wave::Sine, 260, 0.07f, Pluck(0.001f, 0.06f)).To(180).Gain(0.4f).At(0.19f),
        });
}

// A bell-like chime; later stars add higher chimes after it.
SoundRecipe Star(std::string name, int key, std::vector<int> followers) {
    // With a deduced return type the lambda returns a Layer by value, although the last call in
    // the chain yields a reference. Returning that reference itself would leave it pointing at a
    // destroyed temporary.
    auto chime = [](float hz, float gain, float delay) {
        return Tone(Wave::Sine, hz, 1.0f, Pluck(0.002f, 0.9f)).Fm(3.5f, 1.0f, 0.12f).Gain(gain).At(delay);
    };
    const float hz = KeyToHz(float(key));
    SoundRecipe r =
        Sound(std::move(name), {
                                   chime(hz, 0.6f, 0),
                                   Tone(Wave::Sine, hz * 2, 0.6f, Pluck(0.002f, 0.5f)).Gain(0.2f),
                                   Noise(Wave::WhiteNoise, 0.4f, Pluck(0.002f, 0.3f)).Hp(7000, 2).Gain(0.03f),
                               });
    // Each follower comes 60 ms after the one before and 0.08 quieter: for star03, key 96 plays at
    // 0.06 s with gain 0.35 and key 100 at 0.12 s with 0.27. Keep the list to five entries at
    // most, because the sixth would get a negative gain.
    for (size_t i = 0; i < followers.size(); ++i)
        r.layers.push_back(
            chime(KeyToHz(float(followers[i])), 0.35f - 0.08f * float(i), 0.06f * float(i + 1)));
    r.reverb = Room(0.25f, 0.55f);
    return r;
}

// The shortest of the plain interface sounds, built from two quick tones with no noise or reverb,
// so repeated taps do not pile up.
SoundRecipe Tap() {
    return Sound("tap", {
                            Tone(Wave::Sine, 1100, 0.07f, Pluck(0.0008f, 0.055f)).Bend(4, 0.01f).Gain(0.9f),
                            Tone(Wave::Triangle, 2200, 0.03f, Pluck(0.0005f, 0.02f)).Lp(4000).Gain(0.15f),
                        });
}

SoundRecipe Win() {
    SoundRecipe r = Sound("win", {});
    // Appends one struck note, two layers, to the recipe. It holds r by reference, so it is to be
    // used while r is still a local of this function.
    auto marimba = [&r](int key, float at, float decay, float gain) {
        const float hz = KeyToHz(float(key));
        r.layers.push_back(Tone(Wave::Sine, hz, decay + 0.05f, Pluck(0.001f, decay))
                               .Fm(4, 0.9f, 0.03f)
                               .Gain(0.55f * gain)
                               .At(at));
        r.layers.push_back(
            Tone(Wave::Triangle, hz * 2, 0.15f, Pluck(0.001f, 0.1f)).Lp(5000).Gain(0.1f * gain).At(at));
    };
    const std::array<std::pair<int, float>, 5> tune = {
        {{72, 0}, {76, 0.1f}, {79, 0.2f}, {84, 0.3f}, {79, 0.42f}}};
    for (const auto& [key, at] : tune)
        marimba(key, at, 0.45f, 1);
    // The tune lands on two long notes at 0.52 s, decaying over 1 s instead of 0.45 s. The two
    // soft pad notes below share that delay, so all four sound as one closing chord and have to be
    // moved together.
    marimba(84, 0.52f, 1.0f, 1);
    marimba(88, 0.52f, 1.0f, 0.7f);
    const Envelope pad = Adsr(0.02f, 0.2f, 0.6f, 0.4f);
    r.layers.push_back(Tone(Wave::Triangle, KeyToHz(60), 0.8f, pad).Lp(900, 2).Gain(0.35f).At(0.52f));
    r.layers.push_back(Tone(Wave::Triangle, KeyToHz(67), 0.8f, pad).Lp(900, 2).Gain(0.25f).At(0.52f));
    r.reverb = Room(0.2f, 0.5f);
    return r;
}

// A sine dropping from 110 to 38 Hz gives the blow, and noise whose cutoff closes from 1600 to 180
// Hz gives the fading roar. The last noise layer has a slower 30 ms attack, so the rumble swells
// in behind the first hit.
SoundRecipe BallExplosion() {
    SoundRecipe r =
        Sound("ball_explosion",
              {
                  Tone(Wave::Sine, 110, 0.7f, Pluck(0.002f, 0.6f)).To(38, 0.45f).Bend(7, 0.03f).Gain(0.6f),
                  Noise(Wave::PinkNoise, 0.8f, Pluck(0.004f, 0.65f)).Lp(1600, 2, 180).Gain(0.9f),
                  Noise(Wave::PinkNoise, 0.45f, Pluck(0.003f, 0.35f)).Bp(600, 0.7f).Gain(2.5f),
                  Noise(Wave::WhiteNoise, 0.2f, Pluck(0.001f, 0.12f)).Bp(1800, 0.8f).Gain(0.18f),
                  Noise(Wave::PinkNoise, 0.6f, Pluck(0.03f, 0.5f)).Lp(120, 2).Gain(0.3f),
              });
    r.drive = 0.5f;
    r.reverb = Room(0.2f, 0.7f, 0.6f);
    r.pitchVariation = 1;
    return r;
}

// A coin: a short note, then a longer one a fourth above.
SoundRecipe ScoreAdd(std::string name, int key) {
    // Five keys up is a fourth: 84 is followed by 89. The second note enters at 0.045 s while the
    // 0.06 s first one is still sounding, and its triangle partner lies an octave higher for
    // sparkle.
    const float hz = KeyToHz(float(key));
    const float up = KeyToHz(float(key + 5));
    return Sound(
        std::move(name),
        {
            Tone(Wave::Sine, hz, 0.06f, Pluck(0.0008f, 0.07f)).Gain(0.55f),
            Tone(Wave::Sine, up, 0.28f, Pluck(0.001f, 0.26f)).Fm(2, 0.4f, 0.05f).Gain(0.6f).At(0.045f),
            Tone(Wave::Triangle, up * 2, 0.1f, Pluck(0.001f, 0.08f)).Lp(6000).Gain(0.06f).At(0.045f),
        });
}

// A hissing fuse of two noise bands, with a tone that climbs two octaves, from 180 to 720 Hz, over
// 1 s to build tension.
SoundRecipe NakalBombi() {
    const Envelope fuse = Adsr(0.08f, 0.1f, 0.8f, 0.15f);
    SoundRecipe r = Sound("nakalBombi", {
                                            Noise(Wave::WhiteNoise, 1.1f, fuse).Bp(4500, 0.8f).Gain(0.35f),
                                            Noise(Wave::PinkNoise, 1.1f, fuse).Bp(1800, 1).Gain(0.2f),
                                            Tone(Wave::Triangle, 180, 1.1f, Adsr(0.15f, 0.2f, 0.8f, 0.15f))
                                                .To(720, 1.0f)
                                                .Vib(11, 0.35f, 0.1f)
                                                .Lp(1500, 2)
                                                .Gain(0.35f),
                                        });
    // Irregular times keep the crackle from sounding like a rhythm. The index modulo 3 cycles the
    // band through 3000, 3800 and 4600 Hz, and the last crackle ends at 0.97 s, inside the 1.1 s
    // fuse.
    const std::array<float, 9> crackles = {0.07f, 0.19f, 0.26f, 0.41f, 0.5f, 0.63f, 0.72f, 0.86f, 0.95f};
    for (size_t i = 0; i < crackles.size(); ++i)
        r.layers.push_back(Noise(Wave::WhiteNoise, 0.02f, Pluck(0.0005f, 0.012f))
                               .Bp(3000 + 800 * float(i % 3), 1.5f)
                               .Gain(0.25f)
                               .At(crackles[i]));
    return r;
}

// Two cracks 35 ms apart, the second higher and a little softer, make it sound like something
// breaking into pieces and not like one hit. The low-passed noise from 0.02 s on is the debris
// settling.
SoundRecipe Razbivatel() {
    SoundRecipe r =
        Sound("razbivatel",
              {
                  Noise(Wave::WhiteNoise, 0.09f, Pluck(0.0006f, 0.06f)).Bp(2600, 1.1f).Gain(0.55f),
                  Tone(Wave::Sine, 1900, 0.06f, Pluck(0.0006f, 0.05f)).To(650, 0.05f).Gain(0.3f),
                  Tone(Wave::Sine, 260, 0.16f, Pluck(0.002f, 0.13f)).To(140).Gain(0.3f),
                  Noise(Wave::WhiteNoise, 0.06f, Pluck(0.0006f, 0.04f)).Bp(3600, 1.3f).Gain(0.45f).At(0.035f),
                  Noise(Wave::PinkNoise, 0.4f, Pluck(0.005f, 0.34f)).Lp(900, 2).Gain(0.6f).At(0.02f),
              });
    r.reverb = Room(0.2f, 0.35f);
    r.pitchVariation = 1;
    return r;
}

SoundRecipe KeyPickUp() {
    SoundRecipe r =
        Sound("keyPickUp",
              {
                  Noise(Wave::WhiteNoise, 0.22f, Adsr(0.005f, 0.05f, 0.4f, 0.1f)).Bp(6000, 2).Gain(0.06f),
                  Tone(Wave::Sine, 1500, 0.25f, Adsr(0.03f, 0.05f, 0.6f, 0.1f)).To(3000).Gain(0.12f),
              });
    // Five dings of key and start time, with the fourth dipping from 105 to 102 before the final
    // 107, so the keys jingle instead of playing a scale. Each is a tenth of the first one's gain
    // quieter, from 0.35 down to 0.21.
    const std::array<std::pair<int, float>, 5> dings = {
        {{100, 0}, {103, 0.045f}, {105, 0.085f}, {102, 0.14f}, {107, 0.19f}}};
    for (size_t i = 0; i < dings.size(); ++i)
        r.layers.push_back(Tone(Wave::Sine, KeyToHz(float(dings[i].first)), 0.3f, Pluck(0.0008f, 0.28f))
                               .Fm(2.41f, 0.6f, 0.04f)
                               .Gain(0.35f * (1 - 0.1f * float(i)))
                               .At(dings[i].second));
    r.reverb = Room(0.2f, 0.4f);
    return r;
}

// A motor running up to speed: the saw goes from 110 to 190 Hz in 0.3 s and the square, an octave
// lower, from 55 to 95 in the same time, so they stay locked together. The fast vibrato of 24 on
// the saw and the whine makes the grinding flutter.
SoundRecipe Izmelchitel() {
    const Envelope motor = Adsr(0.12f, 0.1f, 0.85f, 0.25f);
    SoundRecipe r =
        Sound("izmelchitel",
              {
                  Tone(Wave::Saw, 110, 1.0f, motor).To(190, 0.3f).Vib(24, 0.4f).Lp(1400, 2).Gain(0.55f),
                  Tone(Wave::Square, 55, 1.0f, motor).To(95, 0.3f).Lp(300, 2).Gain(0.1f),
                  Noise(Wave::PinkNoise, 1.0f, Adsr(0.15f, 0.1f, 0.8f, 0.25f)).Bp(1300, 1.8f).Gain(1.0f),
                  Tone(Wave::Sine, 560, 1.0f, Adsr(0.2f, 0.1f, 0.7f, 0.25f))
                      .To(1000, 0.35f)
                      .Vib(24, 0.2f)
                      .Gain(0.1f),
              });
    r.drive = 0.2f;
    return r;
}

SoundRecipe Refuse() {
    // Lower and drier than the tap: the control heard the finger and will not move yet.
    return Sound("refuse", {
                               Tone(Wave::Triangle, 420, 0.1f, Pluck(0.0005f, 0.07f)).Bend(-3, 0.02f).Gain(0.7f),
                               Noise(Wave::WhiteNoise, 0.03f, Pluck(0.0003f, 0.012f)).Bp(2400, 2).Gain(0.25f),
                           });
}

} // namespace

// Returns one recipe for each SoundCollection value. The push order below is the enum order, and
// Count is used for the reserve, so a new sound needs an enum entry before Count and a push at the
// same position.
std::vector<SoundRecipe> MakeGameSounds() {
    std::vector<SoundRecipe> s;
    s.reserve(size_t(game::SoundCollection::Count));
    s.push_back(BallDestroy());
    s.push_back(BallDown());
    s.push_back(BallDownGroup());
    s.push_back(BallDownToPot());
    s.push_back(BottleImpact("bottle_impact01", 1180, 2.32f, 4.25f, 0.3f, 1800));
    s.push_back(BottleImpact("bottle_impact02", 930, 2.56f, 4.9f, 0.4f, 1400));
    s.push_back(BoxDown());
    s.push_back(BoxTransform());
    s.push_back(Fail());
    s.push_back(LastTransform());
    s.push_back(LevelUp());
    s.push_back(PotDown());
    s.push_back(PotUp());
    s.push_back(RemoveStock());
    // The three stars climb C, E, G (keys 84, 88, 91) and gain one more follower each time, so a
    // third star sounds richer than a first.
    s.push_back(Star("star01", 84, {}));
    s.push_back(Star("star02", 88, {96}));
    s.push_back(Star("star03", 91, {96, 100}));
    s.push_back(Tap());
    s.push_back(Win());
    s.push_back(BallExplosion());
    // The four coins rise through keys 84, 86, 88 and 91, so a series of them played in order
    // climbs.
    s.push_back(ScoreAdd("score_add_01", 84));
    s.push_back(ScoreAdd("score_add_02", 86));
    s.push_back(ScoreAdd("score_add_03", 88));
    s.push_back(ScoreAdd("score_add_04", 91));
    s.push_back(NakalBombi());
    s.push_back(Razbivatel());
    s.push_back(KeyPickUp());
    s.push_back(Izmelchitel());
    s.push_back(Refuse());
    for (size_t i = 0; i < s.size(); ++i) {
        // The position is cast back to the enum to find the family: index 8 is fail, a hazard, and
        // gets -20. A recipe pushed out of place would take the loudness of another sound without
        // any error.
        s[i].loudness = FamilyLoudness(FamilyOf(game::SoundCollection(i)));
        s[i].peakDb = kCeilingDb;
    }
    return s;
}

const char* FamilyName(SoundFamily family) {
    // There is no default case, so compilers that warn about unhandled enum values point here when
    // a family is added. The return after the switch serves a value cast from outside the enum.
    switch (family) {
    case SoundFamily::TapsAndClicks: return "taps and clicks";
    case SoundFamily::Rewards: return "rewards";
    case SoundFamily::Hazards: return "hazards";
    case SoundFamily::Music: return "music";
    }
    return "";
}

// The loudness target shared by a whole family, where a less negative number is louder: rewards
// stand out most at -18, and music sits lowest at -25 so that effects are heard over it.
float FamilyLoudness(SoundFamily family) {
    switch (family) {
    case SoundFamily::TapsAndClicks: return -24;
    case SoundFamily::Rewards: return -18;
    case SoundFamily::Hazards: return -20;
    case SoundFamily::Music: return -25;
    }
    return -20;
}

// Sorts a sound by the role it plays, with hazards and rewards listed by name. A sound added to
// the enum without a case here falls into taps and clicks, and so gets the quiet -24 level.
SoundFamily FamilyOf(game::SoundCollection sound) {
    using game::SoundCollection;
    switch (sound) {
    case SoundCollection::ball_destroy:
    case SoundCollection::fail:
    case SoundCollection::ball_explosion:
    case SoundCollection::nakalBombi:
    case SoundCollection::razbivatel:
    case SoundCollection::izmelchitel: return SoundFamily::Hazards;
    case SoundCollection::ball_down_to_pot:
    case SoundCollection::box_transform:
    case SoundCollection::last_transform:
    case SoundCollection::level_up:
    case SoundCollection::star01:
    case SoundCollection::star02:
    case SoundCollection::star03:
    case SoundCollection::win:
    case SoundCollection::score_add_01:
    case SoundCollection::score_add_02:
    case SoundCollection::score_add_03:
    case SoundCollection::score_add_04:
    case SoundCollection::keyPickUp: return SoundFamily::Rewards;
    default: return SoundFamily::TapsAndClicks;
    }
}

// Returns the effects in SoundCollection order and the music after them, so an effect's enum value
// is also its index here and the music's index equals Count. Building the list synthesizes
// nothing; that happens when a clip's render is called.
std::vector<GameClip> MakeGameClips() {
    std::vector<GameClip> clips;
    // Serves two purposes: it is the number given to Render for this clip, and one less than it is
    // the clip's index. The first recipe has seed 1 and index 0, so changing the start value would
    // also shift every family.
    uint32_t seed = 1;
    for (SoundRecipe& recipe : MakeGameSounds()) {
        GameClip c;
        c.name = recipe.name;
        c.family = FamilyOf(game::SoundCollection(seed - 1));
        // The name and the length have to be read before the next statement, which moves the
        // recipe away.
        c.seconds = NominalLength(recipe);
        // The closure owns its recipe and a copy of the seed, so it stays valid after the
        // temporary list is gone and is not affected by the increment below.
        c.render = [recipe = std::move(recipe), s = seed] { return Render(recipe, s); };
        clips.push_back(std::move(c));
        ++seed;
    }
    MusicLoop music = MakeGardenMusic();
    GameClip c;
    c.name = music.name;
    c.family = SoundFamily::Music;
    c.seconds = float(music.seconds());
    // Name and length are taken above because the loop is moved into the closure here. The fixed
    // seed keeps its value when effects are added, since it does not come from the counter.
    c.render = [music = std::move(music)] { return RenderLoop(music, 7); };
    clips.push_back(std::move(c));
    return clips;
}

namespace {

// One bar of harmony in key numbers. In the table below the bass lies 12 keys under the lowest pad
// note, and the arpeggio goes up three notes and back to the middle one.
struct Chord {
    int bass;
    std::array<int, 4> pad;
    std::array<int, 4> arpeggio;
};

// F, Dm7, Bbmaj7, C, F, Am7, Bbmaj7, C: one chord a bar.
constexpr std::array<Chord, 8> kChords = {{
    {41, {53, 57, 60, 64}, {65, 69, 72, 69}},
    {38, {50, 53, 57, 60}, {62, 65, 69, 65}},
    {34, {46, 50, 53, 57}, {58, 62, 65, 62}},
    {36, {48, 55, 60, 64}, {60, 64, 67, 64}},
    {41, {53, 57, 60, 64}, {65, 69, 72, 69}},
    {33, {45, 52, 55, 60}, {57, 60, 64, 60}},
    {34, {46, 50, 53, 57}, {58, 62, 65, 62}},
    {36, {48, 55, 60, 64}, {60, 64, 67, 64}},
}};

// The marimba tune, (step within the bar, key) per bar: F major pentatonic, falling home at the end.
const std::array<std::vector<std::pair<int, int>>, 8> kTune = {{
    {{0, 81}, {4, 84}, {6, 81}, {8, 79}, {12, 77}},
    {{0, 74}, {4, 77}, {8, 81}, {12, 79}, {14, 77}},
    {{0, 77}, {4, 74}, {6, 77}, {8, 81}, {12, 79}},
    {{0, 79}, {4, 76}, {8, 79}, {12, 84}},
    {{0, 81}, {4, 84}, {6, 86}, {8, 84}, {12, 81}},
    {{0, 84}, {4, 81}, {6, 79}, {8, 76}, {12, 81}},
    {{0, 77}, {4, 79}, {6, 81}, {8, 86}, {12, 84}, {14, 81}},
    {{0, 79}, {4, 77}, {8, 76}, {12, 72}},
}};

// The instrument is taken by value, so an inline recipe is moved in, while the named marimba
// recipe is copied. The track starts without notes; MakeGardenMusic adds them bar by bar.
Track MakeTrack(std::string name, SoundRecipe instrument, float gain) {
    Track t;
    t.name = std::move(name);
    t.instrument = std::move(instrument);
    t.gain = gain;
    return t;
}

} // namespace

// Sets up seven instruments first, then writes their notes in one pass over the bars, and hands
// the tracks to the loop at the end.
MusicLoop MakeGardenMusic() {
    MusicLoop loop;
    loop.name = "garden";
    loop.tempo = 100;
    loop.bars = 8;
    // Steps in one bar, used to turn a position within a bar into one from the start of the loop.
    // The offsets used below go up to 14, so a bar must have more steps than that or notes would
    // spill into the next one.
    const int bar = loop.beatsPerBar * loop.stepsPerBeat;

    // Pitched instruments are written around 440 Hz, which is key 69 in MIDI numbering, and the
    // notes supply the actual keys.
    SoundRecipe marimba =
        Sound("marimba", {
                             Tone(Wave::Sine, 440, 1.2f, Pluck(0.001f, 0.9f)).Fm(4, 0.8f, 0.025f).Gain(0.8f),
                             Noise(Wave::PinkNoise, 0.015f, Pluck(0.0005f, 0.01f)).Bp(2500, 1).Gain(0.1f),
                         });
    marimba.echo = {0.45f, 0.3f, 0.2f, 0.5f};
    Track tune = MakeTrack("marimba", marimba, 0.55f);

    const Envelope swell = Adsr(0.5f, 0.6f, 0.75f, 0.9f);
    // The second sine is tuned 1.004 times higher, 441.76 against 440 Hz, so it beats slowly
    // against the triangle, under twice a second at that pitch, and gives the pad some movement.
    Track pad =
        MakeTrack("pad",
                  Sound("pad",
                        {
                            Tone(Wave::Triangle, 440, 1, swell).Lp(1800, 2).Vib(4.5f, 0.06f, 0.3f).Gain(0.6f),
                            Tone(Wave::Sine, 440 * 1.004f, 1, swell).Gain(0.5f),
                            Tone(Wave::Sine, 220, 1, swell).Gain(0.12f),
                        }),
                  0.28f);
    // The pad's notes are given the length of a whole bar, while those of the other tracks have
    // length 1.
    pad.holdNotes = true;

    Track pluck =
        MakeTrack("pluck",
                  Sound("pluck",
                        {
                            Tone(Wave::Triangle, 440, 0.6f, Pluck(0.002f, 0.5f)).Lp(2000, 2, 700).Gain(0.7f),
                            Tone(Wave::Sine, 880, 0.3f, Pluck(0.001f, 0.25f)).Gain(0.15f),
                        }),
                  0.22f);

    Track bass =
        MakeTrack("bass",
                  Sound("bass",
                        {
                            Tone(Wave::Sine, 440, 0.9f, Pluck(0.004f, 0.8f)).Gain(0.9f),
                            Tone(Wave::Triangle, 440, 0.5f, Pluck(0.003f, 0.35f)).Lp(5000, 2).Gain(0.3f),
                        }),
                  0.35f);

    Track kick = MakeTrack("kick",
                           Sound("kick",
                                 {
                                     Tone(Wave::Sine, 110, 0.3f, Pluck(0.002f, 0.25f)).To(48, 0.12f),
                                 }),
                           0.2f);

    Track shaker =
        MakeTrack("shaker",
                  Sound("shaker",
                        {
                            Noise(Wave::WhiteNoise, 0.08f, Adsr(0.01f, 0.03f, 0.3f, 0.03f)).Bp(6500, 1.2f),
                        }),
                  0.12f);

    Track wood =
        MakeTrack("wood",
                  Sound("wood",
                        {
                            Tone(Wave::Sine, 900, 0.06f, Pluck(0.0008f, 0.05f)).Fm(1.5f, 1, 0.01f),
                            Noise(Wave::PinkNoise, 0.03f, Pluck(0.0005f, 0.02f)).Bp(1500, 2).Gain(0.4f),
                        }),
                  0.12f);

    for (int b = 0; b < loop.bars; ++b) {
        const int s = b * bar;
        // Both tables are indexed by bar without a bounds check, so loop.bars must not exceed
        // their eight rows.
        const Chord& chord = kChords[size_t(b)];
        // The note opening each bar is accented, 0.9 against 0.75 for the rest, which marks the
        // bar line for the listener.
        for (const auto& [step, key] : kTune[size_t(b)])
            tune.notes.push_back({s + step, key, 1, step == 0 ? 0.9f : 0.75f});
        for (int key : chord.pad)
            pad.notes.push_back({s, key, bar, 0.5f});
        // The arpeggio falls on steps 2, 6, 10 and 14, between the kick and bass on 0 and 8, so
        // the quiet pluck fills the gaps instead of doubling them.
        for (int i = 0; i < 4; ++i)
            pluck.notes.push_back({s + 2 + 4 * i, chord.arpeggio[size_t(i)], 1, 0.35f});
        bass.notes.push_back({s, chord.bass, 1, 0.8f});
        bass.notes.push_back({s + 8, chord.bass, 1, 0.6f});
        // A softer note seven keys up, a fifth, leads into the next bar: over the first chord the
        // bass plays 41, 41, 48.
        bass.notes.push_back({s + 14, chord.bass + 7, 1, 0.45f});
        // The kick, shaker and wood use key 69 for every note, so they keep one pitch and do not
        // follow the chords.
        kick.notes.push_back({s, 69, 1, 1});
        kick.notes.push_back({s + 8, 69, 1, 0.6f});
        for (int i = 0; i < 4; ++i)
            shaker.notes.push_back({s + 2 + 4 * i, 69, 1, 0.5f});
        shaker.notes.push_back({s + 3, 69, 1, 0.2f});
        shaker.notes.push_back({s + 11, 69, 1, 0.2f});
        // Every second bar, the odd values of b, closes with a wood knock on step 12, which groups
        // the eight bars in pairs.
        if (b % 2 == 1) wood.notes.push_back({s + 12, 69, 1, 1});
    }

    // The local tracks are moved from here, so all notes have to be added before this point.
    loop.tracks = {std::move(tune), std::move(pad),    std::move(pluck), std::move(bass),
                   std::move(kick), std::move(shaker), std::move(wood)};
    loop.reverb = Room(0.3f, 0.7f);
    // Set here because the music is not in MakeGameSounds' list, whose final loop does this for
    // the effects.
    loop.loudness = FamilyLoudness(SoundFamily::Music);
    loop.peakDb = kCeilingDb;
    return loop;
}

} // namespace pb
