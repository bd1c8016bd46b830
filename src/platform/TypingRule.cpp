#include "platform/TypingRule.h"

#include <QLineEdit>

#include <algorithm>

TypingRule::TypingRule(const QString &alsoTaken, QObject *parent) : QValidator(parent), m_also(alsoTaken) {}

TypingRule *TypingRule::hold(QLineEdit *box, const QString &alsoTaken, std::function<void()> refused)
{
    auto *rule = new TypingRule(alsoTaken, box);
    box->setValidator(rule);
    // The box says so for each refused change, before it puts its text back. It
    // says so too when the program sets a text the rule does not take, which
    // stays: that is no change of the user's, and it leaves nothing to undo.
    if (refused)
        connect(box, &QLineEdit::inputRejected, rule, [box, refused = std::move(refused)] {
            if (box->isUndoAvailable())
                refused();
        });
    return rule;
}

bool TypingRule::takes(QChar c) const
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || m_also.contains(c);
}

bool TypingRule::takes(const QString &text) const
{
    return std::all_of(text.begin(), text.end(), [this](QChar c) { return takes(c); });
}

QValidator::State TypingRule::validate(QString &input, int &) const
{
    return takes(input) ? Acceptable : Invalid;
}
