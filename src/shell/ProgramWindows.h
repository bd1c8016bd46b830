#pragma once

// Registers the windows the ribbon's commands open with the window registry.
void registerProgramWindows();
