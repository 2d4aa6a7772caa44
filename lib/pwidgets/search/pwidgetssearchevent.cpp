/*
 * Defines the event's type and runtime class information; both item strings start empty.
 */
#include "pwidgets/search/pwidgetssearchevent.h"

wxDEFINE_EVENT(PWidgetsSearchEventType, PWidgetsSearchEvent);

wxIMPLEMENT_DYNAMIC_CLASS(PWidgetsSearchEvent, wxCommandEvent);

PWidgetsSearchEvent::PWidgetsSearchEvent(wxEventType type, int id) : wxCommandEvent(type, id)
{
}
