#pragma once

class ACPRibbon;

// The ribbon draws its tabs and buttons itself, so assistive technology (and
// test tools) reach them through these interfaces: the bar is a tool bar whose
// children are its tabs (page tabs) and the current tab's buttons (push
// buttons), and the category launchers when they act, each named by its
// caption and pressed by its press action. A press runs after the call has
// returned, as a standard button's does.
namespace RibbonAccessible {
// Makes the interfaces known to Qt's accessibility; once per program.
void install();
// The band was rebuilt: the bar's children changed.
void bandChanged(ACPRibbon *ribbon);
// The keyboard moved to another tab or button of the bar.
void focusMoved(ACPRibbon *ribbon);
} // namespace RibbonAccessible
