/*
 * Shows the properties of the selected object in a grid and writes each edit back as it is made.
 * Fill lets the object add its own rows; a change event then asks the tree for its selection and
 * has that object read the rows back. The grid and the tree's selection must therefore stay in
 * step, or an edit would land in an object whose rows are not the ones shown.
 */
#include "morvex/editor/dashobjectproperties.h"

#include <wx/intl.h>
#include <wx/propgrid/propgrid.h>
#include <wx/sizer.h>
#include <wx/wupdlock.h>

#include "morvex/editor/dasheditframe.h"
#include "morvex/editor/dashobjectview.h"
#include "morvex/model/quentobject.h"

DashObjectProperties::DashObjectProperties(DashEditFrame *editor)
    : EditorToolFrame(editor, kWindowId, wxGetTranslation("Dashboard Object Properties"), wxSize(300, 350),
                      wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW |
                          wxFRAME_FLOAT_ON_PARENT)
{
    m_grid = new wxPropertyGrid(this, kGridId, wxDefaultPosition, wxSize(200, 250),
                                wxPG_BOLD_MODIFIED | wxPG_TOOLTIPS | wxTAB_TRAVERSAL | wxBORDER_SUNKEN,
                                "wxPropertyGrid");
    auto *sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_grid, 1, wxEXPAND);
    SetSizer(sizer);
    Centre();
    m_grid->AddActionTrigger(wxPG_ACTION_EDIT, WXK_RETURN);
    m_grid->AddActionTrigger(wxPG_ACTION_NEXT_PROPERTY, WXK_TAB);
    m_grid->AddActionTrigger(wxPG_ACTION_PREV_PROPERTY, WXK_TAB, wxMOD_SHIFT);
    Bind(wxEVT_PG_CHANGED, &DashObjectProperties::OnPropertyGridChanged, this, kGridId);
}

void DashObjectProperties::Fill(QuentObject *object)
{
    // The grid repaints itself for every attribute set while it shows: one repaint at the end.
    wxWindowUpdateLocker frozen(m_grid);
    m_grid->Clear();
    if (object) {
        object->PopulateProperties(m_grid);
        // Both calls act on the rows present at that moment, so they come after the object has
        // added its own.
        m_grid->SetSplitterLeft(false);
        m_grid->SetPropertyAttributeAll(wxPG_BOOL_USE_CHECKBOX, true);
    }
    m_grid->Refresh();
}

void DashObjectProperties::OnPropertyGridChanged(wxPropertyGridEvent &)
{
    DashObjectView *tree = GetEditor()->GetObjectView();
    QuentObject *object = tree ? tree->GetSelectedObject() : nullptr;
    if (!object)
        return;
    object->ApplyProperties(m_grid);
    object->Invalidate(true);
    // The tree's texts and colours are derived from the object's values, so they have to follow
    // the edit.
    tree->RefreshLabels();
    GetEditor()->SetModified(true);
    GetEditor()->RefreshView();
}
