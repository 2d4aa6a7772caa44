/*
 * Replaces the tags literally, so only this exact spelling, without attributes, matches.
 */
#include "brevik/pages/printtitlehtml.h"

wxString WithPlainPrintTitles(const wxString &html)
{
    wxString plain = html;
    plain.Replace(wxS("<h3><u>"), wxS("<h3>"));
    plain.Replace(wxS("</u></h3>"), wxS("</h3>"));
    return plain;
}
