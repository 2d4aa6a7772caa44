#include "toolshots.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>

#include "base/core/parraystring.h"
#include "brevik/app/obdiiresultevents.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/tools/pcalc.h"
#include "brevik/tools/pluginmanagerdialog.h"
#include "brevik/tools/scripteditordialog.h"
#include "brevik/tools/scriptlistdialog.h"

namespace {

// The dialogs run modally for the user; here each is shown without a modal loop, so the tool
// can read it back and go on. Nothing is stored: the dialogs are destroyed without their Close.
bool ShootScriptWindows(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = true;
    {
        auto *dialog = new ScriptListDialog(frame, 10346, _("Script List"));
        dialog->Show();
        ok &= save(dialog, "script_list_empty");
        {
            // New opens each new script in the editor; here the editor is answered with OK.
            struct EditorOk : wxModalDialogHook {
                EditorOk() { Register(); }
                ~EditorOk() override { Unregister(); }
                int Enter(wxDialog *shown) override
                {
                    return dynamic_cast<ScriptEditorDialog *>(shown) ? wxID_OK : wxID_NONE;
                }
                void Exit(wxDialog *) override {}
            } editorOk;
            for (int i = 0; i < 3; ++i) {
                wxCommandEvent click(wxEVT_BUTTON, 10379);
                dialog->ProcessWindowEvent(click);
            }
        }
        ok &= save(dialog, "script_list_three");
        auto *editor = new ScriptEditorDialog(dialog->GetScripts()[0], dialog, 10346,
                                              _("Script Editor"));
        editor->Show();
        ok &= save(editor, "script_editor");
        editor->Destroy();
        dialog->Destroy();
    }
    return ok;
}

bool ShootPluginManager(TorvaneFrame *frame,
                        const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *dialog = new PluginManagerDialog(frame, 10097, _("Plugin Manager"));
    dialog->Show();
    // The worker's answer to the dialog's own request comes as it would; the rows are the
    // worker's, so an empty answer first.
    PArrayString names;
    PArrayString files;
    wxQueueEvent(dialog, new ObdiiLoadedPluginListEvent(names, files));
    wxTheApp->ProcessPendingEvents();
    bool ok = save(dialog, "plugin_manager_empty");
    names.Add(u"Sample Plug-in");
    files.Add(u"/usr/lib/brevik/plugins/sample.so");
    wxQueueEvent(dialog, new ObdiiLoadedPluginListEvent(names, files));
    wxTheApp->ProcessPendingEvents();
    ok &= save(dialog, "plugin_manager_one");
    dialog->Destroy();
    return ok;
}

bool ShootCalculator(TorvaneFrame *frame,
                     const std::function<bool(wxWindow *, const std::string &)> &save)
{
    auto *calc = new PCalc(frame, 28000, _("Torvane Calculator"));
    calc->Show();
    for (int id : {28033, 28039, 28034, 28031, 28028, 28046}) {
        wxCommandEvent click(wxEVT_BUTTON, id);
        calc->ProcessWindowEvent(click);
    }
    const bool ok = save(calc, "calculator");
    calc->Destroy();
    return ok;
}

} // namespace

bool ShootToolWindows(TorvaneFrame *frame,
                      const std::function<bool(wxWindow *, const std::string &)> &save)
{
    bool ok = ShootScriptWindows(frame, save);
    ok &= ShootPluginManager(frame, save);
    ok &= ShootCalculator(frame, save);
    return ok;
}
