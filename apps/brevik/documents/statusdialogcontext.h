#pragma once
// A status scope: tells the user what a long operation is doing, on either thread. Opening,
// changing and ending it each send a copy of its state to the main window, whose status dialog
// shows the top scope and lets the user ask for cancellation; the operation polls for that.
// Copies of one scope share its identity, the start time.
#include <cstdint>

#include "base/text/pstring.h"
#include "brevik/documents/statusscoperecord.h"

class StatusDialogContext
{
public:
    // A plain scope (text only).
    StatusDialogContext(const PString &text, bool canCancel);
    // A progress scope (text and gauge).
    StatusDialogContext(const PString &text, int32_t range, int32_t position, bool canCancel);
    // Ends the scope: the dialog forgets it.
    ~StatusDialogContext();
    StatusDialogContext(const StatusDialogContext &) = delete;
    StatusDialogContext &operator=(const StatusDialogContext &) = delete;

    void SetText(const PString &text);
    // A range of -1 keeps the current range.
    void SetPosition(int32_t position, int32_t range = -1);
    void Step();
    void ShowProgress();
    void HideProgress();
    // Whether the user pressed Cancel for this scope, as the status dialog knows it.
    bool IsCancelRequested() const;

    const StatusScopeRecord &GetRecord() const { return m_record; }

    // How a scope learns whether Cancel was pressed: the main window installs the query into its
    // status dialog (any thread calls it); false for every scope without one.
    using CancelQuery = bool (*)(int64_t startTime);
    static void SetCancelQuery(CancelQuery query);

private:
    void Open(const PString &text, bool isProgress, int32_t range, int32_t position,
              bool canCancel);
    void Post(bool active);
    void Update();

    StatusScopeRecord m_record;
};
