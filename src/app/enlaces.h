#pragma once
// Connects the calls of the lower subsystems (the main window's tab set-ups, status-bar
// clicks and shutdown steps) to the subsystems that answer them.
void enlazar_subsistemas();
