// Both source plug-ins as hosts see them: loaded by name, their entry points resolved
// by name. Each library folder is set before the plug-in's first use, as an installed
// system has it in the settings.
#include "platform/DynamicLibrary.h"
#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "plugin-api/PluginApi.h"
#include "tests/sources/SourceFormats.h"
#include "tests/support/SourceRequests.h"

namespace orlim::testing {
namespace {

template <typename Format>
class SourceDll : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = new TempDir;
        ASSERT_TRUE(SettingsProfile(Format::kApplication).writeString("Library", "Path", folder->path()));
        library = loadPlugin(Format::kLibrary);
        ASSERT_NE(library, nullptr);
    }

    static void TearDownTestSuite()
    {
        freeLibrary(library);
        delete folder;
    }

    template <typename Function>
    static Function entry(const char* name)
    {
        return reinterpret_cast<Function>(resolveSymbol(library, name));
    }

    static std::string bankFile(const std::string& stem) { return stem + Format::kExtension; }

    static inline TempDir* folder = nullptr;
    static inline LibraryHandle library = nullptr;
};

TYPED_TEST_SUITE(SourceDll, FormatCases, FormatCaseName);

TYPED_TEST(SourceDll, ExportsOnlyWhatItImplements)
{
    EXPECT_NE(resolveSymbol(this->library, kSrcAbout), nullptr);
    EXPECT_NE(resolveSymbol(this->library, kSrcGetSample), nullptr);
    EXPECT_NE(resolveSymbol(this->library, kSrcGetLastError), nullptr);
    // The setup dialog and help come with the user interface.
    const bool withDialogs = ORLIM_WITH_QT;
    EXPECT_EQ(resolveSymbol(this->library, kSrcSetup) != nullptr, withDialogs);
    EXPECT_EQ(resolveSymbol(this->library, kSrcHelp) != nullptr, withDialogs);
    EXPECT_EQ(resolveSymbol(this->library, kEffTreat), nullptr);
}

TYPED_TEST(SourceDll, AboutWithoutAParentNamesThePlugin)
{
    MessageBoxRecorder boxes;
    EXPECT_STREQ(this->template entry<SrcAboutFn>(kSrcAbout)(nullptr), TypeParam::kAboutName);
    EXPECT_TRUE(boxes.texts().empty());
}

TYPED_TEST(SourceDll, AboutWithAParentShowsTheAboutBox)
{
    MessageBoxRecorder boxes;
    QueueWindow parent;
    EXPECT_EQ(this->template entry<SrcAboutFn>(kSrcAbout)(&parent), nullptr);
    const auto entries = boxes.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, TypeParam::kAboutText);
    EXPECT_EQ(entries[0].caption, TypeParam::kAboutCaption);
    EXPECT_EQ(entries[0].buttons, MessageButtons::Ok);
}

// Bank files are named lower-cased in records, whatever their case on disk.
TYPED_TEST(SourceDll, PlaysABankOfTheLibraryFolderAndReportsFailures)
{
    const std::string upper = TypeParam::kExtension == std::string(".sf2") ? "Piano.SF2" : "Piano.GIG";
    TypeParam::writeSimpleBank(this->folder->file(upper), 150);
    const auto getSample = this->template entry<SrcGetSampleFn>(kSrcGetSample);
    const auto lastError = this->template entry<SrcGetLastErrorFn>(kSrcGetLastError);

    const auto missing = TypeParam::entry(this->bankFile("organ"), 0, 0);
    SampleRequest failing = noteRequest(6000);
    EXPECT_EQ(getSample(asEntry(missing), &failing), nullptr);
    EXPECT_STREQ(lastError(), TypeParam::kCantOpenText);

    const auto record = TypeParam::entry(this->bankFile("piano"), 0, 0);
    SampleRequest request = noteRequest(6000);
    EXPECT_NE(getSample(asEntry(record), &request), nullptr) << lastError();
    EXPECT_EQ(request.sampleLength, 150u);
    // A success forgets the failure before it (SoundFont) or keeps it to be read (Giga).
    if (TypeParam::kSuccessClearsError)
        EXPECT_EQ(lastError(), nullptr);
    else
        EXPECT_STREQ(lastError(), TypeParam::kCantOpenText);

    const auto wrongNumber = TypeParam::entry(this->bankFile("piano"), 0, 1);
    SampleRequest other = noteRequest(6000);
    EXPECT_EQ(getSample(asEntry(wrongNumber), &other), nullptr);
    EXPECT_STREQ(lastError(), TypeParam::kMissingItemText);
}

} // namespace
} // namespace orlim::testing
