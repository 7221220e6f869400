// The commit-on-release value widgets: what reaches the model, and when.
#include "cbypasstimeedit.h"
#include "st_doublespinbox.h"
#include "st_spinbox.h"
#include "timeslotspinbox.h"
#include "timeslottimeedit.h"
#include "widgettesthelpers.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// The five field types under test; makeField and commitArgs switch on it, and Q_DECLARE_METATYPE
// below lets it be a test-data column.
enum Kind { SpinBox, DoubleSpinBox, SlotSpinBox, SlotTimeEdit, BypassTimeEdit };

// Day, slot and row that makeField gives the fields and that commitArgs expects back as the extra
// arguments of each commit.
constexpr int Day = 2;
constexpr int Slot = 1;
constexpr int Row = 4;

// A field of the given kind set up as the form does, with the commit signal's signature.
QAbstractSpinBox *makeField(Kind kind, QByteArray *commitSignal)
{
    // Each case writes the normalized signature of the field's commit signal, which the tests turn
    // into a QSignalSpy after prefixing "2".
    switch (kind) {
    case SpinBox:
        *commitSignal = "MouseUpEvent(int)";
        return new st_spinbox;
    case DoubleSpinBox: {
        *commitSignal = "MouseUpEvent(double)";
        auto *box = new st_doublespinbox;
        // One Key_Up from 0 must give 1.0, the stepped value in commit_data.
        box->setSingleStep(1.0);
        return box;
    }
    case SlotSpinBox: {
        *commitSignal = "MouseUpEvent(int,int,int)";
        auto *box = new TimeSlotSpinBox;
        // The range 0..30 replaces the box's default of -30..0 (checked in setReduction), so one
        // step up from 0 reaches 1.
        box->setRange(0, 30);
        box->setDay(Day);
        box->setTimeSlot(Slot);
        return box;
    }
    case SlotTimeEdit: {
        *commitSignal = "MouseUpEvent(int,int,int)";
        auto *edit = new TimeSlotTimeEdit;
        edit->setDisplayFormat("HH:mm");
        edit->setWrapping(true);
        // With HH:mm and the minute section one Key_Up adds a minute, which is 100 in the HHMMSS
        // stamp: 00:00 becomes 100, and 12:30 (123000) becomes 123100.
        edit->setCurrentSection(QDateTimeEdit::MinuteSection);
        edit->setDay(Day);
        edit->setTimeSlot(Slot);
        return edit;
    }
    case BypassTimeEdit: {
        *commitSignal = "MouseUpEvent(int,int)";
        auto *edit = new cBypassTimeEdit;
        edit->setDisplayFormat("HH:mm");
        edit->setCurrentSection(QDateTimeEdit::MinuteSection);
        // The row comes back as the second argument of each commit.
        edit->setIndex(Row);
        return edit;
    }
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

// The arguments of one commit of `value` by a field of `kind`.
QVariantList commitArgs(Kind kind, QVariant value)
{
    // Builds the arguments as the spy records them: the value, then day and slot for the time-slot
    // kinds or the row for the bypass edit; a TimeSlotSpinBox commit of 1 is {1, 2, 1}.
    switch (kind) {
    case SlotSpinBox:
    case SlotTimeEdit:
        return {value, Day, Slot};
    case BypassTimeEdit:
        return {value, Row};
    default:
        return {value};
    }
}

} // namespace

// Registers Kind so that addColumn and QFETCH accept it.
Q_DECLARE_METATYPE(Kind)

class tst_CommitWidgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void commit_data();
    void commit();
    void valueItCannotShowStays_data();
    void valueItCannotShowStays();
    void programWriteWhileTheUserChangesIt_data();
    void programWriteWhileTheUserChangesIt();
    void changedBackIsAnEditToo_data();
    void changedBackIsAnEditToo();
    void typedHourCommittedOnFocusLoss_data();
    void typedHourCommittedOnFocusLoss();
    void setMaxLimit_data();
    void setMaxLimit();
    void setReduction_data();
    void setReduction();
    void setTimeStamp_data();
    void setTimeStamp();
    void programWriteOutsideLimits_data();
    void programWriteOutsideLimits();
    void stepBy_data();
    void stepBy();
};

void tst_CommitWidgets::initTestCase()
{
    // C locale so numbers such as "25.0" are shown and typed with a '.' whatever the machine's
    // locale.
    QLocale::setDefault(QLocale::c());
}

void tst_CommitWidgets::commit_data()
{
    QTest::addColumn<Kind>("kind");
    // Actions before the gesture: "step" (one Key_Up), "down" (one Key_Down), "write" (program
    // write)
    QTest::addColumn<QString>("before");
    // The program's write goes through the property, so through the setter a reply reaches.
    QTest::addColumn<QByteArray>("writeProperty");
    // The value the "write" action sets through writeProperty.
    QTest::addColumn<QVariant>("written");
    QTest::addColumn<QString>("gesture");
    // One QVariantList per expected emission, built by commitArgs, compared in order with what the
    // spy saw.
    QTest::addColumn<QVariantList>("commits");

    // Per kind: stepped is the value after one Key_Up from the start, written is the program's
    // value, and writtenStepped is written after one Key_Up, for example 123000 (12:30) stepped a
    // minute is 123100.
    struct
    {
        Kind kind;
        const char *name;
        QVariant stepped;
        const char *writeProperty;
        QVariant written, writtenStepped;
    } const kinds[] = {
            {SpinBox, "st_spinbox", 1, "value", 7, 8},
            {DoubleSpinBox, "st_doublespinbox", 1.0, "value", 2.5, 3.5},
            {SlotSpinBox, "TimeSlotSpinBox", 1, "Reduction", 7, 8},
            {SlotTimeEdit, "TimeSlotTimeEdit", 100, "TimeStamp", 123000, 123100},
            {BypassTimeEdit, "cBypassTimeEdit", 100, "TimeStamp", 123000, 123100},
    };
    for (const auto &k : kinds) {
        // Turns the list of committed values into full argument lists for this kind, so one set of
        // rows serves all five kinds.
        auto row = [&](const char *what, const char *before, const char *gesture,
                       QList<QVariant> values) {
            QVariantList commits;
            for (const QVariant &value : values)
                commits << QVariant(commitArgs(k.kind, value));
            QTest::addRow("%s: %s", k.name, what) << k.kind << before << QByteArray(k.writeProperty)
                                                  << k.written << gesture << commits;
        };
        // What the user has not changed is no edit: neither the start value nor the program's.
        row("untouched, release on the field", "", "release", {});
        row("untouched, two focus losses", "", "focusOutTwice", {});
        // A click on the inner line edit, not the frame, still commits the stepped value.
        row("step, click in its text field", "step", "textClick", {k.stepped});
        // The second focus loss hands over nothing new.
        row("step, two focus losses", "step", "focusOutTwice", {k.stepped});
        // Down and up again: the value the program put there is no edit.
        row("step and back, release", "step down", "release", {});
        row("program write, step and back, two focus losses", "write step down", "focusOutTwice",
            {});
        // With no gesture after it, a step hands nothing over.
        row("step alone", "step", "", {});
        row("program write alone", "write", "", {});
        row("program write, release", "write", "release", {});
        row("program write, two focus losses", "write", "focusOutTwice", {});
        // Only what changes after the program's write counts: st_spinbox goes from 7 to 8 and
        // commits 8.
        row("program write, step, release", "write step", "release", {k.writtenStepped});
        // A program write after the step leaves no change of the user's for the release to hand
        // over.
        row("step, program write, release", "step write", "release", {});
    }
}

void tst_CommitWidgets::commit()
{
    QFETCH(Kind, kind);
    QFETCH(QString, before);
    QFETCH(QByteArray, writeProperty);
    QFETCH(QVariant, written);
    QFETCH(QString, gesture);
    QFETCH(QVariantList, commits);

    QByteArray commitSignal;
    QAbstractSpinBox *field = makeField(kind, &commitSignal);
    FocusWindow window(field);
    // The "2" prefix is what SIGNAL() adds, so the spy takes the signature string from makeField;
    // isValid fails if the field has no such signal.
    QSignalSpy spy(field, QByteArray("2" + commitSignal).constData());
    QVERIFY(spy.isValid());

    // Actions run in the order the row lists them, so "write step" and "step write" are different
    // cases.
    for (const QString &action : before.split(' ', Qt::SkipEmptyParts)) {
        if (action == "step")
            QTest::keyClick(field, Qt::Key_Up);
        else if (action == "down")
            QTest::keyClick(field, Qt::Key_Down);
        else if (action == "write")
            QVERIFY(field->setProperty(writeProperty, written));
    }

    if (gesture == "release") {
        // The click lands at (2, 2) of the field itself, not on its line edit as in textClick.
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 2));
    } else if (gesture == "textClick") {
        QLineEdit *text = field->findChild<QLineEdit *>();
        QTest::mouseClick(text, Qt::LeftButton, {}, text->rect().center());
    } else if (gesture == "focusOutTwice") {
        // Two rounds of focus in and away; the second must add no commit to the first.
        for (int i = 0; i < 2; ++i) {
            window.focusIn();
            window.focusAway();
        }
    }

    QVariantList got;
    // Each emission's arguments are wrapped as one QVariant so the whole sequence compares with
    // commits in one QCOMPARE.
    for (const QList<QVariant> &args : qAsConst(spy))
        got << QVariant(args);
    QCOMPARE(got, commits);
}

void tst_CommitWidgets::valueItCannotShowStays_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("written"); // beyond what the field shows
    QTest::addColumn<QString>("gesture");

    const struct
    {
        Kind kind;
        const char *name;
        QVariant written;
    } kinds[] = {
            {SpinBox, "st_spinbox: 90 shown as 60", 90},
            {DoubleSpinBox, "st_doublespinbox: 30.0 shown as 25.0", 30.0},
            {SlotSpinBox, "TimeSlotSpinBox: 45 shown as 30", 45},
    };
    for (const auto &k : kinds) {
        // Three ways of ending on the shown text: a step down and back up, typing the shown text
        // over itself, and typing 7 then undoing it with Ctrl+Z.
        QTest::addRow("%s, down and up", k.name) << k.kind << k.written << "down up";
        QTest::addRow("%s, the shown value typed", k.name) << k.kind << k.written << "retype";
        QTest::addRow("%s, typed and undone", k.name) << k.kind << k.written << "undo";
    }
}

// The program writes a value the field cannot show, as a device reply may: the field shows it cut.
// Whatever the user does that ends on the value shown is no edit, so the device's value stays.
void tst_CommitWidgets::valueItCannotShowStays()
{
    QFETCH(Kind, kind);
    QFETCH(QVariant, written);
    QFETCH(QString, gesture);

    QByteArray commitSignal;
    QAbstractSpinBox *field = makeField(kind, &commitSignal);
    // A maximum below the written value makes the box show it cut: 90 shows as 60 for st_spinbox
    // and 45 as 30 for TimeSlotSpinBox.
    if (auto *box = qobject_cast<QSpinBox *>(field))
        box->setMaximum(kind == SlotSpinBox ? 30 : 60);
    if (auto *box = qobject_cast<QDoubleSpinBox *>(field)) {
        box->setDecimals(1);
        // Range 2.0 to 25.0 with one decimal, so 30.0 shows as 25.0.
        box->setRange(2.0, 25.0);
    }
    FocusWindow window(field);
    // TimeSlotSpinBox takes the program's value through Reduction, the other two through value.
    QVERIFY(field->setProperty(kind == SlotSpinBox ? "Reduction" : "value", written));
    // The text after the write, the cut value, is what every gesture must end on.
    const QString shown = field->text();
    // The spy starts after the program's write, so only the gestures can add to its count.
    QSignalSpy spy(field, QByteArray("2" + commitSignal).constData());

    window.focusIn();
    QLineEdit *text = field->findChild<QLineEdit *>();
    if (gesture == "down up") {
        QTest::keyClick(field, Qt::Key_Down);
        QTest::keyClick(field, Qt::Key_Up);
    } else if (gesture == "retype") {
        text->selectAll();
        QTest::keyClicks(text, shown);
    } else {
        text->selectAll();
        QTest::keyClicks(text, "7");
        QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    }
    // Proves the gesture did end on the shown text, so the zero count below means no edit was seen
    // rather than that the gesture failed.
    QCOMPARE(field->text(), shown);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 2));
    window.focusAway();
    QCOMPARE(spy.count(), 0);
}

void tst_CommitWidgets::programWriteWhileTheUserChangesIt_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("stepped"); // the value after the user's step up
    QTest::addColumn<QVariant>("written"); // what the program writes meanwhile
    QTest::addColumn<bool>("committed");

    QTest::newRow("st_spinbox") << SpinBox << QVariant(1) << QVariant(7) << true;
    // The program writes the very value the user stepped to, so nothing is left to hand over.
    QTest::newRow("st_spinbox, the user's value written")
            << SpinBox << QVariant(1) << QVariant(1) << false;
    QTest::newRow("st_doublespinbox") << DoubleSpinBox << QVariant(1.0) << QVariant(2.5) << true;
    QTest::newRow("TimeSlotSpinBox") << SlotSpinBox << QVariant(1) << QVariant(7) << true;
    QTest::newRow("TimeSlotTimeEdit") << SlotTimeEdit << QVariant(100) << QVariant(123000) << true;
    QTest::newRow("cBypassTimeEdit") << BypassTimeEdit << QVariant(100) << QVariant(123000) << true;
}

// A device's answer that arrives while the user is changing a field (it has the focus, the change
// is not handed over yet) does not undo the change: the field goes on showing it, and the commit
// hands it over, unless it is what the answer says.
void tst_CommitWidgets::programWriteWhileTheUserChangesIt()
{
    QFETCH(Kind, kind);
    QFETCH(QVariant, stepped);
    QFETCH(QVariant, written);
    QFETCH(bool, committed);

    QByteArray commitSignal;
    QAbstractSpinBox *field = makeField(kind, &commitSignal);
    FocusWindow window(field);
    QSignalSpy spy(field, QByteArray("2" + commitSignal).constData());

    window.focusIn();
    // The step made with the focus in is the change still in progress.
    QTest::keyClick(field, Qt::Key_Up);
    // The stepped text, "1" for st_spinbox; the program's write below must leave it on screen.
    const QString shown = field->text();
    // The property through which each kind takes the program's value, as in commit_data's table.
    const char *property = kind == SlotSpinBox               ? "Reduction"
            : kind == SlotTimeEdit || kind == BypassTimeEdit ? "TimeStamp"
                                                             : "value";
    QVERIFY(field->setProperty(property, written));
    QCOMPARE(field->text(), shown);
    window.focusAway();

    // One commit carrying the stepped value, or none where the write equalled it.
    QCOMPARE(spy.size(), committed ? 1 : 0);
    if (committed)
        QCOMPARE(spy.at(0), commitArgs(kind, stepped));
    // The next program write, with the focus elsewhere, is shown.
    QVERIFY(field->setProperty(property, written));
    // With the focus away the repeated write replaces the stepped text; where written equals
    // stepped the text cannot change, so the check only binds when a commit happened.
    QVERIFY(field->text() != shown || !committed);
}

void tst_CommitWidgets::changedBackIsAnEditToo_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("st_spinbox") << SpinBox;
    QTest::newRow("TimeSlotSpinBox") << SlotSpinBox;
    QTest::newRow("TimeSlotTimeEdit") << SlotTimeEdit;
}

// A value handed over and then changed back to what the program put there is handed over again:
// the model holds the first change until then.
void tst_CommitWidgets::changedBackIsAnEditToo()
{
    QFETCH(Kind, kind);

    QByteArray commitSignal;
    QAbstractSpinBox *field = makeField(kind, &commitSignal);
    FocusWindow window(field);
    QSignalSpy spy(field, QByteArray("2" + commitSignal).constData());

    // Step from 0 to 1 and release for the first commit, then step back to 0 and release again:
    // the second commit carries 0, the start value.
    QTest::keyClick(field, Qt::Key_Up);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 2));
    QTest::keyClick(field, Qt::Key_Down);
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(spy.count(), 2);
    QCOMPARE(spy.at(1), commitArgs(kind, 0));
}

void tst_CommitWidgets::typedHourCommittedOnFocusLoss_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::newRow("TimeSlotTimeEdit") << SlotTimeEdit;
    QTest::newRow("cBypassTimeEdit") << BypassTimeEdit;
}

// A lone digit in the hour section shows as "2:15" until the edit settles it to 02:15 on the
// focus loss; the commit must carry that time, not the one before the typing.
void tst_CommitWidgets::typedHourCommittedOnFocusLoss()
{
    QFETCH(Kind, kind);

    QByteArray commitSignal;
    // Both kinds in this table are time edits, which the cast relies on.
    auto *edit = static_cast<QTimeEdit *>(makeField(kind, &commitSignal));
    // 10:15 is the time before typing; a commit carrying it would be 101500.
    edit->setTime(QTime(10, 15));
    FocusWindow window(edit);
    QSignalSpy spy(edit, QByteArray("2" + commitSignal).constData());

    window.focusIn();
    // The typed 2 goes into the hour section only.
    edit->setSelectedSection(QDateTimeEdit::HourSection);
    QTest::keyClick(edit, Qt::Key_2);
    window.focusAway();

    QCOMPARE(edit->time(), QTime(2, 15));
    QCOMPARE(spy.count(), 1);
    // 21500 is the HHMMSS stamp of 02:15:00: 2 * 10000 + 15 * 100.
    QCOMPARE(spy.at(0), commitArgs(kind, 21500));
}

void tst_CommitWidgets::setMaxLimit_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("replyValue"); // written right after the limit, as a reply does; -1 none
    QTest::addColumn<int>("expectShown");
    QTest::addColumn<QList<int>>("expectCommits");

    // A limit of 20 below the shown 25 clamps the value and commits the 20 without any gesture.
    QTest::newRow("limit below the value commits the limit")
            << 25 << 20 << -1 << 20 << QList<int> {20};
    QTest::newRow("limit above the value") << 10 << 20 << -1 << 10 << QList<int> {};
    QTest::newRow("limit equal to the value") << 20 << 20 << -1 << 20 << QList<int> {};
    // A limit lowered from 120 to 60 with no reply after it clamps and commits 60, as in the first
    // row.
    QTest::newRow("seconds to minutes by the user") << 120 << 60 << -1 << 60 << QList<int> {60};
    // A device reply (or a restored file) sets the unit and then its own span: the span wins.
    QTest::newRow("reply: minutes with its span") << 120 << 60 << 30 << 30 << QList<int> {};
    QTest::newRow("reply: span equal to the limit") << 120 << 60 << 60 << 60 << QList<int> {};
    // The box shows what it can; the span is the device's all the same.
    QTest::newRow("reply: span beyond the limit") << 120 << 60 << 90 << 60 << QList<int> {};
}

void tst_CommitWidgets::setMaxLimit()
{
    QFETCH(int, shown);
    QFETCH(int, limit);
    QFETCH(int, replyValue);
    QFETCH(int, expectShown);
    QFETCH(QList<int>, expectCommits);

    st_spinbox box;
    // 360 lets every shown value of the table be set before the limit is applied.
    box.setMaximum(360);
    QCOMPARE(box.maxLimit(), 99); // read at construction, before the form's range
    box.setValue(shown);
    QSignalSpy spy(&box, &st_spinbox::MouseUpEvent);

    // The limit is set through the MaxLimit property and also becomes the box's maximum.
    box.setProperty("MaxLimit", limit);
    if (replyValue >= 0)
        box.setValue(replyValue);
    // Gives work queued by the limit change 20 ms to run before the spy is read.
    QTest::qWait(20);

    QCOMPARE(box.maxLimit(), limit);
    QCOMPARE(box.maximum(), limit);
    QCOMPARE(box.value(), expectShown);
    QList<int> commits;
    for (const QList<QVariant> &args : qAsConst(spy))
        commits << args.at(0).toInt();
    QCOMPARE(commits, expectCommits);

    // A release commits nothing the user has not changed, the clamped span of a reply included;
    // after a step it commits what is then shown.
    spy.clear();
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(spy.count(), 0);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(spy.count(), 1);
    // A Key_Down lowers the shown value by one, 20 to 19 in the first row, and that is what the
    // release commits.
    QCOMPARE(spy.at(0).at(0).toInt(), expectShown - 1);
}

void tst_CommitWidgets::setReduction_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("cloneState");
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("expectShown");
    QTest::addColumn<int>("expectReduction");
    QTest::addColumn<QList<int>>("expectChanged"); // values of ReductionChanged

    QTest::newRow("in range") << 10 << false << 20 << 20 << 20 << QList<int> {20};
    QTest::newRow("same value") << 10 << false << 10 << 10 << 10 << QList<int> {};
    // At the top (30) a write of 40 keeps showing 30, Reduction reads 40, and no ReductionChanged
    // fires.
    QTest::newRow("above the range while at the top")
            << 30 << false << 40 << 30 << 40 << QList<int> {};
    // From 10 a write of 40 is cut to 30: shown and Reduction are both 30, with one
    // ReductionChanged carrying 30.
    QTest::newRow("above the range") << 10 << false << 40 << 30 << 30 << QList<int> {30};
    // With mCloneState set the written 20 gives way to mCloneValue, 12.
    QTest::newRow("copying another day") << 10 << true << 20 << 12 << 12 << QList<int> {12};
}

void tst_CommitWidgets::setReduction()
{
    QFETCH(int, shown);
    QFETCH(bool, cloneState);
    QFETCH(int, write);
    QFETCH(int, expectShown);
    QFETCH(int, expectReduction);
    QFETCH(QList<int>, expectChanged);

    TimeSlotSpinBox box;
    // The box's default range is -30..0; it is moved to 0..30 before use, as in makeField.
    QCOMPARE(box.minimum(), -30);
    QCOMPARE(box.maximum(), 0);
    box.setRange(0, 30);
    box.setDay(Day);
    box.setTimeSlot(Slot);
    box.setValue(shown);
    box.mCloneState = cloneState;
    // Both members are set directly; the clone value matters only in the row with cloneState true.
    box.mCloneValue = 12;
    QSignalSpy changed(&box, &TimeSlotSpinBox::ReductionChanged);
    QSignalSpy commit(&box, &TimeSlotSpinBox::MouseUpEvent);

    box.setReduction(write);

    QCOMPARE(box.value(), expectShown);
    QCOMPARE(box.property("Reduction").toInt(), expectReduction);
    QList<int> values;
    for (const QList<QVariant> &args : qAsConst(changed)) {
        // Each ReductionChanged carries day and slot after the value.
        QCOMPARE(args.mid(1), QVariantList({Day, Slot}));
        values << args.at(0).toInt();
    }
    QCOMPARE(values, expectChanged);
    // A program write never emits the commit signal.
    QCOMPARE(commit.count(), 0);

    // The program's value is no edit of the user's, even where the box cannot show it.
    QTest::mouseClick(&box, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(commit.count(), 0);
}

void tst_CommitWidgets::setTimeStamp_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<bool>("cloneState");
    QTest::addColumn<int>("write");
    QTest::addColumn<QTime>("expectShown");
    QTest::addColumn<int>("expectTimeStamp");
    QTest::addColumn<QList<int>>("expectChanged"); // values of TimeStampChanged

    // From 07:00 (70000) a write of 123045 shows 12:30:45, and TimeStampChanged fires twice with
    // it.
    QTest::newRow("new time") << 70000 << false << 123045 << QTime(12, 30, 45) << 123045
                              << QList<int> {123045, 123045};
    QTest::newRow("time already shown")
            << 123045 << false << 123045 << QTime(12, 30, 45) << 123045 << QList<int> {123045};
    // 250000 is past 235959, so the shown time stays at 07:00 while timeStamp keeps 250000.
    QTest::newRow("no clock time")
            << 70000 << false << 250000 << QTime(7, 0) << 250000 << QList<int> {250000};
    // With mCloneState set the written 120000 gives way to mCloneValue 80000, shown as 08:00.
    QTest::newRow("copying another day")
            << 70000 << true << 120000 << QTime(8, 0) << 80000 << QList<int> {80000, 80000};
}

void tst_CommitWidgets::setTimeStamp()
{
    QFETCH(int, shown);
    QFETCH(bool, cloneState);
    QFETCH(int, write);
    QFETCH(QTime, expectShown);
    QFETCH(int, expectTimeStamp);
    QFETCH(QList<int>, expectChanged);

    TimeSlotTimeEdit edit;
    // Stamps are HHMMSS integers from 0 to 235959.
    QCOMPARE(edit.minTimeStamp(), 0);
    QCOMPARE(edit.maxTimeStamp(), 235959);
    edit.setDisplayFormat("HH:mm:ss");
    edit.setDay(Day);
    edit.setTimeSlot(Slot);
    edit.setTimeStamp(shown);
    edit.mCloneState = cloneState;
    edit.mCloneValue = 80000;
    QSignalSpy changed(&edit, &TimeSlotTimeEdit::TimeStampChanged);
    QSignalSpy commit(&edit, &TimeSlotTimeEdit::MouseUpEvent);

    edit.setProperty("TimeStamp", write);

    QCOMPARE(edit.time(), expectShown);
    QCOMPARE(edit.timeStamp(), expectTimeStamp);
    QList<int> values;
    for (const QList<QVariant> &args : qAsConst(changed)) {
        QCOMPARE(args.mid(1), QVariantList({Day, Slot}));
        values << args.at(0).toInt();
    }
    QCOMPARE(values, expectChanged);
    QCOMPARE(commit.count(), 0);
}

void tst_CommitWidgets::programWriteOutsideLimits_data()
{
    QTest::addColumn<QTime>("minimum");
    QTest::addColumn<QTime>("maximum");
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("stepsAfter");
    QTest::addColumn<QTime>("afterStep");

    // The first slot of the form (00:00 to 18:59) given a device day of 20:00/21:00/22:00.
    QTest::newRow("after the maximum")
            << QTime(0, 0) << QTime(18, 59) << 200000 << 1 << QTime(0, 0);
    // The last slot (19:01 to 23:59:59) given 07:00.
    QTest::newRow("before the minimum")
            << QTime(19, 1) << QTime(23, 59, 59) << 70000 << -1 << QTime(23, 59, 59);
}

void tst_CommitWidgets::programWriteOutsideLimits()
{
    QFETCH(QTime, minimum);
    QFETCH(QTime, maximum);
    QFETCH(int, write);
    QFETCH(int, stepsAfter);
    QFETCH(QTime, afterStep);

    TimeSlotTimeEdit edit;
    edit.setDisplayFormat("HH:mm");
    edit.setWrapping(true);
    edit.setTimeRange(minimum, maximum);
    edit.setCurrentSection(QDateTimeEdit::MinuteSection);
    QSignalSpy changed(&edit, &TimeSlotTimeEdit::TimeStampChanged);
    QSignalSpy commit(&edit, &TimeSlotTimeEdit::MouseUpEvent);

    edit.setTimeStamp(write);
    // timeStamp keeps the written value although it lies outside the time range.
    QCOMPARE(edit.timeStamp(), write);
    // The last TimeStampChanged carries the written stamp, not the shown time.
    QCOMPARE(changed.last().at(0).toInt(), write);
    // The program's time is no edit: a release hands nothing over.
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(commit.count(), 0);

    // The written time is now the limit; the user's own steps stay inside it.
    QTest::keyClick(&edit, stepsAfter > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(edit.time(), afterStep);
    QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(2, 2));
    // The commit is the HHMMSS stamp of the time after the step: 23:59:59 gives 235959 and 00:00
    // gives 0.
    QCOMPARE(commit.takeFirst().at(0).toInt(),
             afterStep.hour() * 10000 + afterStep.minute() * 100 + afterStep.second());
}

void tst_CommitWidgets::stepBy_data()
{
    QTest::addColumn<bool>("bypass");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("section");
    QTest::addColumn<QTime>("minimum");
    QTest::addColumn<QTime>("maximum");
    QTest::addColumn<bool>("wrapping");
    QTest::addColumn<QTime>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<QTime>("expected");

    const QTime first(0, 0);
    const QTime last(23, 59, 59);
    const int hour = QDateTimeEdit::HourSection;
    const int minute = QDateTimeEdit::MinuteSection;
    const int second = QDateTimeEdit::SecondSection;
    // In both edits an Up in the hour section moves one minute, 10:15 to 10:16, not an hour.
    QTest::newRow("hour section steps one minute")
            << false << "HH:mm" << hour << first << last << false << QTime(10, 15)
            << int(Qt::Key_Up) << QTime(10, 16);
    QTest::newRow("minute section down") << false << "HH:mm" << minute << first << last << false
                                         << QTime(10, 15) << int(Qt::Key_Down) << QTime(10, 14);
    QTest::newRow("page up is ten minutes")
            << false << "HH:mm" << minute << first << last << false << QTime(10, 15)
            << int(Qt::Key_PageUp) << QTime(10, 25);
    QTest::newRow("second section steps one second")
            << false << "HH:mm:ss" << second << first << last << false << QTime(10, 15)
            << int(Qt::Key_Up) << QTime(10, 15, 1);
    // Wrapping on, as the form sets it; without it the toolkit disables stepping at the top.
    QTest::newRow("midnight wraps in the full range")
            << false << "HH:mm" << minute << first << last << true << QTime(23, 59)
            << int(Qt::Key_Up) << QTime(0, 0);
    // From 23:59:30 in a range of 19:01 to 23:59:59, one minute up with wrapping on ends at the
    // range's last time, 23:59:59.
    QTest::newRow("wrapped before the minimum, wrapping on")
            << false << "HH:mm:ss" << minute << QTime(19, 1) << last << true << QTime(23, 59, 30)
            << int(Qt::Key_Up) << last;
    QTest::newRow("bypass time, hour section") << true << "HH:mm" << hour << first << last << false
                                               << QTime(10, 15) << int(Qt::Key_Up) << QTime(10, 16);
}

void tst_CommitWidgets::stepBy()
{
    QFETCH(bool, bypass);
    QFETCH(QString, format);
    QFETCH(int, section);
    QFETCH(QTime, minimum);
    QFETCH(QTime, maximum);
    QFETCH(bool, wrapping);
    QFETCH(QTime, start);
    QFETCH(int, key);
    QFETCH(QTime, expected);

    std::unique_ptr<QTimeEdit> edit;
    if (bypass)
        edit.reset(new cBypassTimeEdit);
    else
        edit.reset(new TimeSlotTimeEdit);
    // Both edits start unwrapped and accelerated; the rows that need wrapping turn it on below.
    QVERIFY(!edit->wrapping());
    QVERIFY(edit->isAccelerated());
    edit->setDisplayFormat(format);
    edit->setTimeRange(minimum, maximum);
    edit->setWrapping(wrapping);
    edit->setTime(start);
    // The section is set last, after the format that defines it and the time it applies to.
    edit->setCurrentSection(QDateTimeEdit::Section(section));

    QTest::keyClick(edit.get(), Qt::Key(key));
    QCOMPARE(edit->time(), expected);
}

// Creates the application object the widgets need and runs every test slot.
QTEST_MAIN(tst_CommitWidgets)
#include "tst_commitwidgets.moc"
