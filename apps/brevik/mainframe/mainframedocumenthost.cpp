#include "brevik/mainframe/mainframedocumenthost.h"

#include <tinyxml.h>

#include "base/core/parray.h"
#include "base/xml/xmlfunctions.h"
#include "brevik/app/obd2thread.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/mainframe/torvanefrm.h"
#include "brevik/pages/torvanechildframe.h"

wxWindow *MainFrameDocumentHost::GetWindow()
{
    return m_frame;
}

void MainFrameDocumentHost::ExecuteCommand(int commandId)
{
    m_frame->ProcessCommand(commandId);
}

void MainFrameDocumentHost::NotifyPagesConfigurationChanged()
{
    PArray<TorvaneChildFrame *> pages;
    m_frame->GetAllPages(pages);
    for (uint32_t i = 0; i < pages.GetCount(); ++i)
        pages[i]->OnConfigurationChanged();
}

std::vector<wxWindow *> MainFrameDocumentHost::GetDynamicPages()
{
    PArray<TorvaneChildFrame *> pages;
    m_frame->GetDynamicPages(pages);
    std::vector<wxWindow *> windows;
    for (uint32_t i = 0; i < pages.GetCount(); ++i)
        windows.push_back(pages[i]);
    return windows;
}

void MainFrameDocumentHost::AddPage(wxWindow *page)
{
    // Only pages can join the notebook's registry; anything else made under the window stays
    // the window tree's to destroy.
    if (auto *child = dynamic_cast<TorvaneChildFrame *>(page))
        m_frame->AddPage(child);
}

void MainFrameDocumentHost::CloseDynamicPages()
{
    m_frame->CloseDynamicPages();
}

void MainFrameDocumentHost::RefreshPages(bool flag)
{
    m_frame->RefreshPages(flag ? 1 : 0);
}

void MainFrameDocumentHost::UpdateTitle()
{
    m_frame->UpdateTitle();
}

void MainFrameDocumentHost::NotifyPidInfoChanged()
{
    // A new or opened configuration keeps the vehicle's parameter information (none is sent);
    // only its own per-parameter settings go to the core again.
    PostObdiiWorkerRequest(ObdiiWorkerPidInfoChangedEvent(PString(), false, true));
}

// The alerts are the alerts page's part of the workspace.
void MainFrameDocumentHost::ClearAlerts()
{
    if (TorvaneChildFrame *page = m_frame->GetAlertsFrame())
        page->ClearWorkspaceData();
}

void MainFrameDocumentHost::ReadAlertsXml(TiXmlElement *alerts)
{
    if (TorvaneChildFrame *page = m_frame->GetAlertsFrame())
        page->ReadWorkspaceData(alerts);
}

// The configuration appends what it is given under its data element: "alerts_data" holding the
// page's "alerts_list".
std::unique_ptr<TiXmlElement> MainFrameDocumentHost::WriteAlertsXml()
{
    TorvaneChildFrame *page = m_frame->GetAlertsFrame();
    if (!page)
        return nullptr;
    std::unique_ptr<TiXmlElement> list = page->WriteWorkspaceData();
    if (!list)
        return nullptr;
    std::unique_ptr<TiXmlElement> data(XmlNewElement(u"alerts_data"));
    XmlLinkChild(data.get(), list.release());
    return data;
}
