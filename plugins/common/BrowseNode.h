#pragma once
// A setup dialog's browsing tree, built without a user interface: bank files, their
// banks, the presets or instruments in each bank, and a preset's instruments. The
// dialogs show it as it is; tests check it headless.

#include <cstdint>
#include <string>
#include <vector>

namespace orlim::plugin {

enum class NodeKind { File, Bank, Preset, Instrument };

struct BrowseNode {
    NodeKind kind = NodeKind::File;
    std::string text;
    // What the item stands for: a preset's record index, a bag index, a Giga
    // program or bank value.
    std::int64_t data = 0;
    // A Giga instrument's own full bank value (its bank item may be shared).
    std::int64_t bank = 0;
    std::vector<BrowseNode> children;
};

} // namespace orlim::plugin
