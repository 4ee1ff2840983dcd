// What both setup dialogs decide, checked headless over both formats: the bank tree,
// the sample lines, what can be chosen and auditioned, and the records OK stores.
#include <gtest/gtest.h>

#include "plugins/common/RecordText.h"
#include "plugins/common/SetupModel.h"
#include "tests/sources/SourceFormats.h"
#include "tests/support/SourceRequests.h"

namespace orlim::testing {
namespace {

using plugin::BrowseNode;
using plugin::NodeKind;
using plugin::SetupChoice;
using plugin::SetupValues;

// Checks the headless SetupModel behind both dialogs over each format in FormatCases: the records
// it builds, which node kinds can be chosen or auditioned, how bank files, banks and items are
// listed, the sample lines, and what accept stores. The fixture builds a model on its TempDir from
// an optional existing record, a track and a position. choose assembles a SetupChoice by indexing
// bankNodes, with preset and item set to the same node. Records are read as raw bytes through
// readField and the entry helpers; stored ones are checked to play through the format's Module and
// to reopen on the same values and selection. Two plain tests cover behaviour only one format has.
template <typename Format>
class SourceSetupModel : public ::testing::Test {
protected:
    using Model = plugin::SetupModel<typename Format::Setup>;

    // Lower-case stem plus extension, matching the lower-cased names the model lists.
    std::string bankFile(const std::string& stem = "bank") const { return stem + Format::kExtension; }

    Model model(const SourceEntry* existing = nullptr, int track = 0, std::uint32_t position = 0) const
    {
        // The trailing slash makes the folder a prefix for the bank file names.
        return Model(dir.path() + "/", existing, track, position);
    }

    // The choice of item `item` of bank item `bank` in `file`'s tree.
    SetupChoice choose(const Model& m, const std::string& file, std::size_t bank, std::size_t item) const
    {
        // at() throws on a missing bank or item, so a bad index fails the test instead of reading
        // past the vector.
        const std::vector<BrowseNode> banks = m.bankNodes(file);
        SetupChoice choice;
        choice.file = file;
        choice.bank = banks.at(bank);
        choice.preset = banks.at(bank).children.at(item);
        choice.item = choice.preset;
        return choice;
    }

    TempDir dir;
};

TYPED_TEST_SUITE(SourceSetupModel, FormatCases, FormatCaseName);

TYPED_TEST(SourceSetupModel, ANewRecordHasTheFormatsLengthAndStartsAtThePosition)
{
    const auto m = this->model(nullptr, 0, 1234);
    // A new record has kNewLength both as its vector size and in its own length field.
    ASSERT_EQ(m.record().size(), TypeParam::kNewLength);
    EXPECT_EQ(recordLength(m.record().data()), TypeParam::kNewLength);
    EXPECT_EQ(readField<std::uint32_t>(m.record().data(), SourceEntryOffset::start), 1234u);
    // New-record defaults: pitch 0, attenuation 0, relative cutoff 400 and an empty name.
    const SetupValues values = m.storedValues();
    EXPECT_EQ(values.pitch, 0);
    EXPECT_EQ(values.attenuation, 0);
    EXPECT_EQ(values.relativeCutoff, 400);
    EXPECT_EQ(values.name, "");
}

TYPED_TEST(SourceSetupModel, ARecordShorterThanItsFieldsStartsAsANewOneAtItsPosition)
{
    // An 80-byte record whose length field says 80, shorter than the format's fields; the model
    // keeps only its start, 77, over the position argument 5.
    std::vector<std::uint8_t> shortRecord(80, 0);
    writeField<std::uint16_t>(shortRecord.data(), 0, 80);
    writeField<std::uint32_t>(shortRecord.data(), SourceEntryOffset::start, 77);
    const auto m = this->model(asEntry(shortRecord), 0, 5);
    EXPECT_EQ(m.record().size(), TypeParam::kNewLength);
    EXPECT_EQ(readField<std::uint32_t>(m.record().data(), SourceEntryOffset::start), 77u);
}

TYPED_TEST(SourceSetupModel, OnlyATrackEverAuditionsAndOnlyAPickedItemIsChosen)
{
    // Track -1 against track 3 shows that auditioning depends on the track while choosing a pick
    // does not.
    const auto preset = this->model(nullptr, -1);
    const auto track = this->model(nullptr, 3);
    EXPECT_TRUE(preset.choosable(TypeParam::kPickKind));
    EXPECT_FALSE(preset.auditionable(TypeParam::kPickKind));
    EXPECT_TRUE(track.auditionable(TypeParam::kPickKind));
    // File and bank nodes can never be auditioned, and with a track they cannot be chosen either.
    for (NodeKind kind : {NodeKind::File, NodeKind::Bank}) {
        EXPECT_FALSE(track.choosable(kind));
        EXPECT_FALSE(track.auditionable(kind));
        EXPECT_FALSE(preset.auditionable(kind));
    }
}

TYPED_TEST(SourceSetupModel, ListsBankFilesLowerCasedAndOpensThemWhateverTheirCase)
{
    // The upper-case extension is picked per format, so the file exists only under an upper-case
    // name.
    const std::string upper = std::string(TypeParam::kExtension) == ".sf2" ? "Strings.SF2" : "Strings.GIG";
    TypeParam::writeBank(this->dir.file(upper), {{0, 0, "Violin"}});
    // A file with another extension must not be listed.
    writeFile(this->dir.file("notes.txt"), "x");
    const auto m = this->model();
    EXPECT_EQ(m.bankFiles(), std::vector<std::string>{this->bankFile("strings")});
    // Opening by the lower-cased name still reads the upper-case file.
    const auto banks = m.bankNodes(this->bankFile("strings"));
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].children.at(0).text, "000 Violin");
}

TYPED_TEST(SourceSetupModel, ListsTheDrumBankByItsOwnName)
{
    // The drum bank gets the format's own text, while bank 0 keeps the "000 Bank" form and is
    // listed first.
    TypeParam::writeBank(this->dir.file(this->bankFile()), {{0, 0, "Piano"}, {TypeParam::kDrumBank, 0, "Drums"}});
    const auto banks = this->model().bankNodes(this->bankFile());
    ASSERT_EQ(banks.size(), 2u);
    EXPECT_EQ(banks[0].text, "000 Bank");
    EXPECT_EQ(banks[1].text, TypeParam::kDrumBankText);
    ASSERT_EQ(banks[1].children.size(), 1u);
    EXPECT_EQ(banks[1].children[0].text, "000 Drums");
}

TYPED_TEST(SourceSetupModel, ListsANumberThatOccursTwiceInABankOnce)
{
    // Number 5 occurs twice; the first entry is kept and "Second" is dropped, leaving two items.
    TypeParam::writeBank(this->dir.file(this->bankFile()), {{0, 5, "First"}, {0, 5, "Second"}, {0, 6, "Third"}});
    const auto banks = this->model().bankNodes(this->bankFile());
    ASSERT_EQ(banks.size(), 1u);
    ASSERT_EQ(banks[0].children.size(), 2u);
    EXPECT_EQ(banks[0].children[0].text, "005 First");
    EXPECT_EQ(banks[0].children[1].text, "006 Third");
}

TYPED_TEST(SourceSetupModel, ListsTheRootKeyOfAnItemsSamples)
{
    TypeParam::writeBank(this->dir.file(this->bankFile()), {{0, 0, "Piano"}});
    const auto m = this->model();
    SetupChoice choice = this->choose(m, this->bankFile(), 0, 0);
    // sampleItem gives the node whose samples are listed, in place of the preset.
    choice.item = TypeParam::sampleItem(choice.preset);
    const auto lines = m.sampleLines(choice);
    ASSERT_EQ(lines.size(), 1u);
    // Root key 60 is shown zero-padded as "060", followed by the note name "C5".
    EXPECT_EQ(lines[0].substr(0, 8), "060  C5 ");
}

TYPED_TEST(SourceSetupModel, StoresTheChoiceWithTheLengthOfItsFileName)
{
    TypeParam::writeBank(this->dir.file(this->bankFile("piano")), {{0, 0, "Grand"}, {0, 7, "Upright"}});
    auto m = this->model(nullptr, 0, 960);
    const SetupChoice choice = this->choose(m, this->bankFile("piano"), 0, 1);
    SetupValues values = m.storedValues();
    values.pitch = -12;
    values.attenuation = 250;
    values.relativeCutoff = 300;
    values.name = "Upright";
    m.accept(choice, values);

    const auto& record = m.record();
    // Base plus the bank file name, for example kStoredLengthBase + 9 for "piano.sf2".
    const std::size_t length = TypeParam::kStoredLengthBase + this->bankFile("piano").size();
    ASSERT_EQ(record.size(), length);
    EXPECT_EQ(recordLength(record.data()), length);
    EXPECT_EQ(entryFileName(record.data()), TypeParam::kLibrary);
    EXPECT_EQ(entryDisplayText(record.data()), "Upright");
    EXPECT_EQ(readField<std::uint32_t>(record.data(), SourceEntryOffset::start), 960u);
    EXPECT_EQ(TypeParam::storedBank(record), 0u);
    // The stored number is Upright's number 7, not its index 1.
    EXPECT_EQ(TypeParam::storedNumber(record), 7u);
    // The bank file name is the trailing text from kBankFileOffset.
    EXPECT_EQ(plugin::trailingText(record.data(), TypeParam::Setup::kBankFileOffset), this->bankFile("piano"));

    // The record plays, and opens the dialog again on its values and its item.
    typename TypeParam::Module source(this->dir.path() + "/");
    SampleRequest request = noteRequest(6000);
    EXPECT_NE(source.getSample(asEntry(record), &request), nullptr) << source.lastError();
    const auto again = this->model(asEntry(record));
    EXPECT_EQ(again.storedValues(), values);
    EXPECT_EQ(again.storedFile(), this->bankFile("piano"));
    // The reopened model selects bank index 0 and item index 1.
    EXPECT_EQ(again.storedSelection(again.bankNodes(this->bankFile("piano"))), std::make_pair(0, 1));
}

TYPED_TEST(SourceSetupModel, StoresADisplayTextOfFortyCharactersAsItsFirstThirtyOne)
{
    TypeParam::writeBank(this->dir.file(this->bankFile()), {{0, 0, "Piano"}});
    auto m = this->model();
    SetupValues values = m.storedValues();
    // Forty characters padded with two leading spaces and one trailing one: trimmed and cut to 31,
    // the stored text is "abcdefghijklmnopqrstuvwxyz01234".
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    values.name = "  " + forty + " ";
    m.accept(this->choose(m, this->bankFile(), 0, 0), values);
    EXPECT_EQ(entryDisplayText(m.record().data()), forty.substr(0, 31));
}

TYPED_TEST(SourceSetupModel, KeepsTheRecordUntilOk)
{
    TypeParam::writeBank(this->dir.file(this->bankFile()), {{0, 0, "Piano"}});
    const auto existing = TypeParam::entry(this->bankFile(), 0, 0);
    auto m = this->model(asEntry(existing));
    const SetupChoice choice = this->choose(m, this->bankFile(), 0, 0);
    SetupValues values = m.storedValues();
    values.pitch = 40;
    // recordFor builds a preview record with pitch 40 at offset 4, but the model's record and
    // stored values stay as they were until accept.
    const auto preview = m.recordFor(choice, values);
    EXPECT_EQ(readField<std::int16_t>(preview.data(), 4), 40);
    EXPECT_EQ(m.record(), existing);
    EXPECT_EQ(m.storedValues().pitch, 0);
}

// SoundFont only: banks above the drum bank are not listed, nor is the record that
// ends the preset list.
TEST(SoundFontSetupModel, ListsNeitherBanksAboveTheDrumBankNorTheEndOfTheList)
{
    TempDir dir;
    // Bank 129 lies above the drum bank and is not listed, so only bank 1 appears.
    SoundFontFormatCase::writeBank(dir.file("bank.sf2"), {{129, 0, "Hidden"}, {1, 3, "Organ"}});
    const auto banks = kestrow::KestrowSetupModel(dir.path() + "/", nullptr, 0, 0).bankNodes("bank.sf2");
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].text, "001 Bank");
    ASSERT_EQ(banks[0].children.size(), 1u);
    EXPECT_EQ(banks[0].children[0].text, "003 Organ");
    ASSERT_EQ(banks[0].children[0].children.size(), 1u);
    // The one preset has one instrument below it, listed by its text "Instrument".
    EXPECT_EQ(banks[0].children[0].children[0].text, "Instrument");
}

// Giga only: banks that differ above their low 7 bits share one item, and each
// instrument keeps its own bank.
TEST(GigaSetupModel, StoresTheInstrumentsOwnBankUnderASharedBankItem)
{
    TempDir dir;
    // Banks 0x000 and 0x100 agree in their low 7 bits, so both instruments fall under one "000
    // Bank" item whose data is 0.
    GigaFormatCase::writeBank(dir.file("bank.gig"), {{0x000, 0, "Low"}, {0x100, 1, "High"}});
    tivenor::TivenorSetupModel m(dir.path() + "/", nullptr, 0, 0);
    const auto banks = m.bankNodes("bank.gig");
    ASSERT_EQ(banks.size(), 1u);
    EXPECT_EQ(banks[0].text, "000 Bank");
    EXPECT_EQ(banks[0].data, 0);
    ASSERT_EQ(banks[0].children.size(), 2u);
    EXPECT_EQ(m.nameOfItem(banks[0].children[1]), "High");

    SetupChoice choice{"bank.gig", banks[0], banks[0].children[1], banks[0].children[1]};
    SetupValues values = m.storedValues();
    values.name = m.nameOfItem(choice.preset);
    m.accept(choice, values);
    // accept stores the instrument's own bank 0x100, not the shared item's 0.
    EXPECT_EQ(GigaFormatCase::storedBank(m.record()), 0x100u);
    EXPECT_EQ(GigaFormatCase::storedNumber(m.record()), 1u);

    tivenor::TivenorSource source(dir.path() + "/");
    SampleRequest request = noteRequest(6000);
    EXPECT_NE(source.getSample(asEntry(m.record()), &request), nullptr) << source.lastError();
    tivenor::TivenorSetupModel again(dir.path() + "/", asEntry(m.record()), 0, 0);
    // The record reopens on bank index 0 and item index 1 although its bank is 0x100.
    EXPECT_EQ(again.storedSelection(again.bankNodes("bank.gig")), std::make_pair(0, 1));
}

TEST(GigaSetupModel, ShowsARegionWithoutARootByItsWaveNameAlone)
{
    TempDir dir;
    simpleGigaBank().write(dir.file("bank.gig"));
    tivenor::TivenorSetupModel m(dir.path() + "/", nullptr, 0, 0);
    const auto banks = m.bankNodes("bank.gig");
    const SetupChoice choice{"bank.gig", banks.at(0), banks.at(0).children.at(0), banks.at(0).children.at(0)};
    // With no root key the line is just the wave name, without the "060  C5 " form.
    EXPECT_EQ(m.sampleLines(choice), std::vector<std::string>{"Piano C4"});
}

} // namespace
} // namespace orlim::testing
