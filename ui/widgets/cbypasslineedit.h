#pragma once

#include "commitfilter.h"

#include <QLineEdit>

// Name of one bypass row. The name reaches the model when the field loses the focus
// (LostFocusEvent); a mouse release reports it as well (MouseUpEvent). Either only once the user
// has typed in it since the program last set it.
class cBypassLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(int Index READ index WRITE setIndex)

public:
    explicit cBypassLineEdit(QWidget *parent = nullptr);

    int index() const { return mIndex; }
    void setIndex(int index) { mIndex = index; }
    // The user is typing a name not handed over yet; the program must not replace it.
    bool isEditing() const { return mUserChange.userIsChanging(hasFocus(), text()); }
    // The program's name for the row, written while the user types: the commit compares with it.
    void setTextBehind(const QString &name) { mUserChange.programWroteBehind(name); }

signals:
    void MouseUpEvent(QString name, int index);
    void LostFocusEvent(QString name, int index);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CommitFilter::UserChange mUserChange;
    int mIndex = -1;
    const bool mDebug = true;
};
