/*
 * Passes Qt's strings to the common dialog as wide text, waits for the user's answer, and turns
 * the chosen path back to Qt's forward slashes.
 */
#include "winsavedialog.h"

#include <QDir>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

// commdlg.h needs windows.h before it.
#include <qt_windows.h>

#include <commdlg.h>

std::optional<QString> AskSavePathWindows(QWidget* parent, const QString& title,
                                          const QString& folder, const QString& name) {
    // Pairs of a text and its patterns, each ended by a NUL, the list by two.
    static const wchar_t Filters[] =
        L"Archivos de texto (*.txt)\0*.txt\0Todos los archivos (*)\0*.*\0";
    // Room for a long path.
    std::vector<wchar_t> file(32768, L'\0');
    // The buffer goes both ways: the proposed name goes in, ended by the zeros left after it, and
    // the full path comes back.
    const std::wstring proposed = name.toStdWString();
    std::copy(proposed.begin(), proposed.end(), file.begin());
    // Named locals, because ask holds bare pointers that must stay valid until the dialog returns.
    const std::wstring start = QDir::toNativeSeparators(folder).toStdWString();
    const std::wstring caption = title.toStdWString();

    OPENFILENAMEW ask{};
    ask.lStructSize = sizeof ask;
    ask.hwndOwner = parent ? reinterpret_cast<HWND>(parent->window()->winId()) : nullptr;
    ask.lpstrFilter = Filters;
    // Counted from 1, so this is the *.txt pair.
    ask.nFilterIndex = 1;
    ask.lpstrFile = file.data();
    ask.nMaxFile = DWORD(file.size());
    ask.lpstrInitialDir = folder.isEmpty() ? nullptr : start.c_str();
    ask.lpstrTitle = caption.c_str();
    ask.lpstrDefExt = L"txt";
    ask.Flags =
        OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR | OFN_HIDEREADONLY;
    // Zero means an error as well as a cancel; both give nothing.
    if (!GetSaveFileNameW(&ask))
        return std::nullopt;
    return QDir::fromNativeSeparators(QString::fromWCharArray(file.data()));
}
