#pragma once

#include <QObject>
#include <QStringList>

// Records the names of every signal an object emits, in order, so tests can check the order in
// which a reply reaches the widgets. Use QSignalSpy for the arguments.
class SignalRecorder : public QObject
{
    Q_OBJECT

public:
    explicit SignalRecorder(QObject *source, QObject *parent = nullptr);

    QStringList names() const { return mNames; }
    // The names recorded so far without the ones in `ignored` (for example "TransmitMsg").
    QStringList namesWithout(const QStringList &ignored) const;
    void clear() { mNames.clear(); }

private slots:
    void record();

private:
    QStringList mNames;
};
