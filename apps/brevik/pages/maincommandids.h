#pragma once
// The main window's commands: the ids its menus, its tool bars and the Data Control Panel's tools
// send, which the pages send to it as well. Every user of a command names it here, so that a
// renumbered command moves everywhere at once.

namespace MainCommand {

constexpr int kMoveToEndId = 10002; // Log file: move to the last frame
constexpr int kMoveForwardMultipleId = 10003; // Log file: move several frames forward
constexpr int kMoveToNextId = 10004; // Log file: move to the next frame
constexpr int kScriptApiReferenceId = 10005; // Help: the script interface's reference
constexpr int kImportId = 10007; // Logging: import
constexpr int kLogFileManagerId = 10009; // Tools: log file manager
constexpr int kDebugTracingId = 10020; // Debug tracing on or off
constexpr int kSaveTechLogId = 10021; // Save the technical log
constexpr int kConnectId = 10022; // OBD-II: connect
constexpr int kDisconnectId = 10023; // OBD-II: disconnect
constexpr int kPlayId = 10024; // Log file: play
constexpr int kStopId = 10025; // Stop capture or playback
constexpr int kRecordId = 10026; // Record
constexpr int kLogFilePropertiesId = 10027; // Logging: properties
constexpr int kViewToolBarId = 10032; // View: tool bar
constexpr int kViewDataControlPanelId = 10035; // View: Data Control Panel
constexpr int kViewStatusBarId = 10036; // View: status bar
constexpr int kPreferencesId = 10043; // File: preferences
constexpr int kMonitorId = 10049; // Monitor
constexpr int kPauseId = 10051; // Pause
constexpr int kFullScreenId = 10087; // View: full screen
constexpr int kPluginManagerId = 10096; // Tools: plug-in manager
constexpr int kStartSequentialWritingId = 10172; // Start sequential writing
constexpr int kBookmarksId = 10182; // Data Control Panel: bookmarks
constexpr int kAddBookmarkId = 10188; // Add a bookmark
constexpr int kNewConfigurationId = 10274; // File: new configuration
constexpr int kOpenConfigurationId = 10275; // File: open configuration
constexpr int kSaveConfigurationId = 10276; // File: save configuration
constexpr int kSaveConfigurationAsId = 10277; // File: save configuration as
constexpr int kNewLogFileId = 10278; // Logging: new log file
constexpr int kOpenLogFileId = 10279; // Logging: open log file
constexpr int kSaveLogFileId = 10280; // Logging: save log file
constexpr int kSaveLogFileAsId = 10281; // Logging: save log file as
constexpr int kExitId = 10282; // File: exit
constexpr int kClearConsoleId = 10283; // Clear the console
constexpr int kAboutId = 10287; // Help: about
constexpr int kExportId = 10299; // Logging: export
constexpr int kMorvexEditorId = 10342; // Tools: dashboard editor
constexpr int kCalculatorId = 10353; // Tools: calculator
constexpr int kOnlineSupportId = 10355; // Help: online support
constexpr int kHelpId = 10356; // Help: contents
constexpr int kPageSetupId = 10357; // File: page set-up
constexpr int kPrintPreviewId = 10358; // File: print preview
constexpr int kPrintId = 10359; // File: print
constexpr int kMoveToStartId = 10365; // Log file: move to the first frame
constexpr int kMoveToPreviousId = 10366; // Log file: move to the previous frame
constexpr int kMoveBackwardMultipleId = 10368; // Log file: move several frames back
constexpr int kVehicleManagerId = 10371; // File: vehicle manager
constexpr int kScriptEditorId = 10377; // Tools: script editor

} // namespace MainCommand
