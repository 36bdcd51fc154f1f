// The settings file's tests, of the file alone and of the window that keeps
// its options there: a folder of their own, the file's text, the first save.
#pragma once

#include "settings.h"

#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// Shows QRect(330, 172, 660, 480) as "330,172 660x480"; global like QRect itself, so GoogleTest
// finds it by argument lookup.
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

// Uses the names the ini file gives the same options, so a failed comparison can be read against
// the file. Only fields printed here show up in the message.
inline void PrintTo(const TCalcOptions& o, std::ostream* os) {
    *os << "Tema=" << o.FThemeIndex << " Historial=" << o.FShowHistory << " Boton00=" << o.FShow00
        << " Boton000=" << o.FShow000 << " TamLetra=" << o.FHistFontSize
        << " Ancho=" << o.FHistWidth << " Ventana=";
    PrintTo(QRect(o.FWinLeft, o.FWinTop, o.FWinWidth, o.FWinHeight), os);
    *os << " Maximizada=" << o.FWinMaximized << " placement=" << o.FHasPlacement;
}

class Settings : public ::testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test's body. FPath is only a name at this
    // point: until something saves there, ReadIni() answers "<missing>".
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        FPath = FDir.filePath("calculadora.ini");
    }

    // WriteOnly empties an existing file first, and without the Text flag "\r\n" goes out
    // unchanged on every platform. The file is closed on return, so the code under test reads the
    // whole text.
    void WriteIni(const QByteArray& text) {
        QFile f(FPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // As std::string so that a failure prints the text.
    std::string ReadIni() const {
        // Opened without the Text flag, so the carriage returns stay and a comparison with
        // FirstSave also checks the line ends.
        QFile f(FPath);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<missing>";
    }

    QTemporaryDir FDir;
    QString FPath;
};

// Meant for EXPECT_TRUE, which then prints the whole text searched instead of a bare "false".
inline ::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no \"" << part << "\" in:\n" << text;
}

inline const std::string FirstSave = "[Opciones]\r\n"
                                     "Boton00=0\r\n"
                                     "Boton000=0\r\n"
                                     "Historial=1\r\n"
                                     "Tema=0\r\n"
                                     "\r\n"
                                     "[Historial]\r\n"
                                     "TamLetra=10\r\n"
                                     "Ancho=230\r\n"
                                     "CadaPaso=0\r\n"
                                     "Conservar=0\r\n"
                                     "Maximo=1000\r\n"
                                     "\r\n"
                                     "[Ventana]\r\n"
                                     "Left=330\r\n"
                                     "Top=172\r\n"
                                     "Width=660\r\n"
                                     "Height=480\r\n"
                                     "Maximizada=0\r\n"
                                     "SiempreVisible=0\r\n";
