// orlim-convert: turns a document or a MIDI file into a MIDI file or MusicXML from
// the command line, through the engine's own reading and the same exports the
// editor's File > Export uses.

#include "engine/include/durad.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "tools/CommandLine.h"
#include "tools/musicxml/MusicXmlExport.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orlim;

// Printed in full for --help and again after every parse error, where main exits with 2. Runtime
// failures exit with 1 through fail.
constexpr const char* kUsage =
    "usage: orlim-convert INPUT.(rwm|mid) OUTPUT.(mid|musicxml|mxl) [--preset FILE.pre]\n"
    "\n"
    "Writes a document (.rwm) or a MIDI file (.mid) as a Standard MIDI File (.mid),\n"
    "as MusicXML (.musicxml) or as compressed MusicXML (.mxl).\n"
    "  --preset FILE.pre  MIDI source preset: the programs of .mid input, and the\n"
    "                     programs and drum track of .mid output (default: midiset.pre\n"
    "                     of the installation)\n"
    "  --help, --version\n";

// Picked by outputKind from the output path's extension. Any other extension is refused before an
// engine is created.
enum class Output { Midi, MusicXml, CompressedMusicXml };

struct Options {
    std::string input;
    std::string output;
    std::string preset; // empty: the installation's midiset.pre
};

// The filesystem extension includes its dot. Each byte is lowercased through unsigned char so that
// bytes above 0x7F stay defined for tolower. Example: "Song.MID" gives ".mid"; a name without a
// dot gives "", which matches no kind.
std::string lowerExtension(const std::string& path)
{
    std::string extension = std::filesystem::path(path).extension().string();
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// Example: "score.MXL" gives CompressedMusicXml; "score.xml" gives nothing, and main reports the
// accepted endings.
std::optional<Output> outputKind(const std::string& path)
{
    const std::string extension = lowerExtension(path);
    if (extension == ".mid")
        return Output::Midi;
    if (extension == ".musicxml")
        return Output::MusicXml;
    if (extension == ".mxl")
        return Output::CompressedMusicXml;
    return std::nullopt;
}

// Parses the command line; an error text, or nothing.
std::optional<std::string> parse(int argc, char** argv, Options& options)
{
    // Positional arguments in command-line order: the first is the input, the second the output.
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The next argument is always taken as the value, even when it starts with '-'. When
        // --preset is given twice, the last one wins.
        if (arg == "--preset") {
            if (i + 1 >= argc)
                return arg + " needs a value";
            options.preset = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            files.push_back(arg);
        }
    }
    if (files.size() != 2)
        return "give one input file and one output file";
    options.input = files[0];
    options.output = files[1];
    return std::nullopt;
}

int fail(const std::string& text)
{
    std::fprintf(stderr, "orlim-convert: %s\n", text.c_str());
    return 1;
}

// Opens the input and writes the output; false after the engine's message.
bool convert(Durad* durad, const Options& options, Output kind, const std::string& preset)
{
    // Returns false without printing anything itself. The presenter has already printed the
    // engine's reason, and main adds "nothing written".
    if (!musFileOpen(durad, options.input.c_str()))
        return false;
    switch (kind) {
    case Output::Midi:
        return musExportMidi(durad, options.output.c_str()) != 0;
    case Output::MusicXml:
        return exportMusicXml(durad, options.output, preset, MusicXmlContainer::Plain);
    case Output::CompressedMusicXml:
        return exportMusicXml(durad, options.output, preset, MusicXmlContainer::Compressed);
    }
    // Reached only when kind holds a value outside the three enumerators.
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    // Runs before parse, so that --help works even next to arguments parse would reject.
    if (const auto answered = orlim::answerHelpOrVersion(argc, argv, "orlim-convert", kUsage))
        return *answered;
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "orlim-convert: %s\n\n%s", error->c_str(), kUsage);
        return 2;
    }
    // The input is checked by its extension before its existence, so a wrong kind is reported even
    // for a missing file.
    const std::string inputKind = lowerExtension(options.input);
    if (inputKind != ".rwm" && inputKind != ".mid")
        return fail("cannot read " + options.input + ": give a .rwm document or a .mid file");
    if (!fileSize(options.input))
        return fail("cannot read " + options.input + ": no such file");
    // The output kind is settled before any engine work, so a bad output name costs no reading of
    // the input.
    const auto kind = outputKind(options.output);
    if (!kind)
        return fail("cannot write " + options.output + ": give a .mid, .musicxml or .mxl file");

    // The engine's messages are the user's messages here; any box means the step failed.
    setMessagePresenter([](WindowHandle, const std::string& text, const std::string&, MessageButtons) {
        // Title and buttons are ignored. Each text goes to stderr and is answered Ok, so the
        // engine never waits on a user.
        std::fprintf(stderr, "orlim-convert: %s\n", text.c_str());
        return MessageAnswer::Ok;
    });
    // A preset named on the command line is found as the shell would find it.
    const std::string preset = options.preset.empty() ? installedFilePath("midiset.pre")
                                                      : std::filesystem::absolute(options.preset).string();
    // A missing preset is fatal for .mid input or for a preset named on the command line. A .rwm
    // document with no installed preset only gets a warning and goes on.
    if (!fileSize(preset)) {
        if (inputKind == ".mid" || !options.preset.empty())
            return fail("cannot read the preset " + preset + ": no such file");
        std::fprintf(stderr, "orlim-convert: warning: no preset at %s: programs are 0 and no track is the drum track\n",
                     preset.c_str());
    }

    // No notification window is passed here.
    Durad* durad = musCreateDurad(nullptr);
    if (!durad)
        return fail("out of memory");
    // Set before the input is opened, so that .mid input is read with this preset's programs.
    musSetMIDPreset(preset.c_str());
    const bool written = convert(durad, options, *kind, preset);
    // The engine is deleted on both outcomes before anything is reported.
    musDeleteDurad(durad);
    if (!written)
        return fail("nothing written to " + options.output);
    std::printf("Wrote %s\n", options.output.c_str());
    return 0;
}
