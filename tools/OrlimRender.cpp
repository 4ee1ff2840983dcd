// orlim-render: renders a document or a MIDI file to a wave file from the command
// line, through the engine's own file reading and wave saving.

#include "engine/include/DuradMessages.h"
#include "engine/include/durad.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/Window.h"
#include "tools/CommandLine.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace orlim;

// Printed for --help and after every parse error, where main exits with 2. Runtime failures exit
// with 1 through fail.
constexpr const char* kUsage =
    "usage: orlim-render INPUT.(rwm|mid) OUTPUT.wav [--rate HZ] [--channels N]\n"
    "                    [--preset FILE.pre] [--library DIR] [--threads N]\n"
    "\n"
    "Renders a document (.rwm) or a MIDI file (.mid) to a 16-bit PCM wave file.\n"
    "  --rate HZ          samples per second, 8000..192000 (default 44100)\n"
    "  --channels N       1..6 (default 2)\n"
    "  --preset FILE.pre  MIDI source preset for .mid input (default: midiset.pre of\n"
    "                     the installation)\n"
    "  --library DIR      folder of the SoundFont and Giga banks for this run\n"
    "                     (default: the folders set for the plug-ins)\n"
    "  --threads N        threads to synthesize notes on, 1..64 (default: the\n"
    "                     editor's setting, all cores when unset)\n"
    "  --help, --version\n";

// Holds the defaults that apply when an option is absent. Parse overwrites only the fields whose
// options appear.
struct Options {
    std::string input;
    std::string output;
    int rate = 44100;
    int channels = 2;
    std::string preset; // empty: the installation's midiset.pre
    std::string library;
    int threads = 0; // 0: as the settings say
};

// Accepts plain decimal digits only, at most nine of them, so stoi cannot exceed int: 999999999 is
// below 2147483647. Signs, spaces and decimals give nothing. Example: "44100" gives 44100, while
// "44.1k" and "-2" give nothing.
std::optional<int> number(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return std::nullopt;
    for (char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    return std::stoi(text);
}

// Parses the command line; an error text, or nothing.
std::optional<std::string> parse(int argc, char** argv, Options& options)
{
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Checked before any branch reads argv[++i], so an option at the end of the line gets
        // "needs a value" instead of a read past argv.
        const bool takesValue = arg == "--rate" || arg == "--channels" || arg == "--preset" || arg == "--library" ||
                                arg == "--threads";
        if (takesValue && i + 1 >= argc)
            return arg + " needs a value";
        // Each numeric option is range-checked here, so later code can trust rate, channels and
        // threads. A repeated option keeps the last value.
        if (arg == "--rate") {
            const auto rate = number(argv[++i]);
            if (!rate || *rate < 8000 || *rate > 192000)
                return "--rate takes a rate from 8000 to 192000 Hz";
            options.rate = *rate;
        } else if (arg == "--channels") {
            const auto channels = number(argv[++i]);
            if (!channels || *channels < 1 || *channels > 6)
                return "--channels takes 1 to 6";
            options.channels = *channels;
        } else if (arg == "--threads") {
            const auto threads = number(argv[++i]);
            if (!threads || *threads < 1 || *threads > 64)
                return "--threads takes 1 to 64";
            options.threads = *threads;
        } else if (arg == "--preset") {
            options.preset = argv[++i];
        } else if (arg == "--library") {
            options.library = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return "unknown option " + arg;
        } else {
            files.push_back(arg);
        }
    }
    // Exactly two positional arguments are required: the input, then the output.
    if (files.size() != 2)
        return "give one input file and one output file";
    options.input = files[0];
    options.output = files[1];
    return std::nullopt;
}

// Compares the raw trailing characters; no dot is looked for. Example: ("Song.MID", 3) gives
// "mid". A path shorter than length gives "".
std::string lowerEnding(const std::string& path, std::size_t length)
{
    std::string ending = path.size() >= length ? path.substr(path.size() - length) : "";
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

// Points the plug-ins at another bank folder and sets the render threads for this run
// only: the settings are copied into a private folder that this process alone reads
// and writes, so the user's own settings never change, even when the run is killed.
class PrivateSettings {
public:
    // When neither a library nor a thread count is asked for, nothing is created. private_ then
    // stays empty, and main does not consult ready().
    PrivateSettings(const std::string& library, int threads)
    {
        if (library.empty() && threads == 0)
            return;
        // mkdtemp replaces the XXXXXX in place through the string's writable buffer. On failure
        // private_ stays empty, so ready() is false.
        std::string pattern = temporaryFolder() + "/orlim-render-XXXXXX";
        if (!mkdtemp(pattern.data()))
            return;
        private_ = pattern;
        // Both hives' settings files are copied into the folder. Copy errors are ignored, so a
        // missing source file simply leaves that hive empty there.
        for (const SettingsHive hive : {SettingsHive::User, SettingsHive::Machine}) {
            const std::filesystem::path from = settingsFilePath(hive);
            std::error_code ignored;
            std::filesystem::copy_file(from, private_ / from.filename(), ignored);
        }
        // Set, replacing any inherited value, before the writes below, which must follow it.
        setenv("ORLIM_CONFIG_DIR", private_.c_str(), 1);
        if (!library.empty()) {
            // Both plug-ins get the same absolute bank folder, so a relative --library is resolved
            // against the current directory.
            for (const char* plugin : {"Kestrow", "Tivenor"}) {
                const std::string path = std::string("Software\\Orlim Durad\\") + plugin + "\\Library";
                auto key = SettingsKey::create(SettingsHive::User, path);
                // ready_ is placed last in the && chain so that every write is still attempted
                // after an earlier one failed. Any failure, including a key that cannot be
                // created, leaves ready_ false.
                ready_ = key && key->setString("Path", std::filesystem::absolute(library).string()) && ready_;
            }
        }
        if (threads != 0)
            ready_ = SettingsProfile("Orlim").writeInt("PLAYER", "THREADS", threads) && ready_;
    }
    // Removes the folder with everything in it. Errors are ignored so that destruction never
    // throws.
    ~PrivateSettings()
    {
        std::error_code ignored;
        if (!private_.empty())
            std::filesystem::remove_all(private_, ignored);
    }
    // A copy would remove the same folder a second time when it is destroyed.
    PrivateSettings(const PrivateSettings&) = delete;
    PrivateSettings& operator=(const PrivateSettings&) = delete;

    // True only when the folder exists and every write succeeded.
    bool ready() const { return !private_.empty() && ready_; }

private:
    std::filesystem::path private_;
    bool ready_ = true;
};

// Prints with the tool's prefix and yields exit status 1, which keeps runtime failures apart from
// usage errors (2).
int fail(const std::string& text)
{
    std::fprintf(stderr, "orlim-render: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Answered before parsing, so --help works next to arguments parse would reject.
    if (const auto answered = orlim::answerHelpOrVersion(argc, argv, "orlim-render", kUsage))
        return *answered;
    Options options;
    if (const auto error = parse(argc, argv, options)) {
        std::fprintf(stderr, "orlim-render: %s\n\n%s", error->c_str(), kUsage);
        return 2;
    }
    // The kind also decides later whether a preset is required.
    const std::string kind = lowerEnding(options.input, 3);
    if (kind != "rwm" && kind != "mid")
        return fail("cannot read " + options.input + ": give a .rwm document or a .mid file");
    if (!fileSize(options.input))
        return fail("cannot read " + options.input + ": no such file");

    // The engine's messages are the user's messages here; any box means the step failed.
    std::vector<std::string> messages;
    // Each text is printed at once and recorded. After the clear before saving, any recorded text
    // marks the render as failed.
    setMessagePresenter([&messages](WindowHandle, const std::string& text, const std::string&, MessageButtons) {
        std::fprintf(stderr, "orlim-render: %s\n", text.c_str());
        messages.push_back(text);
        return MessageAnswer::Ok;
    });

    // Rendering problems (a missing source, a failed plug-in) arrive as messages;
    // each distinct one is reported once with how often it happened.
    std::map<std::string, int> renderErrors;
    // Only WM_MUS_ERROR with a text is counted; every other message is ignored. Because the map is
    // sorted, the report at the end lists the texts alphabetically.
    QueueWindow window([&renderErrors](std::uint32_t msg, WParam, LParam text) {
        if (msg == WM_MUS_ERROR && text)
            ++renderErrors[reinterpret_cast<const char*>(text)];
        return std::intptr_t{0};
    });

    std::error_code ignored;
    // The error_code overload makes an unreadable path count as "no such folder" instead of
    // throwing. The check comes before any settings are touched.
    if (!options.library.empty() && !std::filesystem::is_directory(options.library, ignored))
        return fail("cannot use " + options.library + " as the bank folder: no such folder");
    // A preset named on the command line is found as the shell would find it.
    const std::string preset = options.preset.empty() ? installedFilePath("midiset.pre")
                                                      : std::filesystem::absolute(options.preset).string();
    // Only .mid input needs the preset. A .rwm document goes on without one.
    if (kind == "mid" && !fileSize(preset))
        return fail("cannot read the preset " + preset + ": no such file");
    // Lives until main returns, so the private folder outlasts the whole render. Every return
    // below, early ones included, removes it.
    PrivateSettings settings(options.library, options.threads);
    // ready() is consulted only when something was actually asked for. The message names the bank
    // folder whenever one was given.
    if ((!options.library.empty() || options.threads != 0) && !settings.ready())
        return fail(options.library.empty() ? "cannot set the threads for this run"
                                            : "cannot set the bank folder " + options.library + " for this run");
    // The window receives the engine's notifications, including the WM_MUS_ERROR texts counted
    // above.
    Durad* durad = musCreateDurad(&window);
    if (!durad)
        return fail("out of memory");
    // Set before opening, so that .mid input is read with this preset.
    musSetMIDPreset(preset.c_str());
    // The presenter has already printed the engine's reason, so only the exit status is added.
    if (!musFileOpen(durad, options.input.c_str())) {
        musDeleteDurad(durad);
        return 1;
    }

    // Covers the whole piece, from tick 0 to the engine's length.
    PlayRequest request;
    request.notifyWindow = &window;
    request.music = durad;
    request.start = 0;
    request.end = musGetDuradLength(durad);
    // Tag 1 is the PCM format tag of a wave header. blockAlign is two bytes per channel. Example:
    // 2 channels at 44100 Hz give blockAlign 4 and avgBytesPerSec 176400.
    request.format.formatTag = 1;
    request.format.channels = static_cast<std::uint16_t>(options.channels);
    request.format.samplesPerSec = static_cast<std::uint32_t>(options.rate);
    request.format.bitsPerSample = 16;
    request.format.blockAlign = static_cast<std::uint16_t>(2 * options.channels);
    request.format.avgBytesPerSec = request.format.samplesPerSec * request.format.blockAlign;
    request.format.extraSize = 0;

    // Messages from opening are dropped here, so that only messages raised while saving fail the
    // run.
    messages.clear();
    // The return value is not used. Success is judged below from the messages and the output file.
    musSaveWave(options.output.c_str(), &request);
    // Delivers the queued notifications, so renderErrors is complete before the report below.
    window.pump();
    musDeleteDurad(durad);

    // Each distinct text appears once. Example: a text seen three times ends with " (3 times)".
    for (const auto& [text, count] : renderErrors)
        std::fprintf(stderr, "orlim-render: warning: %s%s\n", text.c_str(),
                     count > 1 ? (" (" + std::to_string(count) + " times)").c_str() : "");
    // The run fails when any message box appeared while saving, or when fileSize reports nothing
    // for the output.
    if (!messages.empty() || !fileSize(options.output))
        return fail("no wave file written to " + options.output);
    std::printf("Wrote %s\n", options.output.c_str());
    return 0;
}
