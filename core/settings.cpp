// The settings file: the options and placement it holds, how they are read
// and written, and where the file lives.
#include "settings.h"
#include "inidocument.h"
#include "nativepath.h"
#include "savefile.h"
#include "themes.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <optional>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <pwd.h>
#include <unistd.h>
#include <vector>
#endif

namespace {

const char* const SecOptions = "Opciones";
const char* const SecHistory = "Historial";
const char* const SecWindow = "Ventana";

// One key of the settings file and the option it holds.
struct TSettingKey {
    enum TRange {
        Any,        // taken as read
        Clamp,      // pulled into Lower..Upper
        KeepDefault // outside Lower..Upper the option keeps its value
    };
    const char* Section;
    const char* Key;
    bool TCalcOptions::*BoolField = nullptr;
    qint32 TCalcOptions::*IntField = nullptr;
    TRange Range = Any;
    qint32 Lower = 0;
    qint32 Upper = 0;
    // Written only once the window has a placement to remember.
    bool Placement = false;
};

// In the order they are written: a new file holds [Opciones], [Historial]
// and [Ventana] in this order.
const TSettingKey SettingKeys[] = {
    {SecOptions, "Boton00", &TCalcOptions::FShow00},
    {SecOptions, "Boton000", &TCalcOptions::FShow000},
    {SecOptions, "Historial", &TCalcOptions::FShowHistory},
    {SecOptions, "Tema", nullptr, &TCalcOptions::FThemeIndex, TSettingKey::KeepDefault, 0,
     ThemeCount - 1},
    {SecHistory, "TamLetra", nullptr, &TCalcOptions::FHistFontSize, TSettingKey::Clamp,
     MinHistFontSize, MaxHistFontSize},
    {SecHistory, "Ancho", nullptr, &TCalcOptions::FHistWidth, TSettingKey::Clamp, MinHistWidth,
     MaxHistWidth},
    {SecHistory, "CadaPaso", &TCalcOptions::FEveryStep},
    {SecHistory, "Conservar", &TCalcOptions::FKeepHistory},
    {SecHistory, "Maximo", nullptr, &TCalcOptions::FHistoryMax, TSettingKey::KeepDefault,
     MinKeptLines, MaxKeptLines},
    {SecWindow, "Left", nullptr, &TCalcOptions::FWinLeft, TSettingKey::Any, 0, 0, true},
    {SecWindow, "Top", nullptr, &TCalcOptions::FWinTop, TSettingKey::Any, 0, 0, true},
    {SecWindow, "Width", nullptr, &TCalcOptions::FWinWidth, TSettingKey::Any, 0, 0, true},
    {SecWindow, "Height", nullptr, &TCalcOptions::FWinHeight, TSettingKey::Any, 0, 0, true},
    {SecWindow, "Maximizada", &TCalcOptions::FWinMaximized, nullptr, TSettingKey::Any, 0, 0, true},
    {SecWindow, "SiempreVisible", &TCalcOptions::FStayOnTop},
};

} // namespace

namespace {

const QString SaveFolderSection = QStringLiteral("Historial");
const QString SaveFolderKey = QStringLiteral("Carpeta");

} // namespace

void ReadSettings(const QString& path, TCalcOptions& options) {
    if (!QFileInfo::exists(path))
        return;
    TIniDocument ini;
    if (!ini.Load(path))
        return;

    for (const TSettingKey& k : SettingKeys) {
        const QString section = QString::fromLatin1(k.Section);
        const QString key = QString::fromLatin1(k.Key);
        if (k.BoolField) {
            options.*k.BoolField = ini.ReadBool(section, key, options.*k.BoolField);
            continue;
        }
        qint32& field = options.*k.IntField;
        const qint32 value = ini.ReadInteger(section, key, field);
        switch (k.Range) {
        case TSettingKey::Any:
            field = value;
            break;
        case TSettingKey::Clamp:
            field = std::clamp(value, k.Lower, k.Upper);
            break;
        case TSettingKey::KeepDefault:
            if (value >= k.Lower && value <= k.Upper)
                field = value;
            break;
        }
    }
    options.FHasPlacement = options.FWinWidth >= 1 && options.FWinHeight >= 1;
    if (const std::optional<QString> folder = ini.ReadString(SaveFolderSection, SaveFolderKey))
        options.FSaveFolder = *folder;
}

bool WriteSettings(const QString& path, const TCalcOptions& options, const TCalcOptions* since) {
    // Another window's save between this read and this replace would be
    // lost: the whole read, merge and replace is done under one lock.
    const TPrivateFileLock lock(path);
    if (lock.State() == TPrivateFileLock::Busy)
        return false;
    TIniDocument ini;
    // An existing file that cannot be read is left alone rather than replaced
    // by one that has lost the user's other sections.
    if (!ini.Load(path))
        return false;
    for (const TSettingKey& k : SettingKeys) {
        if (k.Placement && !options.FHasPlacement)
            continue;
        const QString section = QString::fromLatin1(k.Section);
        const QString key = QString::fromLatin1(k.Key);
        const bool unchanged = since && (k.BoolField ? options.*k.BoolField == since->*k.BoolField
                                                     : options.*k.IntField == since->*k.IntField);
        if (unchanged && ini.ReadString(section, key))
            continue;
        if (k.BoolField)
            ini.WriteBool(section, key, options.*k.BoolField);
        else
            ini.WriteInteger(section, key, options.*k.IntField);
    }
    // A folder name that would break the line is not kept.
    const bool oneLine = std::none_of(options.FSaveFolder.begin(), options.FSaveFolder.end(),
                                      [](QChar c) { return c.unicode() < 0x20; });
    const bool folderUnchanged = since && options.FSaveFolder == since->FSaveFolder &&
                                 ini.ReadString(SaveFolderSection, SaveFolderKey);
    if (!options.FSaveFolder.isEmpty() && oneLine && !folderUnchanged)
        ini.WriteString(SaveFolderSection, SaveFolderKey, options.FSaveFolder);
    // A file in the user's configuration folder may be the first one there.
    return SavePrivateFile(path, ini.ToBytes()).Ok();
}

QRect PlaceOnScreens(const QRect& bounds, const QSize& minimum, const QList<QRect>& available,
                     const QMargins& frame) {
    const QRect client(bounds.topLeft(), bounds.size().expandedTo(minimum));
    if (available.isEmpty())
        return client;
    const QRect outer = client.marginsAdded(frame);
    QRect area = available.first();
    qint64 largest = 0;
    for (const QRect& candidate : available) {
        const QRect part = candidate.intersected(outer);
        const qint64 size = qint64(part.width()) * part.height();
        if (size > largest) {
            largest = size;
            area = candidate;
        }
    }
    const int frameW = frame.left() + frame.right();
    const int frameH = frame.top() + frame.bottom();
    const int w = std::max(std::min(client.width(), area.width() - frameW), minimum.width());
    const int h = std::max(std::min(client.height(), area.height() - frameH), minimum.height());
    // Pulled in from the right and bottom first, so that a frame wider or
    // taller than the area keeps its top-left corner (menu, first keys) on it.
    const int left =
        std::max(std::min(outer.left(), area.left() + area.width() - (w + frameW)), area.left());
    const int top =
        std::max(std::min(outer.top(), area.top() + area.height() - (h + frameH)), area.top());
    return QRect(left + frame.left(), top + frame.top(), w, h);
}

QRect FirstPlacement(const QSize& size, const QSize& minimum, const QRect& available) {
    if (available.isEmpty())
        return QRect(QPoint(0, 0), size);
    const int w = std::max(std::min(size.width(), available.width()), minimum.width());
    const int h = std::max(std::min(size.height(), available.height()), minimum.height());
    // Centred; where even the minimum is larger than the screen, the top-left
    // corner (menu bar, first keys) stays on it.
    const int l = std::max(available.x() + (available.width() - w) / 2, available.x());
    const int t = std::max(available.y() + (available.height() - h) / 2, available.y());
    return QRect(l, t, w, h);
}

QString UserSettingsFilePath() {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The XDG rules: a relative XDG_CONFIG_HOME is invalid and ignored.
    const QByteArray xdg = qgetenv("XDG_CONFIG_HOME");
    if (xdg.startsWith('/'))
        return DecodeNativePath(xdg) + QStringLiteral("/calculadora/calculadora.ini");
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
        // Started without HOME (a service, env -i): the user database, not
        // the root of the file system.
        long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
        std::vector<char> buffer(size_t(size > 0 ? size : 16384));
        passwd entry{};
        passwd* found = nullptr;
        if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->pw_dir)
            home = found->pw_dir;
    }
    if (home.isEmpty())
        home = "/";
    if (home.endsWith('/'))
        home.chop(1);
    return DecodeNativePath(home) + QStringLiteral("/.config/calculadora/calculadora.ini");
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) +
           QStringLiteral("/calculadora.ini");
#endif
}

QString SettingsFileIn(TSettingsPlace place) {
    if (place == TSettingsPlace::UserFolder)
        return UserSettingsFilePath();
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    return QDir(exe.absolutePath()).filePath(exe.completeBaseName() + QStringLiteral(".ini"));
}
