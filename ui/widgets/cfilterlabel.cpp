#include "cfilterlabel.h"

cFilterLabel::cFilterLabel(QWidget *parent)
    : QLabel(parent)
{
    setText(QStringLiteral("dB"));
}

void cFilterLabel::setFilter(int value)
{
    // Numbers below 0 are kept as they came; the text falls back to plain "dB" either way.
    mFiltertype = value > Unweighted ? Unweighted : value;
    switch (mFiltertype) {
    case 0:
        setText(QStringLiteral("dBA"));
        break;
    case 1:
        setText(QStringLiteral("dBC"));
        break;
    default:
        setText(QStringLiteral("dB"));
        break;
    }
}
