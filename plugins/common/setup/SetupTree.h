#pragma once
// Showing a BrowseNode tree in a QTreeWidget and reading an item back: its kind, its
// data and its ancestors, where a missing ancestor reads as an empty item.

#include <QTreeWidget>

#include <functional>
#include <vector>

#include "plugins/common/BrowseNode.h"

namespace orlim::plugin {

// Adds `nodes` (and their children) under `parent`, or as top-level items of `tree`
// when `parent` is null.
void addNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<BrowseNode>& nodes);

// The node an item was made from: kind, text, data and bank; children are not filled in.
// A null item reads as an empty file node.
BrowseNode nodeOf(const QTreeWidgetItem* item);

// The item's ancestor `levels` up (1 = parent), or null when there is none.
QTreeWidgetItem* ancestorOf(QTreeWidgetItem* item, int levels);

// The first child of `parent` (or top-level item when null) that `matches`, or null.
QTreeWidgetItem* findChild(QTreeWidget* tree, QTreeWidgetItem* parent,
                           const std::function<bool(const BrowseNode&)>& matches);

} // namespace orlim::plugin
