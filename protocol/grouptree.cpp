/*
 * Compares, diffs and patches trees of QVariant maps and lists, where a path of QString keys and
 * int indexes addresses each node. changedLeaves walks a tree beside a base through collect and
 * reports a leaf wherever a plain value differs or the base lacks a key or element. sameValue,
 * which collect uses, tries structural identity first and falls back to comparing encoder output.
 * holds reads through find; lay and takeFrom write through place, which edits copies of each map
 * or list along the path and stores them back on the way up.
 */
#include "grouptree.h"

#include "jsoncodec.h"

namespace GroupTree {

namespace {

bool isMap(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantMap;
}

bool isList(const QVariant &value)
{
    return value.userType() == QMetaType::QVariantList;
}

// The same kinds and values all through. Such trees encode to the same text, so sameValue need
// not encode them; trees that differ in a kind only (an int beside a double) still go to the
// encoder, which decides.
bool identical(const QVariant &a, const QVariant &b)
{
    if (a.userType() != b.userType())
        return false;
    if (isMap(a)) {
        const QVariantMap ma = a.toMap();
        const QVariantMap mb = b.toMap();
        if (ma.size() != mb.size())
            return false;
        // Both maps have the same size and iterate in ascending key order, so stepping them
        // together pairs keys by rank; any key mismatch means the key sets differ.
        for (auto i = ma.cbegin(), j = mb.cbegin(); i != ma.cend(); ++i, ++j) {
            if (i.key() != j.key() || !identical(i.value(), j.value()))
                return false;
        }
        return true;
    }
    if (isList(a)) {
        const QVariantList la = a.toList();
        const QVariantList lb = b.toList();
        if (la.size() != lb.size())
            return false;
        for (int i = 0; i < la.size(); ++i) {
            if (!identical(la.at(i), lb.at(i)))
                return false;
        }
        return true;
    }
    if (a.userType() == QMetaType::Double)
        // QVariant compares doubles fuzzily; the encoder does not.
        return a.toDouble() == b.toDouble();
    return a == b;
}

void collect(const QVariant &tree, const QVariant &base, QVariantList &path, Leaves &leaves)
{
    // The walk descends only where both sides are maps or both are lists; a map against a list or
    // a plain value reaches sameValue, and the whole subtree becomes one leaf.
    if (isMap(tree) && isMap(base)) {
        const QVariantMap map = tree.toMap();
        const QVariantMap other = base.toMap();
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            path << it.key();
            const auto held = other.constFind(it.key());
            if (held == other.cend())
                leaves << Leaf {path, it.value()};
            else
                collect(it.value(), held.value(), path, leaves);
            // path is shared by the whole recursion, so popping the step restores the parent path
            // for the next sibling. For example, tree {"a":{"b":1,"c":2}} against base
            // {"a":{"b":1}} gives the single leaf ["a","c"] holding 2.
            path.removeLast();
        }
        return;
    }
    if (isList(tree) && isList(base)) {
        const QVariantList list = tree.toList();
        const QVariantList other = base.toList();
        for (int i = 0; i < list.size(); ++i) {
            path << i;
            // Elements past the end of base are taken whole; base elements past the end of tree
            // are not reported.
            if (i >= other.size())
                leaves << Leaf {path, list.at(i)};
            else
                collect(list.at(i), other.at(i), path, leaves);
            path.removeLast();
        }
        return;
    }
    if (!sameValue(tree, base))
        leaves << Leaf {path, tree};
}

// The child of a map or list at one step of a path; false where there is none.
bool child(const QVariant &node, const QVariant &step, QVariant *value)
{
    // The step must be a QString for a map and an Int for a list; an index held as any other
    // integer kind finds nothing.
    if (isMap(node) && step.userType() == QMetaType::QString) {
        const QVariantMap map = node.toMap();
        const auto it = map.constFind(step.toString());
        if (it == map.cend())
            return false;
        *value = it.value();
        return true;
    }
    if (isList(node) && step.userType() == QMetaType::Int) {
        const QVariantList list = node.toList();
        const int index = step.toInt();
        if (index < 0 || index >= list.size())
            return false;
        *value = list.at(index);
        return true;
    }
    return false;
}

bool find(const QVariant &tree, const QVariantList &path, QVariant *value)
{
    QVariant node = tree;
    for (const QVariant &step : path) {
        QVariant next;
        if (!child(node, step, &next))
            return false;
        node = next;
    }
    *value = node;
    return true;
}

// Writes or removes (`value` null) at `path` from `depth` on; false where the path has no place.
bool place(QVariant &node, const QVariantList &path, int depth, const QVariant *value)
{
    const QVariant &step = path.at(depth);
    const bool last = depth == path.size() - 1;
    if (isMap(node) && step.userType() == QMetaType::QString) {
        // The change is made in a copy and is stored back into node only on success, so a failing
        // deeper step leaves this node unchanged.
        QVariantMap map = node.toMap();
        const auto it = map.find(step.toString());
        if (it == map.end())
            return false;
        if (!last) {
            if (!place(it.value(), path, depth + 1, value))
                return false;
        } else if (value) {
            it.value() = *value;
        } else {
            map.erase(it);
        }
        node = map;
        return true;
    }
    if (isList(node) && step.userType() == QMetaType::Int) {
        QVariantList list = node.toList();
        const int index = step.toInt();
        // Appending is allowed only when writing at the last step with the index equal to the
        // size: [1,2] at index 2 becomes [1,2,v], while index 3 fails.
        if (last && value && index == list.size()) {
            list.append(*value);
        } else if (index < 0 || index >= list.size()) {
            return false;
        } else if (!last) {
            if (!place(list[index], path, depth + 1, value))
                return false;
        } else if (value) {
            list[index] = *value;
        } else if (index == list.size() - 1) {
            list.removeLast();
        } else {
            return false;
        }
        node = list;
        return true;
    }
    return false;
}

} // namespace

bool sameValue(const QVariant &a, const QVariant &b)
{
    // An int 1 and a uint 1 differ in kind, so identical rejects them, but both encode to "1" and
    // count as the same.
    return identical(a, b) || JsonCodec::JsonEncode(a) == JsonCodec::JsonEncode(b);
}

Leaves changedLeaves(const QVariant &tree, const QVariant &base)
{
    Leaves leaves;
    QVariantList path;
    collect(tree, base, path, leaves);
    return leaves;
}

bool holds(const QVariant &tree, const Leaf &leaf)
{
    QVariant value;
    return find(tree, leaf.path, &value) && sameValue(value, leaf.value);
}

bool lay(QVariant &tree, const Leaf &leaf)
{
    // place reads path.at(depth), so an empty path, which replaces the whole tree, is handled
    // here.
    if (leaf.path.isEmpty()) {
        tree = leaf.value;
        return true;
    }
    return place(tree, leaf.path, 0, &leaf.value);
}

void takeFrom(QVariant &tree, const QVariantList &path, const QVariant &source)
{
    QVariant value;
    // The results of lay and place are ignored: a path that has no place in tree leaves it as it
    // was, and an empty path missing from source changes nothing.
    if (find(source, path, &value))
        lay(tree, Leaf {path, value});
    else if (!path.isEmpty())
        place(tree, path, 0, nullptr);
}

} // namespace GroupTree
