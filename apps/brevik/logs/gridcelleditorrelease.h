#pragma once
// A grid's cell editors keep their controls, hidden, in the grid's cell window once an edit
// ends; at every scroll step the toolkit then moves each hidden control, and GTK prints a
// critical warning for each (gtk_widget_set_allocation on a window that is not shown). Releasing
// the control when its edit ends leaves nothing hidden to move; the grid makes the control anew
// at the next edit.
class wxGrid;

void ReleaseCellEditorsWhenHidden(wxGrid &grid);
