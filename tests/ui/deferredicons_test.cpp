// What start-up loads: the window comes up without the image-format plugins,
// and the extension icon it defers still draws the style's own pixels.
#include "deferredicons.h"
#include "run.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

#ifdef Q_OS_LINUX
// Returns the lines of this process's memory map that contain the given text. Linux lists a mapped
// shared library there with its full path, so a loaded plugin shows up through the name of its
// folder.
QStringList MappedFilesMatching(const QString& part) {
    QStringList hits;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return hits;
    // Files under /proc report a size of 0, so the content is read in one go and then split.
    for (const QByteArray& line : maps.readAll().split('\n'))
        if (line.contains(part.toUtf8()))
            hits << QString::fromUtf8(line);
    return hits;
}
#endif

TEST(Startup, ShownWindowHasNotLoadedImagePluginsAndItsExtensionIconIsTheStyles) {
    // This test's process must not have read an image before: it runs alone.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::unique_ptr<TCalculatorRun> run =
        StartCalculator({QStringLiteral("calculadora")}, dir.filePath(QStringLiteral("c.ini")));
    const std::unique_ptr<TfrmCalc>& form = run->Window;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    // Lets pending layout and paint events run, so that whatever the first painting loads is
    // already mapped when the map is read.
    QApplication::processEvents();

#ifdef Q_OS_LINUX
    // Has to come before the icon comparisons: they render pixmaps and could load a plugin
    // themselves.
    EXPECT_EQ(MappedFilesMatching(QStringLiteral("/imageformats/")), QStringList());
#endif

    auto* style = qobject_cast<TDeferredIconStyle*>(QApplication::style());
    ASSERT_NE(style, nullptr);
    auto* extension = form->menuBar()->findChild<QToolButton*>();
    ASSERT_NE(extension, nullptr);
    // The horizontal icon is the one the menu bar's button really holds; the vertical one is
    // requested from the style in the loop.
    const QIcon deferred = extension->icon();
    for (QStyle::StandardPixmap which :
         {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon icon = which == QStyle::SP_ToolBarHorizontalExtensionButton
                               ? deferred
                               : style->standardIcon(which);
        const QIcon own = style->baseStyle()->standardIcon(which);
        ASSERT_FALSE(own.isNull());
        EXPECT_FALSE(icon.isNull());
        EXPECT_EQ(icon.availableSizes(), own.availableSizes());
        // Five sizes at two scales: side 32 at scale 2.0 asks for up to 64 device pixels.
        for (int side : {8, 12, 16, 24, 32})
            for (qreal scale : {1.0, 2.0}) {
                const QSize size(side, side);
                EXPECT_EQ(icon.actualSize(size), own.actualSize(size)) << side;
                EXPECT_EQ(icon.pixmap(size, scale).toImage(), own.pixmap(size, scale).toImage())
                    << "side " << side << " scale " << scale;
            }
        // A new QImage has undefined pixels, so both are filled before painting.
        QImage drawn(40, 40, QImage::Format_ARGB32_Premultiplied);
        QImage expected(40, 40, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::white);
        expected.fill(Qt::white);
        {
            // The inner block ends both painters before the images are compared.
            QPainter a(&drawn), b(&expected);
            icon.paint(&a, QRect(3, 5, 30, 20), Qt::AlignCenter, QIcon::Disabled);
            own.paint(&b, QRect(3, 5, 30, 20), Qt::AlignCenter, QIcon::Disabled);
        }
        EXPECT_EQ(drawn, expected);
    }
}

} // namespace
