#pragma once

#include <QIcon>

// The program's icon, drawn here: a student card with a photo and lines of text.
QIcon programIcon();
