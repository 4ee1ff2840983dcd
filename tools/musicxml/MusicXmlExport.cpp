// MusicXML export. Measures come from the engine's measure table, one track at a
// time; the staff view's code spells pitches and places clefs, StaffVoices splits the
// measure into voices and written values. pugixml builds the document (and escapes
// every text); libzip packs the compressed container in memory, so that both forms
// reach the disk through the same safe writer.

#include "tools/musicxml/MusicXmlExport.h"

#include "editor/views/staff/StaffNotation.h"
#include "editor/views/staff/StaffVoices.h"
#include "engine/formats/MidiPresetFile.h"
#include "engine/include/durad.h"
#include "platform/FileIO.h"
#include "platform/MessageBox.h"

#include <pugixml.hpp>
#include <zip.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <vector>

namespace orlim {
namespace {

// Divisions of a quarter note: the model's ticks, so that every duration is whole.
constexpr int kDivisions = 32;
// A whole note in the same ticks as kDivisions: 4 × 32. Time signatures use it to turn beatTicks
// into a beat-type.
constexpr int kWholeTicks = 128;
// MusicXML counts MIDI channels from 1.
constexpr int kDrumMidiChannel = 10;

// Rounds toward negative infinity for a positive b. Examples: floorDiv(-1, 7) = -((1 + 6) / 7) =
// -1, and floorDiv(-8, 7) = -((8 + 6) / 7) = -2.
int floorDiv(int a, int b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

// For a positive b the result lies in 0..b-1. Example: floorMod(-1, 7) = -1 - 7 × -1 = 6.
int floorMod(int a, int b)
{
    return a - b * floorDiv(a, b);
}

// Takes the undotted length. Lengths not listed, 1 tick among them, fall to "128th".
const char* typeName(int plainTicks)
{
    switch (plainTicks) {
    case 128: return "whole";
    case 64: return "half";
    case 32: return "quarter";
    case 16: return "eighth";
    case 8: return "16th";
    case 4: return "32nd";
    case 2: return "64th";
    default: return "128th";
    }
}

// A text as XML 1.0 may hold it: bytes that are not UTF-8 are taken as Latin-1 (as
// older MIDI files write names), control characters other than tab and line ends go.
std::string xmlText(const std::string& text)
{
    // Pugixml escapes markup characters on saving, so this only has to make the bytes valid.
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // ASCII control characters other than tab, line feed and carriage return are dropped.
        if (byte < 0x80) {
            if (byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r')
                out += static_cast<char>(byte);
            continue;
        }
        // Lead bytes C2..DF take one continuation byte, E0..EF two and F0..F4 three. C0, C1,
        // F5..FF and a stray continuation byte get 0, which sends them to the Latin-1 path.
        const std::size_t follow = byte >= 0xF0 && byte < 0xF5 ? 3 : byte >= 0xE0 && byte < 0xF0 ? 2
                                 : byte >= 0xC2 && byte < 0xE0 ? 1 : 0;
        // All continuation bytes must lie inside the text and have the form 10xxxxxx. Otherwise
        // the lead byte is re-encoded on its own.
        bool utf8 = follow > 0 && i + follow < text.size();
        for (std::size_t k = 1; utf8 && k <= follow; ++k)
            utf8 = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (utf8) {
            out.append(text, i, follow + 1);
            i += follow;
            continue;
        }
        // A Latin-1 byte becomes two UTF-8 bytes. Example: a lone 0xE9 gives C3 A9, since 0xE9 >>
        // 6 is 3 and 0xE9 & 0x3F is 0x29.
        out += static_cast<char>(0xC0 | (byte >> 6));
        out += static_cast<char>(0x80 | (byte & 0x3F));
    }
    return out;
}

// Every text element passes through xmlText, so names read from files cannot break the document.
void addText(pugi::xml_node parent, const char* name, const std::string& text)
{
    parent.append_child(name).text().set(xmlText(text).c_str());
}

void addNumber(pugi::xml_node parent, const char* name, int value)
{
    parent.append_child(name).text().set(value);
}

// The clef of a clef kind: its sign and octave shift; the line follows from where the
// staff view puts middle C.
struct ClefSign {
    const char* sign;
    int octaveChange;
    int middleCAboveSign; // diatonic steps from the sign's note up to middle C
};

// Kinds 6 to 9 share the C sign, and any unlisted kind gets a plain G clef.
ClefSign clefSign(int kind)
{
    switch (kind) {
    case 1: return {"F", 0, 4};
    case 2: return {"G", -1, -4};
    case 3: return {"G", 1, -4};
    case 4: return {"F", -1, 4};
    case 5: return {"F", 0, 4};
    case 6:
    case 7:
    case 8:
    case 9: return {"C", 0, 0};
    default: return {"G", 0, -4};
    }
}

// A drum track gets only the percussion sign, with no line and no octave change.
void addClef(pugi::xml_node attributes, int kind, bool drums)
{
    pugi::xml_node clef = attributes.append_child("clef");
    if (drums) {
        addText(clef, "sign", "percussion");
        return;
    }
    const ClefSign sign = clefSign(kind);
    // clefOffset: steps of middle C below the middle line; lines are two steps apart.
    const int signBelowMiddle = staff::clefOffset(kind) - 7 * sign.octaveChange + sign.middleCAboveSign;
    addText(clef, "sign", sign.sign);
    // Lines count from 1 at the bottom, so the middle line is 3, and two steps separate lines.
    addNumber(clef, "line", 3 - signBelowMiddle / 2);
    if (sign.octaveChange)
        addNumber(clef, "clef-octave-change", sign.octaveChange);
}

struct PitchName {
    char step;
    int alter;
    int octave;
};

// Step 0 of the spelling lies in octave 4. Alter is the pitch minus the natural's key number,
// where C4 is 12 × 5 + 0 = 60. Example: pitch 61 spelled as step 0 gives C, alter 1, octave 4;
// spelled as step 1 it gives D, alter 61 - 62 = -1. Step -1 gives B in octave 3.
PitchName pitchName(int pitch, int key)
{
    static constexpr int kNaturals[] = {0, 2, 4, 5, 7, 9, 11};
    const staff::Spelling spelling = staff::spell(pitch, key);
    const int octave = 4 + floorDiv(spelling.step, 7);
    const int degree = floorMod(spelling.step, 7);
    return {"CDEFGAB"[degree], pitch - (12 * (octave + 1) + kNaturals[degree]), octave};
}

struct TrackInfo {
    std::string name;
    bool drums = false;
    int program = 0;
    std::set<int> pitches; // of a drum track: each is an instrument of its own
};

// run() builds tracks_ first and then writes one part per track. shown_ and lastTempo_ carry state
// from measure to measure, so parts and measures must be written in order.
class ScoreWriter {
public:
    ScoreWriter(Durad* durad, const MidiPreset& preset) : durad_(durad), preset_(preset) {}

    std::string run();

private:
    TrackInfo trackInfo(int track);
    void header(pugi::xml_node score);
    void partList(pugi::xml_node score);
    void part(pugi::xml_node score, int track);
    void attributes(pugi::xml_node measure, int track, int index, std::uint32_t start);
    void tempoDirections(pugi::xml_node measure, std::uint32_t start, std::uint32_t end);
    void voiceNotes(pugi::xml_node measure, int track, const staff::Voice& voice, int number, int key);
    // Example: track 0 is "P1", and instrumentId(0, 36) is "P1-I37". A pitched track's only
    // instrument is "P1-I1".
    std::string partId(int track) const { return "P" + std::to_string(track + 1); }
    std::string instrumentId(int track, int pitch) const
    {
        return partId(track) + "-I" + std::to_string(pitch + 1);
    }

    Durad* durad_;
    const MidiPreset& preset_;
    std::vector<TrackInfo> tracks_;
    // Set by run() before trackInfo is called, because drum tracks scan every measure.
    int measures_ = 1;
    // What the attributes of the measure before said, to write only changes.
    struct Shown {
        int key = 0;
        int clef = -1;
        int beats = 0;
        int beatTicks = 0;
    } shown_;
    // -1 means no tempo has been written yet. Only track 0 writes tempos, so this spans the whole
    // document.
    int lastTempo_ = -1;
};

// An empty or missing name becomes "Track N", counting from 1. The first source's bytes decide the
// kind: the drum slot means drums, a slot below it gives the program, and no slot gives program 0.
TrackInfo ScoreWriter::trackInfo(int track)
{
    TrackInfo info;
    const char* name = musGetTrackName(durad_, track);
    info.name = name && *name ? name : "Track " + std::to_string(track + 1);
    if (const SourceEntry* source = musGetSource(durad_, track, 0)) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(source);
        const auto slot = presetSlotOf(preset_, bytes, source->length);
        info.drums = slot == kDrumSlot;
        info.program = slot && *slot < kDrumSlot ? *slot : 0;
    }
    if (!info.drums)
        return info;
    int last = track;
    // Every distinct stored pitch, divided by 100, across all measures becomes one instrument of
    // the drum part. A missing table leaves the set empty.
    MeasureCell** rows = musGetGMeasure(durad_, track, &last, 0, measures_ - 1);
    for (int m = 0; rows && m < measures_; ++m)
        for (int i = 0; i < rows[0][m].count; ++i)
            info.pitches.insert(rows[0][m].notes[i].pitch / 100);
    return info;
}

std::string ScoreWriter::run()
{
    const std::uint32_t length = musGetDuradLength(durad_);
    // The measure holding the last tick, plus one. An empty piece still gets one measure.
    measures_ = length > 0 ? musGetMeasureIndex(durad_, length - 1) + 1 : 1;
    for (int track = 0; track < musGetTrackCount(durad_); ++track)
        tracks_.push_back(trackInfo(track));

    pugi::xml_document document;
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    document.append_child(pugi::node_doctype)
        .set_value("score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
                   "\"http://www.musicxml.org/dtds/partwise.dtd\"");
    pugi::xml_node score = document.append_child("score-partwise");
    score.append_attribute("version") = "3.1";
    header(score);
    partList(score);
    // All parts follow the part-list, as a partwise score requires, and keep the track order.
    for (int track = 0; track < static_cast<int>(tracks_.size()); ++track)
        part(score, track);

    std::ostringstream out;
    // Written with two-space indentation and UTF-8 encoding into memory. The caller decides the
    // container.
    document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    return out.str();
}

// Empty or missing fields are left out. identification is always written, since it carries the
// software.
void ScoreWriter::header(pugi::xml_node score)
{
    DuradInfo info{};
    musGetDuradInfo(durad_, &info);
    // Turns a null field into an empty string, so the checks below cover both cases.
    const auto text = [](const char* value) { return std::string(value ? value : ""); };
    if (!text(info.name).empty())
        addText(score.append_child("work"), "work-title", text(info.name));
    pugi::xml_node identification = score.append_child("identification");
    if (!text(info.author).empty()) {
        pugi::xml_node creator = identification.append_child("creator");
        creator.append_attribute("type") = "composer";
        creator.text().set(xmlText(text(info.author)).c_str());
    }
    if (!text(info.copyright).empty())
        addText(identification, "rights", text(info.copyright));
    addText(identification.append_child("encoding"), "software", "Orlim Durad");
}

void ScoreWriter::partList(pugi::xml_node score)
{
    pugi::xml_node list = score.append_child("part-list");
    for (int track = 0; track < static_cast<int>(tracks_.size()); ++track) {
        const TrackInfo& info = tracks_[static_cast<std::size_t>(track)];
        pugi::xml_node part = list.append_child("score-part");
        part.append_attribute("id") = partId(track).c_str();
        addText(part, "part-name", info.name);
        // A pitched track gets one instrument with a 1-based program: program 0 is written as 1.
        if (!info.drums) {
            const std::string id = partId(track) + "-I1";
            pugi::xml_node instrument = part.append_child("score-instrument");
            instrument.append_attribute("id") = id.c_str();
            addText(instrument, "instrument-name", info.name);
            pugi::xml_node midi = part.append_child("midi-instrument");
            midi.append_attribute("id") = id.c_str();
            addNumber(midi, "midi-program", info.program + 1);
            continue;
        }
        // All score-instrument elements come before all midi-instrument elements, as the MusicXML
        // schema orders them. Hence the two separate loops.
        for (int pitch : info.pitches) {
            pugi::xml_node instrument = part.append_child("score-instrument");
            instrument.append_attribute("id") = instrumentId(track, pitch).c_str();
            addText(instrument, "instrument-name", "Drum " + std::to_string(pitch));
        }
        for (int pitch : info.pitches) {
            pugi::xml_node midi = part.append_child("midi-instrument");
            midi.append_attribute("id") = instrumentId(track, pitch).c_str();
            addNumber(midi, "midi-channel", kDrumMidiChannel);
            // MusicXML counts unpitched notes from 1: pitch 36 is written as 37.
            addNumber(midi, "midi-unpitched", pitch + 1);
        }
    }
}

void ScoreWriter::attributes(pugi::xml_node measure, int track, int index, std::uint32_t start)
{
    // Writes only what differs from shown_. Because part() resets shown_ and index 0 counts as
    // first, every part opens with full attributes. divisions is written only there.
    const Beat* beat = musGetBeat(durad_, start);
    const Clef* clef = musGetClef(durad_, track, start);
    const int key = clef ? clef->key : 0;
    const int kind = clef ? clef->clef : 0;
    const bool drums = tracks_[static_cast<std::size_t>(track)].drums;
    const bool first = index == 0;
    const bool keyChanged = first || key != shown_.key;
    const bool timeChanged = first || beat->beats != shown_.beats || beat->beatTicks != shown_.beatTicks;
    const bool clefChanged = first || kind != shown_.clef;
    if (!keyChanged && !timeChanged && !clefChanged)
        return;
    pugi::xml_node node = measure.append_child("attributes");
    if (first)
        addNumber(node, "divisions", kDivisions);
    if (keyChanged)
        addNumber(node.append_child("key"), "fifths", drums ? 0 : key);
    if (timeChanged) {
        pugi::xml_node time = node.append_child("time");
        addNumber(time, "beats", beat->beats);
        // Example: beatTicks 32 gives a beat-type of 128 / 32 = 4. The max keeps a zero from
        // dividing.
        addNumber(time, "beat-type", kWholeTicks / std::max<int>(beat->beatTicks, 1));
    }
    if (clefChanged)
        addClef(node, kind, drums);
    // Records what was in force, even for parts that were not written, so the next measure
    // compares against it.
    shown_ = {key, kind, beat->beats, beat->beatTicks};
}

// Tempo marks of the measure, each at its place by an offset from the measure's start.
void ScoreWriter::tempoDirections(pugi::xml_node measure, std::uint32_t start, std::uint32_t end)
{
    // The first point may lie before start, being the tempo in force there. The walk stops at the
    // first point at or after end.
    for (TempoPoint* point = musGetTempo(durad_, start); point && point->position < end; point = point->next) {
        // A repeat of the last written tempo is skipped. A point before start is skipped once any
        // tempo was written, so the one in force is written only at the piece's opening.
        if (point->tempo == lastTempo_ || (point->position < start && lastTempo_ >= 0))
            continue;
        lastTempo_ = point->tempo;
        // Example: a tempo of 3840 gives 3840 / 32 = 120 quarters per minute.
        const double quarters = point->tempo / static_cast<double>(kDivisions);
        pugi::xml_node direction = measure.append_child("direction");
        direction.append_attribute("placement") = "above";
        pugi::xml_node metronome = direction.append_child("direction-type").append_child("metronome");
        addText(metronome, "beat-unit", "quarter");
        std::ostringstream perMinute;
        perMinute << quarters;
        addText(metronome, "per-minute", perMinute.str());
        // A point before the measure is placed at its start. Since divisions equal ticks, the
        // offset is the tick distance from the start.
        const std::uint32_t at = std::max(point->position, start);
        if (at > start)
            addNumber(direction, "offset", static_cast<int>(at - start));
        direction.append_child("sound").append_attribute("tempo") = quarters;
    }
}

// Each event is written as one or more written values tied together. A chord repeats its heads
// with a chord mark, and an event without pitches becomes a rest.
void ScoreWriter::voiceNotes(pugi::xml_node measure, int track, const staff::Voice& voice, int number, int key)
{
    const bool drums = tracks_[static_cast<std::size_t>(track)].drums;
    for (const staff::VoiceEvent& event : voice) {
        const std::vector<staff::WrittenValue> values = staff::writtenValues(event.length);
        for (std::size_t v = 0; v < values.size(); ++v) {
            // Example: an event split into two values gets a tie start on the first and a tie stop
            // on the second. The second also starts a tie when the event is tied over. Rests never
            // tie.
            const bool tieStop = !event.pitches.empty() && (v > 0 || event.tiedIn);
            const bool tieStart = !event.pitches.empty() && (v + 1 < values.size() || event.tiedOver);
            const std::size_t heads = std::max<std::size_t>(event.pitches.size(), 1);
            for (std::size_t h = 0; h < heads; ++h) {
                pugi::xml_node note = measure.append_child("note");
                if (h > 0)
                    note.append_child("chord");
                int pitch = 0;
                if (event.pitches.empty()) {
                    note.append_child("rest");
                } else {
                    pitch = event.pitches[h];
                    // Drums are spelled in key 0 and written as display positions, not as sounding
                    // pitches.
                    const PitchName name = pitchName(pitch, drums ? 0 : key);
                    pugi::xml_node where = note.append_child(drums ? "unpitched" : "pitch");
                    addText(where, drums ? "display-step" : "step", std::string(1, name.step));
                    if (!drums && name.alter)
                        addNumber(where, "alter", name.alter);
                    addNumber(where, drums ? "display-octave" : "octave", name.octave);
                }
                addNumber(note, "duration", values[v].ticks);
                // The tie element carries the sound, and the tied notation below draws it. Both
                // are written for the same flags.
                for (const auto& [tied, type] : {std::pair{tieStop, "stop"}, {tieStart, "start"}})
                    if (tied)
                        note.append_child("tie").append_attribute("type") = type;
                if (drums && !event.pitches.empty())
                    note.append_child("instrument").append_attribute("id") = instrumentId(track, pitch).c_str();
                addNumber(note, "voice", number);
                // A dotted value is named by two thirds of its ticks. Example: 48 dotted gives 32,
                // a quarter.
                addText(note, "type", typeName(values[v].dotted ? values[v].ticks * 2 / 3 : values[v].ticks));
                if (values[v].dotted)
                    note.append_child("dot");
                if (tieStop || tieStart) {
                    pugi::xml_node notations = note.append_child("notations");
                    for (const auto& [tied, type] : {std::pair{tieStop, "stop"}, {tieStart, "start"}})
                        if (tied)
                            notations.append_child("tied").append_attribute("type") = type;
                }
            }
        }
    }
}

void ScoreWriter::part(pugi::xml_node score, int track)
{
    // shown_ is reset so each part restates key, time and clef in its first measure. Only part 1
    // carries the tempo marks.
    pugi::xml_node part = score.append_child("part");
    part.append_attribute("id") = partId(track).c_str();
    shown_ = {};
    // The table of this track alone: reading it again replaces the one before.
    int last = track;
    MeasureCell** rows = musGetGMeasure(durad_, track, &last, 0, measures_ - 1);
    for (int index = 0; index < measures_; ++index) {
        const std::uint32_t start = musGetMeasurePos(durad_, index);
        const std::uint32_t end = musGetMeasurePos(durad_, index + 1);
        pugi::xml_node measure = part.append_child("measure");
        measure.append_attribute("number") = index + 1;
        attributes(measure, track, index, start);
        if (track == 0)
            tempoDirections(measure, start, end);
        // Without a table, every measure gets voices built from no notes.
        const MeasureCell* cell = rows ? &rows[0][index] : nullptr;
        const MeasureCell* next = rows && index + 1 < measures_ ? &rows[0][index + 1] : nullptr;
        const auto voices = staff::splitVoices(cell ? cell->notes : nullptr, cell ? cell->count : 0, start,
                                               static_cast<int>(end - start), next ? next->notes : nullptr,
                                               next ? next->count : 0);
        for (std::size_t v = 0; v < voices.size(); ++v) {
            // Each further voice first moves back by the whole measure. Example: a measure of 128
            // ticks gives a backup of 128.
            if (v > 0)
                addNumber(measure.append_child("backup"), "duration", static_cast<int>(end - start));
            // shown_.key has just been updated by attributes(), so it is the key in force in this
            // measure.
            voiceNotes(measure, track, voices[v], static_cast<int>(v) + 1, shown_.key);
        }
    }
}

// The compressed container: the mimetype first and stored, the container pointing at
// the score, and the score.
std::optional<std::string> compressed(const std::string& score)
{
    zip_error_t error;
    zip_error_init(&error);
    // An empty in-memory source; ZIP_TRUNCATE starts the archive empty inside it.
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        return std::nullopt;
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        // The archive was not created, so the buffer still has to be freed here.
        zip_source_free(buffer);
        return std::nullopt;
    }
    // Keeps a reference of our own, so that the buffer survives zip_close and the finished bytes
    // can be read back.
    zip_source_keep(buffer);
    static const std::string kMimetype = "application/vnd.recordare.musicxml";
    static const std::string kContainer =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<container><rootfiles><rootfile full-path=\"score.musicxml\" "
        "media-type=\"application/vnd.recordare.musicxml+xml\"/></rootfiles></container>\n";
    bool added = true;
    for (const auto& [name, text] : {std::pair<const char*, const std::string*>{"mimetype", &kMimetype},
                                     {"META-INF/container.xml", &kContainer},
                                     {"score.musicxml", &score}}) {
        // The data is not copied; libzip reads it at zip_close. All three texts stay alive until
        // then: two are static, and the score belongs to the caller.
        zip_source_t* file = zip_source_buffer(archive, text->data(), text->size(), 0);
        const zip_int64_t index = file ? zip_file_add(archive, name, file, ZIP_FL_ENC_UTF_8) : -1;
        if (index < 0) {
            zip_source_free(file);
            added = false;
            break;
        }
        // zip_file_add's index is what selects the entry whose compression is changed.
        if (std::string(name) == "mimetype")
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // A failed zip_close leaves the archive open, so it is discarded before the buffer is freed.
    if (!added || zip_close(archive) != 0) {
        if (added)
            zip_discard(archive);
        zip_source_free(buffer);
        return std::nullopt;
    }
    std::string bytes;
    zip_stat_t stat;
    // After closing, the buffer holds the finished archive, which is read back whole.
    if (zip_source_stat(buffer, &stat) == 0 && zip_source_open(buffer) == 0) {
        bytes.resize(static_cast<std::size_t>(stat.size));
        const zip_int64_t read = zip_source_read(buffer, bytes.data(), stat.size);
        zip_source_close(buffer);
        // Trimmed to what was actually read. A read of zero or less leaves the bytes empty, which
        // counts as failure.
        bytes.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
    }
    zip_source_free(buffer);
    if (bytes.empty())
        return std::nullopt;
    return bytes;
}

} // namespace

std::string musicXmlOf(Durad* durad, const std::string& presetPath)
{
    return ScoreWriter(durad, lookUpPreset(presetPath)).run();
}

bool exportMusicXml(Durad* durad, const std::string& path, const std::string& presetPath, MusicXmlContainer container)
{
    // A null engine returns false without a message. Every other failure shows one.
    if (!durad)
        return false;
    std::string bytes = musicXmlOf(durad, presetPath);
    if (container == MusicXmlContainer::Compressed) {
        auto packed = compressed(bytes);
        if (!packed) {
            messageBox(nullptr, "Failed to write the file.");
            return false;
        }
        bytes = std::move(*packed);
    }
    FileWriter file;
    if (!file.create(path)) {
        messageBox(nullptr, "Failed to open the file.");
        return false;
    }
    // Nothing counts as written until commit succeeds. On any failure, discard is called on what
    // was written so far.
    if (!file.write(bytes.data(), bytes.size()) || !file.commit()) {
        file.discard();
        messageBox(nullptr, "Failed to write the file.");
        return false;
    }
    return true;
}

} // namespace orlim
