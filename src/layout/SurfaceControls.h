#pragma once

#include <QString>

// The editing controls of the card designer as the layout store sees them. The
// designer's widgets implement these; a control's handler runs inside the
// setter, before it returns, exactly as the designer's own code would run it.

// A check box: 0 clear, 1 checked, 2 greyed. Setting a value that differs runs
// the box's click handler; a value that is no box state is refused (false) and
// leaves the box as it was.
class CheckControl
{
public:
    virtual ~CheckControl() = default;
    virtual int value() const = 0;
    virtual bool setValue(int value) = 0;
};

// An option button: setting it true always runs its click handler (even when it
// was already set) and clears its partner; setting it false only clears it.
class OptionControl
{
public:
    virtual ~OptionControl() = default;
    virtual bool value() const = 0;
    virtual void setValue(bool value) = 0;
};

// A text box: setting a different text runs its change handler.
class TextControl
{
public:
    virtual ~TextControl() = default;
    virtual QString text() const = 0;
    virtual void setText(const QString &text) = 0;
};

// A drop-down list: setting its text selects the entry with exactly that text and
// runs the click handler when the selection changes; a text that is no entry is
// refused (false) and leaves the selection unchanged.
class ListControl
{
public:
    virtual ~ListControl() = default;
    virtual QString text() const = 0;
    virtual bool setText(const QString &text) = 0;
    virtual int count() const = 0;
    virtual QString item(int index) const = 0;
};
