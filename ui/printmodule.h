// Finding and loading the print module (see print/historyprint.h).
#pragma once

#include "print/historyprint.h"

#include <QString>
#include <QStringList>

// The folders searched for the module, all absolute and derived from the
// executable's folder: beside it (build tree, Windows), then the private
// library folder of an installed package.
QStringList PrintModuleDirs(const QString& appDir);

// Loads the module from the first of dirs that holds a usable one and
// returns its entry point; nullptr with a short reason for the user in
// *error when none does.
TPrintHistoryEntry LoadPrintModule(const QStringList& dirs, QString* error);

// The entry point of the module beside this program, loaded on the first
// call and kept; nullptr with the reason in *error while it cannot be loaded.
TPrintHistoryEntry PrintHistoryEntry(QString* error);

// Replaces the entry point that PrintHistoryEntry hands out (nullptr: look
// for the module again), for programs that link the print code themselves.
void SetPrintHistoryEntry(TPrintHistoryEntry entry);
