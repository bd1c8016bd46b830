/*
 * Keeps the ribbon's feedback flags in three lists and changes them in place as the pointer moves
 * and clicks. Each hover method switches its flag on for the entry at the given index and off for
 * the others, so -1 clears every hover in that list. The press, release and launcher calls ignore
 * indices outside their list.
 */
#include "ribbon/RibbonState.h"

void RibbonState::resetTabs(int count, int selected)
{
    // Makes count default tabs, none selected or hovered; a selected index out of range leaves no
    // tab selected.
    m_tabs = QList<Tab>(count);
    if (selected >= 0 && selected < count)
        m_tabs[selected].selected = true;
}

void RibbonState::resetBand(const QList<Category> &categories, const QList<Button> &buttons)
{
    m_categories = categories;
    m_buttons = buttons;
}

void RibbonState::HoverTab(int n)
{
    for (int i = 0; i < m_tabs.size(); ++i) {
        Tab &tab = m_tabs[i];
        // The selected tab never shows the hovered look.
        tab.hover = i == n && !tab.selected;
    }
}

void RibbonState::HoverCategory(int n)
{
    for (int i = 0; i < m_categories.size(); ++i) {
        Category &category = m_categories[i];
        // Entering a category lights its launcher and clears any under-pointer look. Categories
        // that are already off are left untouched.
        if (i == n) {
            category.on = true;
            if (category.hasDlg) {
                category.dlgOn = true;
                category.dlgOver = false;
            }
        } else if (category.on) {
            category.on = false;
            if (category.hasDlg) {
                category.dlgOn = false;
                category.dlgOver = false;
            }
        }
    }
}

void RibbonState::HoverButton(int n)
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        Button &button = m_buttons[i];
        if (i == n) {
            // The drop glyph is lit only when the pointer enters, so hovering the same button
            // again leaves glipOn as it was.
            if (!button.hover) {
                button.hover = true;
                button.glipOn = button.more;
            }
        } else if (button.hover) {
            button.hover = false;
            if (button.more)
                button.glipOn = false;
        }
    }
}

void RibbonState::selectTab(int i)
{
    // Every hover is cleared first, so no tab keeps a hovered look after the selection moves.
    HoverTab(-1);
    for (int j = 0; j < m_tabs.size(); ++j)
        m_tabs[j].selected = j == i;
}

void RibbonState::showLauncherOver(int k)
{
    if (k >= 0 && k < m_categories.size())
        m_categories[k].dlgOver = true;
}

void RibbonState::pressButton(int e)
{
    if (e >= 0 && e < m_buttons.size())
        m_buttons[e].pressed = true;
}

void RibbonState::releaseButton(int e)
{
    if (e >= 0 && e < m_buttons.size())
        m_buttons[e].pressed = false;
}
