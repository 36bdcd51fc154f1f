// Windows' own save dialog, asked for without QFileDialog: Qt's dialog keeps
// its state in the registry (HKCU\Software\QtProject) whatever the program
// sets, and the program keeps nothing outside its settings file. Built on
// Windows only.
#pragma once

#include <QString>
#include <optional>

class QWidget;

// The path chosen for a text file (".txt" added to a bare name), asking
// before replacing one; starts in folder (when not empty) with name proposed.
// Nothing when the user cancels.
std::optional<QString> AskSavePathWindows(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& name);
