#pragma once

#include "layout/SurfaceControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

// The designer's editing controls. Each keeps the behaviour the designer's
// handlers were written for: a box's click runs for a change made in code as
// well as by the user, an option button set true always runs its click, a text
// box's change runs only when the text really changes, and a double-click never
// counts as a press.

// Click = stateChanged: fires for the user and for code, only on a change.
class ShowBox : public QCheckBox, public CheckControl
{
    Q_OBJECT
public:
    ShowBox(const QString &caption, QWidget *parent);
    int value() const override;
    bool setValue(int value) override;
};

// An option button of a pair: announced as a radio button of one group.
class OptionButton : public QRadioButton, public OptionControl
{
    Q_OBJECT
public:
    OptionButton(const QString &caption, QWidget *parent);
    // The other button of the pair: setting this one clears it.
    void setPartner(OptionButton *partner) { m_partner = partner; }
    bool value() const override { return isChecked(); }
    void setValue(bool value) override;

signals:
    void Click();

protected:
    // Any arrow goes to the other button of the pair and chooses it.
    void keyPressEvent(QKeyEvent *event) override;

private:
    OptionButton *m_partner = nullptr;
};

// A card text holds no tab: Tab moves the focus in every box of the designer,
// and a tab that comes in another way (a paste, a drop) becomes a space.
QString withoutTabs(QString text);

class TextBox : public QLineEdit, public TextControl
{
    Q_OBJECT
public:
    explicit TextBox(QWidget *parent);
    QString text() const override { return withoutTabs(QLineEdit::text()); }
    void setText(const QString &text) override { QLineEdit::setText(withoutTabs(text)); }

signals:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A multi-line box; its Change (textChanged) runs only when the text differs.
// Tab and Shift+Tab move the focus out of it, as Ctrl+Tab and Ctrl+Shift+Tab do;
// Enter starts a new line.
class MultiLineBox : public QPlainTextEdit, public TextControl
{
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget *parent);
    QString text() const override { return withoutTabs(toPlainText()); }
    void setText(const QString &text) override;

signals:
    void DblClick();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

// A drop-down list. Click runs when the user picks an entry and when code
// selects another one; filling it selects nothing and runs nothing.
class ListBox : public QComboBox, public ListControl
{
    Q_OBJECT
public:
    explicit ListBox(QWidget *parent);
    QString text() const override { return currentText(); }
    bool setText(const QString &text) override;
    int count() const override { return QComboBox::count(); }
    QString item(int index) const override { return itemText(index); }
    void clearList();
    void addEntry(const QString &text);

signals:
    void Click();
};
