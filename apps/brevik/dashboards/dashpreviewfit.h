#pragma once
// The settings dialogs' previews hold one item; its box fills the whole preview window, however
// large the dialog's layout makes it, so no part of the preview stays empty beside a cut item.
class DashBoard;

void KeepPreviewBoxFillingView(DashBoard &preview);
