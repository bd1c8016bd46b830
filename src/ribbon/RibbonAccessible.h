#pragma once

class ACPRibbon;

// The ribbon draws its tabs and buttons itself, so assistive technology (and
// test tools) reach them through these interfaces: the bar is a tool bar whose
// children are its tabs (page tabs) and the current tab's buttons and category
// launchers (push buttons), each named by its caption and pressed by its
// press action.
namespace RibbonAccessible {
// Makes the interfaces known to Qt's accessibility; once per program.
void install();
// The band was rebuilt: the bar's children changed.
void bandChanged(ACPRibbon *ribbon);
} // namespace RibbonAccessible
