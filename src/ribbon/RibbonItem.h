#pragma once

// One thing of the ribbon a user can press: a tab (`index` is the tab's
// index), a button (its band element, from 1) or a category's launcher (its
// band position).
struct RibbonItem
{
    enum class Kind { None, Tab, Button, Launcher };
    Kind kind = Kind::None;
    int index = -1;

    bool isNone() const { return kind == Kind::None; }
    bool operator==(const RibbonItem &) const = default;
};
