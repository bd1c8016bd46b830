#pragma once

#include <QString>

class QWidget;

// Asks for a folder ("Select Directory"): its full path, or "" when cancelled. A
// root keeps its separator, any other folder comes without a trailing one.
QString SelectDirectory(QWidget *owner);
