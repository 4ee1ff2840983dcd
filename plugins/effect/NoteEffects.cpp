#include "plugins/effect/NoteEffects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <optional>

#include "plugin-api/Record.h"

namespace orlim::effect {
namespace {

// Delay lengths of the reverb at 44.1 kHz, in samples: mutually prime, so that the
// combs' echoes do not pile up on the same samples. Scaled to the output rate.
constexpr std::array<std::uint32_t, 8> kCombLengths = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
constexpr std::array<std::uint32_t, 4> kAllpassLengths = {556, 441, 341, 225};
constexpr std::uint32_t kReferenceRate = 44100;
// The combs sum eight copies of the input: scale it down going in and the result up
// coming out, so that the wet signal is about as loud as the note.
constexpr double kReverbInputGain = 0.015;
constexpr double kReverbWetGain = 3.0;
constexpr double kAllpassFeedback = 0.5;
// Damping 1000 per mille keeps this much of the previous sample in each comb's filter.
constexpr double kMaxDamping = 0.4;
// Level at which a repeat or the reverb counts as gone: -60 dB.
constexpr double kSilence = 0.001;
constexpr std::uint32_t kFadeMs = 50;

std::size_t scaledLength(std::uint32_t length, std::uint32_t rate)
{
    return std::max<std::size_t>(1, std::uint64_t{length} * rate / kReferenceRate);
}

std::size_t echoDelay(const EffectSettings& s, std::uint32_t rate)
{
    return std::max<std::size_t>(1, std::uint64_t{s.echoTime} * rate / 1000);
}

// Time for the reverb to fall by 60 dB: 0.3 s for the smallest room, 1.7 s for the largest.
double reverbSeconds(const EffectSettings& s)
{
    return 0.3 + 1.4 * static_cast<double>(s.reverbRoom) / 1000.0;
}

std::uint64_t echoTail(const EffectSettings& s, std::uint32_t rate)
{
    const double mix = static_cast<double>(s.echoMix) / 1000.0;
    if (!(s.effects & kEffectEcho) || mix <= kSilence)
        return 0;
    // The first repeat sounds at `mix`, each further one `feedback` times the one before.
    std::uint64_t repeats = 1;
    const double feedback = static_cast<double>(s.echoFeedback) / 1000.0;
    if (feedback > 0.0)
        repeats += static_cast<std::uint64_t>(std::ceil(std::log(kSilence / mix) / std::log(feedback)));
    return repeats * echoDelay(s, rate);
}

std::uint64_t reverbTail(const EffectSettings& s, std::uint32_t rate)
{
    if (!(s.effects & kEffectReverb))
        return 0;
    return static_cast<std::uint64_t>(reverbSeconds(s) * static_cast<double>(rate));
}

class EchoLine {
public:
    EchoLine(double* line, std::size_t length, const EffectSettings& s)
        : line_(line), length_(length), feedback_(static_cast<double>(s.echoFeedback) / 1000.0),
          mix_(static_cast<double>(s.echoMix) / 1000.0)
    {
    }

    double process(double x)
    {
        const double delayed = line_[at_];
        line_[at_] = x + feedback_ * delayed;
        if (++at_ == length_)
            at_ = 0;
        return x + mix_ * delayed;
    }

private:
    double* line_;
    std::size_t length_;
    std::size_t at_ = 0;
    double feedback_;
    double mix_;
};

// A feedback comb whose loop holds a one-pole low-pass: high frequencies die first.
class Comb {
public:
    Comb() = default;
    Comb(double* line, std::size_t length, double feedback, double damping)
        : line_(line), length_(length), feedback_(feedback), damping_(damping), keep_(1.0 - damping)
    {
    }

    double process(double x)
    {
        const double y = line_[at_];
        filtered_ = y * keep_ + filtered_ * damping_;
        line_[at_] = x + filtered_ * feedback_;
        if (++at_ == length_)
            at_ = 0;
        return y;
    }

private:
    double* line_ = nullptr;
    std::size_t length_ = 1;
    std::size_t at_ = 0;
    double feedback_ = 0.0;
    double damping_ = 0.0;
    double keep_ = 1.0;
    double filtered_ = 0.0;
};

class Allpass {
public:
    Allpass() = default;
    Allpass(double* line, std::size_t length) : line_(line), length_(length) {}

    double process(double x)
    {
        const double delayed = line_[at_];
        line_[at_] = x + delayed * kAllpassFeedback;
        if (++at_ == length_)
            at_ = 0;
        return delayed - x;
    }

private:
    double* line_ = nullptr;
    std::size_t length_ = 1;
    std::size_t at_ = 0;
};

class Reverb {
public:
    // Takes its delay lines from `lines`, which holds lineValues(rate) zeros.
    Reverb(double* lines, const EffectSettings& s, std::uint32_t rate) : mix_(static_cast<double>(s.reverbMix) / 1000.0)
    {
        const double seconds = reverbSeconds(s);
        const double damping = kMaxDamping * static_cast<double>(s.reverbDamping) / 1000.0;
        for (std::size_t i = 0; i < combs_.size(); ++i) {
            const std::size_t length = scaledLength(kCombLengths[i], rate);
            // A loop of `length` samples falls by 60 dB in `seconds`.
            const double feedback =
                std::pow(10.0, -3.0 * static_cast<double>(length) / (seconds * static_cast<double>(rate)));
            combs_[i] = Comb(lines, length, feedback, damping);
            lines += length;
        }
        for (std::size_t i = 0; i < allpasses_.size(); ++i) {
            const std::size_t length = scaledLength(kAllpassLengths[i], rate);
            allpasses_[i] = Allpass(lines, length);
            lines += length;
        }
    }

    static std::size_t lineValues(std::uint32_t rate)
    {
        std::size_t values = 0;
        for (std::uint32_t length : kCombLengths)
            values += scaledLength(length, rate);
        for (std::uint32_t length : kAllpassLengths)
            values += scaledLength(length, rate);
        return values;
    }

    double process(double x)
    {
        const double in = x * kReverbInputGain;
        double wet = 0.0;
        for (Comb& comb : combs_)
            wet += comb.process(in);
        for (Allpass& allpass : allpasses_)
            wet = allpass.process(wet);
        return x * (1.0 - mix_) + wet * kReverbWetGain * mix_;
    }

private:
    std::array<Comb, kCombLengths.size()> combs_;
    std::array<Allpass, kAllpassLengths.size()> allpasses_;
    double mix_;
};

// Truncated toward zero and held within [-full, full], as the mixer stores its sums.
std::int32_t saturated(double value, double full)
{
    if (value >= full)
        return static_cast<std::int32_t>(full);
    if (value <= -full)
        return static_cast<std::int32_t>(-full);
    return static_cast<std::int32_t>(value);
}

} // namespace

std::uint32_t tailSamples(const EffectSettings& settings, std::uint32_t rate)
{
    const std::uint64_t most = std::uint64_t{kMaxTailMs} * rate / 1000;
    return static_cast<std::uint32_t>(std::min(echoTail(settings, rate) + reverbTail(settings, rate), most));
}

bool NoteEffects::reserve(std::size_t samples, std::size_t lineValues)
{
    try {
        if (output_.size() < samples)
            output_.resize(samples);
        if (lines_.size() < lineValues)
            lines_.resize(lineValues);
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

std::int32_t* NoteEffects::treat(const void* record, SampleRequest& request, std::int32_t* buffer)
{
    if (recordLength(record) < kRecordLength)
        return buffer;
    const EffectSettings s = settingsOf(record).clamped();
    const bool echo = (s.effects & kEffectEcho) != 0;
    const bool reverb = (s.effects & kEffectReverb) != 0;
    if (!echo && !reverb)
        return buffer;

    const std::uint32_t rate = request.outRate;
    const std::uint32_t note = request.totalSamples;
    const std::uint32_t tail = tailSamples(s, rate);
    const std::uint32_t total = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{note} + tail, 0xFFFFFFFFu));
    const std::size_t echoValues = echo ? echoDelay(s, rate) : 0;
    const std::size_t lineValues = echoValues + (reverb ? Reverb::lineValues(rate) : 0);
    if (!reserve(total, lineValues))
        return nullptr;
    std::fill(lines_.begin(), lines_.begin() + static_cast<std::ptrdiff_t>(lineValues), 0.0);

    std::optional<EchoLine> echoLine;
    if (echo)
        echoLine.emplace(lines_.data(), echoValues, s);
    std::optional<Reverb> room;
    if (reverb)
        room.emplace(lines_.data() + echoValues, s, rate);
    const double full = static_cast<double>(fullScale(request.outBytes));
    const std::uint32_t fade = std::min<std::uint32_t>(tail, static_cast<std::uint32_t>(std::uint64_t{kFadeMs} * rate / 1000));
    const std::uint32_t fadeStart = total - fade;
    std::int32_t* out = output_.data();
    for (std::uint32_t k = 0; k < total; ++k) {
        double v = k < note ? static_cast<double>(buffer[k]) : 0.0;
        if (echoLine)
            v = echoLine->process(v);
        if (room)
            v = room->process(v);
        if (k >= fadeStart)
            v *= static_cast<double>(total - k) / static_cast<double>(fade);
        out[k] = saturated(v, full);
    }
    request.totalSamples = total;
    return out;
}

} // namespace orlim::effect
