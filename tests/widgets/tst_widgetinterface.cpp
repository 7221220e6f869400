// The names the main window and the forms reach the widgets by: classes and headers for promoted
// widgets, and the signals, slots and properties of every class. A rename fails here.
#include "ui_promotedform.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QTest>

class tst_WidgetInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void promotedForm();
    void methods_data();
    void methods();
    void properties_data();
    void properties();

private:
    // Finds a widget by the name the form gives it, the class name followed by "_1". It returns
    // null when there is none, which the tests check before using it.
    QWidget *widget(const QString &className);

    QWidget mForm;
    // setupUi runs once, in initTestCase, so all tests share one form. The properties test reads
    // initial values, so no test may write to these widgets.
    Ui::PromotedForm mUi;
};

void tst_WidgetInterface::initTestCase()
{
    QLocale::setDefault(QLocale::c());
    qRegisterMetaType<typeTimeZone>("typeTimeZone");
    // The form must be built before any test looks up a widget.
    mUi.setupUi(&mForm);
}

QWidget *tst_WidgetInterface::widget(const QString &className)
{
    return mForm.findChild<QWidget *>(className + "_1");
}

void tst_WidgetInterface::promotedForm()
{
    const QList<QWidget *> widgets = mForm.findChildren<QWidget *>(QRegularExpression("_1$"));
    // The form is expected to hold exactly 18 widgets named with the "_1" suffix.
    QCOMPARE(widgets.size(), 18);
    for (QWidget *w : widgets)
        QCOMPARE(QString(w->metaObject()->className()) + "_1", w->objectName());
    // Properties written by the form go through the classes' own setters.
    QCOMPARE(mUi.PushbuttonMenu_1->menuIndex(), 2);
    QCOMPARE(mUi.TimeSlotTimeEdit_1->day(), 4);
    QVERIFY(mUi.TimeSlotTimeEdit_1->wrapping());
}

void tst_WidgetInterface::methods_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("isSignal");
    QTest::addColumn<QString>("signature");

    const struct
    {
        const char *className;
        bool isSignal;
        const char *signature;
    } rows[] = {
            {"st_spinbox", true, "MouseUpEvent(int)"},
            {"st_doublespinbox", true, "MouseUpEvent(double)"},
            {"TimeSlotSpinBox", true, "ReductionChanged(int,int,int)"},
            {"TimeSlotSpinBox", true, "MouseUpEvent(int,int,int)"},
            {"TimeSlotTimeEdit", true, "TimeStampChanged(int,int,int)"},
            {"TimeSlotTimeEdit", true, "MouseUpEvent(int,int,int)"},
            {"cBypassDateEdit", true, "DateStampChanged(int,int)"},
            {"cBypassDateEdit", true, "MouseUpEvent(int,int)"},
            {"cBypassTimeEdit", true, "TimeStampChanged(int,int)"},
            {"cBypassTimeEdit", true, "MouseUpEvent(int,int)"},
            {"cBypassLineEdit", true, "MouseUpEvent(QString,int)"},
            {"cBypassLineEdit", true, "LostFocusEvent(QString,int)"},
            {"cBypassCheckBox", true, "stateChangedBypass(int,int)"},
            {"cTcpLineEdit", true, "MouseUpEvent(QString)"},
            {"cTcpLineEdit", true, "LostFocusEvent(QString)"},
            {"cTcpLineEdit", false, "setAddress(QString)"},
            {"cTcpLineEdit", false, "setSubnet(QString)"},
            {"cTcpLineEdit", false, "setDhcp(int)"},
            {"cTcpCheckBox", false, "setDhcpEnabled(int)"},
            {"cSplLcdNumber", false, "setMaxLevel(int)"},
            {"cSplLcdNumber", false, "setLevel(int)"},
            {"cSplLcdNumber", false, "setMaxLevelEnabled(bool)"},
            {"cSplLcdNumber", false, "setMaxLevelCurrentIndex(int)"},
            {"cFilterLabel", false, "setFilter(int)"},
            {"cTimeUnitLabel", false, "setUnitType(int)"},
            {"checkBoxST", true, "GraphVisibleChanged(int,int)"},
            {"st_combobox", true, "CopyIndexChanged(int,int)"},
            {"st_combobox", true, "CloneChanged(int,int)"},
            {"PushbuttonMenu", true, "ShowMenuPage(int)"},
            {"PushbuttonMenu", true, "ShowMenuControlPage(int)"},
            {"RadiobuttonMenu", true, "ShowMenuControlPage(int)"},
            {"combobox_timezone", true, "TimeZoneChanged(typeTimeZone)"},
            {"combobox_timezone", true, "HasDstChanged(bool)"},
            {"combobox_timezone", true, "UseDstChanged(bool)"},
            {"combobox_timezone", false, "setTimeZone(QString)"},
            {"combobox_timezone", false, "setUseDst(int)"},
    };
    for (const auto &row : rows) {
        // Each data row is named "class::member", so a failure names the missing member.
        QTest::addRow("%s::%s", row.className, row.signature)
                << row.className << row.isSignal << row.signature;
    }
}

void tst_WidgetInterface::methods()
{
    QFETCH(QString, className);
    QFETCH(bool, isSignal);
    QFETCH(QString, signature);

    QWidget *w = widget(className);
    QVERIFY(w);
    const QMetaObject *meta = w->metaObject();
    // Normalising makes the text match the form moc stores. For example, "setAddress(const
    // QString&)" becomes "setAddress(QString)".
    const QByteArray normalized = QMetaObject::normalizedSignature(signature.toLatin1());
    // Either lookup returns -1 when nothing of that kind has that signature, so a slot listed as a
    // signal is not found.
    const int index = isSignal ? meta->indexOfSignal(normalized) : meta->indexOfSlot(normalized);
    // The normalised signature is printed on failure.
    QVERIFY2(index >= 0, normalized.constData());
    // Declared by the class itself, not a toolkit method of the same name.
    QVERIFY(index >= meta->superClass()->methodCount());
    QCOMPARE(meta->method(index).methodType(), isSignal ? QMetaMethod::Signal : QMetaMethod::Slot);
}

void tst_WidgetInterface::properties_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QVariant>("initial");

    const struct
    {
        const char *className;
        const char *property;
        const char *type;
        bool writable;
        QVariant initial;
    } rows[] = {
            {"st_spinbox", "MaxLimit", "int", true, 99},
            {"TimeSlotSpinBox", "Day", "int", true, 0},
            {"TimeSlotSpinBox", "TimeSlot", "int", true, 0},
            {"TimeSlotSpinBox", "Reduction", "int", true, 0},
            {"TimeSlotTimeEdit", "TimeSlot", "int", true, 0},
            {"TimeSlotTimeEdit", "TimeStamp", "int", true, 0},
            {"TimeSlotTimeEdit", "MaxTimeStamp", "int", true, 235959},
            {"TimeSlotTimeEdit", "MinTimeStamp", "int", true, 0},
            {"cBypassDateEdit", "Index", "int", true, -1},
            {"cBypassDateEdit", "DateStamp", "int", true, 0},
            {"cBypassDateEdit", "MaxDateStamp", "int", true, 99991231},
            {"cBypassDateEdit", "MinDateStamp", "int", true, 17520914},
            {"cBypassTimeEdit", "Index", "int", true, -1},
            {"cBypassTimeEdit", "TimeStamp", "int", true, 0},
            {"cBypassTimeEdit", "MaxTimeStamp", "int", true, 235959},
            {"cBypassTimeEdit", "MinTimeStamp", "int", true, 0},
            {"cBypassLineEdit", "Index", "int", true, -1},
            {"cBypassCheckBox", "Index", "int", true, -1},
            {"cTcpLineEdit", "DHCP", "bool", false, false},
            {"cSplLcdNumber", "Level", "int", false, 0},
            {"cSplLcdNumber", "MaxLevel", "int", false, 188},
            {"cSplLcdNumber", "MaxLevelEnabled", "bool", false, true},
            {"cFilterLabel", "Filtertype", "int", false, 2},
            {"cTimeUnitLabel", "UnitType", "int", false, 0},
            {"checkBoxST", "Index", "int", true, 0},
            {"st_combobox", "Day", "int", true, 0},
            {"st_combobox", "TimeSlot", "int", true, 0},
            {"st_combobox", "CopyIndex", "int", true, -1},
            {"PushbuttonMenu", "ControlIndex", "int", true, -1},
            {"RadiobuttonMenu", "ControlIndex", "int", true, -1},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s::%s", row.className, row.property)
                << row.className << row.property << row.type << row.writable << row.initial;
    }
}

void tst_WidgetInterface::properties()
{
    QFETCH(QString, className);
    QFETCH(QString, property);
    QFETCH(QString, type);
    QFETCH(bool, writable);
    QFETCH(QVariant, initial);

    QWidget *w = widget(className);
    QVERIFY(w);
    const QMetaObject *meta = w->metaObject();
    // A missing property gives -1, which fails the next check along with inherited properties.
    const int index = meta->indexOfProperty(property.toLatin1());
    QVERIFY(index >= meta->superClass()->propertyCount());
    const QMetaProperty p = meta->property(index);
    // The type is compared by name, as moc records it.
    QCOMPARE(QString(p.typeName()), type);
    QCOMPARE(p.isWritable(), writable);
    // Reads the value the widget holds after setupUi. The QVariant in the row must be of the same
    // type for the comparison to hold, for example false as bool.
    QCOMPARE(p.read(w), initial);
}

QTEST_MAIN(tst_WidgetInterface)
#include "tst_widgetinterface.moc"
