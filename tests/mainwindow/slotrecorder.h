#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class QObject;

// Records, in delivery order, every slot that a signal runs on the watched receivers, as
// "receiver.slot(arguments)" (receiver by object name, or by class name when it has none). It
// sees connections made by signature, as the window's are, through Qt's signal-spy hook; only
// deliveries in the GUI thread are recorded. One recorder at a time.
class SlotRecorder
{
public:
    explicit SlotRecorder(const QStringList &receivers);
    ~SlotRecorder();
    SlotRecorder(const SlotRecorder &) = delete;
    SlotRecorder &operator=(const SlotRecorder &) = delete;

    QStringList calls() const { return mCalls; }
    void clear() { mCalls.clear(); }
    // The recorded calls whose text starts with one of `prefixes`, in order.
    QStringList matching(const QStringList &prefixes) const;

private:
    static void slotBegin(QObject *receiver, int methodIndex, void **argv);

    QSet<QString> mReceivers;
    QStringList mCalls;
};
