#pragma once
// The record behind one item of the alerts tree. An alert item uses the alert fields, a
// condition item the condition fields; which one an item is follows from its place in the tree.
// The tree owns the record; a record whose sound is playing silences the output when it goes.
#include <memory>

#include <wx/treebase.h>

#include "brevik/dataviews/alertevaluation.h"
#include "brevik/dataviews/alertsxml.h"

class AlertSound;

class AlertsTreeItemData : public wxTreeItemData
{
public:
    AlertsTreeItemData() = default;
    ~AlertsTreeItemData() override;

    // The status of the evaluation before.
    AlertStatus lastStatus = kAlertNoConditions;
    AlertSettings alert;
    // Null unless the sound data is a playable WAV file.
    std::shared_ptr<const AlertSound> sound;
    // From the moment this alert started its sound until it stopped it.
    bool soundPlaying = false;
    ConditionSettings condition;
};
