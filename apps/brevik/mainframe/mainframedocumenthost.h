#pragma once
// What the open configuration needs of the main window: its window for boxes, its Save and
// Save As commands, its pages (the configuration-changed notice, the dynamic pages it reads and
// writes, refresh) and its title.
#include <memory>
#include <vector>

#include "brevik/documents/configurationdocument.h"

class TorvaneFrame;

class MainFrameDocumentHost : public ConfigurationDocument::Host
{
public:
    explicit MainFrameDocumentHost(TorvaneFrame *frame) : m_frame(frame) {}

    wxWindow *GetWindow() override;
    void ExecuteCommand(int commandId) override;
    void NotifyPagesConfigurationChanged() override;
    std::vector<wxWindow *> GetDynamicPages() override;
    void AddPage(wxWindow *page) override;
    void CloseDynamicPages() override;
    void RefreshPages(bool flag) override;
    void UpdateTitle() override;
    void NotifyPidInfoChanged() override;
    void ClearAlerts() override;
    void ReadAlertsXml(TiXmlElement *alerts) override;
    std::unique_ptr<TiXmlElement> WriteAlertsXml() override;

private:
    TorvaneFrame *m_frame;
};
