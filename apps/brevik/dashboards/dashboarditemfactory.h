#pragma once
// The item kinds a classic dashboard box makes beyond its own graph, table and map. A kind that
// lives above the dashboards (the gauge) registers how its item is made, how one takes another's
// settings and how its settings dialog is run, so the box holds it without naming its class. The
// folder of the kind provides one registration function that the program's start (and a test
// that needs the kind's items) calls once; registering a kind again replaces its entry.
#include <memory>

#include "brevik/dashboards/dashboarditem.h"

class DashboardBox;

struct DashboardItemKind
{
    // A new item of the kind with its defaults; the box it is made for, when there is one.
    std::unique_ptr<DashboardItem> (*create)(DashboardBox *box) = nullptr;
    // The target takes every setting of the source when both are of the kind; false otherwise.
    bool (*assign)(DashboardItem &target, const DashboardItem &source) = nullptr;
    // Runs the kind's settings dialog over the box on a copy of the current item (a dialog of the
    // given style): the edited copy after OK, none after Cancel or for an item of another kind.
    std::unique_ptr<DashboardItem> (*editSettings)(DashboardBox &box, long style,
                                                   const DashboardItem &current) = nullptr;
};

class DashboardItemFactory
{
public:
    static void Register(int kind, const DashboardItemKind &entry);
    // The entry of a registered kind, or none.
    static const DashboardItemKind *Find(int kind);
};
