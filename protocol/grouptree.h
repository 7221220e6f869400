#pragma once

#include <QVariant>
#include <QVector>

// The value tree of a settings group seen as its leaves: the plain values at the ends of its
// paths of object keys and list indexes. The settings model keeps what the user changed in a
// group leaf by leaf, so that a reply of the device replaces only what the user did not change.
namespace GroupTree {

struct Leaf
{
    // Object keys (QString) and list indexes (int), from the top of the tree.
    QVariantList path;
    QVariant value;
};
using Leaves = QVector<Leaf>;

// Whether two values would tell the device the same: the same kinds and values all through, or
// the same JSON text.
bool sameValue(const QVariant &a, const QVariant &b);

// The leaves of `tree` that `base` does not hold alike: a plain value that differs, and an object
// key or a list element that `base` lacks, taken whole. Keys that only `base` holds are not
// looked at.
Leaves changedLeaves(const QVariant &tree, const QVariant &base);

// Whether `tree` holds the leaf's value at its path.
bool holds(const QVariant &tree, const Leaf &leaf);

// Puts the leaf's value into `tree` at its path. Every step of the path but the last must be
// there, and so must an object key at the end: a key the tree does not hold is not added. A list
// may grow by one element at its end. False when the leaf found no place.
bool lay(QVariant &tree, const Leaf &leaf);

// Makes `tree` hold at `path` what `source` holds there, or nothing where `source` holds nothing
// (an object key or a list element is removed; a removed list element must be the last).
void takeFrom(QVariant &tree, const QVariantList &path, const QVariant &source);

} // namespace GroupTree
