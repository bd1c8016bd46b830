#include "designer/DesignerControls.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>

QString withoutTabs(QString text)
{
    return text.replace(QLatin1Char('\t'), QLatin1Char(' '));
}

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
    // Exclusive with the other option buttons of its panel, so that it is told
    // and used as a radio button of one group: Tab reaches the group, the arrows
    // choose within it. Code may still clear both (setValue(false)).
    setAutoExclusive(true);
    connect(this, &QAbstractButton::clicked, this, [this] { setValue(true); });
}

void OptionButton::setValue(bool value)
{
    if (!value) {
        // An exclusive button refuses to be cleared while it is the one set.
        setAutoExclusive(false);
        setChecked(false);
        setAutoExclusive(true);
        return;
    }
    setChecked(true);
    if (m_partner)
        m_partner->setChecked(false);
    emit Click();
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    const bool arrow = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right || event->key() == Qt::Key_Up ||
                       event->key() == Qt::Key_Down;
    if (!arrow || !m_partner || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        !m_partner->isEnabled() || !m_partner->isVisible()) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    m_partner->setFocus(Qt::TabFocusReason);
    m_partner->click();
    event->accept();
}

TextBox::TextBox(QWidget *parent) : QLineEdit(parent)
{
    // A pasted or dropped tab: the box keeps a space in its place, where the cursor was.
    connect(this, &QLineEdit::textEdited, this, [this](const QString &edited) {
        if (!edited.contains(QLatin1Char('\t')))
            return;
        const int cursor = cursorPosition();
        QLineEdit::setText(withoutTabs(edited));
        setCursorPosition(cursor);
    });
}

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
    setTabChangesFocus(true);
}

void MultiLineBox::setText(const QString &text)
{
    const QString plain = withoutTabs(text);
    if (toPlainText() != plain)
        setPlainText(plain);
}

namespace {
bool isTabKey(const QKeyEvent *key)
{
    return key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
}
} // namespace

bool MultiLineBox::event(QEvent *event)
{
    // Plain Tab and Shift+Tab leave through tabChangesFocus; Ctrl with them
    // leaves too (the widget would otherwise keep those keys).
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (isTabKey(key) && (key->modifiers() & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
    }
    return QPlainTextEdit::event(event);
}

void MultiLineBox::keyPressEvent(QKeyEvent *event)
{
    // A Tab that reached the box with another modifier types nothing.
    if (isTabKey(event) || event->text().contains(QLatin1Char('\t'))) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || !source->hasText() || !source->text().contains(QLatin1Char('\t'))) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    QMimeData plain;
    plain.setText(withoutTabs(source->text()));
    QPlainTextEdit::insertFromMimeData(&plain);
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
