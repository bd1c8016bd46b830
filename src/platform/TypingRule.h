#pragma once

#include <QString>
#include <QValidator>

#include <functional>

class QLineEdit;

// What a box takes, character by character: the digits 0 to 9 (not those of
// other scripts) and the characters named. It is held whichever way text comes
// in (typed, pasted by Ctrl+V, Shift+Insert or the context menu, the X11
// selection by the middle button, dropped, composed by an input method): the
// rule sits on the box as its validator, which the box asks before every change
// the user makes, and a change that brings in any other character is refused
// whole. Text the program puts in itself is not checked; a box it left holding
// other characters (a settings file edited by hand) takes the user's changes
// until its text keeps the rule again, as a validator's box does.
class TypingRule : public QValidator
{
    Q_OBJECT
public:
    TypingRule(const QString &alsoTaken, QObject *parent);

    // Puts the rule on `box`; `refused`, when given, runs for each change of the
    // user's it refuses (a warning).
    static TypingRule *hold(QLineEdit *box, const QString &alsoTaken = QString(), std::function<void()> refused = {});

    bool takes(QChar c) const;
    bool takes(const QString &text) const;

    State validate(QString &input, int &pos) const override;

private:
    QString m_also;
};
