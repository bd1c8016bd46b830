#include "designer/DesignerControls.h"

#include <QMouseEvent>
#include <QSignalBlocker>

ShowBox::ShowBox(const QString &caption, QWidget *parent) : QCheckBox(caption, parent) {}

int ShowBox::value() const
{
    switch (checkState()) {
    case Qt::Unchecked: return 0;
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    }
    return 0;
}

bool ShowBox::setValue(int value)
{
    if (value < 0 || value > 2)
        return false;
    if (value == 2)
        setTristate(true);
    setCheckState(value == 0 ? Qt::Unchecked : value == 1 ? Qt::Checked : Qt::PartiallyChecked);
    return true;
}

OptionButton::OptionButton(const QString &caption, QWidget *parent) : QRadioButton(caption, parent)
{
    // The pair is kept exclusive by hand, so that code can clear both.
    setAutoExclusive(false);
    connect(this, &QAbstractButton::clicked, this, [this] { setValue(true); });
}

void OptionButton::setValue(bool value)
{
    setChecked(value);
    if (!value)
        return;
    if (m_partner)
        m_partner->setChecked(false);
    emit Click();
}

TextBox::TextBox(QWidget *parent) : QLineEdit(parent) {}

void TextBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    emit DblClick();
}

MultiLineBox::MultiLineBox(QWidget *parent) : QPlainTextEdit(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setLineWrapMode(QPlainTextEdit::NoWrap);
}

void MultiLineBox::setText(const QString &text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

void MultiLineBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QPlainTextEdit::mouseDoubleClickEvent(event);
    emit DblClick();
}

ListBox::ListBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(false);
    connect(this, &QComboBox::activated, this, [this](int) { emit Click(); });
}

bool ListBox::setText(const QString &text)
{
    const int index = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0)
        return false;
    if (index != currentIndex()) {
        {
            const QSignalBlocker quiet(this);
            setCurrentIndex(index);
        }
        emit Click();
    }
    return true;
}

void ListBox::clearList()
{
    const QSignalBlocker quiet(this);
    clear();
}

void ListBox::addEntry(const QString &text)
{
    const QSignalBlocker quiet(this);
    const bool wasEmpty = QComboBox::count() == 0;
    addItem(text);
    // A new list selects nothing until code or the user picks an entry.
    if (wasEmpty)
        setCurrentIndex(-1);
}
