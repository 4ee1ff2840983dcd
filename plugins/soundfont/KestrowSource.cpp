/*
 * Turns one note request into playback parameters and sample data from an opened SoundFont bank.
 * produceSample finds the preset whose bank and number match the settings. It takes the first
 * preset zone, then the first instrument zone, whose key and velocity ranges hold the note. It
 * combines the two zones' generators into envelope, loop, attenuation, tuning, filter and LFO
 * values, then loads the sample's points through the cache. The result is 0 or an error number;
 * request is already partly filled when a late step fails.
 */
#include "plugins/soundfont/KestrowSource.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "plugins/common/SourceMath.h"
#include "plugins/soundfont/Generators.h"

namespace orlim::kestrow {
namespace {

using plugin::addCounts;
using plugin::floorCount;
using plugin::kMaxCutoff;

// One level of the bank's hierarchy: presets with their instruments, or instruments
// with their samples.
struct Level {
    // These are references to the bank's members, so a Level must not outlive the bank it was
    // built from.
    const std::optional<Table>& bags;
    const std::optional<std::uint32_t>& modulatorBytes;
    const std::optional<Table>& generators;
    // Error numbers returned when this level's bags, modulators or generators are missing or out
    // of range.
    Error bagError;
    Error modulatorError;
    Error generatorError;
    // The generator that must end a zone for it to count: Instrument for presets, SampleId for
    // instruments.
    Generator terminator;
};

// The first zone of bags [first, end) that ends with the level's terminating
// generator and whose key and velocity ranges hold the note; 0 or an error number.
int findZone(const Level& level, std::uint16_t first, std::uint16_t end, int pitch, int velocity,
             Zone& found)
{
    for (std::size_t index = first; index < end; ++index) {
        // Bag index+1 is read to find where this bag's records end, so it must exist.
        if (!level.bags || !level.bags->has(index + 1, kBagSize))
            return level.bagError;
        const Bag here = bag(*level.bags, index);
        const Bag next = bag(*level.bags, index + 1);
        // The modulators are skipped, but they must lie inside their chunk.
        if (!level.modulatorBytes)
            return level.modulatorError;
        // Only the end of the modulator range is checked: a next index of 3 needs at least
        // 3*kModulatorSize bytes, and an empty range needs nothing.
        if (next.modulatorIndex > here.modulatorIndex &&
            std::uint64_t{next.modulatorIndex} * kModulatorSize > *level.modulatorBytes)
            return level.modulatorError;
        if (!level.generators)
            return level.generatorError;
        // The zone's generators are records [here, next); an empty result is reported as this
        // level's generator error.
        std::optional<Zone> zone = readZone(level.generators->bytes, here.generatorIndex,
                                            next.generatorIndex, level.terminator);
        if (!zone)
            return level.generatorError;
        const GeneratorSet& g = zone->generators;
        // A zone not ended by the terminator is passed over even when its ranges fit the note.
        if (zone->terminated && g.keyLow <= pitch && pitch <= g.keyHigh && g.velocityLow <= velocity &&
            velocity <= g.velocityHigh) {
            found = *zone;
            return 0;
        }
    }
    return kNoMatchingSample;
}

// 2^(timecents / 1200) x rate, as a count of samples.
std::uint32_t samplesOf(double timecents, std::uint32_t rate)
{
    // Timecents -1200 at rate 44100 give 0.5 * 44100 = 22050 samples.
    return floorCount(std::pow(2.0, timecents / 1200.0) * rate);
}

// 8176 x 2^(cents / 1200), in mHz.
std::uint32_t absoluteFrequency(double cents)
{
    // 6900 cents give about 440011, i.e. 440 Hz.
    return floorCount(8176.0 * std::pow(2.0, cents / 1200.0));
}

} // namespace

int produceSample(SoundFontBank& bank, const KestrowSettings& settings, SampleRequest& request,
                  plugin::SampleCache& cache, plugin::SampleBlock& block)
{
    const int velocity = plugin::velocityFromLoudness(request.loudness);
    if (bank.formError != 0)
        return bank.formError;

    // Preset: the first header, terminal record excluded, with the entry's bank and number.
    if (!bank.phdr)
        return kNoPhdr;
    const Table& phdr = *bank.phdr;
    const std::size_t presetCount = phdr.count(kPresetHeaderSize);
    std::size_t presetIndex = 0;
    // The loop stops before the last record, which only ends the list; with 3 records, only
    // indices 0 and 1 are searched.
    while (presetIndex + 1 < presetCount) {
        const PresetHeader header = presetHeader(phdr, presetIndex);
        // The settings are narrowed to 16 bits to compare with the header fields.
        if (header.bank == static_cast<std::uint16_t>(settings.bank) &&
            header.preset == static_cast<std::uint16_t>(settings.preset))
            break;
        ++presetIndex;
    }
    // Reaching the terminal record means no match, or a table with fewer than two records.
    if (presetIndex + 1 >= presetCount)
        return kNoPhdr;

    const int pitch = request.pitch;
    Zone presetZone;
    const Level presets{bank.pbag, bank.pmodBytes, bank.pgen, kNoPbag, kNoPmod, kNoPgen, Instrument};
    // The preset's bags run up to the next header's bag index, which exists because presetIndex+1
    // < presetCount.
    if (const int error = findZone(presets, presetHeader(phdr, presetIndex).bagIndex,
                                   presetHeader(phdr, presetIndex + 1).bagIndex, pitch, velocity,
                                   presetZone))
        return error;

    // The preset zone's target is used as the instrument's index in inst.
    const std::size_t instrumentIndex = presetZone.target;
    // Instrument index+1 is needed as well, because its bag index ends this instrument's range.
    if (!bank.inst || !bank.inst->has(instrumentIndex + 1, kInstrumentSize))
        return kNoInst;
    Zone instrumentZone;
    const Level instruments{bank.ibag, bank.imodBytes, bank.igen, kNoIbag, kNoImod, kNoIgen, SampleId};
    if (const int error = findZone(instruments, instrumentHeader(*bank.inst, instrumentIndex).bagIndex,
                                   instrumentHeader(*bank.inst, instrumentIndex + 1).bagIndex, pitch,
                                   velocity, instrumentZone))
        return error;

    const std::size_t sampleIndex = instrumentZone.target;
    if (!bank.shdr || !bank.shdr->has(sampleIndex, kSampleHeaderSize))
        return kNoShdr;
    const SampleHeader sample = sampleHeader(*bank.shdr, sampleIndex);
    // ROM samples and linked types cannot be played from the file.
    if (sample.sampleType > 32768)
        return kBadSample;
    if (!bank.hasSdta)
        return kNoSdta;

    const GeneratorSet& I = instrumentZone.generators;
    const GeneratorSet& P = presetZone.generators;
    const std::uint32_t rate = request.outRate;

    // Envelope: delay, attack and release only.
    request.noteOff = request.totalSamples;
    if (const auto release = combined(I, P, ReleaseVolEnv))
        request.totalSamples = addCounts(request.totalSamples, samplesOf(*release, rate));
    const auto delay = combined(I, P, DelayVolEnv);
    const auto attack = combined(I, P, AttackVolEnv);
    // A present delay or attack lasts at least one sample, even for very short times; without an
    // attack, attackEnd equals delayEnd.
    request.delayEnd = delay ? std::max<std::uint32_t>(1, samplesOf(*delay, rate)) : 0;
    request.attackEnd =
        attack ? addCounts(request.delayEnd, std::max<std::uint32_t>(1, samplesOf(*attack, rate)))
               : request.delayEnd;
    request.holdEnd = 0;
    request.decayEnd = 0;
    // The level starts at -9600 only when there is a delay or attack to rise through; hold and
    // decay are unused and every other level stays 0.
    request.levelStart = (delay || attack) ? -9600 : 0;
    request.levelAttack = 0;
    request.levelHold = 0;
    request.levelDecay = 0;
    request.levelNoteOff = 0;

    // Addresses, in points of "smpl"; 64 bits so that no offset wraps.
    const std::int64_t start = std::int64_t{sample.start} + summed(I, P, StartAddrsOffset) +
                               32768LL * summed(I, P, StartAddrsCoarseOffset);
    const std::int64_t end = std::int64_t{sample.end} + summed(I, P, EndAddrsOffset) +
                             32768LL * summed(I, P, EndAddrsCoarseOffset);
    const std::int64_t loopStart = std::int64_t{sample.loopStart} + summed(I, P, StartloopAddrsOffset) +
                                   32768LL * summed(I, P, StartloopAddrsCoarseOffset);
    const std::int64_t loopEnd = std::int64_t{sample.loopEnd} + summed(I, P, EndloopAddrsOffset) +
                                 32768LL * summed(I, P, EndloopAddrsCoarseOffset);
    const std::int64_t length = end - start;
    request.startOffset = 0;
    request.sampleLength = static_cast<std::uint32_t>(length);
    request.sampleBytes = 2;
    request.sampleRate = sample.sampleRate;
    const std::int64_t relativeLoopStart = loopStart - start;
    const std::int64_t relativeLoopEnd = loopEnd - start;
    // Loop points are made relative to the start and must both lie within [0, length].
    if (relativeLoopStart < 0 || relativeLoopEnd < 0 || relativeLoopStart > length ||
        relativeLoopEnd > length) {
        // Loop points outside the sample: it plays once.
        request.loopStart = 0;
        request.loopEnd = 0;
    } else {
        request.loopStart = static_cast<std::uint32_t>(relativeLoopStart);
        request.loopEnd = static_cast<std::uint32_t>(relativeLoopEnd);
    }

    // Both zones' attenuations are summed, multiplied by 10, and the user offset is added, then
    // the result is saturated to 16 bits: 40 and 20 with offset -100 give 500.
    request.attenuation = plugin::saturateToInt16(
        10LL * (I[InitialAttenuation] + P[InitialAttenuation]) + settings.attenuationOffset);

    // Looping is turned off when the instrument's sample mode is 0, when the loop ends before
    // point 32, or for drum bank sounds whose loop starts before point 32.
    if ((settings.bank == kDrumBank && request.loopStart < 32) || I[SampleModes] == 0 ||
        request.loopEnd < 32)
        request.loopEnd = 0;

    if (I[ScaleTuning] != 0) {
        const int rootKey = I[OverridingRootKey];
        // An overriding root key outside 0 to 127, such as a negative one, falls back to the
        // sample's original pitch.
        const int base = (rootKey >= 0 && rootKey <= 127) ? rootKey * 100 : sample.originalPitch * 100;
        // 16-bit arithmetic, as the field holds it.
        request.rootPitch = static_cast<std::int16_t>(
            base - sample.pitchCorrection - 100 * (I[CoarseTune] + P[CoarseTune]) -
            (P[FineTune] + I[FineTune]) - settings.pitchOffset);
    } else {
        // Without scale tuning the sample plays at its recorded speed for every pitch.
        request.rootPitch = request.pitch;
    }

    const auto filter = combined(I, P, InitialFilterFc);
    // Drum bank sounds always use the zones' filter, capped at kMaxCutoff, whatever cutoff mode
    // the settings hold.
    if (settings.bank == kDrumBank) {
        request.cutoff = filter ? std::min(absoluteFrequency(*filter), kMaxCutoff) : kMaxCutoff;
    } else if (settings.cutoffMode & kCutoffDefault) {
        if (filter) {
            const std::uint32_t c0 = absoluteFrequency(*filter);
            // In default mode the filter follows the played note relative to the root, so a note
            // 1200 cents above the root doubles the cutoff.
            const double shift = std::pow(2.0, (request.pitch - request.rootPitch) / 1200.0);
            request.cutoff = std::min(floorCount(shift * c0), kMaxCutoff);
        } else {
            request.cutoff = kMaxCutoff;
        }
    } else if (settings.cutoffMode & kCutoffFixed) {
        // The fixed setting is multiplied by 1000 to reach the unit that absoluteFrequency
        // produces.
        request.cutoff = std::min(settings.fixedCutoff * 1000u, kMaxCutoff);
    } else {
        request.cutoff = plugin::relativeCutoff(request.pitch, settings.relativeCutoff);
    }

    const auto tremoloDelay = combined(I, P, DelayModLfo);
    const auto tremoloRate = combined(I, P, FreqModLfo);
    const auto tremoloDepth = combined(I, P, ModLfoToVolume);
    request.tremoloDelay = tremoloDelay ? samplesOf(*tremoloDelay, rate) : 0;
    request.tremoloRate = tremoloRate ? absoluteFrequency(*tremoloRate) : 0;
    // Tremolo depth is multiplied by 10 before truncation; vibrato depth is taken as it is.
    request.tremoloDepth = tremoloDepth ? plugin::truncateToInt16(10.0 * *tremoloDepth) : 0;
    const auto vibratoDelay = combined(I, P, DelayVibLfo);
    const auto vibratoRate = combined(I, P, FreqVibLfo);
    const auto vibratoDepth = combined(I, P, VibLfoToPitch);
    request.vibratoDelay = vibratoDelay ? samplesOf(*vibratoDelay, rate) : 0;
    request.vibratoRate = vibratoRate ? absoluteFrequency(*vibratoRate) : 0;
    request.vibratoDepth = vibratoDepth ? plugin::truncateToInt16(*vibratoDepth) : 0;

    // The points: the sample itself must lie inside "smpl"; the extra points after it
    // are whatever follows in the file, and zero past the file's end.
    if (!bank.smpl)
        return kNoSmpl;
    // The sample must start at or after point 0, end after it, and end within smpl, whose size is
    // in bytes at two per point.
    if (start < 0 || start >= end || static_cast<std::uint64_t>(end) > bank.smpl->size / 2)
        return kBadSample;
    // A byte offset into the file: smpl's data start plus two bytes per point.
    const std::uint64_t offset = bank.smpl->dataOffset + 2 * static_cast<std::uint64_t>(start);
    const std::uint64_t bytes = 2 * (static_cast<std::uint64_t>(length) + kExtraPoints);
    // Keying on the bank's version keeps points cached for a different version from being found.
    const plugin::SampleKey key{bank.version, offset, bytes};
    block = cache.find(key);
    if (!block) {
        auto points = std::make_shared<std::vector<std::uint8_t>>(bytes + 1);
        // Only the sample's own points must arrive; the extra points past the file's end stay
        // zero, because the vector starts zero-filled.
        if (bank.readAt(offset, points->data(), bytes) < 2 * static_cast<std::uint64_t>(length))
            return kBadSample; // the file was cut short since it was read
        block = points;
        // The cached block is shared, so later notes with the same key skip the file read.
        cache.insert(key, block);
    }
    return 0;
}

} // namespace orlim::kestrow
