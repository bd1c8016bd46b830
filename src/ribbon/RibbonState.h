#pragma once

#include <QList>

// Which of the ribbon's feedback pieces are shown: the selected and hovered
// tab, the hovered category and its launcher, the hovered and pressed
// button. The ribbon keeps its selection and hover only in this state.
class RibbonState
{
public:
    struct Tab
    {
        bool selected = false;
        bool hover = false;
        bool operator==(const Tab &) const = default;
    };
    struct Category
    {
        bool hasDlg = false;
        bool on = false;      // hovered frame
        bool dlgOn = false;   // launcher of a hovered category
        bool dlgOver = false; // launcher under the pointer: the one that takes the click
        bool operator==(const Category &) const = default;
    };
    struct Button
    {
        int categoryElement = 0;
        bool more = false; // drop glyph shown
        bool hover = false;
        bool pressed = false;
        bool glipOn = false;
        bool operator==(const Button &) const = default;
    };

    // A fresh tab strip; `selected` is drawn selected (-1 for none).
    void resetTabs(int count, int selected);
    // A fresh band; `buttons` holds element 0, the unused template, too.
    void resetBand(const QList<Category> &categories, const QList<Button> &buttons);

    void HoverTab(int n);
    void HoverCategory(int n);
    void HoverButton(int n);
    void selectTab(int i);
    void showLauncherOver(int k);
    void pressButton(int e);
    void releaseButton(int e);

    const QList<Tab> &tabs() const { return m_tabs; }
    const QList<Category> &categories() const { return m_categories; }
    const QList<Button> &buttons() const { return m_buttons; }

    bool operator==(const RibbonState &) const = default;

private:
    QList<Tab> m_tabs;
    QList<Category> m_categories;
    QList<Button> m_buttons;
};
