#include "brevik/mainframe/helpcontentsfit.h"

#include <algorithm>

#include <wx/dcmemory.h>
#include <wx/html/helpwnd.h>
#include <wx/imaglist.h>
#include <wx/settings.h>
#include <wx/splitter.h>
#include <wx/treectrl.h>

namespace {

// Beside the tree's own indent: the gap before the picture, the picture's gap before the text
// and the text's room on its right.
constexpr int kItemMargins = 4 + 4 + 8;
// The notebook page and borders around the tree, at the least.
constexpr int kLeastChrome = 16;

struct TreeMeasure {
    wxTreeCtrl *tree = nullptr;
    wxMemoryDC dc;
    int pictureWidth = 0;
    int widest = 0;

    void Walk(const wxTreeItemId &parent, int depth)
    {
        wxTreeItemIdValue cookie;
        for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
             item = tree->GetNextChild(parent, cookie)) {
            const int left = (depth + 1) * static_cast<int>(tree->GetIndent()) +
                             static_cast<int>(tree->GetSpacing()) + pictureWidth;
            widest = std::max(widest, left + dc.GetTextExtent(tree->GetItemText(item)).x +
                                          kItemMargins);
            Walk(item, depth + 1);
        }
    }
};

} // namespace

void FitHelpContentsToTitles(wxHtmlHelpWindow *help, int widest)
{
    if (!help || !help->GetTreeCtrl() || !help->GetSplitterWindow())
        return;
    wxTreeCtrl *tree = help->GetTreeCtrl();
    wxSplitterWindow *splitter = help->GetSplitterWindow();
    if (!splitter->IsSplit() || !tree->GetRootItem().IsOk())
        return;
    TreeMeasure measure;
    measure.tree = tree;
    measure.dc.SetFont(tree->GetFont());
    if (wxImageList *images = tree->GetImageList()) {
        int height = 0;
        images->GetSize(0, measure.pictureWidth, height);
    }
    // A hidden root puts its children at the first depth.
    const int rootDepth = tree->HasFlag(wxTR_HIDE_ROOT) ? -1 : 0;
    measure.Walk(tree->GetRootItem(), rootDepth + 1);
    // The tree sits in a notebook page inside the left pane: their frames, and a scroll bar.
    const int frames = std::max(0, splitter->GetWindow1()->GetSize().x - tree->GetClientSize().x);
    const int chrome = std::max(frames, kLeastChrome) +
                       std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, tree));
    const int needed = measure.widest + chrome;
    const int position = std::min(needed, widest);

    if (position > splitter->GetSashPosition()) {
        splitter->SetSashPosition(position);
        help->GetCfgData().sashpos = position;
    }
}
