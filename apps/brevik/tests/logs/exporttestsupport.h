#pragma once
// What the export, manager and properties tests share: the dialogs opened through the main
// window's own commands, each driven inside the modal hook that answers it, and file helpers.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <wx/checklst.h>
#include <wx/filedlg.h>
#include <wx/grid.h>

#include "brevik/logs/logfileexportdialog.h"
#include "brevik/logs/logfileexportgridtable.h"
#include "logtestsupport.h"
#include "obdii/logfile/logfilepidinfo.h"

inline std::string ReadFileBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFileBytes(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// The names in a folder, so a test sees that no temporary file was left behind.
inline std::vector<std::string> FolderNames(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The file dialog answered with a path (empty: Cancel), keeping the name and folder it proposed.
inline ScriptedDialogs::Answer ChooseFile(const std::string &path, std::string *proposed = nullptr,
                                          std::string *folder = nullptr)
{
    return [=](wxDialog *dialog) {
        auto *files = dynamic_cast<wxFileDialog *>(dialog);
        EXPECT_NE(files, nullptr) << dialog->GetTitle();
        if (!files)
            return 5101;
        if (proposed)
            *proposed = files->wxFileDialogBase::GetFilename().utf8_string();
        if (folder)
            *folder = files->wxFileDialogBase::GetDirectory().utf8_string();
        if (path.empty())
            return static_cast<int>(wxID_CANCEL);
        files->SetPath(wxString::FromUTF8(path));
        return static_cast<int>(wxID_OK);
    };
}

// A dialog of the class driven by the function; the dialog then ends with the given id.
template <typename Dialog>
ScriptedDialogs::Answer Drive(std::function<void(Dialog &)> drive, int endWith = 5101)
{
    return [=](wxDialog *dialog) {
        auto *typed = dynamic_cast<Dialog *>(dialog);
        EXPECT_NE(typed, nullptr) << dialog->GetTitle();
        if (!typed)
            return 5101;
        drive(*typed);
        return endWith;
    };
}

// A click on the dialog's button, as the toolkit sends it.
inline void Click(wxWindow *dialog, int id)
{
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog->FindWindow(id));
    dialog->ProcessWindowEvent(click);
}

// Checks or unchecks an item of a check list and sends the toggle the toolkit sends.
inline void Toggle(wxCheckListBox *list, unsigned item, bool checked)
{
    list->Check(item, checked);
    wxCommandEvent toggled(wxEVT_CHECKLISTBOX, list->GetId());
    toggled.SetEventObject(list);
    toggled.SetInt(static_cast<int>(item));
    list->GetEventHandler()->ProcessEvent(toggled);
}

// Checks exactly the items whose texts are listed.
inline void CheckOnly(wxCheckListBox *list, const std::vector<std::string> &texts)
{
    for (unsigned item = 0; item < list->GetCount(); ++item) {
        const std::string text = list->GetString(item).utf8_string();
        Toggle(list, item, std::find(texts.begin(), texts.end(), text) != texts.end());
    }
}

inline std::vector<std::string> ItemTexts(wxCheckListBox *list, bool checkedOnly = false)
{
    std::vector<std::string> texts;
    for (unsigned item = 0; item < list->GetCount(); ++item) {
        if (!checkedOnly || list->IsChecked(item))
            texts.push_back(list->GetString(item).utf8_string());
    }
    return texts;
}

// The preview grid's cells, row by row, joined with "|".
inline std::vector<std::string> GridRows(wxGrid *grid)
{
    std::vector<std::string> rows;
    for (int row = 0; row < grid->GetNumberRows(); ++row) {
        std::string line;
        for (int column = 0; column < grid->GetNumberCols(); ++column)
            line += (column ? "|" : "") + grid->GetCellValue(row, column).utf8_string();
        rows.push_back(line);
    }
    return rows;
}

inline void SetLogPidInfo(const char16_t *id, const char16_t *name, const char16_t *english,
                          const char16_t *metric, int32_t precision)
{
    PidInfoRecord info;
    info.m_uniqueId = id;
    info.m_dataId = u"data";
    info.m_name = name;
    info.m_englishUnits = english;
    info.m_metricUnits = metric;
    info.m_englishPrecision = precision;
    info.m_metricPrecision = precision;
    CurrentLogFile::SetPidInfo(PString(id), info);
}
