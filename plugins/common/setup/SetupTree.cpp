/*
 * Mirrors BrowseNode trees in a QTreeWidget. Each item stores its node's kind, data and bank in
 * custom data roles beside its text, so nodeOf can rebuild the node later; the helpers walk up to
 * ancestors and search children by node.
 */
#include "plugins/common/setup/SetupTree.h"

namespace orlim::plugin {
namespace {

// These three roles must match between addNodes, which writes them, and nodeOf, which reads them
// back.
constexpr int kKindRole = Qt::UserRole;
constexpr int kDataRole = Qt::UserRole + 1;
constexpr int kBankRole = Qt::UserRole + 2;

} // namespace

void addNodes(QTreeWidget* tree, QTreeWidgetItem* parent, const std::vector<BrowseNode>& nodes)
{
    for (const BrowseNode& node : nodes) {
        // Ownership passes to the parent item or to the tree once the item is added.
        auto* item = new QTreeWidgetItem(QStringList{QString::fromStdString(node.text)});
        item->setData(0, kKindRole, static_cast<int>(node.kind));
        item->setData(0, kDataRole, static_cast<qlonglong>(node.data));
        item->setData(0, kBankRole, static_cast<qlonglong>(node.bank));
        if (parent)
            parent->addChild(item);
        else
            tree->addTopLevelItem(item);
        // Recursion goes depth-first, so a node's children are added under its item after the item
        // itself is placed.
        addNodes(tree, item, node.children);
    }
}

BrowseNode nodeOf(const QTreeWidgetItem* item)
{
    BrowseNode node;
    if (!item)
        return node;
    // A null item has returned the default-built node above, so a missing ancestor reads as an
    // empty node.
    node.kind = static_cast<NodeKind>(item->data(0, kKindRole).toInt());
    node.text = item->text(0).toStdString();
    node.data = item->data(0, kDataRole).toLongLong();
    node.bank = item->data(0, kBankRole).toLongLong();
    return node;
}

QTreeWidgetItem* ancestorOf(QTreeWidgetItem* item, int levels)
{
    // When levels is 0, the item itself is returned. For a top-level item, ancestorOf(item, 1) is
    // null.
    for (; item && levels > 0; --levels)
        item = item->parent();
    return item;
}

QTreeWidgetItem* findChild(QTreeWidget* tree, QTreeWidgetItem* parent,
                           const std::function<bool(const BrowseNode&)>& matches)
{
    // A null parent searches the top-level items, which are the bank files.
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        QTreeWidgetItem* child = parent ? parent->child(i) : tree->topLevelItem(i);
        if (matches(nodeOf(child)))
            return child;
    }
    return nullptr;
}

} // namespace orlim::plugin
