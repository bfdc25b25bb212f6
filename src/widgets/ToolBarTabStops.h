#pragma once

class QToolBar;

// Lets Tab reach the buttons a tool bar makes for its actions. A tool bar makes them for the mouse
// only (they take no focus), so an action without a shortcut, such as "New Incident" or "Delete
// Incident", would be out of a keyboard user's reach. The buttons become stops in the bar's own
// order; a click still leaves the focus where it was. Call once the bar's actions are added.
void makeToolBarTabStops(QToolBar* bar);
