#include "About.h"

// Placeholder; replaced by the real dialog.
TAboutF::TAboutF(QWidget* owner) : QDialog(owner) {}
