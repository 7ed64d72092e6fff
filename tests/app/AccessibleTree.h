// What a screen reader reaches: the accessible nodes under an object, walked
// child by child as assistive technology walks them.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zentavo::testing {

struct AccessibleNode {
    QAccessibleInterface* node = nullptr;
    QString name;
    QString texts; // name, value and description
    QAccessible::Role role = QAccessible::NoRole;
    bool invisible = false;
    bool focused = false;
};

inline void walkAccessible(QAccessibleInterface* node, QList<AccessibleNode>& out, int depth = 0)
{
    if (!node || !node->isValid() || depth > 64)
        return;
    const QAccessible::State state = node->state();
    out.append({node, node->text(QAccessible::Name),
                node->text(QAccessible::Name) + '\n' + node->text(QAccessible::Value) + '\n' +
                    node->text(QAccessible::Description),
                node->role(), bool(state.invisible), bool(state.focused)});
    for (int i = 0; i < node->childCount(); ++i)
        walkAccessible(node->child(i), out, depth + 1);
}

// Every node under `root` (the whole application by default), parents first.
inline QList<AccessibleNode> accessibleTree(QObject* root = nullptr)
{
    QList<AccessibleNode> nodes;
    walkAccessible(QAccessible::queryAccessibleInterface(root ? root : qApp), nodes);
    return nodes;
}

// The given texts that some node of the tree names, shown or not.
inline QStringList foundTexts(const QList<AccessibleNode>& nodes, const QStringList& texts)
{
    QStringList hits;
    for (const QString& text : texts)
        for (const AccessibleNode& node : nodes)
            if (node.texts.contains(text)) {
                hits << text;
                break;
            }
    return hits;
}

// The first node whose name is exactly `name` (and whose role is `role`, when given).
inline QAccessibleInterface* accessibleNamed(const QList<AccessibleNode>& nodes, const QString& name,
                                            QAccessible::Role role = QAccessible::NoRole)
{
    for (const AccessibleNode& node : nodes)
        if (node.name == name && (role == QAccessible::NoRole || node.role == role))
            return node.node;
    return nullptr;
}

// The first node that `matches`.
inline QAccessibleInterface* accessibleWhere(const QList<AccessibleNode>& nodes,
                                            const std::function<bool(const AccessibleNode&)>& matches)
{
    for (const AccessibleNode& node : nodes)
        if (matches(node))
            return node.node;
    return nullptr;
}

// Runs one of the node's accessible actions, as a screen reader would.
inline bool runAccessibleAction(QAccessibleInterface* node, const QString& action)
{
    QAccessibleActionInterface* actions = node ? node->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

} // namespace zentavo::testing
