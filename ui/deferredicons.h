// The application style with the toolbar-extension icons loaded on first use.
#pragma once

#include <QProxyStyle>

// The platform's own style, unchanged, except that the extension icons come
// as icons that read their image files the first time they are drawn or
// measured. Every menu bar asks for one when it is built, and reading it
// loads every image-format plugin; it is drawn only when the menus overflow.
class TDeferredIconStyle : public QProxyStyle {
    Q_OBJECT
public:
    TDeferredIconStyle();
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};

// Makes a TDeferredIconStyle the application's style. Call it once, after the
// QApplication is made and before the first widget.
void InstallDeferredIconStyle();
